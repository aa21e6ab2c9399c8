// The mixing screen on a fixture layout without pictures. Speed rules are driven
// deterministically by sending the smoothed step straight from the screen's inertia
// component; the tool choice, confinement and bar filling go through real touches.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_engine.h"
#include "engine/audio/recording_backend.h"
#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/layout/loading_bar.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/user_default.h"
#include "engine/scene/scene.h"
#include "game/components/InertiaComponent.h"
#include "game/components/MoveHideShade.h"
#include "game/data/FoodData.h"
#include "game/framework/StudioLayer.h"
#include "game/make/FlowerLayer.h"
#include "game/make/MixLayer.h"
#include "game/make/MixPoint.h"
#include "game/platform/android/AndroidBridge.h"
#include "game/platform/desktop/DesktopBridge.h"
#include "game/reward/RewardLayer.h"
#include "game_common/gl_environment.h"

using namespace engine;

namespace {

// Stands in for the spooning screen, which the mixing screen creates by name (when the
// real one is linked in, it is registered under that name first and made instead).
class SpoonedStandIn : public Layer, public DynObject {
public:
    // The new object goes straight to the autorelease pool, so a caller that wants to keep it has
    // to add it to a parent soon. The cast is needed because autorelease hands back a base
    // pointer.
    static SpoonedStandIn* create() {
        auto* s = new SpoonedStandIn();
        s->init();
        return static_cast<SpoonedStandIn*>(s->autorelease());
    }
    static DynObject* make() { return create(); }
    static DynClassInfo info;
    const DynClassInfo* getClassInfo() const override { return &info; }
};
// Constructing this static object ties the name to the make function before any test body runs.
// The name is the screen's, not this class's, and the gift button test later compares it with
// getClassName.
DynClassInfo SpoonedStandIn::info("SpoonedLayer", &SpoonedStandIn::make);

const char* kWatchOut = "sound/Voice Over/watch out.mp3";
const char* kTryAgain = "sound/Voice Over/let's try again.mp3";

class MixTest : public ::testing::Test {
protected:
    // Puts shared state back to a known start, because director, audio engine, defaults and food
    // kind outlive a single test. The raw backend pointer has to be taken before the move, which
    // empties the unique_ptr. The diagonal answer is cleared before the remembered value is reset,
    // so the next question gets the default. Frame and design size are equal, which keeps touch
    // points and world points on the same scale.
    void SetUp() override {
        auto backend = std::make_unique<RecordingBackend>();
        audio_ = backend.get();
        AudioEngine::useBackend(std::move(backend));
        FileUtils::getInstance().setSearchPaths(
            {GLIMMER_SOURCE_DIR "/tests/fixtures/mix/", GLIMMER_SOURCE_DIR "/tests/fixtures/reward/"});
        FoodData::setFood(0);
        for (const char* key : {"GetAllReward0", "GetAllReward1", "GetAllReward2"})
            UserDefault::getInstance().setBoolForKey(key, false);
        if (auto* desktop = dynamic_cast<DesktopBridge*>(&AndroidBridge::get()))
            desktop->setScreenDiagonal(std::nullopt);
        MixLayer::resetScreenDiagonal();
        auto* d = Director::getInstance();
        d->setFrameSize(960, 640);
        d->setDesignResolutionSize(960, 640, ResolutionPolicy::SHOW_ALL);
        d->getEventDispatcher()->setEnabled(true);
    }
    // Ends a touch the test left open, since the dispatcher is shared and the next test starts
    // with down_ false. This has to come while mix_ still belongs to the running scene.
    void TearDown() override {
        up();
        FileUtils::getInstance().setSearchPaths({});
    }

