/*
 * Steps a real Scheduler by hand, one frame per update call, and checks which callbacks run, in
 * what order and on which frame. The callbacks write into local vectors and counters they capture
 * by reference, so the recorded sequence is what the tests judge. Time passes only through the
 * update calls, which makes every expected frame exact. Several tests change the schedule from
 * inside a running callback, where the difference between this frame and the next matters.
 */
#include "engine/director/scheduler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

// Sixty steps make one second, so an expected frame is seconds times 60: a 0.75 s interval first
// falls on frame 45.
constexpr float kStep = 1.0f / 60.0f;

// Distinct targets for the scheduler (it only compares addresses).
int targetA, targetB, targetC;

TEST(SchedulerTest, UpdatesRunByPriorityThenArrivalAndTimersAfterThem) {
    Scheduler s;
    std::vector<std::string> calls;
    // Scheduled first but expected last: a timer waits for the updates however early it arrived.
    s.schedule([&](float) { calls.push_back("timer"); }, &targetC, 0, false, "t");
    // A and C share priority 5, so arrival decides between them; B's lower number puts it ahead of
    // both although it came second.
    s.scheduleUpdate(&targetA, 5, false, [&](float) { calls.push_back("a5"); });
    s.scheduleUpdate(&targetB, -1, false, [&](float) { calls.push_back("b-1"); });
    s.scheduleUpdate(&targetC, 5, false, [&](float) { calls.push_back("c5"); });
    s.update(kStep);
    EXPECT_EQ(calls, (std::vector<std::string>{"b-1", "a5", "c5", "timer"}));
    // Rescheduling moves a target to its new priority.
    calls.clear();
    // The second call replaces A's entry instead of adding one, which is why "a5" is gone from the
    // next list.
    s.scheduleUpdate(&targetA, -2, false, [&](float) { calls.push_back("a-2"); });
    s.update(kStep);
    EXPECT_EQ(calls, (std::vector<std::string>{"a-2", "b-1", "c5", "timer"}));
}

struct TimerCase {
    const char* name;
    float interval;
    // Counts the runs after the first, so 2 gives three firings.
    unsigned repeat;
    // A delay above zero stands in for the first interval instead of adding to it: delay 1 with
    // interval 0.5 fires at 1, 1.5 and 2 s, which are frames 60, 90 and 120.
    float delay;
    std::vector<int> firingFrames;  // 1-based frame numbers within 150 frames
};

TEST(SchedulerTest, TimersFireOnIntervalRepeatAndDelay) {
    const TimerCase cases[] = {
        {"every frame, three times", 0, 2, 0, {1, 2, 3}},
        {"once after a delay", 0, 0, 0.5f, {30}},
        {"every second, one repeat", 1, 1, 0, {60, 120}},
        {"delay then every half second", 0.5f, 2, 1, {60, 90, 120}},
        {"forever every 0.75 s", 0.75f, kRepeatForever, 0, {45, 90, 135}},
    };
    for (const auto& c : cases) {
        Scheduler s;
        std::vector<int> fired;
        // Captured by reference, so the callback records the loop's current frame.
        int frame = 0;
        s.schedule([&](float) { fired.push_back(frame); }, &targetA, c.interval, c.repeat, c.delay,
                   false, "k");
        // 150 frames are 2.5 s: enough for the third 0.75 s firing at frame 135, while a fourth
        // would need frame 180.
        for (frame = 1; frame <= 150; ++frame) s.update(kStep);
        EXPECT_EQ(fired, c.firingFrames) << c.name;
        // A timer with a finite repeat has to be gone after its last run; the endless one must
        // still be found.
        EXPECT_EQ(s.isScheduled("k", &targetA), c.repeat == kRepeatForever) << c.name;
    }
}

TEST(SchedulerTest, CallbacksReportTheTimeSinceTheirLastRun) {
    Scheduler s;
    std::vector<float> dts;
    // One repeat at 0.25 s means firings near frames 15 and 30, so 40 frames cover both. Each must
    // be handed the whole interval and not the 1/60 s of the frame it lands on.
    s.schedule([&](float dt) { dts.push_back(dt); }, &targetA, 0.25f, 1, 0, false, "k");
    for (int i = 0; i < 40; ++i) s.update(kStep);
    ASSERT_EQ(dts.size(), 2u);
    EXPECT_NEAR(dts[0], 0.25f, 1e-3f);
    EXPECT_NEAR(dts[1], 0.25f, 1e-3f);
}

TEST(SchedulerTest, UnschedulingInsideCallbacksTakesEffectAtOnce) {
    Scheduler s;
    std::vector<std::string> calls;
    // A removes B's update and C's timer, both due later in the same frame.
    s.scheduleUpdate(&targetA, 0, false, [&](float) {
        calls.push_back("a");
        s.unscheduleUpdate(&targetB);
        s.unschedule("c", &targetC);
    });
    s.scheduleUpdate(&targetB, 1, false, [&](float) { calls.push_back("b"); });
    s.schedule([&](float) { calls.push_back("c"); }, &targetC, 0, false, "c");
    // A timer that removes itself on its first run.
    s.schedule(
        [&](float) {
            calls.push_back("self");
            s.unschedule("self", &targetB);
        },
        &targetB, 0, false, "self");
    s.update(kStep);
    // In this second frame A unschedules B and C again, so removing what is already gone must do
    // nothing.
    s.update(kStep);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "self", "a"}));
}

