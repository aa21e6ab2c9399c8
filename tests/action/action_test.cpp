// Actions on real nodes, stepped through the director's action manager frame by frame.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/action/actions.h"
#include "engine/base/autorelease_pool.h"
#include "engine/base/ref_ptr.h"
#include "engine/director/director.h"
#include "engine/scene/node.h"

using namespace engine;

namespace {

// Tells when it is destroyed, to show who keeps a node alive.
class ProbeNode : public Node {
public:
    // The node is not autoreleased, so it dies exactly when the last explicit holder lets go: the
    // test, a parent or the action manager. The flag is only pointed at, so it has to outlive the
    // node.
    static ProbeNode* make(bool* destroyed) {
        auto* n = new ProbeNode();
        n->init();
        n->destroyed_ = destroyed;
        return n;  // the caller holds the only reference
    }

protected:
    ~ProbeNode() override {
        if (destroyed_) *destroyed_ = true;
    }

private:
    bool* destroyed_ = nullptr;
};

// A custom interval action written the way the game writes its own: records each progress.
class Recorder : public ActionInterval {
public:
    // Autoreleased like the engine's own actions: the pool keeps it alive until TearDown drains
    // it, so a test may still look at a recorder after the manager has dropped it.
    static Recorder* create(float duration, std::vector<float>* out) {
        auto* a = new Recorder();
        a->initWithDuration(duration);
        a->out_ = out;
        return static_cast<Recorder*>(a->autorelease());
    }
    // The copy appends to the same vector as the original, so both runs would be mixed in one
    // record.
    Recorder* clone() const override { return create(getDuration(), out_); }
    // Receives progress from 0 to 1, not seconds: 0.2 s into a 0.5 s action is recorded as 0.4.
    void update(float t) override { out_->push_back(t); }

private:
    std::vector<float>* out_ = nullptr;
};

// Each test steps the director's shared action manager by hand. Because that manager outlives the
// test, whatever a test leaves running must be cleared before the next one starts.
class Actions : public ::testing::Test {
protected:
    void SetUp() override { node = make(); }
    // The order matters: the manager first drops its actions and its hold on their targets, then
    // the fixture gives up its own reference to each node, and the drain finally frees the
    // autoreleased objects.
    void TearDown() override {
        manager->removeAllActions();
        for (Node* n : nodes_) n->release();
        AutoreleasePool::instance().drain();
    }

    // The extra reference keeps the node valid for the whole test, whatever else lets go of it;
    // TearDown releases it through nodes_.
    Node* make() {
        Node* n = Node::create();
        n->retain();
        nodes_.push_back(n);
        return n;
    }
    // Returns the action with its own type, so a test can keep the pointer for later checks.
    // Passing false adds it unpaused, which lets it advance although the node has never entered a
    // scene.
    template <class A>
    A* run(A* action, Node* target = nullptr) {
        manager->addAction(action, target ? target : node, false);
        return action;
    }
    // One frame; the first step of a new action only shows its start.
    void frames(int count, float dt = 0.1f) {
        // With the default step a one-second action takes one frame to show its start and ten to
        // finish, so frames(6) from the beginning is its half-way point.
        for (int i = 0; i < count; ++i) manager->update(dt);
    }
    Vec2 pos() const { return node->getPosition(); }

    // Fetched anew for each fixture object, but it is the same manager every time.
    ActionManager* manager = Director::getInstance()->getActionManager();
    Node* node = nullptr;

private:
    std::vector<Node*> nodes_;
};

// Copies both values first, so an argument with a call in it is evaluated once. The do/while makes
// the macro a single statement, and being a macro it reports failures at the line of the test that
// used it.
#define EXPECT_VEC2_NEAR(a, b)                    \
    do {                                          \
        Vec2 a_ = (a), b_ = (b);                  \
        EXPECT_NEAR(a_.x, b_.x, 1e-3f) << #a;     \
        EXPECT_NEAR(a_.y, b_.y, 1e-3f) << #a;     \
    } while (0)

}  // namespace

