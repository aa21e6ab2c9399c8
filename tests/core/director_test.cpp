/*
 * Steps the Director by hand, 1/60 s a frame, and checks scene changes, pausing, drawing on
 * request and the design resolution. The scenes write their lifecycle callbacks into the fixture's
 * shared log, so a test reads the exact order in which old and new scenes were called. A scene
 * change is only asked for by the call and takes effect in a following frame, which is why the
 * tests run frames before they look. The log is often cleared first to leave out the setup.
 */
#include "engine/director/director.h"

#include <gtest/gtest.h>

#include "engine/action/actions.h"
#include "engine/director/transition.h"
#include "engine/event/event_dispatcher.h"
#include "tests/core/core_fixture.h"

namespace engine::test {
namespace {

class DirectorTest : public CoreTest {
protected:
    Director* director = Director::getInstance();
    // The scene comes back autoreleased, so it has to be handed to the director, or retained,
    // before the pool is drained.
    RecScene* scene(const char* name) { return RecScene::make(name, &log); }
};

TEST_F(DirectorTest, ReplaceWithoutTransitionExitsTheOldSceneThenEntersTheNew) {
    director->runWithScene(scene("A"));
    EXPECT_EQ(director->getRunningScene(), nullptr);  // takes effect in the next frame
    frames(1);
    EXPECT_EQ(log, (Log{"A.enter", "A.enterDone"}));
    log.clear();
    RecScene* b = scene("B");
    director->replaceScene(b);
    frames(1);
    // Without a transition the two scenes never overlap: the old one is exited and cleaned up
    // before the new one enters.
    EXPECT_EQ(log, (Log{"A.exitStart", "A.exit", "A.cleanup", "B.enter", "B.enterDone"}));
    EXPECT_EQ(director->getRunningScene(), b);
    EXPECT_EQ(director->getSceneStackSize(), 1u);
}

TEST_F(DirectorTest, FadeTransitionRunsBothLifecyclesAroundItsDuration) {
    director->runWithScene(scene("A"));
    frames(1);
    log.clear();
    RecScene* b = scene("B");
    // 0.8 s is 48 frames, stepped below as 24, 12 and 12 after the one frame that starts the fade.
    auto* fade = TransitionFade::create(0.8f, b, Color3B::WHITE);
    director->replaceScene(fade);
    frames(1);
    // Both scenes are live during the fade, so A.exit and B.enterDone are held back until it ends.
    EXPECT_EQ(log, (Log{"A.exitStart", "B.enter"}));
    EXPECT_TRUE(director->isTransitionRunning());
    // Event dispatch is off for as long as the transition runs and comes back on when it ends.
    EXPECT_FALSE(director->getEventDispatcher()->isEnabled());
    EXPECT_EQ(fade->getOutScene()->getName(), "A");

    frames(24);  // half way: full colour, the new scene now shown
    EXPECT_EQ(fade->getOverlay()->getOpacity(), 255);
    EXPECT_EQ(fade->getOverlay()->getColor(), Color3B::WHITE);
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(fade->getOutScene()->isVisible());
    frames(12);
    // 36 frames are 0.6 s, halfway through the second half, where the overlay fades from 255 back
    // to 0: about 128.
    EXPECT_NEAR(fade->getOverlay()->getOpacity(), 128, 2);
    EXPECT_EQ(log.size(), 2u);

    // The director swaps the fade for B within the next frames; this reference keeps the fade
    // object alive through that swap.
    RefPtr<TransitionFade> hold = fade;
    frames(12);  // 0.8 s after it started
    // A's cleanup comes last, after B has fully entered, whereas a plain replace cleans the old
    // scene first.
    EXPECT_EQ(log, (Log{"A.exitStart", "B.enter", "A.exit", "B.enterDone", "A.cleanup"}));
    EXPECT_EQ(director->getRunningScene(), b);
    EXPECT_FALSE(director->isTransitionRunning());
    EXPECT_TRUE(director->getEventDispatcher()->isEnabled());
}

TEST_F(DirectorTest, SlideInFromTheRightEndsInPlace) {
    director->runWithScene(scene("A"));
    frames(1);
    RecScene* b = scene("B");
    director->replaceScene(TransitionSlideInR::create(0.5f, b));
    frames(1);
    float width = director->getWinSize().width;
    // The starting frame puts B one full screen width to the right, before any sliding has been
    // done.
    EXPECT_FLOAT_EQ(b->getPositionX(), width);
    frames(15);
    EXPECT_GT(b->getPositionX(), 0);
    EXPECT_LT(b->getPositionX(), width * 0.5f);  // eases out: past half way at half time
    frames(15);
    EXPECT_EQ(director->getRunningScene(), b);
    // Compared exactly: the slide has to finish on zero itself, not merely close to it.
    EXPECT_EQ(b->getPosition(), Vec2::ZERO);
}

TEST_F(DirectorTest, PushCoversAndPopUncovers) {
    RecScene* a = scene("A");
    director->runWithScene(a);
    frames(1);
    RefPtr<Node> mover = Node::create();
    a->addChild(mover.get());
    // 60 units in 1 s is about one unit a frame, so if the covered scene kept running, the 20
    // frames below would clearly move the node.
    mover->runAction(MoveBy::create(1, {60, 0}));
    log.clear();

    director->pushScene(scene("B"));
    frames(1);
    EXPECT_EQ(log, (Log{"A.exitStart", "A.exit", "B.enter", "B.enterDone"}));
    EXPECT_EQ(director->getSceneStackSize(), 2u);
    float held = mover->getPositionX();
    frames(20);
    EXPECT_EQ(mover->getPositionX(), held);  // the covered scene is paused, not cleaned

    log.clear();
    director->popScene();
    frames(1);
    EXPECT_EQ(log, (Log{"B.exitStart", "B.exit", "B.cleanup", "A.enter", "A.enterDone"}));
    frames(10);
    // The action goes on from where it was held, which shows that covering the scene did not
    // remove it.
    EXPECT_GT(mover->getPositionX(), held);
    EXPECT_EQ(director->getRunningScene(), a);
}

TEST_F(DirectorTest, PushWithATransitionKeepsTheCoveredSceneUncleaned) {
    director->runWithScene(scene("A"));
    frames(1);
    log.clear();
    director->pushScene(TransitionFade::create(0.2f, scene("B")));
    // The 0.2 s fade needs 12 frames, so 20 leave room for its start and end.
    frames(20);
    // No A.cleanup here, unlike a replace with a fade: A stays on the stack and must be able to
    // come back.
    EXPECT_EQ(log, (Log{"A.exitStart", "B.enter", "A.exit", "B.enterDone"}));
    EXPECT_EQ(director->getSceneStackSize(), 2u);
    EXPECT_EQ(director->getRunningScene()->getName(), "B");
}

TEST_F(DirectorTest, PopToRootCleansEverythingAboveTheRoot) {
    director->runWithScene(scene("A"));
    frames(1);
    director->pushScene(scene("B"));
    frames(1);
    director->pushScene(scene("C"));
    frames(1);
    log.clear();
    director->popToRootScene();
    frames(1);
    // B had already exited when C covered it, so it only needs its cleanup. C was still running
    // and goes through the whole exit, and A enters once both are done.
    EXPECT_EQ(log,
              (Log{"B.cleanup", "C.exitStart", "C.exit", "C.cleanup", "A.enter", "A.enterDone"}));
    EXPECT_EQ(director->getSceneStackSize(), 1u);
    EXPECT_EQ(director->getRunningScene()->getName(), "A");
}

TEST_F(DirectorTest, PoppingTheLastSceneEndsTheDirector) {
    director->runWithScene(scene("A"));
    frames(1);
    director->popScene();
    // The director counts as ended right at the pop, while the scene's own exit is looked for only
    // after one more frame.
    EXPECT_TRUE(director->isEnded());
    frames(1);
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(log, (Log{"A.enter", "A.enterDone", "A.exitStart", "A.exit", "A.cleanup"}));
}

TEST_F(DirectorTest, PauseHoldsUpdatesAndStoppedAnimationHoldsEverything) {
    Scene* a = Scene::create();
    director->runWithScene(a);
    frames(1);
    int ticks = 0;
    // An interval of 0 means once per frame, so ticks can be compared directly with the number of
    // frames run.
    a->schedule([&](float) { ++ticks; }, 0, "tick");
    director->pause();
    frames(5);
    EXPECT_EQ(ticks, 0);
    director->resume();
    frames(5);
    EXPECT_EQ(ticks, 5);
    director->stopAnimation();
    unsigned before = director->getTotalFrames();
    frames(5);
    EXPECT_EQ(director->getTotalFrames(), before);
    director->startAnimation();
    frames(1);
    // One new tick, not six: the frames lost while the animation was stopped are not made up for.
    EXPECT_EQ(ticks, 6);
}

TEST_F(DirectorTest, DrawsOnlyWhenAskedAndAHookIsSet) {
    director->runWithScene(scene("A"));
    int draws = 0;
    director->requestDraw();
    frames(1);  // no hook: nothing to draw with
    director->setDrawHook([&](Scene* s) {
        ++draws;
        s->visit(noRenderer(), AffineTransform::IDENTITY);
    });
    frames(1);
    // The request made before the hook was set does not wait for it; a draw needs a new request.
    EXPECT_EQ(draws, 0);
    director->requestDraw();
    frames(2);
    // One request gives one draw, although two frames were run.
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(log.back(), "A.draw");
    // The hook refers to the local `draws`, so it is removed before the test returns.
    director->setDrawHook(nullptr);
}

// `win`, `visible` and `origin` are in world units, while `viewport` is in frame pixels and may
// reach beyond the frame.
struct ResolutionCase {
    const char* name;
    Size frame, design;
    ResolutionPolicy policy;
    Size win, visible;
    Vec2 origin;
    Rect viewport;
};

TEST_F(DirectorTest, DesignResolutionPolicies) {
    // The scale comes from the two side ratios. For 1920x1080 over 960x640 they are 2 and 1.6875.
    // SHOW_ALL takes the smaller: 960 * 1.6875 = 1620 wide, with (1920 - 1620) / 2 = 150 on each
    // side. NO_BORDER takes the larger: 640 * 2 = 1280 high, so 100 pixels, or 50 world units, are
    // cut at both top and bottom and 540 units stay visible.
    const ResolutionCase cases[] = {
        {"show all, wide frame: bars left and right",
         {1920, 1080},
         {960, 640},
         ResolutionPolicy::SHOW_ALL,
         {960, 640},
         {960, 640},
         {0, 0},
         {150, 0, 1620, 1080}},
        {"show all, 4:3 frame: bars top and bottom",
         {2048, 1536},
         {960, 640},
         ResolutionPolicy::SHOW_ALL,
         {960, 640},
         {960, 640},
         {0, 0},
         {0, (1536 - 640 * 2048 / 960.0f) / 2, 2048, 640 * 2048 / 960.0f}},
        {"show all, world of the frame's aspect",
         {1920, 1080},
         {1920 / 1.6875f, 640},
         ResolutionPolicy::SHOW_ALL,
         {1920 / 1.6875f, 640},
         {1920 / 1.6875f, 640},
         {0, 0},
         {0, 0, 1920, 1080}},
        {"no border crops",
         {1920, 1080},
         {960, 640},
         ResolutionPolicy::NO_BORDER,
         {960, 640},
         {960, 540},
         {0, 50},
         {0, -100, 1920, 1280}},
    };
    for (const auto& c : cases) {
        director->setFrameSize(c.frame.width, c.frame.height);
        director->setDesignResolutionSize(c.design.width, c.design.height, c.policy);
        EXPECT_NEAR(director->getWinSize().width, c.win.width, 0.01f) << c.name;
        EXPECT_NEAR(director->getWinSize().height, c.win.height, 0.01f) << c.name;
        EXPECT_NEAR(director->getVisibleSize().width, c.visible.width, 0.01f) << c.name;
        EXPECT_NEAR(director->getVisibleSize().height, c.visible.height, 0.01f) << c.name;
        EXPECT_NEAR(director->getVisibleOrigin().x, c.origin.x, 0.01f) << c.name;
        EXPECT_NEAR(director->getVisibleOrigin().y, c.origin.y, 0.01f) << c.name;
        Rect v = director->getViewport();
        EXPECT_NEAR(v.origin.x, c.viewport.origin.x, 0.1f) << c.name;
        EXPECT_NEAR(v.origin.y, c.viewport.origin.y, 0.1f) << c.name;
        EXPECT_NEAR(v.size.width, c.viewport.size.width, 0.1f) << c.name;
        EXPECT_NEAR(v.size.height, c.viewport.size.height, 0.1f) << c.name;
    }
    // A window's top-left pixel of the drawn area is the world's top-left corner.
    director->setFrameSize(1920, 1080);
    director->setDesignResolutionSize(960, 640, ResolutionPolicy::SHOW_ALL);
    // Frame y grows downwards and world y upwards, so row 0 becomes 640; the 150 pixels are the
    // left bar, so that column becomes 0.
    Vec2 w = director->convertFrameToWorld({150, 0});
    EXPECT_NEAR(w.x, 0, 1e-3f);
    EXPECT_NEAR(w.y, 640, 1e-3f);
    // The director is shared by the whole test program, so frame and design are left equal, at a
    // scale of 1, for whatever runs next.
    director->setFrameSize(960, 640);
    director->setDesignResolutionSize(960, 640, ResolutionPolicy::SHOW_ALL);
}

}  // namespace
}  // namespace engine::test
