/*
 * Drives the framework's actions by stepping the director's main loop by hand and checks where
 * nodes, opacities and percentages end up. The fixture gives each test a fresh scene in which one
 * point equals one world unit, so expected positions can be worked out from 960x640. Most cases
 * start an action, step past its duration and read the result, while the ellipse cases feed
 * progress values straight to the action. Timing depends only on the number of frames stepped, not
 * on the clock.
 */
#include <gtest/gtest.h>

#include "engine/action/actions.h"
#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/layout/layout_loader.h"
#include "engine/layout/loading_bar.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene.h"
#include "game/framework/ActionHelper.h"
#include "game/framework/BezierCreator.h"
#include "game/framework/EllipseActions.h"
#include "game/framework/FrameStatus.h"
#include "game/framework/LoadingTo.h"
#include "game_common/gl_environment.h"

using namespace engine;

namespace {

// A running 960x640 scene and a frame stepper.
class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* d = Director::getInstance();
        d->setFrameSize(960, 640);
        // Equal frame and design sizes give a scale of 1 with no borders, which also undoes any
        // other size set on the shared director.
        d->setDesignResolutionSize(960, 640, ResolutionPolicy::SHOW_ALL);
        scene_ = Scene::create();
        // The director outlives each test, so only the first one may find no running scene; later
        // ones swap theirs in.
        if (d->getRunningScene()) d->replaceScene(scene_);
        else d->runWithScene(scene_);
        step(1);
    }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    }
    // Rounds to whole frames and adds one, so an action lasting exactly s has finished: 0.6 s
    // becomes 36 + 1 = 37 frames.
    void seconds(float s) { step(static_cast<int>(s * 60 + 0.5f) + 1); }
    // Began and Ended share touch id 0 and arrive with no frame between them, so actions do not
    // advance during a tap.
    void touch(Vec2 p) {
        auto* events = Director::getInstance()->getEventDispatcher();
        events->dispatchTouch(TouchPhase::Began, 0, p);
        events->dispatchTouch(TouchPhase::Ended, 0, p);
    }
    Scene* scene_ = nullptr;
};

TEST_F(AnimationTest, ShowBackInOutStartsOffScreenInsideMovedScaledParent) {
    Node* parent = Node::create();
    parent->setPosition(200, 100);
    parent->setScale(2);
    scene_->addChild(parent);
    Node* bowl = Node::create();
    bowl->setContentSize({100, 50});
    bowl->setAnchorPoint({0.5f, 0.5f});
    parent->addChild(bowl);

    // Target and start are both in the parent's space. World x -50 is therefore stored as (-50 -
    // 200) / 2 = -125, and local y stays 40.
    ActionHelper::showBackInOut(bowl, {50, 40}, ActionHelper::kLeft, nullptr, 0.5f);
    // Just outside the left edge in world space: x = -w * (1 - ax), same world y as the target.
    Vec2 world = parent->convertToWorldSpace(bowl->getPosition());
    EXPECT_NEAR(world.x, -50, 0.01);
    EXPECT_NEAR(world.y, 100 + 2 * 40, 0.01);
    bool arrived = false;
    // The delay runs on the bowl itself and outlasts the 0.5 s flight, so it also shows that the
    // flight leaves other actions on the node alone.
    ActionHelper::delayFunc(0.6f, bowl, [&] { arrived = true; });
    seconds(0.6f);
    EXPECT_TRUE(arrived);
    EXPECT_TRUE(bowl->getPosition().fuzzyEquals({50, 40}, 0.01f));
}

TEST_F(AnimationTest, FlyInToItsOwnPositionComesBackThere) {
    Node* n = Node::create();
    n->setContentSize({40, 40});
    n->setPosition(300, 200);
    scene_->addChild(n);
    // The target is read from the very node that the call then moves off screen, so the helper
    // must keep the original value for the flight to end at (300, 200).
    ActionHelper::showBackInOut(n, n->getPosition(), ActionHelper::kRight, nullptr, 0.3f);
    EXPECT_GE(n->getPositionX(), 960);   // just outside the right edge
    seconds(0.35f);
    EXPECT_TRUE(n->getPosition().fuzzyEquals({300, 200}, 0.01f));
}