// The expected values are elapsed time over duration, with the first frame's 0.3 s left out: 0.2 /
// 0.5 = 0.4, 0.4 / 0.5 = 0.8, and 0.6 / 0.5 = 1.2, which is cut to 1.
TEST_F(Actions, IntervalTimingFromTheFirstFrameToTheEnd) {
    std::vector<float> seen;
    Recorder* r = run(Recorder::create(0.5f, &seen));
    r->retain();
    frames(1, 0.3f);  // this frame's time passed before the action began
    EXPECT_EQ(seen, std::vector<float>{0});
    frames(4, 0.2f);  // 0.2, 0.4, 0.6 (clamped): done after the third
    // One start value and three steps; the fourth frame must add nothing. ASSERT stops the test
    // here if the size is wrong, since the lines below index into the vector.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_NEAR(seen[1], 0.4f, 1e-6f);
    EXPECT_NEAR(seen[2], 0.8f, 1e-6f);
    EXPECT_EQ(seen[3], 1.0f);
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->getTarget(), nullptr);  // stopped on finishing
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0u);
    EXPECT_EQ(r->getReferenceCount(), 2u);  // ours and the pool's: the manager let go
    r->release();
}

// Each move adds its own change instead of writing an absolute position. From (10, 10) the MoveTo
// counts as +20 in x, so the end is 10 + 100 + 20 = 130 and 10 + 50 = 60.
TEST_F(Actions, TwoMovesInASpawnAddUp) {
    node->setPosition(10, 10);
    run(Spawn::create(MoveBy::create(1, {100, 0}), MoveBy::create(1, {0, 50}),
                      MoveTo::create(0.5f, {30, 10})));
    frames(1);
    frames(5);  // half way: 50 + 20 (the MoveTo has arrived), 25
    EXPECT_VEC2_NEAR(pos(), Vec2(80, 35));
    frames(5);
    EXPECT_VEC2_NEAR(pos(), Vec2(130, 60));

    // A move keeps its course when something else shifts the node meanwhile.
    node->setPosition(0, 0);
    run(MoveBy::create(1, {100, 0}));
    frames(6);
    // Changes only y in the middle of the move. The remaining steps must add to the new position,
    // so the y of 40 survives while x still reaches 100.
    node->setPosition(node->getPositionX(), 40);
    frames(5);
    EXPECT_VEC2_NEAR(pos(), Vec2(100, 40));
}

// The whole sequence lasts 1.5 s: 0.5 + 0.5 + 0 + 0.25 + 0.25. The MoveTo goes straight up only if
// its start is read when its turn comes, at (10, 0), and not when the sequence begins at (0, 0).
TEST_F(Actions, SequenceEndsWhereItShouldAndMeasuresEachStepWhenItStarts) {
    node->setPosition(0, 0);
    run(Sequence::create(MoveBy::create(0.5f, {10, 0}), MoveTo::create(0.5f, {10, 100}),
                         Place::create({-5, -5}), MoveBy::create(0.25f, {5, 5}),
                         RotateBy::create(0.25f, 90)));
    frames(1);
    frames(5);  // the first move has ended; the MoveTo starts from (10, 0)
    EXPECT_VEC2_NEAR(pos(), Vec2(10, 0));
    frames(2, 0.125f);
    EXPECT_VEC2_NEAR(pos(), Vec2(10, 50));
    // Elapsed time goes from 0.75 to 1.05 s. The MoveTo ends and Place jumps to (-5, -5) at 1.0 s,
    // then 0.05 / 0.25 = one fifth of the (5, 5) move adds (1, 1).
    frames(1, 0.3f);  // one frame crosses the Place and part of the next move
    EXPECT_VEC2_NEAR(pos(), Vec2(-4, -4));  // 0.05 s into the last 0.25 s move
    frames(10, 0.1f);
    EXPECT_VEC2_NEAR(pos(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(node->getRotation(), 90);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0u);
}

// The timed steps add up to 0.4 s, with nested groups, a null in the vector, an empty sequence and
// a repeat of zero length among them. None of these may break the order or swallow a neighbouring
// step.
TEST_F(Actions, InstantStepsFireOnceAndInOrderEvenWhenOneFrameCoversThemAll) {
    std::vector<int> order;
    auto mark = [&order](int i) { return CallFunc::create([&order, i] { order.push_back(i); }); };
    std::vector<FiniteTimeAction*> tail{mark(6), nullptr, mark(7)};
    run(Sequence::create(
        mark(1), DelayTime::create(0.2f),
        Sequence::create(mark(2), DelayTime::create(0.1f), mark(3)),
        Spawn::create(mark(4), DelayTime::create(0.1f), Sequence::create(DelayTime::create(0.05f), mark(5))),
        Repeat::create(Sequence::createWithVector(tail), 2), Sequence::create(), nullptr));
    frames(1);
    // The first call-back has no duration, so it already fires in the frame that shows the start.
    EXPECT_EQ(order, std::vector<int>{1});
    // One 10 s frame passes every remaining step. In the Spawn, 4 fires at its start and 5 after
    // 0.05 s; the zero-length Repeat then gives 6, 7 twice.
    frames(1, 10);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 6, 7}));
    // The sequence is over, so further frames must not fire anything again.
    frames(3);
    EXPECT_EQ(order.size(), 9u);
}