TEST(SchedulerTest, SchedulingInsideCallbacksStartsNextFrame) {
    Scheduler s;
    std::vector<std::string> calls;
    s.scheduleOnce(
        [&](float) {
            calls.push_back("first");
            // The same key again from its own last run: a new timer, not a lost one.
            s.scheduleOnce([&](float) { calls.push_back("again"); }, &targetA, 0, "k");
            // Priority -100 would run ahead of the others, but the call comes from a timer, after
            // this frame's updates. It first runs in the next frame, before the timer "again".
            s.scheduleUpdate(&targetB, -100, false, [&](float) { calls.push_back("update"); });
        },
        &targetA, 0, "k");
    s.update(kStep);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    s.update(kStep);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "update", "again"}));
}

TEST(SchedulerTest, RemovingAllOfATargetFromItsOwnCallback) {
    Scheduler s;
    int runs = 0, other = 0;
    s.schedule(
        [&](float) {
            ++runs;
            // Drops the running timer "x" together with "y", which was due later in the same
            // frame; a single run of either is all that may be counted.
            s.unscheduleAllForTarget(&targetA);
        },
        &targetA, 0, false, "x");
    s.schedule([&](float) { ++runs; }, &targetA, 0, false, "y");
    s.scheduleUpdate(&targetB, 0, false, [&](float) { ++other; });
    s.update(kStep);
    s.update(kStep);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(other, 2);
    EXPECT_FALSE(s.isScheduled("y", &targetA));
}

TEST(SchedulerTest, PausedTargetsHoldTheirTime) {
    Scheduler s;
    int updates = 0, fired = 0;
    s.scheduleUpdate(&targetA, 0, true, [&](float) { ++updates; });
    // The paused argument is false here, yet the target's existing pause wins.
    s.schedule([&](float) { ++fired; }, &targetA, 0.5f, false, "k");  // joins the paused target
    EXPECT_TRUE(s.isTargetPaused(&targetA));
    // One full second, twice the timer's interval: time that leaked through the pause would show
    // as a firing.
    for (int i = 0; i < 60; ++i) s.update(kStep);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(fired, 0);
    s.resumeTarget(&targetA);
    // 30 frames are exactly the 0.5 s interval, so the single firing shows that the timer counts
    // from where the pause held it.
    for (int i = 0; i < 30; ++i) s.update(kStep);
    EXPECT_EQ(updates, 30);
    EXPECT_EQ(fired, 1);
    s.pauseTarget(&targetA);
    for (int i = 0; i < 60; ++i) s.update(kStep);
    EXPECT_EQ(updates, 30);
}

TEST(SchedulerTest, RetuningAKeyKeepsOneTimer) {
    Scheduler s;
    int fired = 0;
    s.schedule([&](float) { ++fired; }, &targetA, 1, false, "k");
    // The key and target match the first call, so this changes the interval to 0 but keeps the
    // first callback. Two frames then give 2; the new callback would have given 200.
    s.schedule([&](float) { fired += 100; }, &targetA, 0, false, "k");
    s.update(kStep);
    s.update(kStep);
    EXPECT_EQ(fired, 2);
}


TEST(SchedulerTest, ManyTargetsComeAndGoWithoutLosingTheLiveOnes) {
    // Entries removed between frames wait for a compaction; the live ones must neither
    // be lost nor run twice, and what a removed callback holds goes at once.
    Scheduler s;
    // Sized once and never grown: the elements' addresses serve as the targets, and a reallocation
    // would change them.
    std::vector<int> ran(300, 0);
    auto held = std::make_shared<int>(0);
    for (int i = 0; i < 300; ++i)
        s.scheduleUpdate(&ran[size_t(i)], 0, false, [&ran, i, held](float) { ++ran[size_t(i)]; });
    // 300 copies inside the callbacks plus the local pointer.
    EXPECT_EQ(held.use_count(), 301);
    for (int i = 0; i < 300; i += 2) s.unscheduleAllForTarget(&ran[size_t(i)]);
    // The 150 even entries have let go of their copies before any update ran, which leaves 150 and
    // the local one.
    EXPECT_EQ(held.use_count(), 151);
    for (int i = 0; i < 300; i += 3) s.unscheduleUpdate(&ran[size_t(i)]);  // some twice
    s.update(0.1f);
    // What survives is odd and not a multiple of 3, such as 1, 5 and 7. Index 6 was removed twice,
    // index 3 only by the second loop.
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(ran[size_t(i)], i % 2 != 0 && i % 3 != 0 ? 1 : 0) << i;
    for (int i = 1; i < 300; i += 2) EXPECT_EQ(s.isUpdateScheduled(&ran[size_t(i)]), i % 3 != 0);
}

}  // namespace
}  // namespace engine
