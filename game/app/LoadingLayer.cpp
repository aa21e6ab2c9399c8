#include "game/app/LoadingLayer.h"

#include <cstdio>

#include "engine/action/actions.h"
#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/layout/layout_loader.h"
#include "engine/render/animation.h"
#include "engine/render/layer_color.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_frame.h"
#include "engine/scene/scene.h"
#include "game/app/AppServices.h"
#include "game/app/HomeLayer.h"
#include "game/app/Welk_HomeScene.h"
#include "game/app/SceneFlow.h"
#include "game/audio/SoundPlayer.h"

using namespace engine;

LoadingLayer* LoadingLayer::create() {
    auto* layer = new LoadingLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    return static_cast<LoadingLayer*>(layer->autorelease());
}

LoadingLayer::~LoadingLayer() {
    SpriteFrameCache::getInstance().removeSpriteFramesFromFile(sheet);
}

std::vector<std::string> LoadingLayer::frameNames() {
    std::vector<std::string> names;
    char name[16];
    for (int i = 1; i <= 54; ++i) {
        if (i == 29) continue;  // that drawing of the sheet is not part of the loop
        std::snprintf(name, sizeof name, i < 10 ? "00%d.png" : "0%d.png", i);
        names.emplace_back(name);
    }
    return names;
}

bool LoadingLayer::init() {
    if (!BaseStepLayer::init()) return false;
    Director* director = Director::getInstance();
    Size visible = director->getVisibleSize();
    Vec2 origin = director->getVisibleOrigin();

    LayerColor* orange =
        LayerColor::create(Color4B{255, 125, 1, 255}, visible.width, visible.height);
    orange->setPosition(origin);
    addChild(orange);

    auto& cache = SpriteFrameCache::getInstance();
    cache.addSpriteFramesWithFile(sheet);
    Sprite* candy = Sprite::createWithSpriteFrameName("001.png");
    if (!candy) candy = Sprite::create();
    candy->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
    addChild(candy);

    Animation* animation = Animation::create();
    for (const std::string& name : frameNames())
        animation->addSpriteFrame(cache.getSpriteFrameByName(name));
    animation->setDelayPerUnit(0.1f);
    animation->setLoops(1);
    // Missing frames are skipped by the animation; a sheet with none still ends loading
    // after the full 5.3 s so the player never waits on a blank orange screen forever.
    FiniteTimeAction* play = animation->getFrames().empty()
                                 ? static_cast<FiniteTimeAction*>(DelayTime::create(5.3f))
                                 : static_cast<FiniteTimeAction*>(Animate::create(animation));
    Action* run = Sequence::create(play, CallFunc::create([this] { enCallBack(); }));
    run->setTag(animationTag);
    candy->runAction(run);

    runAction(Sequence::create(DelayTime::create(0.3f), CallFunc::create([] {
                                   SoundPlayer::getInstance()->playEffect("loading/loading.mp3");
                               })));
    return true;
}

std::vector<std::string> LoadingLayer::picturesToPreload() const {
    std::vector<std::string> names = LayoutLoader::pictureFiles("HomeLayer.csb");
    for (std::string& name : Welk_HomeScene::pictureFiles()) names.push_back(std::move(name));
    return names;
}

void LoadingLayer::enCallBack() {
    // The animation is the loading screen's clock: what of the home screen's pictures is not
    // ready when it ends (only on a very slow device) is finished now, while it still shows.
    if (preload) preload->finish();
    Scene* scene = Scene::create();
    if (HomeLayer* home = HomeLayer::create()) scene->addChild(home);
    Director::getInstance()->replaceScene(scene);
    engine::log("================================= doNewsBlast");
    AppServices::showNewsBlast();
    SoundPlayer::getInstance()->playBackGroundMusic("sound/Kids Fun.mp3");
    BaseStepLayer::keyBack = [] { return SceneFlow::askStartOver(); };
}
