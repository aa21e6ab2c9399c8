// Timelines: the last-frame hook, replacing a playing range, parking and pausing, eased
// values, pose keyframes, and binding to the right node among same-named siblings.
#include <gtest/gtest.h>

#include <functional>

#include "engine/layout/ease.h"
#include "engine/layout/scroll_view.h"
#include "engine/layout/timeline.h"
#include "layout_fixture.h"

using namespace engine;
using engine::test::LayoutTest;

namespace {

// root and timeline are plain pointers that take no reference of their own, so a test that still
// needs root after removing it from the scene must retain it first.
class TimelineTest : public LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        root = LayoutLoader::createNode("screen.csb");
        ASSERT_TRUE(root);
        scene_->addChild(root);
        timeline = LayoutLoader::createTimeline("screen.csb");
        root->runAction(timeline);
        timeline->gotoFrameAndPause(0);
    }
    // How screens play a range with a one-shot callback: the hook clears itself, then
    // moves the stored callback out and runs it.
    void playAction(const std::string& name, std::function<void()> callback, bool loop) {
        // A null callback skips this block, so an earlier hook that has not fired yet stays
        // installed; one that has fired already cleared itself.
        if (callback) {
            stored = std::move(callback);
            timeline->setLastFrameCallFunc([this] {
                // Order matters because the callback may call playAction again. Clearing after f()
                // would wipe the hook that call had just set, and running stored in place would
                // let it be overwritten while it executes.
                timeline->clearLastFrameCallFunc();
                auto f = std::move(stored);
                stored = nullptr;
                f();
            });
        }
        timeline->play(name, loop);
    }
    Node* node(const std::string& name) { return root->getChildByName(name); }

    Node* root = nullptr;
    Timeline* timeline = nullptr;
    std::function<void()> stored;
};

TEST_F(TimelineTest, LastFrameHookFiresOncePerArrival) {
    int hits = 0;
    timeline->setLastFrameCallFunc([&] { ++hits; });
    timeline->play("in", false);
    frames(29);
    EXPECT_EQ(hits, 0);
    frames(1);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(timeline->getCurrentFrame(), 30);
    frames(30);                                        // a finished range stays put
    EXPECT_EQ(hits, 1);
    EXPECT_FALSE(timeline->isPlaying());
    timeline->resume();                                // and does not arrive again
    frames(5);
    EXPECT_EQ(hits, 1);

    timeline->play("in", true);                        // 31 frames a turn
    // The first arrival takes 30 steps and each later turn 31, because going from 30 back to 0
    // costs a frame too. Arrivals at steps 30, 61 and 92 add three to the one hit already counted.
    frames(30 + 31 + 31);
    EXPECT_EQ(hits, 4);
    timeline->clearLastFrameCallFunc();
    frames(62);
    EXPECT_EQ(hits, 4);

    timeline->play("blink", false);                    // a one-frame range arrives on the next frame
    timeline->setLastFrameCallFunc([&] { ++hits; });
    frames(3);
    EXPECT_EQ(hits, 5);
}

TEST_F(TimelineTest, ASecondPlayWithACallbackRunsOnlyTheSecond) {
    int first = 0, second = 0;
    playAction("in", [&] { ++first; }, false);
    frames(10);
    // The range "in" is still 20 frames from its end, so the first callback is waiting in stored.
    // This call replaces both it and the hook.
    playAction("out", [&] { ++second; }, false);
    frames(100);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // A play with no callback keeps no stale hook.
    playAction("in", nullptr, false);
    frames(40);
    EXPECT_EQ(second, 1);
}

TEST_F(TimelineTest, CallbackMayPlayTheNextRange) {
    int outDone = 0;
    playAction("in", [&] { playAction("out", [&] { ++outDone; }, false); }, false);
    // The hook runs within the 30th step, so "out" is already current when frames() returns. Its
    // 29 steps from 31 to 60 fit in the next 30.
    frames(30);
    EXPECT_EQ(timeline->getStartFrame(), 31);
    frames(30);
    EXPECT_EQ(outDone, 1);
    EXPECT_EQ(node("btn_next")->getPosition(), Vec2(1100, 60));
}

