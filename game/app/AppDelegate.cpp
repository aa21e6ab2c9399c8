#include "game/app/AppDelegate.h"

#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/host/design_points.h"
#include "engine/host/screen_name.h"
#include "engine/host/view.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/scene.h"
#include "game/app/BaseHomeLayer.h"
#include "game/app/LoadingLayer.h"
#include "game/audio/AudioHelp.h"
#include "game/audio/SoundPlayer.h"
#include "game/framework/AdapterScreen.h"
#include "game/share/AblumLayer.h"
#include "game/share/MainThreadCall.h"
#include "game/platform/desktop/DesktopBridge.h"

using namespace engine;

namespace {

// Scripts name a screen by its class; dialogs and overlays over it do not change the name.
std::string screenName(Scene* scene) {
    if (!scene) return "";
    const auto& children = scene->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (auto* screen = dynamic_cast<BaseStepLayer*>(*it)) return classNameOf(screen);
    return frontLayerClassName(scene);
}

}  // namespace

ContextAttributes AppDelegate::contextAttributes() {
    ContextAttributes a;
    a.red = a.green = a.blue = a.alpha = 8;
    a.depth = 24;
    a.stencil = 8;
    return a;
}

bool AppDelegate::applicationDidFinishLaunching() {
    View* view = View::get();
    if (!view) view = View::ensure("glimmerpop");
    Director* director = Director::getInstance();
    if (view) view->setDisplayStats(false);
    director->setAnimationInterval(1.0f / 60.0f);
    AdapterScreen::getInstance()->setUpScreenAdapter(960, 640);
    FileUtils::getInstance().setSearchPaths({layoutFolder});
    // The queue for the Android side's replies exists from the start, made on this thread.
    MainThreadCall::getInstance()->hook();
    // The sound switches reach the audio engine before the first sound plays.
    AudioHelp::getInstance();
    // On the desktop, share and camera copies are only needed while the program runs.
    if (dynamic_cast<DesktopBridge*>(&AndroidBridge::get()))
        if (int removed = DesktopBridge::cleanTemporaryFiles())
            engine::log("desktop: removed %d share and camera copies of an earlier run", removed);

    setScreenNameResolver(screenName);
    setDesignPointMapper([](Vec2 p) { return AdapterScreen::getInstance()->getExactPostion(p); });
    Scene* scene = Scene::create();
    if (LoadingLayer* loading = LoadingLayer::create()) scene->addChild(loading);
    director->runWithScene(scene);

    if (view) view->setClearColor({0, 0, 0, 0});
    AblumLayer::mailTitle = "Glimmerpop";
    AblumLayer::mailcontent =
        "Wow, So many YUMMY Candies. Look, I just made this tasty candy in Glimmerpop.  We can "
        "make kinds of "
        "Candies here. Pack up as gifts and send to our best friends. So Much Fun~~ Let's play "
        "together.";
    return true;
}

// The window's close button asks what the home screen's back key asks; closing again while
// that question shows ends the program.
bool AppDelegate::applicationShouldClose() {
    if (BaseHomeLayer::isAskingToExit()) return true;
    return BaseHomeLayer::askToExit() == nullptr;
}

void AppDelegate::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
    SoundPlayer::getInstance()->pauseBackGroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    SoundPlayer::getInstance()->resumeBackGroundMusic();
}
