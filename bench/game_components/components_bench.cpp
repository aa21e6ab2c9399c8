// Cost of one finger movement through a drag component.
//
//   DragMove: a MoveHideShade item (move type 0, three target areas, five listeners on its
//     movement) among 20 other draggable items; one movement event each iteration, the
//     finger going back and forth (goal: under 20 us per event).
//   DragMoveWithFrame: the same with one 1/60 s frame per movement, as a real drag at
//     60 movements per second does.

#include <benchmark/benchmark.h>

#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/scene/scene.h"
#include "game/components/MoveHideShade.h"

using namespace engine;

namespace {

struct DragScene {
    DragScene() {
        Director* d = Director::getInstance();
        Scene* scene = Scene::create();
        for (int i = 0; i < 20; ++i) {
            Node* other = Node::create();
            other->setContentSize({40, 40});
            other->setPosition(20.0f + 45 * (i % 10), 500.0f + 45 * (i / 10));
            other->addComponent(TouchMoveComponent::create());
            scene->addChild(other);
        }
        Node* item = Node::create();
        item->setContentSize({100, 100});
        item->setPosition(100, 100);
        Node* moving = Node::create();
        moving->setName("moving");
        item->addChild(moving);
        auto* mover = MoveHideShade::create();
        mover->setMoveType(0);
        mover->setTargets({QorvRect::create(Rect(400, 100, 100, 100)),
                           QorvRect::create(Rect(600, 100, 100, 100)),
                           QorvRect::create(Rect(800, 100, 100, 100))});
        for (int i = 0; i < 5; ++i)
            mover->addListners(ComponentTouchMove, [this](QorvComponent* c, OperateListner* l) {
                sum += l->getData().get<Vec2>().x;
                inside += static_cast<TouchMoveComponent*>(c)->checkInlimit();
            });
        item->addComponent(mover);
        scene->addChild(item);
        if (d->getRunningScene()) d->replaceScene(scene);
        else d->runWithScene(scene);
        d->mainLoop(1.0f / 60);
        d->getEventDispatcher()->dispatchTouch(TouchPhase::Began, 0, {150, 150});
    }
    ~DragScene() {
        Director::getInstance()->getEventDispatcher()->dispatchTouch(TouchPhase::Ended, 0, {150, 150});
        Director::getInstance()->replaceScene(Scene::create());
        Director::getInstance()->mainLoop(1.0f / 60);
    }
    Vec2 next() {
        x += dx;
        if (x > 700 || x < 150) dx = -dx;
        return {x, 150};
    }
    float x = 150, dx = 8;
    float sum = 0;
    int inside = 0;
};

void DragMove(benchmark::State& state) {
    DragScene drag;
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    for (auto _ : state) events->dispatchTouch(TouchPhase::Moved, 0, drag.next());
    benchmark::DoNotOptimize(drag.sum);
    if (drag.sum == 0) state.SkipWithError("the drag heard no movement");
}
BENCHMARK(DragMove)->Unit(benchmark::kMicrosecond);

void DragMoveWithFrame(benchmark::State& state) {
    DragScene drag;
    Director* d = Director::getInstance();
    EventDispatcher* events = d->getEventDispatcher();
    for (auto _ : state) {
        events->dispatchTouch(TouchPhase::Moved, 0, drag.next());
        d->mainLoop(1.0f / 60);
    }
    benchmark::DoNotOptimize(drag.sum);
}
BENCHMARK(DragMoveWithFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
