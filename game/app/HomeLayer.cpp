/*
 * Builds the home screen from its layout and the show drawn behind it, and starts the page's music
 * on entering. Either part may be missing and the screen still opens.
 */
#include "game/app/HomeLayer.h"

#include "game/app/Welk_HomeScene.h"
#include "engine/layout/widget.h"
#include "game/audio/SoundPlayer.h"
#include "game/framework/StudioLayer.h"

DYN_DEFINE_CLASS(HomeLayer)

HomeLayer* HomeLayer::create() {
    auto* layer = new HomeLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    return static_cast<HomeLayer*>(layer->autorelease());
}

bool HomeLayer::init() {
    if (!BaseStepLayer::init()) return false;
    studioLayer = StudioLayer::create("HomeLayer.csb");
    if (studioLayer) {
        addChild(studioLayer, 1);
        // The button's picture is set from the current sound state as soon as the layout is
        // loaded, before the screen is entered.
        if (auto* sound = dynamic_cast<engine::Widget*>(studioLayer->getNodeByName("btn_sound")))
            showSoundState(sound);
    }
    show = Welk_HomeScene::create();
    if (show) addChild(show, 0);
    return true;
}

void HomeLayer::onEnter() {
    BaseHomeLayer::onEnter();
    SoundPlayer::getInstance()->playBackGroundMusic("sound/start page.mp3");
}
