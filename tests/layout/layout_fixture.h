/*
 * Gives each test a fresh running scene and lets it drive time and input by hand. SetUp points the
 * file search at the fixtures, starts the scene and runs one loop. A test then adds nodes, steps
 * frames or sends touches through the shared Director. TearDown purges that Director before it
 * drains the autorelease pool.
 */
#pragma once
// Shared pieces of the layout tests: the fixture folder on the search path, a log
// capture, a running scene to put trees in, and a frame stepper.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/autorelease_pool.h"
#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/layout/layout_loader.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/scene.h"

namespace engine::test {

struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        // The sink keeps this object's address, so a capture must not be copied or moved while it
        // is installed.
        setLogSink([this](LogLevel, const std::string& s) { lines.push_back(s); });
    }
    ~LogCapture() { setLogSink(nullptr); }
    // Counts lines, not hits: two matches in one line add 1.
    int count(const std::string& needle) const {
        int n = 0;
        for (const auto& l : lines) n += l.find(needle) != std::string::npos;
        return n;
    }
};

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::getInstance().setSearchPaths({std::string(GLIMMER_SOURCE_DIR) + "/tests/fixtures/layouts/"});
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        frames(1);
    }
    void TearDown() override {
        Director::getInstance()->purge();
        AutoreleasePool::instance().drain();
        FileUtils::getInstance().setSearchPaths({});
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(1.0f / 60.0f);
    }
    static void touch(TouchPhase phase, Vec2 p, int id = 1) {
        Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, id, p);
    }
    Scene* scene_ = nullptr;
};

}  // namespace engine::test
