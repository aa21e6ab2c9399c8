#include "game/app/BaseHomeLayer.h"

#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/host/open_url.h"
#include "engine/platform/user_default.h"
#include "engine/scene/scene.h"
#include "game/app/AppServices.h"
#include "engine/layout/button.h"
#include "game/audio/AudioHelp.h"
#include "game/audio/SoundPlayer.h"
#include "game/framework/MyDialog.h"

using namespace engine;

std::function<bool(const std::string&)> BaseHomeLayer::urlOpener = [](const std::string& url) {
    return engine::openURL(url);
};

std::string BaseHomeLayer::privacyPolicyUrl() {
    return UserDefault::getInstance().getStringForKey(privacyUrlKey, defaultPrivacyUrl);
}

void BaseHomeLayer::touchEnd(Widget* widget) {
    const std::string& name = widget->getName();
    if (name == "btn_play") {
        playClick();
    } else if (name == "btn_more") {
        AppServices::showMoreGames();
    } else if (name == "btn_rate") {
        AppServices::showRatingPage();
    } else if (name == "btn_privacy") {
        if (urlOpener) urlOpener(privacyPolicyUrl());
    } else if (name == "btn_sound") {
        AudioHelp* audio = AudioHelp::getInstance();
        audio->setAllSoundOn(!audio->isAllSoundOn());
        showSoundState(widget);
    }
}

void BaseHomeLayer::showSoundState(Widget* button) {
    if (auto* b = dynamic_cast<Button*>(button))
        b->loadTextureNormal(AudioHelp::getInstance()->isAllSoundOn() ? soundOnPicture : soundOffPicture);
}

void BaseHomeLayer::playClick() {
    DynObject* made = nextScreenName.empty() ? nullptr : DynObject::createDynObject(nextScreenName);
    Node* next = dynamic_cast<Node*>(made);
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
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
    MyDialog* dialog =
        MyDialog::create("Are you sure you want to exit this game?", MyDialog::twoBtnPath);
    if (!dialog) return true;
    dialog->dialogCallback = [](MyDialog*, int result) {
        if (result != 0) return;
        AppServices::notifyEndOfPlay();
        Director::getInstance()->getEventDispatcher()->setEnabled(false);
        Director::getInstance()->end();
    };
    if (Scene* scene = getScene()) scene->addChild(dialog);
    return true;
}