// Frames of 0.3 s never line up with the 1 s and 0.25 s loops, so time left over at the end of a
// round must go into the next one. Dropping it would make x fall behind 100 per second.
TEST_F(Actions, RepeatForeverRestartsExactlyCarryingOverTime) {
    run(RepeatForever::create(MoveBy::create(1, {100, 0})));
    int ticks = 0;
    run(RepeatForever::create(Sequence::create(CallFunc::create([&] { ++ticks; }), DelayTime::create(0.25f))));
    frames(1, 0.3f);
    float elapsed = 0;
    for (int i = 0; i < 40; ++i) {
        frames(1, 0.3f);
        elapsed += 0.3f;
        ASSERT_NEAR(pos().x, 100 * elapsed, 2e-3f) << "after " << elapsed << " s";
        // The leading 1 is the tick in the start frame. At 1.2 s the count is 1 + 4 = 5 and at 1.5
        // s it is 1 + 6 = 7, so one frame may have to fire twice. The small addend keeps a
        // rounding error just below a whole number from losing a tick.
        ASSERT_EQ(ticks, 1 + int(std::floor(elapsed / 0.25f + 1e-4f))) << "after " << elapsed << " s";
    }
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 2u);  // never done
}

// After 0.3 s one 0.2 s round is complete and the second is half done: 10 + 5 = 15 with one call.
// All three rounds need 0.6 s, and the later frames must add nothing to 30.
TEST_F(Actions, RepeatRunsTheGivenNumberOfTimesThenEnds) {
    int calls = 0;
    run(Repeat::create(Sequence::create(MoveBy::create(0.2f, {10, 0}), CallFunc::create([&] { ++calls; })), 3));
    frames(1);
    frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(pos().x, 15, 1e-3f);
    frames(10);
    EXPECT_EQ(calls, 3);
    EXPECT_NEAR(pos().x, 30, 1e-3f);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0u);
}

// No frame is stepped here, so the five-second delays only serve as entries that cannot finish
// while they are looked up and removed.
TEST_F(Actions, TagsStopTheRightAction) {
    Node* other = make();
    auto tagged = [](int tag) {
        Action* a = DelayTime::create(5);
        a->setTag(tag);
        return a;
    };
    Action* a1 = run(tagged(1));
    Action* b1 = run(tagged(1));
    Action* c2 = run(tagged(2));
    Action* otherTag1 = run(tagged(1), other);
    EXPECT_EQ(manager->getActionByTag(1, node), a1);
    EXPECT_EQ(manager->getActionByTag(3, node), nullptr);

    manager->removeActionByTag(1, node);  // only the first of that tag
    EXPECT_EQ(manager->getActionByTag(1, node), b1);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 2u);
    // Puts a second action with tag 1 beside b1, so that removing all of that tag has more than
    // one to find. Only c2 may stay on this node, and the other node's tag 1 must not be touched.
    run(tagged(1));
    manager->removeAllActionsByTag(1, node);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 1u);
    EXPECT_EQ(manager->getActionByTag(2, node), c2);
    EXPECT_EQ(manager->getActionByTag(1, other), otherTag1);

    manager->removeAction(c2);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0u);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(other), 1u);

    // Through the node, too.
    node->runAction(tagged(7));
    // The node has never entered, so its action is held back, yet it must still be found and
    // stopped by tag.
    EXPECT_NE(node->getActionByTag(7), nullptr);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// While paused, not even the start frame is used up: after resuming, six frames are one start and
