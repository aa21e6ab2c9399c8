#pragma once
// Shared set-up of the decoration tests: one renderer on the binary's headless GL context (the
// canvases draw into render targets), a running scene with a recording audio backend, a
// temporary writable directory, pictures made on the fly, touches and frame steps.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/audio/audio_engine.h"
#include "engine/audio/recording_backend.h"
#include "engine/base/autorelease_pool.h"
#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/platform/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "game_common/gl_environment.h"

namespace decorate_testing {

// Made after the GL context, gone before it (environments tear down in reverse order).
class RendererEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (game_testing::GLEnvironment::context)
            renderer = std::make_unique<engine::Renderer>(*game_testing::GLEnvironment::context);
    }
    void TearDown() override {
        engine::AutoreleasePool::instance().drain();
        renderer.reset();
    }
    static inline std::unique_ptr<engine::Renderer> renderer;
};
inline const bool kRendererRegistered =
    (::testing::AddGlobalTestEnvironment(new RendererEnvironment), true);

// A picture of w x h whose pixel (x, y) (origin top-left) is colour(x, y).
template <class F>
std::string writePattern(const std::string& name, int w, int h, F colour) {
    engine::Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, colour(x, y));
    std::string path = game_testing::writePicture(name, 1, 1, {0, 0, 0, 0});
    image.saveToFile(path);
    return path;
}

inline engine::Image loadImage(const std::string& path) {
    engine::Image image;
    image.initWithImageFile(path);
    return image;
}

inline bool near(engine::Color4B a, engine::Color4B b, int tol = 3) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
           std::abs(a.a - b.a) <= tol;
}

// Pixel at picture point (x, y), origin bottom-left, of an image whose first row is the top.
inline engine::Color4B at(const engine::Image& image, int x, int y) {
    return image.getPixel(x, image.getHeight() - 1 - y);
}

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<engine::RecordingBackend>();
        audio = backend.get();
        engine::AudioEngine::useBackend(std::move(backend));
        auto* d = engine::Director::getInstance();
        d->setFrameSize(960, 640);
        d->setDesignResolutionSize(960, 640, engine::ResolutionPolicy::SHOW_ALL);
        dir = std::filesystem::temp_directory_path() /
              ("glimmer-decorate-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        engine::FileUtils::getInstance().setWritablePath(dir.string() + "/");
        scene = engine::Scene::create();
        if (d->getRunningScene()) d->replaceScene(scene);
        else d->runWithScene(scene);
        step(2);
    }
    void TearDown() override {
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        step(2);
        engine::AutoreleasePool::instance().drain();
        std::filesystem::remove_all(dir);
    }
    static void step(int frames) {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoop(1.0f / 60);
    }
    static engine::EventDispatcher* events() {
        return engine::Director::getInstance()->getEventDispatcher();
    }
    static void touch(engine::TouchPhase phase, engine::Vec2 p) { events()->dispatchTouch(phase, 0, p); }
    static void tapAt(engine::Vec2 p) {
        touch(engine::TouchPhase::Began, p);
        touch(engine::TouchPhase::Ended, p);
    }
    size_t plays(const std::string& path) const {
        size_t n = 0;
        for (const auto& r : audio->recordsOf("playEffect")) n += r.path == path;
        return n;
    }

    engine::RecordingBackend* audio = nullptr;
    engine::Scene* scene = nullptr;
    std::filesystem::path dir;
};

#define requireRenderer()                                                   \
    do {                                                                    \
        requireGL();                                                        \
        if (!::decorate_testing::RendererEnvironment::renderer)             \
            GTEST_SKIP() << "no renderer";                                  \
    } while (0)

}  // namespace decorate_testing
