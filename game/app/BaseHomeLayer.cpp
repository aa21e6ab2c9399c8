/*
 * Handles the home screen's buttons by name, swaps in the play screen and runs the exit question.
 * The question is recognised later by its text and its unanswered result, so askToExit and
 * isAskingToExit must share the same string.
 */
#include "game/app/BaseHomeLayer.h"

#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/host/view.h"
#include "engine/layout/button.h"
#include "engine/scene/scene.h"
#include "game/app/AppServices.h"
#include "game/app/ParentPages.h"
#include "game/audio/AudioHelp.h"
#include "game/audio/SoundPlayer.h"
#include "game/framework/MyDialog.h"
#include "game/framework/ParentalGate.h"

using namespace engine;

void BaseHomeLayer::touchEnd(Widget* widget) {
    const std::string& name = widget->getName();
    if (name == "btn_play") {
        playClick();
    } else if (name == "btn_more") {
        ParentalGate::guard(AppServices::showMoreGames);
    } else if (name == "btn_rate") {
        ParentalGate::guard(AppServices::showRatingPage);
    } else if (name == "btn_privacy") {
        ParentalGate::guard([] { showParentPage(PrivacyLayer::create()); });
    } else if (name == "btn_parents") {
        ParentalGate::guard([] { showParentPage(ParentsLayer::create()); });
    } else if (name == "btn_sound") {
        AudioHelp* audio = AudioHelp::getInstance();
        // The switch changes first, because showSoundState reads the new state back from AudioHelp
        // to pick the picture.
        audio->setAllSoundOn(!audio->isAllSoundOn());
        showSoundState(widget);
    }
}

void BaseHomeLayer::showSoundState(Widget* button) {
    if (auto* b = dynamic_cast<Button*>(button))
        b->loadTextureNormal(AudioHelp::getInstance()->isAllSoundOn() ? soundOnPicture : soundOffPicture);
}

void BaseHomeLayer::playClick() {
    // With an empty name, or a class that is not a Node, only the start sound plays and the home
    // screen stays.
    DynObject* made = nextScreenName.empty() ? nullptr : DynObject::createDynObject(nextScreenName);
    Node* next = dynamic_cast<Node*>(made);
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    // Input is off while the scenes are swapped; both outcomes reach the line that turns it on
    // again.
    events->setEnabled(false);
    SoundPlayer::getInstance()->playEffect(startSound);
    if (next) {
        Scene* scene = Scene::create();
        scene->addChild(next);
        Director::getInstance()->replaceScene(scene);
    }
    events->setEnabled(true);
}

bool BaseHomeLayer::onBack() {
    askToExit();
    // The key counts as handled even when no dialog could be shown.
    return true;
}

namespace {
const char* const kExitQuestion = "Are you sure you want to exit this game?";

void endProgram() {
    // The end-of-play notice is sent before the director is told to end.
    AppServices::notifyEndOfPlay();
    Director::getInstance()->getEventDispatcher()->setEnabled(false);
    Director::getInstance()->end();
}
}  // namespace

bool BaseHomeLayer::isAskingToExit() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return false;
    // A result of -1 means no answer yet, so a dialog already answered but still on the scene does
    // not count.
    for (Node* child : scene->getChildren())
        if (auto* dialog = dynamic_cast<MyDialog*>(child))
            if (dialog->message == kExitQuestion && dialog->result == -1) return true;
    return false;
}

MyDialog* BaseHomeLayer::askToExit() {
    Scene* scene = Director::getInstance()->getRunningScene();
    MyDialog* dialog = MyDialog::create(kExitQuestion, MyDialog::twoBtnPath);
    // Null also covers a dialog that could not be created; the application delegate takes null as
    // leave to close the window.
    if (!dialog || !scene) return nullptr;
    dialog->dialogCallback = [](MyDialog*, int result) {
        // Result 0 is the yes button; other results leave the game running.
        if (result != 0) return;
        // A kiosk is left by a grown-up only.
        View* view = View::get();
        if (view && view->isKiosk()) ParentalGate::guard(endProgram);
        else endProgram();
    };
    scene->addChild(dialog);
    return dialog;
}
