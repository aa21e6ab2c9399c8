/*
 * Asks whether to start over and, on a yes, swaps the whole scene stack for a new home screen.
 */
#include "game/app/SceneFlow.h"

#include "engine/director/director.h"
#include "engine/director/transition.h"
#include "engine/scene/scene.h"
#include "game/app/HomeLayer.h"
#include "game/framework/MyDialog.h"

using namespace engine;

namespace SceneFlow {

bool askStartOver() {
    Scene* running = Director::getInstance()->getRunningScene();
    MyDialog* dialog =
        MyDialog::create("Do you want to start over with a new game?", MyDialog::twoBtnPath);
    if (!dialog || !running) return true;
    // Result 0 goes home; any other answer leaves the running game alone.
    dialog->dialogCallback = [](MyDialog*, int result) {
        if (result == 0) goHome();
    };
    running->addChild(dialog);
    return true;
}

void goHome() {
    Director* director = Director::getInstance();
    // Popping first leaves only the root, so the replacement below leaves no older scene beneath
    // home.
    director->popToRootScene();
    Scene* scene = Scene::create();
    if (HomeLayer* home = HomeLayer::create()) scene->addChild(home);
    director->replaceScene(TransitionFade::create(0.8f, scene, Color3B::WHITE));
}

}  // namespace SceneFlow
