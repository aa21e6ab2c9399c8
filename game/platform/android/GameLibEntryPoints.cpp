// The native side of com.glimmerpop.GameLib: the activity's GL thread drives the game through
// these calls (create with the surface, one frame per displayed frame, touches, the back key,
// pause and resume). They all come from that one thread, so the game runs on it too; the
// Android layer's other entry points (JniEntryPoints.cpp) may come from any thread and only
// queue messages.
#include <jni.h>

#include <memory>

#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/host/application_delegate.h"
#include "engine/host/driven_host.h"
#include "engine/host/screen_name.h"
#include "engine/host/script_runner.h"
#include "engine/layout/text.h"
#include "engine/scene/scene.h"
#include "engine/platform/file_utils.h"
#include "engine/render/gl_context.h"
#include "game/framework/DynObject.h"
#include "game/platform/android/JavaContentSource.h"
#include "game/platform/android/JniBridge.h"

namespace {

// The surface's own context, made current by the Java side before every call (a
// GLSurfaceView's renderer thread). The surface presents itself after each frame.
class SurfaceContext : public engine::GLContext {
public:
    SurfaceContext(int width, int height) : width_(width), height_(height) {}
    int getWidth() const override { return width_; }
    int getHeight() const override { return height_; }
    unsigned getFramebuffer() const override { return 0; }
    void makeCurrent() override {}
    void present() override {}
    void resize(int width, int height) override {
        width_ = width;
        height_ = height;
    }
    // The view's context is current on this thread: the texture maker shares it.
    std::unique_ptr<engine::WorkerContext> makeWorkerContext() override {
        return engine::WorkerContext::shareCurrent();
    }

private:
    int width_, height_;
};

struct Game {
    std::unique_ptr<engine::ApplicationDelegate> delegate;
    std::unique_ptr<engine::DrivenHost> host;
};
std::unique_ptr<Game> game;

// Touch phases as the Java side numbers them (GameLib.TOUCH_*).
bool touchPhase(jint value, engine::TouchPhase& phase) {
    switch (value) {
        case 0: phase = engine::TouchPhase::Began; return true;
        case 1: phase = engine::TouchPhase::Moved; return true;
        case 2: phase = engine::TouchPhase::Ended; return true;
        case 3: phase = engine::TouchPhase::Cancelled; return true;
        default: return false;
    }
}

void destroyGame() {
    if (!game) return;
    game->host.reset();  // ends the scenes while the delegate still exists
    game.reset();
    engine::FileUtils::getInstance().setContentSource(nullptr);
}

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_com_glimmerpop_GameLib_nativeCreate(
    JNIEnv* env, jclass, jint width, jint height, jstring contentDir, jstring dataDir,
    jobject contentReader, jboolean offscreen) {
    if (game) {
        engine::logWarn("android: the game is already running; create ignored");
        return JNI_FALSE;
    }
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        engine::logError("android: a %d x %d surface cannot hold the game", int(width), int(height));
        return JNI_FALSE;
    }
    JavaVM* vm = nullptr;
    if (env->GetJavaVM(&vm) == JNI_OK) JniBridge::installFor(vm);

    engine::HostOptions files;
    files.contentDir = JniBridge::toString(env, contentDir);
    files.dataDir = JniBridge::toString(env, dataDir);
    if (contentReader) {
        auto source = JavaContentSource::create(env, contentReader);
        if (!source) return JNI_FALSE;
        engine::FileUtils::getInstance().setContentSource(std::move(source));
    }

    bool ownFrame = offscreen == JNI_TRUE;
    auto maker = [ownFrame, width, height](const std::string&, std::string* error) {
        if (ownFrame)
            return std::unique_ptr<engine::GLContext>(
                engine::HeadlessContext::create(width, height, error));
        return std::unique_ptr<engine::GLContext>(std::make_unique<SurfaceContext>(width, height));
    };
    game = std::make_unique<Game>();
    game->delegate = createApplicationDelegate();
    game->host = std::make_unique<engine::DrivenHost>(maker, width, height);
    if (!game->host->launch(*game->delegate, files) || !game->host->host().renderer()) {
        engine::logError("android: the game did not start");
        destroyGame();
        return JNI_FALSE;
    }
    return JNI_TRUE;
}

