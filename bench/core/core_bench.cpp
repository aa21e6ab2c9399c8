// Frame cost of the scene graph without drawing, and the cost of one touch.
//
//   SceneFrame: 2,000 nodes, each running an endless back-and-forth move, stepped by the
//     director and walked in drawing order each frame (goal: at most 0.5 ms per frame).
//   TouchThrough500Listeners: one tap whose began reaches 500 node-tied listeners that
//     each hit-test their node (goal: at most 50 us).
//   OpenAndCloseScreen: a screen of 4,000 nodes, each with a running action and a touch
//     listener, replaced into the director and replaced again by an empty screen (goal: both
//     together under 5 ms).

#include <benchmark/benchmark.h>

#include "engine/action/actions.h"
#include "engine/base/ref_ptr.h"
#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Node::draw does nothing and Node::visit only passes the renderer on, so a plain tree
// can be walked without a GL context.
Renderer& noRenderer() {
    alignas(16) static unsigned char storage[64];
    return *reinterpret_cast<Renderer*>(storage);
}

void SceneFrame(benchmark::State& state) {
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    const int groups = 40, perGroup = 50;
    for (int g = 0; g < groups; ++g) {
        Node* group = Node::create();
        group->setPosition(g * 20.0f, 0);
        scene->addChild(group, g % 3 - 1);
        for (int i = 0; i < perGroup; ++i) {
            Node* n = Node::create();
            n->setContentSize({10, 10});
            n->setAnchorPoint({0.5f, 0.5f});
            n->setPosition(i * 5.0f, g * 10.0f);
            n->setRotation(float(i));
            group->addChild(n, i % 4);
            auto* there = MoveBy::create(1.0f + i * 0.01f, {20, 0});
            n->runAction(RepeatForever::create(Sequence::create(there, there->reverse())));
        }
    }
    director->runWithScene(scene);
    director->setDrawHook([](Scene* s) { s->visit(noRenderer(), AffineTransform::IDENTITY); });
    director->mainLoop(1.0f / 60);
    for (auto _ : state) {
        director->requestDraw();
        director->mainLoop(1.0f / 60);
    }
    state.counters["nodes"] = groups * perGroup;
    director->setDrawHook(nullptr);
    director->purge();
}
BENCHMARK(SceneFrame)->Unit(benchmark::kMicrosecond);

void TouchThrough500Listeners(benchmark::State& state) {
    Director* director = Director::getInstance();
    EventDispatcher* dispatcher = director->getEventDispatcher();
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    int claimed = 0;
    for (int i = 0; i < 500; ++i) {
        Node* n = Node::create();
        n->setContentSize({40, 40});
        n->setAnchorPoint({0.5f, 0.5f});
        // Only the back-most node lies under the finger, so every listener is asked.
        n->setPosition(i == 0 ? Vec2{100, 100} : Vec2{500.0f + i % 20, 300.0f + i / 20});
        layer->addChild(n, i % 5);
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        l->onTouchBegan = [n](Touch* t, Event*) {
            Vec2 p = n->convertToNodeSpace(t->getLocation());
            return Rect(0, 0, 40, 40).containsPoint(p);
        };
        l->onTouchEnded = [&claimed](Touch*, Event*) { ++claimed; };
        dispatcher->addEventListenerWithSceneGraphPriority(l, n);
    }
    director->runWithScene(scene);
    director->mainLoop(1.0f / 60);
    for (auto _ : state) {
        dispatcher->dispatchTouch(TouchPhase::Began, 0, {100, 100});
        dispatcher->dispatchTouch(TouchPhase::Ended, 0, {100, 100});
    }
    if (claimed != int(state.iterations()))
        state.SkipWithError("the back-most node missed the tap");
    director->purge();
}
BENCHMARK(TouchThrough500Listeners)->Unit(benchmark::kMicrosecond);

Scene* screenOf(int nodes) {
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    for (int i = 0; i < nodes; ++i) {
        Node* n = Node::create();
        n->setContentSize({10, 10});
        layer->addChild(n, i % 7);
        n->runAction(RepeatForever::create(RotateBy::create(1.0f, 90)));
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [](Touch*, Event*) { return false; };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    }
    return scene;
}

void OpenAndCloseScreen(benchmark::State& state) {
    Director* director = Director::getInstance();
    director->runWithScene(Scene::create());
    director->mainLoop(1.0f / 60);
    const int nodes = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        RefPtr<Scene> screen(screenOf(nodes));
        director->mainLoop(0);  // the pool lets go of what was built
        state.ResumeTiming();
        director->replaceScene(screen.get());
        director->mainLoop(1.0f / 60);
        director->replaceScene(Scene::create());
        director->mainLoop(1.0f / 60);
        state.PauseTiming();
        screen = nullptr;
        director->mainLoop(0);
        state.ResumeTiming();
    }
    state.counters["nodes"] = double(nodes);
    director->purge();
}
BENCHMARK(OpenAndCloseScreen)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace engine

BENCHMARK_MAIN();