TEST_F(AnimationTest, HideLeavesNodeOffScreenAndRemovesItOnlyWhenAsked) {
    for (bool remove : {false, true}) {
        SCOPED_TRACE(remove);
        // This reference keeps the node alive after the removing round, where its parent and
        // position are still read.
        RefPtr<Node> n(Node::create());
        n->setContentSize({40, 40});
        n->setAnchorPoint({0.5f, 0.5f});
        n->setPosition(480, 320);
        scene_->addChild(n.get());
        bool called = false;
        ActionHelper::hide(n.get(), ActionHelper::kTop, [&] { called = true; }, remove, 0.3f);
        seconds(0.35f);
        EXPECT_TRUE(called);
        EXPECT_EQ(n->getParent(), remove ? nullptr : scene_);
        // The lower edge rests on the top of the screen: 640 plus half of the height 40, because
        // the anchor is in the middle.
        EXPECT_NEAR(n->getPositionY(), 640 + 20, 0.01);
        // In the round that does not remove the node, this takes it out of the scene before the
        // next one.
        n->removeFromParent();
    }
}

TEST_F(AnimationTest, TitleIgnoresTouchesInFlightAndLeavesOnFirstTouchAfter) {
    Node* title = Node::create();
    title->setContentSize({200, 60});
    title->setAnchorPoint({0.5f, 0.5f});
    title->setPosition(480, 560);
    title->setVisible(false);
    scene_->addChild(title);
    // The title leaves its parent at the end, so the last check needs a reference of its own.
    RefPtr<Node> keep(title);

    ActionHelper::showTitle(title, ActionHelper::kLeft);
    EXPECT_TRUE(title->isVisible());
    // Ten frames are about 0.17 s, well inside the flight.
    step(10);
    touch({100, 100});             // during the flight: nothing happens to it
    seconds(0.8f);
    EXPECT_TRUE(title->getPosition().fuzzyEquals({480, 560}, 0.5f));
    // A tagged action is still present once the title has landed; the touch below must clear it at
    // once, before any frame runs.
    EXPECT_NE(title->getActionByTag(ActionHelper::titleActionTag), nullptr);

    touch({900, 50});              // anywhere: it flies to the right and goes
    EXPECT_EQ(title->getActionByTag(ActionHelper::titleActionTag), nullptr);
    seconds(0.7f);
    EXPECT_EQ(title->getParent(), nullptr);
}

TEST_F(AnimationTest, ChangeFadeOnSameTextureChangesNothing) {
    Sprite* a = Sprite::create();
    Sprite* b = Sprite::create();
    scene_->addChild(a);
    scene_->addChild(b);
    // Neither sprite was given a picture, so there is no change to fade. The new sprite must then
    // stay in the scene and not be moved under the old one, and a null new sprite must be
    // tolerated too.
    ActionHelper::changeFade(a, b);
    ActionHelper::changeFade(a, nullptr);
    EXPECT_EQ(b->getParent(), scene_);
    EXPECT_EQ(a->getChildrenCount(), 0u);
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimationTest, ChangeFadeCrossFadesIntoTheNewPicture) {
    requireGL();
    Sprite* oldSprite = Sprite::create(game_testing::writePicture("fade_old.png", 40, 20, {255, 0, 0, 255}));
    Sprite* newSprite = Sprite::create(game_testing::writePicture("fade_new.png", 30, 30, {0, 255, 0, 255}));
    ASSERT_TRUE(oldSprite && newSprite);
    // Taken before the fade, since afterwards the new sprite is no longer a child of the old one
    // and may be gone.
    Texture2D* fresh = newSprite->getTexture();
    scene_->addChild(oldSprite);
    scene_->addChild(newSprite);

    ActionHelper::changeFade(oldSprite, newSprite);
    // The old sprite turns transparent at once and acts as the holder; its copy carries on showing
    // the old picture while the new one fades in.
    EXPECT_EQ(oldSprite->getOpacity(), 0);
    ASSERT_EQ(oldSprite->getChildrenCount(), 2u);        // the copy and the new picture
    EXPECT_EQ(newSprite->getParent(), oldSprite);
    // The centre of the old 40x20 picture, whatever the size of the new one.
    EXPECT_EQ(newSprite->getPosition(), (Vec2{20, 10}));
    seconds(0.25f);
    EXPECT_GT(newSprite->getOpacity(), 0);
    EXPECT_LT(newSprite->getOpacity(), 255);
    seconds(0.3f);
    // At the end the old sprite takes over the new texture and full opacity and drops both
    // helpers, so pointers to the old sprite remain useful.
    EXPECT_EQ(oldSprite->getTexture(), fresh);
    EXPECT_EQ(oldSprite->getOpacity(), 255);
    EXPECT_EQ(oldSprite->getChildrenCount(), 0u);
}

