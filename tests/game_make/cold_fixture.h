/*
 * Puts the engine's shared singletons into a known state around each test and offers helpers to
 * drive a screen by hand. Time moves only through step and seconds, which run the main loop at a
 * fixed 1/60 s, so results do not depend on the machine's speed.
 */
#pragma once
// Shared set-up of the spooning and freezing screen tests: the layouts of
// tests/fixtures/cold (sized sprites without pictures), sound recorded, a screen of the
// given width shown in a scene of its own, and touches sent straight to the dispatcher.

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_engine.h"
#include "engine/audio/recording_backend.h"
#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/user_default.h"
#include "engine/scene/scene.h"
#include "game/data/FoodData.h"
#include "game/framework/StudioLayer.h"

namespace cold_testing {

class ColdScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<engine::RecordingBackend>();
        // Taken before the move, since AudioEngine owns the backend afterwards. The pointer is
        // good only while that backend stays installed.
        audio_ = backend.get();
        engine::AudioEngine::useBackend(std::move(backend));
        engine::FileUtils::getInstance().setSearchPaths({GLIMMER_SOURCE_DIR "/tests/fixtures/cold/"});
        screenWidth(960);
        // The dispatcher outlives each test; left disabled by one, it would ignore the touches of
        // the next.
        engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
    }
    void TearDown() override {
        engine::FileUtils::getInstance().setSearchPaths({});
        // Stored values also outlast a test, so rewards earned in one would change the next.
        engine::UserDefault::getInstance().deleteValueForKey("GetAllReward0");
        engine::UserDefault::getInstance().deleteValueForKey("GetAllReward1");
        engine::UserDefault::getInstance().deleteValueForKey("GetAllReward2");
    }
    static void screenWidth(float w) {
        auto* d = engine::Director::getInstance();
        d->setFrameSize(w, 640);
        d->setDesignResolutionSize(w, 640, engine::ResolutionPolicy::SHOW_ALL);
    }
    static void kind(unsigned k, unsigned flavour = 2) {
        FoodData::setFood(k);
        FoodData::setflavor(flavour);
    }
    // Shows `layer` alone in a new scene, entered at once (no transition).
    engine::Scene* show(engine::Node* layer) {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(layer);
        auto* d = engine::Director::getInstance();
        // Only the first scene of the process starts the director; later ones replace the running
        // scene.
        if (d->getRunningScene()) d->replaceScene(scene);
        else d->runWithScene(scene);
        step(1);
        return scene;
    }
    static void step(int frames) {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoop(1.0f / 60);
    }
    // Rounds to the nearest frame: 0.33 s is 19.8 frames and gives 20, where plain truncation
    // would give 19.
    static void seconds(float s) { step(static_cast<int>(s * 60 + 0.5f)); }
    static void touch(engine::TouchPhase phase, engine::Vec2 p) {
        engine::Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, 0, p);
    }
    // Measured from the node's lower left corner, so the anchor point does not matter.
    static engine::Vec2 centre(engine::Node* n) {
        return n->convertToWorldSpace({n->getContentSize().width / 2, n->getContentSize().height / 2});
    }
    // A position is given in the parent's space, so the node must have a parent.
    static engine::Vec2 world(engine::Node* n) {
        return n->getParent()->convertToWorldSpace(n->getPosition());
    }
    size_t plays(const std::string& path) const {
        size_t n = 0;
        for (const auto& r : audio_->recordsOf("playEffect")) n += r.path == path;
        return n;
    }
    engine::RecordingBackend* audio_ = nullptr;
};

}  // namespace cold_testing
