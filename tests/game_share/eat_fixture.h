/*
 * Drives the engine by hand around one screen: show() puts a scene up, step() and run() advance
 * the main loop by fixed frames, and tap() goes through the event dispatcher. What came of it is
 * read back as pixels through drawn() and at(), or as the list of recorded sounds through
 * effects() and played(). The renderer serves a whole suite, while audio backend, screen size and
 * file paths are set anew for each test. A derived SetUp calls this one first and returns if the
 * test was skipped.
 */
#pragma once
// Shared set-up of the eating tests: a real GL renderer (bites and pixel counts are drawn and
// read back), recorded audio, pictures written into a content folder of the test's own, and a
// frame clock stepped by hand.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/audio/recording_backend.h"
#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/platform/file_utils.h"
#include "engine/render/renderer.h"
#include "engine/render/render_texture.h"
#include "engine/scene/scene.h"
#include "game_common/gl_environment.h"

namespace eat_testing {

constexpr float kFrame = 1.0f / 60;
inline const engine::Color4B kRed{255, 0, 0, 255};
inline const engine::Color4B kWhite{255, 255, 255, 255};

class EatTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (game_testing::GLEnvironment::context)
            renderer_ = std::make_unique<engine::Renderer>(*game_testing::GLEnvironment::context);
    }
    static void TearDownTestSuite() { renderer_.reset(); }

    void SetUp() override {
        requireGL();
        auto backend = std::make_unique<engine::RecordingBackend>();
        // Read before the move, which leaves the local pointer null; the audio engine is handed
        // ownership, so audio_ only observes.
        audio_ = backend.get();
        engine::AudioEngine::useBackend(std::move(backend));
        namespace fs = std::filesystem;
        // The process id keeps test programs running side by side out of each other's pictures;
        // the closing slash is needed because picture() joins names by plain appending.
        root_ = (fs::temp_directory_path() / ("glimmer-eat-" + std::to_string(::getpid()))).string() + "/";
        fs::create_directories(root_);
        auto& files = engine::FileUtils::getInstance();
        files.setContentRoot(root_);
        files.setSearchPaths({GLIMMER_SOURCE_DIR "/tests/fixtures/eat/", GLIMMER_SOURCE_DIR "/tests/fixtures/share/"});
        auto* d = engine::Director::getInstance();
        d->setFrameSize(960, 640);
        d->setDesignResolutionSize(960, 640, engine::ResolutionPolicy::SHOW_ALL);
        events()->setEnabled(true);
    }
    void TearDown() override {
        auto* d = engine::Director::getInstance();
        if (d->getRunningScene()) {
            // gtest runs TearDown after a skipped SetUp too, hence the check for a scene. The
            // frames let the director make the switch while the content paths still stand.
            d->replaceScene(engine::Scene::create());
            step(2);
        }
        events()->setEnabled(true);
        auto& files = engine::FileUtils::getInstance();
        files.setSearchPaths({});
        files.setContentRoot("");
    }

    // A one-colour picture at `name` under the content folder (or an absolute path).
    std::string picture(const std::string& name, int w, int h, engine::Color4B colour) {
        namespace fs = std::filesystem;
        // An absolute name, such as one from writable(), is kept as it is; `name` must not be
        // empty because its first character is read.
        const std::string path = name.front() == '/' ? name : root_ + name;
        fs::create_directories(fs::path(path).parent_path());
        fs::rename(game_testing::writePicture("eat-tmp.png", w, h, colour), path);
        return path;
    }
    std::string writable(const std::string& name) const {
        return engine::FileUtils::getInstance().getWritablePath() + name;
    }

    static void step(int frames) {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoop(kFrame);
    }
    // Rounded, not cut off, so a quotient falling just below a whole number keeps its last frame:
    // 0.1 s gives 6 frames.
    static void run(float seconds) { step(int(std::lround(seconds / kFrame))); }
    static void show(engine::Scene* scene) {
        auto* d = engine::Director::getInstance();
        if (d->getRunningScene()) d->replaceScene(scene);
        else d->runWithScene(scene);
        step(1);
    }

    static engine::EventDispatcher* events() { return engine::Director::getInstance()->getEventDispatcher(); }
    static void down(engine::Vec2 p) { events()->dispatchTouch(engine::TouchPhase::Began, 0, p); }
    static void up(engine::Vec2 p) { events()->dispatchTouch(engine::TouchPhase::Ended, 0, p); }
    static void tap(engine::Vec2 p) { down(p); up(p); }

    // `node` drawn alone (its own transform only) into a picture of the window's size.
    static engine::Image drawn(engine::Node* node) {
        engine::RefPtr<engine::RenderTexture> rt(engine::RenderTexture::create(960, 640));
        if (!rt) return {};
        rt->renderNode(node);
        return rt->newImage();
    }
    // The pixel at world point (x, y) of a picture drawn like that.
    static engine::Color4B at(const engine::Image& image, int x, int y) {
        // World y grows upwards while image rows are counted from the top: in a picture 640 high,
        // y 0 reads row 639.
        return image.getPixel(x, image.getHeight() - 1 - y);
    }

    std::vector<std::string> effects() const {
        std::vector<std::string> paths;
        for (const auto& r : audio_->recordsOf("playEffect")) paths.push_back(r.path);
        return paths;
    }
    int played(const std::string& path) const {
        int n = 0;
        for (const auto& p : effects()) n += p == path;
        return n;
    }

    static inline std::unique_ptr<engine::Renderer> renderer_;
    engine::RecordingBackend* audio_ = nullptr;
    std::string root_;
};

}  // namespace eat_testing
