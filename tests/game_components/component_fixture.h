#pragma once
// A running scene for behaviour components: plain nodes placed in world points, touches
// injected through the dispatcher, frames stepped at 1/60 s, and a recorder of every event
// a component sends.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/audio/recording_backend.h"
#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/scene/scene.h"
#include "game/components/QorvComponent.h"

struct Heard {
    std::string key;
    DynAny data;
};

class ComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<engine::RecordingBackend>();
        audio = backend.get();
        engine::AudioEngine::useBackend(std::move(backend));
        auto* d = engine::Director::getInstance();
        d->setFrameSize(960, 640);
        d->setDesignResolutionSize(960, 640, engine::ResolutionPolicy::SHOW_ALL);
        scene = engine::Scene::create();
        if (d->getRunningScene()) d->replaceScene(scene);
        else d->runWithScene(scene);
        step(1);
    }
    void TearDown() override {
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        step(2);
    }
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoop(1.0f / 60);
    }
    static engine::EventDispatcher* events() {
        return engine::Director::getInstance()->getEventDispatcher();
    }
    static void down(engine::Vec2 p) { events()->dispatchTouch(engine::TouchPhase::Began, 0, p); }
    static void move(engine::Vec2 p) { events()->dispatchTouch(engine::TouchPhase::Moved, 0, p); }
    static void up(engine::Vec2 p) { events()->dispatchTouch(engine::TouchPhase::Ended, 0, p); }
    static void cancel(engine::Vec2 p) { events()->dispatchTouch(engine::TouchPhase::Cancelled, 0, p); }
    // Down at `from`, `steps` moves to `to`, up at `to`.
    static void drag(engine::Vec2 from, engine::Vec2 to, int steps = 5) {
        down(from);
        for (int i = 1; i <= steps; ++i) move(from + (to - from) * (float(i) / steps));
        up(to);
    }
    // A plain node of `size` with its lower-left corner at `origin` in `parent`.
    static engine::Node* box(engine::Node* parent, engine::Vec2 origin, engine::Size size,
                             const std::string& name = "") {
        auto* n = engine::Node::create();
        n->setContentSize(size);
        n->setPosition(origin);
        n->setName(name);
        parent->addChild(n);
        return n;
    }
    // Records every event of `keys` the component sends.
    void listen(QorvComponent* c, std::initializer_list<const char*> keys) {
        for (const char* k : keys)
            c->addListners(k, [this](QorvComponent*, OperateListner* l) {
                heard.push_back({l->getKey(), l->getData()});
            });
    }
    size_t count(const std::string& key) const {
        size_t n = 0;
        for (const auto& h : heard) n += h.key == key;
        return n;
    }
    const Heard* last(const std::string& key) const {
        for (auto it = heard.rbegin(); it != heard.rend(); ++it)
            if (it->key == key) return &*it;
        return nullptr;
    }

    engine::RecordingBackend* audio = nullptr;
    engine::Scene* scene = nullptr;
    std::vector<Heard> heard;
};