// five steps, which gives 50.
TEST_F(Actions, APausedTargetDoesNotAdvance) {
    manager->addAction(MoveBy::create(1, {100, 0}), node, true);
    frames(5);
    EXPECT_EQ(pos().x, 0);
    manager->resumeTarget(node);
    frames(6);
    EXPECT_NEAR(pos().x, 50, 1e-3f);
    manager->pauseTarget(node);
    frames(20);
    EXPECT_NEAR(pos().x, 50, 1e-3f);
    // A paused action still counts as running.
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 1u);

    // A node that is not running holds its actions until it enters.
    Node* offstage = make();
    offstage->runAction(MoveBy::create(1, {0, 100}));
    frames(5);
    EXPECT_EQ(offstage->getPositionY(), 0);
    // Called directly, since the node belongs to no scene that would do it. Entering resumes the
    // held action and onExit below pauses it again at 50.
    offstage->onEnter();
    frames(6);
    EXPECT_NEAR(offstage->getPositionY(), 50, 1e-3f);
    offstage->onExit();
    frames(5);
    EXPECT_NEAR(offstage->getPositionY(), 50, 1e-3f);
}

// The parent's reference is the only one the test leaves on the child. When the call-back removes
// it, the manager's hold is what keeps the node alive until its own sequence has returned.
TEST_F(Actions, ACallFuncRemovingItsOwnNodeMidSequenceIsSafe) {
    bool destroyed = false;
    Node* child = ProbeNode::make(&destroyed);
    node->addChild(child);
    child->release();  // the parent holds it now
    int after = 0;
    manager->addAction(Sequence::create(MoveBy::create(0.1f, {1, 0}), CallFunc::create([child] {
                                            child->removeFromParent();  // stops its actions too
                                        }),
                                        CallFunc::create([&] { ++after; }), MoveBy::create(1, {1, 0})),
                       child, false);
    frames(3);
    EXPECT_TRUE(destroyed);  // released after the frame, never during it
    EXPECT_EQ(node->getChildrenCount(), 0u);
    // Either outcome is accepted for the step right after the removal: it may still run once in
    // that frame or not at all.
    EXPECT_LE(after, 1);
    frames(3);

    // RemoveSelf, and an action that stops its own node's other actions from a call-back.
    destroyed = false;
    Node* second = ProbeNode::make(&destroyed);
    node->addChild(second);
    second->release();
    std::vector<float> seen;
    // Added first on purpose: it is stepped before the sequence and records its start value, and
    // then the call-back stops it.
    run(Recorder::create(1, &seen), second);
    // The call-back stops the very sequence it belongs to, yet the node must be gone at the end.
    // RemoveSelf, an instant step in the same frame, is therefore still expected to run.
    run(Sequence::create(CallFunc::create([second] { second->stopAllActions(); }), RemoveSelf::create()),
        second);
    run(MoveBy::create(1, {5, 5}), second);
    frames(1);
    EXPECT_EQ(seen.size(), 1u);  // it had stepped before the call-back stopped everything
    frames(3);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_TRUE(destroyed);
}

// The inner run changes the manager's list while it is being stepped. The new action must wait for
// the next frame, and there it begins with progress 0 as usual.
TEST_F(Actions, ActionsAddedDuringAFrameStartNextFrameAndFinishedOnesAreReleased) {
    std::vector<float> seen;
    run(CallFunc::create([&] { run(Recorder::create(1, &seen)); }));
    frames(1);
    EXPECT_TRUE(seen.empty());
    frames(1);
    EXPECT_EQ(seen, std::vector<float>{0});

    // The manager holds the target while it runs, and lets go when the last action ends.
    bool destroyed = false;
    Node* lone = ProbeNode::make(&destroyed);
    run(DelayTime::create(0.2f), lone);
    // From here the manager's hold is the only one. Two frames reach 0.1 s of the 0.2 s delay; the
    // third ends it and frees the node.
    lone->release();
    frames(2);
    EXPECT_FALSE(destroyed);
    frames(2);
    EXPECT_TRUE(destroyed);
}

TEST_F(Actions, ASequenceMayRestartItselfFromItsOwnCallBack) {
    // The loop-by-hand pattern: stop everything, run the same sequence again.
    int fired = 0;
    // Declared before the lambda, which captures it by reference and reads it only when it fires,
    // after the assignment below. The pool keeps the sequence alive between stopping and running
    // it again.
    Sequence* loop = nullptr;
    auto restart = [&] {
        ++fired;
        // Has to come before runAction: an action that is still running is ignored when added
        // again.
        node->stopAllActions();
        node->onEnter();  // running, so runAction starts it unpaused
        node->runAction(loop);
    };
    loop = Sequence::create(DelayTime::create(0.2f), CallFunc::create(restart));
    run(loop);
    frames(1);
    // Each round takes three frames, one for the start and two of 0.1 s, so the call-back fires in
    // frames 2, 5 and 8 of these ten.
    frames(10);  // fires every 0.2 s; each new run first shows its start a frame later
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 1u);

    // Restarting from the first step must not spin within one frame.
    node->stopAllActions();
    fired = 0;
    // The call-back is now the first step and fires in each new run's start frame. Since a
    // restarted run waits for the next frame, three frames give exactly three calls.
    loop = Sequence::create(CallFunc::create(restart), DelayTime::create(0.2f));
    run(loop);
    frames(3);
    EXPECT_EQ(fired, 3);
    node->onExit();
}