    // A fresh mixing screen, run until both tools have arrived and can be picked.
    MixLayer* enter() {
        // Each call builds a new screen and replaces the running one, so loops inside one test
        // also start with fresh flags and an empty bar. The recorded sounds are not cleared by
        // this, so play counts add up across screens within a test.
        mix_ = MixLayer::create();
        Scene* scene = Scene::create();
        scene->addChild(mix_);
        auto* d = Director::getInstance();
        if (d->getRunningScene()) d->replaceScene(scene);
        else d->runWithScene(scene);
        seconds(2.0f);
        return mix_;
    }
    static void step(int frames) {
        for (int i = 0; i < frames; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    }
    static void seconds(float s) { step(static_cast<int>(std::lround(s * 60))); }
    // Sends one touch with id 0 and remembers where it was and whether it is still down. The
    // helpers pick, stirByTouch and up continue from that memory, so touches sent past this method
    // would leave them with a wrong finger.
    void touch(TouchPhase phase, Vec2 p) {
        Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, 0, p);
        finger_ = p;
        down_ = phase == TouchPhase::Began || phase == TouchPhase::Moved;
    }
    void up() {
        if (down_) touch(TouchPhase::Ended, finger_);
    }
    // The node must still have a parent. A tool that has flown off the screen has none, so it
    // cannot be passed here any more.
    static Vec2 world(Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }
    Vec2 stirCentre() const { return world(mix_->getMixNode()) + Vec2{30, 30}; }
    // The result is 150 - 45 = 105 points, the farthest the tool's check point may lie from
    // stirCentre.
    static float stirRadius() { return 300 * 0.5f - 45; }

    // Picks a tool up and drags it in small steps until the screen takes it into the bowl.
    void pick(Node* tool, MoveHideShade* mover) {
        // The finger covers a fifth of the remaining way in each frame, so a gap of 100 points
        // shrinks to 80, 64 and then 51.2. The aim is worked out again every time because the
        // offset between tool and check point can change as the tool moves. The loop gives up
        // after 120 frames, and the assertion below then leaves only this helper, not the calling
        // test.
        touch(TouchPhase::Began, world(tool));
        for (int i = 0; i < 120 && !mix_->activeTool; ++i) {
            // Head for the place where the tool's check point lies on the stirring centre.
            Vec2 aim = stirCentre() + (world(tool) - mover->getCheckPointInPoints(tool->getPosition()));
            Vec2 to = finger_ + (aim - finger_) * 0.2f;
            touch(TouchPhase::Moved, to);
            step(1);
        }
        ASSERT_EQ(mix_->activeTool, mover);
        seconds(0.4f);   // the tool turns upright
    }
    void pickSpoon() { pick(mix_->getSpoon(), mix_->getSpoonMover()); }
    void pickBlender() { pick(mix_->getBlender(), mix_->getBlenderMover()); }

    // Real stirring: the finger circles so that each movement is `length` points long,
    // around the place that keeps the tool's check point circling the bowl.
    void stirByTouch(float length, int frames) {
        // A tool must already be active, otherwise activeTool is null here. The offset between the
        // tool and its check point is measured once and shifts the whole finger circle, so that
        // the check point rather than the finger goes round the stirring centre.
        Node* tool = mix_->activeToolNode();
        Vec2 offset = world(tool) - mix_->activeTool->getCheckPointInPoints(tool->getPosition());
        Vec2 centre = stirCentre() + offset;
        const float radius = 80;
        // Turns a chord length into the angle for one step. A length of 36 on radius 80 gives 2 *
        // asin(0.225), about 0.454 radians or 26 degrees. The limit of 1 keeps asin defined for
        // lengths above the diameter of 160.
        float turn = 2 * std::asin(std::min(length / (2 * radius), 1.0f));
        if (!down_) touch(TouchPhase::Began, world(tool));
        touch(TouchPhase::Moved, centre + Vec2{radius, 0});
        for (int i = 0; i < frames; ++i) {
            angle_ += turn;
            touch(TouchPhase::Moved, centre + Vec2{radius, 0}.rotated(angle_));
            step(1);
        }
    }
    // One stirring step of the given smoothed speed, as the inertia component reports it.
    void invoking(float v) {
        // No frame runs here, so time stands still until the caller steps. Timers started by this
        // report begin to count only with the next frames, which lets a test send several speeds
        // at the same moment.
        mix_->getInertia()->dispatcherEventWithData(InertiaInvoking, DynAny(v));
    }
    void stepsFor(float v, float s) {
        for (int i = 0, n = static_cast<int>(std::lround(s * 60)); i < n; ++i) {
            invoking(v);
            step(1);
        }
    }
    // Sends only the tool's touch end event. The dispatcher still holds the real finger down and
    // down_ stays true, so further invoking calls can follow without picking the tool up again.
    void lift() { mix_->activeTool->dispatcherEvent(ComponentTouchEnd); }
    bool bowlShakes() const { return mix_->getBowl()->getActionByTag(MixLayer::shakeAction) != nullptr; }
    // Counts exact path matches among all effects recorded since SetUp installed the backend.
    size_t plays(const std::string& path) const {
        size_t n = 0;
        for (const auto& r : audio_->recordsOf("playEffect")) n += r.path == path;
        return n;
    }
    // Looks at direct children only and returns the first that matches, or null when there is
    // none.
    template <class T> T* childOf(Node* parent) const {
        for (Node* c : parent->getChildren())
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }

    RecordingBackend* audio_ = nullptr;
    MixLayer* mix_ = nullptr;
    Vec2 finger_;
    bool down_ = false;
    float angle_ = 0;
};

TEST_F(MixTest, EntranceHidesThenFliesEverythingInAndStartsTheFlame) {
    MixLayer* mix = MixLayer::create();
    Scene* scene = Scene::create();
    scene->addChild(mix);
    auto* d = Director::getInstance();
    if (d->getRunningScene()) d->replaceScene(scene);
    else d->runWithScene(scene);
    // One frame is enough to set up the entrance but not to finish it. The checks that follow fall
    // after 1, 61 and 91 frames, and the movers exist only at the last of them because a tool gets
    // its mover once it has arrived.
    step(1);
    EXPECT_FALSE(mix->getSpoon()->isVisible());
    EXPECT_FALSE(mix->getBar()->isVisible());
    EXPECT_EQ(mix->getSpoonMover(), nullptr);
    EXPECT_NE(mix->studioLayer->getNodeByName("stove1_2")->getNumberOfRunningActions(), 0u);
    seconds(1.0f);
    EXPECT_TRUE(mix->getBowl()->isVisible());
    EXPECT_TRUE(mix->getBlender()->isVisible());
    EXPECT_EQ(mix->getSpoonMover(), nullptr);   // the spoon is still on its way
    seconds(0.5f);
    ASSERT_NE(mix->getSpoonMover(), nullptr);
    ASSERT_NE(mix->getBlenderMover(), nullptr);
    EXPECT_TRUE(mix->mixPrompt->isVisible());
    EXPECT_EQ(mix->bowlRestPosition, mix->getBowl()->getPosition());
    EXPECT_EQ(plays("sound/Voice Over/mix the ingredients,be careful not to spill.mp3"), 1u);
}

TEST_F(MixTest, ChoosingOneToolSendsTheOtherAwayAndHidesThePrompt) {
    enter();
    pickBlender();
    EXPECT_TRUE(mix_->isBlenderActive());
    EXPECT_FALSE(mix_->getSpoonMover()->isEnabled());
    EXPECT_FALSE(mix_->mixPrompt->isVisible());
    EXPECT_EQ(mix_->activeTool->getMoveType(), 1);
    EXPECT_NEAR(mix_->getBlender()->getRotation(), 0, 0.01);
    seconds(0.5f);
    // A missing parent shows that the tool was removed and not merely moved out of sight.
    EXPECT_EQ(mix_->getSpoon()->getParent(), nullptr);   // gone off the right edge
}

TEST_F(MixTest, ASpoonDroppedOutsideTheBowlGoesBackAndChoosesNothing) {
    enter();
    Node* spoon = mix_->getSpoon();
    Vec2 rest = spoon->getPosition();
    touch(TouchPhase::Began, world(spoon));
    // The path leads down and away from the bowl and runs no frames before the release, so the
    // tool gets no chance to be taken in. The half second afterwards leaves time for the way back.
    touch(TouchPhase::Moved, world(spoon) + Vec2{-40, -120});
    touch(TouchPhase::Ended, finger_);
    seconds(0.5f);
    EXPECT_EQ(mix_->activeTool, nullptr);
    EXPECT_TRUE(spoon->getPosition().fuzzyEquals(rest, 0.5f));
    EXPECT_TRUE(mix_->getBlenderMover()->isEnabled());
}

TEST_F(MixTest, SlowStirringNeverShakesHoweverLong) {
    enter();
    pickSpoon();
    stepsFor(0.19f, 20.0f);
    EXPECT_FALSE(mix_->shaking);
    EXPECT_FALSE(mix_->shakingHard);
    EXPECT_FALSE(bowlShakes());
    EXPECT_FALSE(mix_->isScheduled(MixLayer::shakeTimer));
    EXPECT_FALSE(mix_->done);
    // The spoon adds 0.3 percent per unit of speed, so 1200 steps of 0.19 give 68.4. That stays
    // below 100, which is why done is still false after twenty seconds. The tolerance covers the
    // rounding of 1200 small additions.
    EXPECT_NEAR(mix_->getBar()->getPercent(), 0.19f * 0.3f * 1200, 0.5f);
}

TEST_F(MixTest, OneFastStepShakesASecondLaterUnlessACalmOneComesFirst) {
    // A negative value in after means that no second step is sent.
    struct Case { const char* what; float after; bool lift; bool shaking; };
    const Case cases[] = {
        {"nothing more", -1, false, true},
        {"steady in between", 0.3f, false, true},   // started timers fire even below their threshold
        {"finger lifted", -1, true, true},          // lifting cancels only a spill
        {"calm", 0.1f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enter();
        pickSpoon();
        invoking(0.65f);
        EXPECT_FALSE(mix_->shaking);
        if (c.after >= 0) invoking(c.after);
        if (c.lift) lift();
        // This is 63 frames, three more than the one-second delay, so the timer has surely fired
        // by the check. The same margin is used wherever a test waits for a shaking stage.
        seconds(1.05f);
        EXPECT_EQ(mix_->shaking, c.shaking);
        EXPECT_FALSE(bowlShakes());   // the bowl shakes only on movements made while shaking
        // A speed of 0.3 does not start shaking by itself, so it can probe the state. In the calm
        // case the 0.1 step has cancelled the timer and the bowl stays still, while in the other
        // cases the same 0.3 makes it shake.
        invoking(0.3f);
        EXPECT_EQ(bowlShakes(), c.shaking);
        up();
    }
}

TEST_F(MixTest, HardShakeWarnsOnceAndLiftingTheFingerCancelsOnlyTheSpill) {
    enter();
    pickSpoon();
    // Shaking is reached in stages, and each stage needs its own fast step and its own second of
    // waiting. Here 0.7 leads to shaking, 0.55 sent while shaking leads to shakingHard, and 0.45
    // sent while shaking hard has the spill timer running. Sending all three at once would not get
    // past the first stage.
    invoking(0.7f);
    seconds(1.05f);
    invoking(0.55f);
    seconds(1.05f);
    ASSERT_TRUE(mix_->shakingHard);
    invoking(0.45f);
    EXPECT_EQ(plays(kWatchOut), 1u);
    EXPECT_TRUE(mix_->isScheduled(MixLayer::spillTimer));

    lift();
    EXPECT_FALSE(mix_->isScheduled(MixLayer::spillTimer));
    EXPECT_TRUE(mix_->shakingHard);
    // Longer than the two-second spill delay, so the missing sound proves that the timer was
    // cancelled and not just late.
    seconds(2.5f);
    EXPECT_EQ(plays(kTryAgain), 0u);

    invoking(0.45f);   // fast again: a new two-second spill timer
    EXPECT_TRUE(mix_->isScheduled(MixLayer::spillTimer));
    // The two waits add up to 2.05 seconds from the first step. Had the second step restarted the
    // timer, only 0.55 seconds of it would have passed and the sound would be missing.
    seconds(1.5f);
    invoking(0.45f);   // already pending: not restarted
    seconds(0.55f);
    EXPECT_EQ(plays(kTryAgain), 1u);
    EXPECT_EQ(plays(kWatchOut), 1u);   // once per screen
}

TEST_F(MixTest, CalmForgivesShakingButNotTheWarning) {
    enter();
    pickSpoon();
    // The second round shows that calm clears the flags without blocking a new climb. The play
    // count after both rounds stays at one, because the warning is remembered separately from the
    // flags.
    for (int round = 0; round < 2; ++round) {
        invoking(0.7f);
        seconds(1.05f);
        invoking(0.55f);
        seconds(1.05f);
        invoking(0.3f);
        ASSERT_TRUE(mix_->shakingHard);
        invoking(0.1f);
        EXPECT_FALSE(mix_->shaking);
        EXPECT_FALSE(mix_->shakingHard);
        EXPECT_FALSE(mix_->isScheduled(MixLayer::spillTimer));
    }
    EXPECT_EQ(plays(kWatchOut), 1u);
}

TEST_F(MixTest, SpillThrowsTheBowlAndStartsAFreshScreenThatWarnsAgain) {
    enter();
    pickSpoon();
    // Taken before the spill, because the bowl's own position is no longer its resting place once
    // it is thrown.
    Vec2 rest = mix_->getBowl()->getPosition();
    auto toSpill = [this] {
        invoking(0.7f);
        seconds(1.05f);
        invoking(0.55f);
        seconds(1.05f);
        invoking(0.45f);
        seconds(2.05f);
    };
    toSpill();
    ASSERT_TRUE(mix_->isSpilling());
    EXPECT_FALSE(mix_->activeTool->isEnabled());
    EXPECT_FALSE(mix_->getInertia()->isEnabled());
    seconds(0.6f);
    EXPECT_GT(mix_->getBowl()->getPositionY(), rest.y + 600);
    seconds(1.0f);
    EXPECT_EQ(plays("sound/General/splash.mp3"), 2u);
    EXPECT_NEAR(mix_->getScale(), 2.0f, 0.01f);
    EXPECT_EQ(mix_->studioLayer->getNodeByName("splatter1")->getOpacity(), 255);

    // Kept only to compare addresses. The old screen may be destroyed during the scene change, so
    // this pointer must not be followed afterwards.
    MixLayer* first = mix_;
    seconds(1.1f + 0.8f);   // replaced 2.6 s after the spill, through a 0.7 s fade
    // The helpers work through mix_, so it has to point at the new screen before up, pickSpoon and
    // invoking are used again.
    mix_ = childOf<MixLayer>(Director::getInstance()->getRunningScene());
    ASSERT_NE(mix_, nullptr);
    EXPECT_NE(mix_, first);
    EXPECT_FALSE(mix_->warned);
    up();
    seconds(2.0f);
    pickSpoon();
    invoking(0.7f);
    seconds(1.05f);
    invoking(0.55f);
    seconds(1.05f);
    invoking(0.45f);
    // The count covers both screens, one warning from each.
    EXPECT_EQ(plays(kWatchOut), 2u);
}

TEST_F(MixTest, TheMixerFillsTheBarAThirdFasterForTheSameStirring) {
    float filled[2] = {};
    for (int blender = 0; blender < 2; ++blender) {
        enter();
        if (blender) pickBlender();
        else pickSpoon();
        stirByTouch(36, 240);   // a steady 0.375 per step: no shaking
        // With 0.375 per step, 240 steps bring the spoon to about 0.375 * 0.3 * 240 = 27 percent
        // and the mixer, at 0.4, to about 36. Both stay well below a full bar, which would stop
        // the filling and spoil the ratio.
        filled[blender] = mix_->getBar()->getPercent();
        EXPECT_FALSE(mix_->shaking);
        up();
    }
    // Makes sure the division below has a meaningful divisor. A bar that never moved would
    // otherwise give no usable ratio.
    ASSERT_GT(filled[0], 5);
    EXPECT_NEAR(filled[1] / filled[0], 0.4f / 0.3f, 0.02f);
}

TEST_F(MixTest, TheToolNeverLeavesTheCircleButStirsWhereverTheFingerGoes) {
    enter();
    pickSpoon();
    Node* spoon = mix_->getSpoon();
    auto inside = [this, spoon] {
        Vec2 p = mix_->activeTool->getCheckPointInPoints(spoon->getPosition());
        return p.distance(stirCentre()) <= stirRadius() + 0.01f;
    };
    stirByTouch(30, 30);
    const float before = mix_->getBar()->getPercent();
    for (int i = 0; i < 90; ++i) {   // far out to the left and round the bottom of the screen
        // The finger ends near (44, 33), far beyond the 105 points allowed to the tool. The bar
        // must still grow, so filling follows the finger's movement and not that of the tool held
        // at the edge.
        touch(TouchPhase::Moved, Vec2{400 - i * 4.0f, 300 - i * 3.0f});
        step(1);
        ASSERT_TRUE(inside()) << "frame " << i;
    }
    EXPECT_GT(mix_->getBar()->getPercent(), before);
    up();
    for (int i = 0; i < 120; ++i) {   // coasting keeps it circling, inside or not
        step(1);
        ASSERT_TRUE(spoon->getParent());
    }
    EXPECT_FALSE(mix_->getInertia()->isCoasting());
}

TEST_F(MixTest, MixerWhisksSpinWhileStirringAndStopOnRelease) {
    enter();
    pickBlender();
    Node* whisks = mix_->getBlender()->getChildByName("noshade");
    Node* working = mix_->getBlender()->getChildByName("operating");
    stirByTouch(30, 60);
    EXPECT_NE(whisks->getActionByTag(MixLayer::toolActionTag), nullptr);
    EXPECT_EQ(whisks->getNumberOfRunningActions(), 1u);   // every movement reuses the one spin
    EXPECT_EQ(working->getNumberOfRunningActions(), 1u);
    EXPECT_GT(working->getOpacity(), 0);
    auto* drops = dynamic_cast<MixPoint*>(mix_->getBowl()->getChildByName(MixLayer::mixPointName));
    ASSERT_NE(drops, nullptr);
    EXPECT_TRUE(drops->isRunning());
    up();
    EXPECT_EQ(whisks->getActionByTag(MixLayer::toolActionTag), nullptr);
    EXPECT_FALSE(drops->isRunning());
    // The opacity is read right after the release and again 30 frames later. Equal values show
    // that the fading has stopped, although the inertia is still coasting at that time.
    const uint8_t paused = working->getOpacity();
    seconds(0.5f);
    EXPECT_EQ(working->getOpacity(), paused);
    EXPECT_TRUE(mix_->getInertia()->isCoasting());
}

TEST_F(MixTest, AFullBarEndsTheShakingAndShowsTheKindsGift) {
    struct Case { int kind; RewardType type; };
    for (Case c : {Case{0, 0}, Case{1, 3}, Case{2, 2}}) {
        SCOPED_TRACE(c.kind);
        FoodData::setFood(c.kind);
        enter();
        pickSpoon();
        invoking(0.7f);   // a shake timer is pending when the bar fills
        // The next step adds 0.7 * 0.3 = 0.21, which takes 99.9 past 100 and finishes the mixing.
        mix_->getBar()->setPercent(99.9f);
        invoking(0.7f);
        ASSERT_TRUE(mix_->done);
        EXPECT_FALSE(mix_->activeTool->isEnabled());
        // The 200 frames last over three seconds, longer than the shake delay and the spill delay
        // together. A timer that survived the full bar would show itself in this time, even with
        // steps far above the fast speeds used elsewhere.
        for (int i = 0; i < 200; ++i) {
            invoking(1.5f);
            step(1);
        }
        // Calls the shake timer's handler directly, so the check also covers a late call after the
        // mixing is done.
        mix_->caculateShakeBad(0);
        EXPECT_FALSE(bowlShakes());
        EXPECT_FALSE(mix_->isSpilling());
        EXPECT_FALSE(mix_->isScheduled(MixLayer::spillTimer));
        EXPECT_EQ(plays(kWatchOut), 0u);
        EXPECT_TRUE(mix_->getBowl()->getPosition().fuzzyEquals({480, 320}, 0.01f));
        RewardLayer* reward = childOf<RewardLayer>(mix_);
        ASSERT_NE(reward, nullptr);
        EXPECT_EQ(reward->type, c.type);
        EXPECT_EQ(reward->getLocalZOrder(), 30);
        up();
    }
}

TEST_F(MixTest, TheGiftsButtonCreatesTheSpooningScreenOnce) {
    enter();
    pickSpoon();
    mix_->getBar()->setPercent(99.9f);
    invoking(0.5f);
    seconds(0.6f);
    RewardLayer* reward = childOf<RewardLayer>(mix_);
    ASSERT_NE(reward, nullptr);
    reward->callback10();
    reward->callback10();   // a second tap while the fade runs
    seconds(1.0f);
    Scene* running = Director::getInstance()->getRunningScene();
    ASSERT_EQ(running->getChildrenCount(), 1u);
    auto* next = dynamic_cast<DynObject*>(running->getChildren().front());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getClassInfo()->getClassName(), "SpoonedLayer");
}

TEST_F(MixTest, ACollectedRewardShowsThePraiseInstead) {
    // Has to come before the bar fills, since the choice between gift and praise is made after
    // that.
    FoodData::saveGetAllReward();
    enter();
    pickSpoon();
    mix_->getBar()->setPercent(99.9f);
    invoking(0.5f);
    seconds(0.6f);
    EXPECT_EQ(childOf<RewardLayer>(mix_), nullptr);
    EXPECT_NE(childOf<FlowerLayer>(mix_), nullptr);
    seconds(2.5f);   // the praise hands over by itself
    EXPECT_EQ(childOf<MixLayer>(Director::getInstance()->getRunningScene()), nullptr);
}

TEST(MixRules, StirAmountFollowsTheClampedScreenDiagonal) {
    struct Case { std::optional<float> answer; float inches; };
    // The diagonal is held between 5 and 7.9 inches, and no answer counts as 5. So 4 is raised to
    // 5, 6 passes unchanged and 10 is lowered to 7.9.
    const Case cases[] = {{std::nullopt, 5.0f}, {4.0f, 5.0f}, {6.0f, 6.0f}, {10.0f, 7.9f}};
    auto* desktop = dynamic_cast<DesktopBridge*>(&AndroidBridge::get());
    ASSERT_NE(desktop, nullptr);
    for (const Case& c : cases) {
        desktop->setScreenDiagonal(c.answer);
        MixLayer::resetScreenDiagonal();
        EXPECT_FLOAT_EQ(MixLayer::screenDiagonal(), c.inches);
        desktop->setScreenDiagonal(9.0f);   // asked once: later answers are not taken
        EXPECT_FLOAT_EQ(MixLayer::screenDiagonal(), c.inches);
    }
    // The diagonal is static and would otherwise carry the last answer into later tests.
    desktop->setScreenDiagonal(std::nullopt);
    MixLayer::resetScreenDiagonal();
    // The movement (48, 64) is 80 points long, and on a 6-inch screen that counts as exactly one
    // unit of stirring.
    EXPECT_FLOAT_EQ(MixLayer::stirAmount({48, 64}, 6.0f), 1.0f);
}

TEST(MixRules, TheRegistryMakesTheMixingScreen) {
    // Creating the screen loads its layout, so the fixture path must be set first. This test has
    // no fixture class to do it.
    FileUtils::getInstance().setSearchPaths({GLIMMER_SOURCE_DIR "/tests/fixtures/mix/"});
    DynObject* made = DynObject::createDynObject("MixLayer");
    EXPECT_NE(dynamic_cast<MixLayer*>(made), nullptr);
    FileUtils::getInstance().setSearchPaths({});
}

TEST(MixPointTest, BurstsOfTenDropsAroundTheBowlThatFlyOffAndGo) {
    requireGL();
    const std::string picture = game_testing::writePicture("drop.png", 4, 4, {255, 80, 120, 255});
    MixPoint* point = MixPoint::create();
    Scene* scene = Scene::create();
    scene->addChild(point);
    auto* d = Director::getInstance();
    if (d->getRunningScene()) d->replaceScene(scene);
    else d->runWithScene(scene);
    d->mainLoop(1.0f / 60);
    point->setPointPath(picture);
    point->run(0.8f);
    point->run(0.8f);   // already running: no second step
    // These 48 frames make up 0.8 seconds, and the first burst is expected just after them. Two
    // frames later there must be exactly one burst. If the second run had started its own timer,
    // there would be twice as many drops.
    for (int i = 0; i < 48; ++i) d->mainLoop(1.0f / 60);
    EXPECT_EQ(point->getChildrenCount(), 0u);
    for (int i = 0; i < 2; ++i) d->mainLoop(1.0f / 60);
    ASSERT_EQ(point->getChildrenCount(), size_t{MixPoint::dropsPerBurst});
    for (Node* drop : point->getChildren()) {
        const float r = drop->getPosition().length();
        EXPECT_GE(r, 139.9f);
        EXPECT_LE(r, 159.1f);
        EXPECT_GE(drop->getScale(), 0.5f);
        EXPECT_LE(drop->getScale(), 0.91f);
    }
    point->stop();
    // One second is longer than the burst interval, so a timer still running after stop would have
    // left new drops here.
    for (int i = 0; i < 60; ++i) d->mainLoop(1.0f / 60);
    EXPECT_EQ(point->getChildrenCount(), 0u);   // the flight ends on its own, nothing new
}

}  // namespace
