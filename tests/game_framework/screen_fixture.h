/*
 * Gives screen tests a complete setting that they drive by hand: taps and back keys go in through
 * the event dispatcher, frames pass only through step, and results are read from the screen's own
 * records and from the audio backend. Each test gets a new backend, scene and screen in SetUp, and
 * TearDown replaces the scene so that nothing of it keeps running.
 */
#pragma once
// A running scene holding one screen built from a fixture layout, with a recording audio
// backend, a frame stepper and taps on named nodes.

#include <gtest/gtest.h>

#include "engine/audio/audio_engine.h"
#include "engine/audio/recording_backend.h"
#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/scene/scene.h"
#include "game/framework/BaseStepLayer.h"
#include "game/framework/StudioLayer.h"

inline std::string fixtureLayout(const std::string& name) {
    return GLIMMER_SOURCE_DIR "/tests/fixtures/framework/" + name;
}

class FixtureScreen : public BaseStepLayer {
public:
    // Initialises the layer before the layout is attached. The result is autoreleased, so it has
    // to be added to a parent to stay alive.
    static FixtureScreen* create(const std::string& file) {
        auto* s = new FixtureScreen();
        s->init();
        s->studioLayer = StudioLayer::create(file);
        s->addChild(s->studioLayer);
        return static_cast<FixtureScreen*>(s->autorelease());
    }
    // Only notes the widget's name, so tests can compare the order and number of clicks.
    void touchEnd(engine::Widget* w) override { clicked.push_back(w->getName()); }
    // Returning true reports the key as handled.
    bool onBack() override { ++backs; return true; }
    std::vector<std::string> clicked;
    int backs = 0;
};

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<engine::RecordingBackend>();
        // The raw pointer is taken before the move, because the engine owns the backend from then
        // on; it is valid only while that backend stays in use.
        audio = backend.get();
        engine::AudioEngine::useBackend(std::move(backend));
        auto* d = engine::Director::getInstance();
        d->setFrameSize(960, 640);
        // The same size as the frame, so touch points and world positions match one to one.
        d->setDesignResolutionSize(960, 640, engine::ResolutionPolicy::SHOW_ALL);
        scene = engine::Scene::create();
        screen = FixtureScreen::create(fixtureLayout("screen.csb"));
        scene->addChild(screen);
        if (d->getRunningScene()) d->replaceScene(scene);
        else d->runWithScene(scene);
        step(2);
    }
    void TearDown() override {
        // Once the scene is replaced, the scene and screen pointers must not be used.
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        step(2);
    }
    static void step(int frames) {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoop(1.0f / 60);
    }
    static void tapAt(engine::Vec2 p) {
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        events->dispatchTouch(engine::TouchPhase::Began, 0, p);
        events->dispatchTouch(engine::TouchPhase::Ended, 0, p);
    }
    static void tap(engine::Node* node) {
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_NE(node, nullptr);
        // The node's anchor point in world space, so a tap lands on the widget only if its anchor
        // lies within it.
        tapAt(node->convertToWorldSpaceAR(engine::Vec2::ZERO));
    }
    static void back() {
        engine::Director::getInstance()->getEventDispatcher()->dispatchKeyReleased(
            engine::KeyCode::BACK);
    }
    size_t plays(const std::string& path) const {
        size_t n = 0;
        // Adds 1 for each recorded effect whose path matches exactly.
        for (const auto& r : audio->recordsOf("playEffect")) n += r.path == path;
        return n;
    }

    engine::RecordingBackend* audio = nullptr;
    engine::Scene* scene = nullptr;
    FixtureScreen* screen = nullptr;
};
