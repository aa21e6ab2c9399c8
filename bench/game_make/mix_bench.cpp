// Cost of one stirring movement on the mixing screen.
//
//   StirMovement: the mixer is in the bowl of a mixing screen (fixture layout without
//     pictures); each iteration is one finger movement round the bowl and one 1/60 s
//     frame: the drop sprayer, the smoothed speed, the bar, the stirring stages, the whisks
//     and the working look. The bar is emptied before it fills, so the screen never
//     finishes (goal: under 50 us per movement and frame).

#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/layout/loading_bar.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/scene.h"
#include "game/components/MoveHideShade.h"
#include "game/make/MixLayer.h"

using namespace engine;

namespace {

Vec2 world(Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }

void frames(int n) {
    for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(1.0f / 60);
}

void StirMovement(benchmark::State& state) {
    FileUtils::getInstance().setSearchPaths({GLIMMER_SOURCE_DIR "/tests/fixtures/mix/"});
    Director* d = Director::getInstance();
    d->setFrameSize(960, 640);
    d->setDesignResolutionSize(960, 640, ResolutionPolicy::SHOW_ALL);
    EventDispatcher* touches = d->getEventDispatcher();
    MixLayer* mix = MixLayer::create();
    Scene* scene = Scene::create();
    scene->addChild(mix);
    if (d->getRunningScene()) d->replaceScene(scene);
    else d->runWithScene(scene);
    frames(120);

    // Drag the mixer until its whisks are in the bowl.
    Node* blender = mix->getBlender();
    MoveHideShade* mover = mix->getBlenderMover();
    const Vec2 centre = world(mix->getMixNode()) + Vec2{30, 30};
    Vec2 finger = world(blender);
    touches->dispatchTouch(TouchPhase::Began, 0, finger);
    for (int i = 0; i < 120 && !mix->activeTool; ++i) {
        Vec2 aim = centre + (world(blender) - mover->getCheckPointInPoints(blender->getPosition()));
        finger = finger + (aim - finger) * 0.2f;
        touches->dispatchTouch(TouchPhase::Moved, 0, finger);
        frames(1);
    }
    if (!mix->activeTool) {
        state.SkipWithError("the mixer never reached the bowl");
        return;
    }
    frames(20);
    const Vec2 around = centre + (world(blender) - mover->getCheckPointInPoints(blender->getPosition()));
    float angle = 0;
    for (auto _ : state) {
        angle += 0.4f;   // 24 points a movement: steady, calm stirring
        touches->dispatchTouch(TouchPhase::Moved, 0, around + Vec2{60, 0}.rotated(angle));
        d->mainLoop(1.0f / 60);
        if (mix->getBar()->getPercent() > 90) mix->getBar()->setPercent(0);
    }
    touches->dispatchTouch(TouchPhase::Ended, 0, finger);
    d->replaceScene(Scene::create());
    frames(2);
    FileUtils::getInstance().setSearchPaths({});
}
BENCHMARK(StirMovement);

}  // namespace

BENCHMARK_MAIN();