// The start values make relative changes visible: scale 2 becomes 2 * 1.5 = 3 and 2 * 0.5 = 1,
// while the tint gives 250 + 20 = 270 and 10 - 20 = -10, cut to 255 and 0.
TEST_F(Actions, TweensReachTheirEnds) {
    node->setScale(2);
    node->setOpacity(100);
    node->setColor({250, 10, 128});
    run(Spawn::create(ScaleBy::create(1, 1.5f, 0.5f), FadeOut::create(1), TintBy::create(1, 20, -20, 0),
                      SkewTo::create(1, 10, -20), JumpBy::create(1, {60, 0}, 30, 1)));
    frames(6);
    EXPECT_NEAR(node->getPositionY(), 30, 1e-3f);  // top of the hop half way
    EXPECT_EQ(node->getOpacity(), 50);
    frames(5);
    EXPECT_FLOAT_EQ(node->getScaleX(), 3);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getColor(), (Color3B{255, 0, 128}));  // kept within 0..255
    EXPECT_FLOAT_EQ(node->getSkewX(), 10);
    EXPECT_FLOAT_EQ(node->getSkewY(), -20);
    EXPECT_VEC2_NEAR(pos(), Vec2(60, 0));

    node->setPosition(100, 100);
    // The points are absolute positions, with the end last. From (100, 100) the middle is (100 +
    // 300 + 900 + 300) / 8 = 200 and (100 + 900 + 900 + 100) / 8 = 250.
    BezierConfig curve{{100, 300}, {300, 300}, {300, 100}};
    run(Sequence::create(Spawn::create(BezierTo::create(1, curve), FadeIn::create(1), ScaleTo::create(1, 1),
                                       TintTo::create(1, {0, 0, 0})),
                         JumpTo::create(0.5f, {0, 0}, 50, 3)));
    frames(6);
    EXPECT_VEC2_NEAR(pos(), Vec2(200, 250));  // the curve's middle: (a + 3b + 3c + d) / 8
    frames(5);
    EXPECT_VEC2_NEAR(pos(), Vec2(300, 100));
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(node->getColor(), Color3B::BLACK);
    // Enough for the 0.5 s JumpTo, which must land on its target after three hops.
    frames(6);
    EXPECT_VEC2_NEAR(pos(), Vec2(0, 0));
}

TEST_F(Actions, RotateToTakesTheShortWayRound) {
    struct Case {
        float from, to, halfway;
    };
    // The way round is at most 180 degrees: 0 to 270 turns by -90, and 350 to 10 by +20 through
    // 360. A start of 750 is first brought down to 30, hence 15 half way.
    for (Case c : {Case{0, 90, 45}, Case{0, 270, -45}, Case{350, 10, 360}, Case{750, 0, 15},
                   Case{-170, 170, -180}}) {
        node->setRotation(c.from);
        run(RotateTo::create(1, c.to));
        frames(6);
        EXPECT_NEAR(node->getRotation(), c.halfway, 1e-3f) << c.from << " to " << c.to;
        frames(5);
        // Compared modulo 360, because the node may stop at an equal angle: 350 to 10 ends at 370.
        EXPECT_NEAR(std::remainder(node->getRotation() - c.to, 360.0f), 0, 1e-3f) << c.from << " to " << c.to;
    }
}