TEST_F(AnimationTest, LoadingBarFillsAreClamped) {
    LoadingBar* bar = LoadingBar::create();
    scene_->addChild(bar);
    bar->setPercent(50);
    // Targets outside 0 to 100 are accepted, and the bar must end at the nearest limit: 120 gives
    // 100 and -5 gives 0.
    bar->runAction(LoadingTo::create(0.2f, 120));
    seconds(0.25f);
    EXPECT_FLOAT_EQ(bar->getPercent(), 100);
    bar->runAction(LoadingTo::create(0.2f, -5));
    seconds(0.1f);
    EXPECT_GT(bar->getPercent(), 0);   // started from 100, on its way down
    seconds(0.15f);
    EXPECT_FLOAT_EQ(bar->getPercent(), 0);
    bar->runAction(LoadingFromTo::create(0.2f, 20, 40));
    step(1);
    // The fill starts from its own 20, not from the bar's current 0. One frame out of twelve adds
    // at most 20 / 12 = 1.67, hence the tolerance of 2.
    EXPECT_NEAR(bar->getPercent(), 20, 2);
}

TEST_F(AnimationTest, EllipsesAtQuarterPoints) {
    const Vec2 centre{100, 100};
    const float a = 40, b = 20;
    struct Case { float p; Vec2 expected; };
    // Progress runs anticlockwise from the right end: a quarter turn is (100, 100 + 20), half is
    // (100 - 40, 100), and 1 is back at the start.
    const Case cases[] = {{0, {140, 100}}, {0.25f, {100, 120}}, {0.5f, {60, 100}},
                          {0.75f, {100, 80}}, {1, {140, 100}}};
    // On the axes both variants must agree, so they share one table.
    for (bool angular : {false, true}) {
        RefPtr<Node> n(Node::create());
        RefPtr<EllipseLinear> e(angular ? EllipseAngular::create(1, a, b, centre)
                                        : EllipseLinear::create(1, a, b, centre));
        // Only the target is set; with no scheduler involved, progress can be given exactly.
        e->startWithTarget(n.get());
        for (const auto& c : cases) {
            // Adding 10 tells the angular round apart in failure messages.
            SCOPED_TRACE(c.p + (angular ? 10 : 0));
            e->update(c.p);
            EXPECT_TRUE(n->getPosition().fuzzyEquals(c.expected, 0.01f));
        }
    }
    // Between quarters the two differ: the angular one sits at the true polar angle.
    RefPtr<Node> n(Node::create());
    RefPtr<EllipseAngular> e(EllipseAngular::create(1, a, b, centre));
    e->startWithTarget(n.get());
    // An eighth of a turn is 45 degrees. Scaling cosine and sine of that angle by 40 and 20 would
    // give (28.28, 14.14), whose polar angle is only atan(0.5) = 0.46 rad, so the check tells the
    // two apart.
    e->update(0.125f);
    Vec2 d = n->getPosition() - centre;
    EXPECT_NEAR(std::atan2(d.y, d.x), kPi / 4, 1e-4);
}