TEST_F(TimelineTest, FramesSetEasedValuesAndPauseHolds) {
    Node* next = node("btn_next");
    timeline->gotoFrameAndPause(15);
    // Frame 15 is halfway, so progress is 0.5 on a move from y -100 to 60. A linear ease would
    // give -20.
    EXPECT_NEAR(next->getPositionY(), -100 + 160 * easeProgress(EaseType::BackOut, 0.5f), 1e-3);
    EXPECT_EQ(next->getOpacity(), 255);                // a constant ease holds from frame 10
    timeline->gotoFrameAndPause(5);
    EXPECT_EQ(next->getOpacity(), 128);
    EXPECT_TRUE(node("title")->isVisible());
    timeline->gotoFrameAndPause(50);
    EXPECT_FALSE(node("title")->isVisible());          // visibility holds from its keyframe
    timeline->gotoFrameAndPause(100000);
    EXPECT_EQ(timeline->getCurrentFrame(), timeline->getDuration());

    timeline->gotoFrameAndPlay(0, 30, false);
    frames(5);
    timeline->pause();
    frames(10);
    EXPECT_EQ(timeline->getCurrentFrame(), 5);
    // Resuming continues from the held frame 5, not from the start of the range.
    timeline->resume();
    frames(5);
    EXPECT_EQ(timeline->getCurrentFrame(), 10);

    AnimationInfo out = timeline->getAnimationInfo("out");
    EXPECT_EQ(out.startIndex, 31);
    EXPECT_EQ(out.endIndex, 60);
    EXPECT_FALSE(timeline->isAnimationInfoExists("missing"));
    timeline->play("missing", false);                  // logs, changes nothing
    EXPECT_EQ(timeline->getCurrentFrame(), 10);
}

TEST_F(TimelineTest, PoseKeyframesReadBackAndCanBeDetached) {
    auto pose = timeline->getKeyframes("title", 31);
    ASSERT_EQ(pose.size(), 4u);
    for (const auto& k : pose) {
        EXPECT_EQ(k.frameIndex, 31);
        switch (k.property) {
            case TrackProperty::Rotation: EXPECT_FLOAT_EQ(k.value.number, -20); break;
            case TrackProperty::Scale: EXPECT_EQ(k.value.vec, Vec2(0.5f, 0.25f)); break;
            case TrackProperty::Skew: EXPECT_EQ(k.value.vec, Vec2(10, 10.005f)); break;
            case TrackProperty::Position: EXPECT_EQ(k.value.vec, Vec2(480, 700)); break;
            default: ADD_FAILURE() << trackPropertyName(k.property);
        }
    }
    EXPECT_TRUE(timeline->getKeyframes("title", 30).empty());
    EXPECT_TRUE(timeline->getKeyframes("nobody", 31).empty());

    EXPECT_EQ(timeline->removeKeyframesOfNode("title"), 5);
    Node* title = node("title");
    title->setRotation(33);
    // Playing "out" crosses frame 31, where the title had a rotation key of -20. A track still
    // bound would overwrite the 33 set by hand.
    timeline->play("out", false);
    frames(40);
    EXPECT_FLOAT_EQ(title->getRotation(), 33);         // no longer moved
    EXPECT_TRUE(timeline->getKeyframes("title", 31).empty());
}

// Three siblings share the name "item"; only the third in file order is animated. A
// same-named node the game adds in front of them must not take the track.
TEST_F(TimelineTest, TracksBindByFileOrderAmongSameNamedSiblings) {
    Node* other = LayoutLoader::createNode("screen.csb");
    auto* list = dynamic_cast<ScrollView*>(other->getChildByName("list"));
    ASSERT_TRUE(list);
    // Copied before the extra node goes in, so the indices keep meaning file order.
    std::vector<Node*> items(list->getInnerContainer()->getChildren().begin(),
                             list->getInnerContainer()->getChildren().end());
    ASSERT_EQ(items.size(), 3u);
    Node* extra = Node::create();
    // Added before the timeline exists, so binding happens with four nodes named "item" present.
    // Simply counting them in child order would put the track on items[1].
    list->addChild(extra, -5, "item");
    scene_->addChild(other);
    Timeline* t = LayoutLoader::createTimeline("screen.csb");
    other->runAction(t);
    t->gotoFrameAndPause(30);
    EXPECT_FLOAT_EQ(items[2]->getScale(), 3);
    EXPECT_FLOAT_EQ(items[0]->getScale(), 1);
    EXPECT_FLOAT_EQ(items[1]->getScale(), 1);
    EXPECT_FLOAT_EQ(extra->getScale(), 1);
}

TEST_F(TimelineTest, StopsWhenTheRootLeaves) {
    int hits = 0;
    timeline->setLastFrameCallFunc([&] { ++hits; });
    timeline->play("in", true);
    frames(10);
    // Keeps root alive past its removal, so that find() and the closing release() get a valid
    // node.
    root->retain();
    root->removeFromParent();
    EXPECT_FALSE(Timeline::find(root));
    // Left running, the loop would arrive after 20 of these frames and twice more later.
    frames(100);
    EXPECT_EQ(hits, 0);
    root->release();
}

TEST_F(TimelineTest, ACallbackThatRemovesTheRootIsSafe) {
    // Nothing retains root here, so it may be destroyed inside the timeline's own step. The check
    // below therefore looks it up by name instead of using the pointer.
    timeline->setLastFrameCallFunc([&] { root->removeFromParent(); });
    timeline->play("in", false);
    frames(40);
    EXPECT_EQ(scene_->getChildByName("Scene"), nullptr);
}

}  // namespace
