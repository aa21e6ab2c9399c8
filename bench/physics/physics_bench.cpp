// One frame of the eating screen's physics: 22 small candies in a gift box made of an
// edge chain, first tumbling in, then lying in a heap.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/director/director.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCandies = 22;

struct BoxScene {
    Scene* scene;
    PhysicsWorld* world;
    std::vector<Node*> candies;

    BoxScene() {
        scene = Scene::createWithPhysics();
        world = PhysicsWorld::of(scene);
        world->setGravity({0, -200});
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->mainLoop(kFrame);
        // An open box, 300 wide and 260 high, with slanted lower corners.
        Node* box = Node::create();
        box->setPosition(480, 300);
        PhysicsBody::createEdgeChain({{-150, 130}, {-150, -100}, {-120, -130}, {120, -130},
                                      {150, -100}, {150, 130}})
            ->attachTo(box);
        scene->addChild(box);
        for (int i = 0; i < kCandies; ++i) {
            Node* candy = Node::create();
            scene->addChild(candy);
            candies.push_back(candy);
        }
        drop();
    }
    ~BoxScene() { Director::getInstance()->purge(); }

    // Candies come in from above one after another, as the screen drops them.
    void drop() {
        for (int i = 0; i < kCandies; ++i) {
            Node* candy = candies[i];
            if (PhysicsBody* old = PhysicsBody::of(candy)) old->removeFromNode();
            candy->setPosition(460 + float(i % 5) * 10, 460 + float(i) * 25);
            candy->setRotation(0);
            PhysicsBody* body = PhysicsBody::createCircle(22);
            body->setVelocity({0, -360});
            body->attachTo(candy);
        }
    }
};

void BM_PhysicsFrameSettled(benchmark::State& state) {
    BoxScene box;
    for (int i = 0; i < 600; ++i) box.world->step(kFrame);
    for (auto _ : state) box.world->step(kFrame);
    int inBox = 0;  // the heap really lies in the box (330..630 x 170..430)
    for (Node* c : box.candies)
        if (c->getPositionX() > 330 && c->getPositionX() < 630 && c->getPositionY() > 170 &&
            c->getPositionY() < 430)
            ++inBox;
    state.counters["in_box"] = inBox;
}
BENCHMARK(BM_PhysicsFrameSettled)->Unit(benchmark::kMicrosecond);

// Averaged over the whole fall: three seconds from the drop to rest, again and again.
void BM_PhysicsFrameFalling(benchmark::State& state) {
    BoxScene box;
    int frame = 0;
    for (auto _ : state) {
        if (++frame == 180) {
            state.PauseTiming();
            box.drop();
            frame = 0;
            state.ResumeTiming();
        }
        box.world->step(kFrame);
    }
}
BENCHMARK(BM_PhysicsFrameFalling)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