TEST_F(AnimationTest, BezierStringsUseFullTriplesOnly) {
    const std::vector<Vec2> pts = {{0, 0}, {10, 50}, {20, 50}, {30, 0}, {40, 50},
                                   {50, 50}, {60, 0}, {99, 99}};
    struct Case { size_t count; Vec2 end; float duration; };
    // The first point is the start and each further three add one curve of 0.2 s, so 4 points last
    // 0.2 s and 7 last 0.4 s. With 8 the spare (99, 99) is ignored. A single point gives an action
    // of no duration that just places the node.
    const Case cases[] = {{1, {0, 0}, 0}, {4, {30, 0}, 0.2f}, {7, {60, 0}, 0.4f}, {8, {60, 0}, 0.4f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        std::vector<Vec2> list(pts.begin(), pts.begin() + c.count);
        Node* n = Node::create();
        // Far from the whole path, so a node that never jumps to the first point is noticed.
        n->setPosition(500, 500);
        scene_->addChild(n);
        auto* action = BezierCreator::createAction(list, 0.2f);
        ASSERT_NE(action, nullptr);
        EXPECT_NEAR(action->getDuration(), c.duration, 1e-5);
        n->runAction(action);
        seconds(c.duration + 0.05f);
        EXPECT_TRUE(n->getPosition().fuzzyEquals(c.end, 0.01f));
    }
    // With no points there is no action at all, so callers must check for null before running it.
    EXPECT_EQ(BezierCreator::createAction({}, 1), nullptr);
}

TEST_F(AnimationTest, FrameStatusReadsPoseAndBuildsActions) {
    const std::string file = GLIMMER_SOURCE_DIR "/tests/fixtures/framework/pose.csb";
    Node* root = LayoutLoader::createNode(file);
    ASSERT_NE(root, nullptr);
    Timeline* timeline = LayoutLoader::createTimeline(file);
    scene_->addChild(root);
    root->runAction(timeline);
    // Holding the timeline at frame 0 keeps it from advancing while poses are read from its other
    // frames.
    timeline->gotoFrameAndPause(0);
    Node* bowl = root->getChildByName("bowl");

    RefPtr<FrameStatus> pose(FrameStatus::create("bowl"));
    pose->setSearchAction(timeline);
    EXPECT_EQ(pose->searchFrame("pouring").size(), 3u);   // position, rotation, scale at 30
    EXPECT_TRUE(pose->searchFrame("empty").empty());
    EXPECT_TRUE(pose->searchFrame("nope").empty());
    // A label without frames gives null instead of an empty action, so the result needs a check
    // before it is run.
    EXPECT_EQ(pose->createAction(1, "empty"), nullptr);

    bowl->runAction(pose->createAction(0.5f, "pouring"));
    seconds(0.55f);
    EXPECT_TRUE(bowl->getPosition().fuzzyEquals({400, 300}, 0.01f));
    EXPECT_NEAR(bowl->getRotation(), 45, 0.01);
    EXPECT_NEAR(bowl->getScaleX(), 1.5f, 0.01);
    EXPECT_NEAR(bowl->getScaleY(), 0.5f, 0.01);

    pose->applayAnimation("tilt");                         // different skews: a real skew
    EXPECT_NEAR(bowl->getSkewX(), 10, 0.01);
    EXPECT_NEAR(bowl->getSkewY(), 20, 0.01);

    pose->remove();                                        // the timeline lets go of the bowl
    // A timeline still driving the bowl would write its frame 0 pose here; the unchanged position
    // shows that it no longer does.
    timeline->gotoFrameAndPause(0);
    EXPECT_TRUE(bowl->getPosition().fuzzyEquals({400, 300}, 0.01f));
}

}  // namespace