// The second sequence hides and shows again within one frame, so an odd number of toggles taking
// effect would leave the node hidden.
TEST_F(Actions, VisibilityActions) {
    run(Sequence::create(Hide::create(), DelayTime::create(0.1f)));
    frames(1);
    EXPECT_FALSE(node->isVisible());
    run(Sequence::create(Show::create(), ToggleVisibility::create(), ToggleVisibility::create()));
    frames(1);
    EXPECT_TRUE(node->isVisible());

    // Each blink lasts 0.5 s. Steps of 0.125 s hit the boundaries exactly: at 0.25 s the node is
    // still hidden, at 0.375 s visible, at 0.5 s hidden again for the second blink.
    run(Blink::create(1, 2));
    std::vector<bool> seen;
    for (int i = 0; i < 9; ++i) {  // hidden for the first half of each blink; restored at the end
        frames(1, 0.125f);
        seen.push_back(node->isVisible());
    }
    EXPECT_EQ(seen, (std::vector<bool>{false, false, false, true, false, false, false, true, true}));
}

TEST_F(Actions, EasesBendTheProgressAndReverseMirrorIt) {
    node->setPosition(0, 0);
    run(EaseElasticOut::create(MoveBy::create(1, {1000, 0}), 1.0f));
    frames(6);
    // The curve may pass 1: here it is about 1.031, so the node stands near 1031, beyond its
    // target of 1000.
    EXPECT_NEAR(pos().x, 1000 * ease::elasticOut(0.5f, 1.0f), 0.05f);
    frames(5);
    EXPECT_NEAR(pos().x, 1000, 1e-2f);

    // Played backwards, each eased move retraces the original's path frame by frame.
    std::vector<ActionInterval*> eased{
        EaseSineIn::create(MoveBy::create(1, {100, 0})),
        EaseExponentialOut::create(MoveBy::create(1, {100, 0})),
        EaseBackInOut::create(MoveBy::create(1, {100, 0})),
        EaseBounceIn::create(MoveBy::create(1, {100, 0})),
        EaseElasticIn::create(MoveBy::create(1, {100, 0}), 0.5f),
        EaseInOut::create(MoveBy::create(1, {100, 0}), 3),
        Sequence::create(EaseSineOut::create(MoveBy::create(0.5f, {50, 0})), MoveBy::create(0.5f, {50, 0})),
    };
    // Takes eleven samples, from the start to the end at 1 s. The extra frame after the last
    // sample falls past the end and changes nothing.
    auto trace = [&](ActionInterval* a) {
        std::vector<float> xs;
        run(a);
        frames(1);
        for (int i = 0; i <= 10; ++i, frames(1)) xs.push_back(pos().x);
        return xs;
    };
    for (ActionInterval* forward : eased) {
        node->setPosition(0, 0);
        ActionInterval* backward = forward->reverse();
        ASSERT_NE(backward, nullptr);
        // The forward run must come first, as the backward one starts from where it left the node.
        // Sample i on the way back then matches sample 10 - i on the way there.
        std::vector<float> there = trace(forward), back = trace(backward);
        for (int i = 0; i <= 10; ++i) EXPECT_NEAR(back[i], there[10 - i], 1e-3f) << i;
        EXPECT_NEAR(pos().x, 0, 1e-3f);
    }
    // This ease has no reverse and answers null, so a caller must check the result before running
    // it.
    EXPECT_EQ(EaseIn::create(MoveBy::create(1, {1, 1}), 2)->reverse(), nullptr);
}

TEST_F(Actions, SpeedAndTargetedAction) {
    Node* other = make();
    run(Speed::create(MoveBy::create(1, {100, 0}), 2));
    run(TargetedAction::create(other, MoveBy::create(0.5f, {0, 10})));
    frames(1);
    frames(3);
    EXPECT_NEAR(pos().x, 60, 1e-3f);
    EXPECT_NEAR(other->getPositionY(), 6, 1e-3f);
    EXPECT_EQ(node->getPositionY(), 0);
    frames(2);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0u);
    EXPECT_NEAR(pos().x, 100, 1e-3f);
    EXPECT_NEAR(other->getPositionY(), 10, 1e-3f);
}

// One action object can serve only one target at a time, so a second node needs a clone. The
// copied call-back refers to the same counter, which therefore ends at 2.
TEST_F(Actions, CloneRunsAFreshCopyElsewhere) {
    Node* other = make();
    int calls = 0;
    auto* seq = Sequence::create(MoveBy::create(0.2f, {10, 0}), CallFunc::create([&] { ++calls; }));
    run(seq);
    run(seq, other);  // already running: ignored
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(other), 0u);
    run(seq->clone(), other);
    frames(5);
    EXPECT_NEAR(pos().x, 10, 1e-3f);
    EXPECT_NEAR(other->getPositionX(), 10, 1e-3f);
    EXPECT_EQ(calls, 2);
}