JNIEXPORT void JNICALL Java_com_glimmerpop_GameLib_nativeFrame(JNIEnv*, jclass, jfloat dt) {
    if (game) game->host->frame(dt);
}

JNIEXPORT void JNICALL Java_com_glimmerpop_GameLib_nativeTouch(JNIEnv*, jclass, jint phase, jint id,
                                                               jfloat x, jfloat y) {
    engine::TouchPhase p;
    if (game && touchPhase(phase, p)) game->host->touch(p, id, {x, y});
}

JNIEXPORT void JNICALL Java_com_glimmerpop_GameLib_nativeBack(JNIEnv*, jclass) {
    if (game) game->host->back();
}

JNIEXPORT void JNICALL Java_com_glimmerpop_GameLib_nativeResize(JNIEnv*, jclass, jint width,
                                                                jint height) {
    if (game && width > 0 && height > 0) game->host->resize(width, height);
}

JNIEXPORT void JNICALL Java_com_glimmerpop_GameLib_nativePause(JNIEnv*, jclass) {
    if (game) game->host->pause();
}

JNIEXPORT void JNICALL Java_com_glimmerpop_GameLib_nativeResume(JNIEnv*, jclass) {
    if (game) game->host->resume();
}

JNIEXPORT jstring JNICALL Java_com_glimmerpop_GameLib_nativeScreenName(JNIEnv* env, jclass) {
    std::string name = game ? engine::screenNameOf(engine::activeScene()) : "";
    return env->NewStringUTF(name.c_str());
}

// Automation, as the headless runner's tap-node does it: where a named node's centre is on
// the surface (pixels, origin top-left), or null when the running screen has no such node.
JNIEXPORT jfloatArray JNICALL Java_com_glimmerpop_GameLib_nativeNodePixel(JNIEnv* env, jclass,
                                                                          jstring name) {
    engine::Scene* scene = game ? engine::activeScene() : nullptr;
    engine::Node* node = scene ? engine::findNodeByName(scene, JniBridge::toString(env, name)) : nullptr;
    if (!node) return nullptr;
    engine::Size size = node->getContentSize();
    engine::Vec2 world = node->convertToWorldSpace({size.width / 2, size.height / 2});
    engine::Vec2 pixel = engine::Director::getInstance()->convertWorldToFrame(world);
    jfloatArray out = env->NewFloatArray(2);
    const jfloat xy[2] = {pixel.x, pixel.y};
    if (out) env->SetFloatArrayRegion(out, 0, 2, xy);
    return out;
}

// Automation: the string a text node of the running screen shows; null when there is no
// such text node. The checks read the parental gate's question with it, as a grown-up would.
JNIEXPORT jstring JNICALL Java_com_glimmerpop_GameLib_nativeNodeText(JNIEnv* env, jclass,
                                                                    jstring name) {
    engine::Scene* scene = game ? engine::activeScene() : nullptr;
    engine::Node* node = scene ? engine::findNodeByName(scene, JniBridge::toString(env, name)) : nullptr;
    auto* text = dynamic_cast<engine::Text*>(node);
    return text ? env->NewStringUTF(text->getString().c_str()) : nullptr;
}

// Automation: replaces the running scene with a screen of the class registry, made by class
// name. False for an unknown name.
JNIEXPORT jboolean JNICALL Java_com_glimmerpop_GameLib_nativeOpenScreen(JNIEnv* env, jclass,
                                                                        jstring className) {
    if (!game) return JNI_FALSE;
    std::string name = JniBridge::toString(env, className);
    auto* screen = dynamic_cast<engine::Node*>(DynObject::createDynObject(name));
    if (!screen) {
        engine::logWarn("android: no screen \"%s\" to open", name.c_str());
        return JNI_FALSE;
    }
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(screen);
    engine::Director::getInstance()->replaceScene(scene);
    return JNI_TRUE;
}

JNIEXPORT void JNICALL Java_com_glimmerpop_GameLib_nativeDestroy(JNIEnv*, jclass) {
    destroyGame();
}

}  // extern "C"
