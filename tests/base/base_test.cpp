/*
 * Checks the engine's base pieces one by one: reference counting with the autorelease pool, affine
 * and rectangle maths, the seeded random source, log formatting and frame tracing. Several of
 * these are process-wide, so the log sink and the trace switch are put back at the end of the
 * tests that change them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/base/autorelease_pool.h"
#include "engine/base/frame_trace.h"
#include "engine/base/log.h"
#include "engine/base/math_types.h"
#include "engine/base/random.h"
#include "engine/base/ref.h"
#include "engine/base/ref_ptr.h"

using namespace engine;

namespace {

// Counts live objects across all tests that use it. They compare `alive` with fixed numbers, so
// each test must let go of everything it creates.
struct Counted : Ref {
    static int alive;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};
int Counted::alive = 0;

TEST(Ref, AutoreleasedObjectDiesAtDrainUnlessRetained) {
    auto* kept = new Counted;
    auto* dropped = new Counted;
    kept->autorelease();
    dropped->autorelease();
    // The pool holds the creation reference and this adds a second. Draining takes `kept` from 2
    // to 1 and `dropped` from 1 to 0, which deletes it.
    RefPtr<Counted> owner(kept);
    AutoreleasePool::instance().drain();
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    owner.reset();
    EXPECT_EQ(Counted::alive, 0);
}

TEST(Ref, RefPtrCopiesAndMovesKeepCountRight) {
    // adopt takes over the creation reference instead of adding one, so the copy below brings the
    // count to 2, not 3.
    RefPtr<Counted> a = RefPtr<Counted>::adopt(new Counted);
    RefPtr<Counted> b = a;
    EXPECT_EQ(a->getReferenceCount(), 2u);
    // A move hands the reference over: the count stays at 2 and `b` ends up empty.
    RefPtr<Counted> c = std::move(b);
    EXPECT_FALSE(b);
    EXPECT_EQ(a->getReferenceCount(), 2u);
    c = nullptr;
    EXPECT_EQ(a->getReferenceCount(), 1u);
}

TEST(Math, AffineConcatInvertAndRectBounds) {
    AffineTransform t{0, 1, -1, 0, 10, 20};  // quarter turn counter-clockwise, then move
    Vec2 p = t.apply(Vec2{1, 0});
    EXPECT_NEAR(p.x, 10, 1e-5);
    EXPECT_NEAR(p.y, 21, 1e-5);
    Vec2 back = t.inverted().apply(p);
    EXPECT_TRUE(back.fuzzyEquals({1, 0}, 1e-5f));
    AffineTransform move{1, 0, 0, 1, 5, 0};
    // concat applies `t` first: (1, 0) goes to (10, 21), then to (15, 21). The other order would
    // give (10, 26).
    EXPECT_TRUE(t.concat(move).apply(Vec2{1, 0}).fuzzyEquals({15, 21}, 1e-5f));
    // The turn swaps the sides: x runs from 10 - 1 to 10 and y from 20 to 22, hence a box 1 wide
    // and 2 high at (9, 20).
    Rect r = t.apply(Rect{0, 0, 2, 1});
    EXPECT_EQ(r, (Rect{9, 20, 1, 2}));
}

TEST(Math, RectContainsEdgesAndUnion) {
    Rect r{0, 0, 10, 10};
    // The far edges count as inside.
    EXPECT_TRUE(r.containsPoint({10, 10}));
    EXPECT_FALSE(r.containsPoint({10.01f, 5}));
    EXPECT_EQ(r.unionWithRect({5, -5, 10, 5}), (Rect{0, -5, 15, 15}));
}

TEST(Random, SeedReplaysSequenceAndBoundsHold) {
    auto& rnd = Random::instance();
    rnd.seed(7);
    int a[5];
    for (int& v : a) v = rnd.nextInt(0, 100);
    rnd.seed(7);
    for (int v : a) EXPECT_EQ(v, rnd.nextInt(0, 100));
    for (int i = 0; i < 1000; ++i) {
        // The lower bound can be returned, the upper one cannot; nextInt below also accepts a
        // range of a single value.
        float f = rnd.nextFloat(-2, 3);
        EXPECT_GE(f, -2);
        EXPECT_LT(f, 3);
    }
    EXPECT_EQ(rnd.nextInt(5, 5), 5);
}

TEST(Log, FormatsWholeLinesIntoSink) {
    std::string got;
    setLogSink([&](LogLevel, const std::string& s) { got = s; });
    log("frameSize:width=%f,height=%f", 960.0, 640.0);
    setLogSink({});
    EXPECT_EQ(got, "frameSize:width=960.000000,height=640.000000");
}

// Zones nest under the one open, each frame starts empty, a zone still open when a frame
// begins is forgotten without upsetting the next frame's nesting, and off records nothing.
TEST(FrameTrace, KeepsEachFramesStepsNested) {
    FrameTrace::setEnabled(true);
    // Made on the heap so that it can be closed at a chosen point, after the next frame has begun
    // and other zones have come and gone.
    auto* straddling = new FrameTrace::Zone("straddling");
    FrameTrace::beginFrame();
    {
        FrameTrace::Zone outer("outer", "a.png");
        { FrameTrace::Zone inner("inner"); }
        FrameTrace::Zone second("second");
    }
    delete straddling;  // closes after its frame was forgotten
    { FrameTrace::Zone after("after"); }
    const auto& e = FrameTrace::entries();
    ASSERT_EQ(e.size(), 4u);
    // Entries stand in the order their zones opened, so "outer" comes before "inner" although it
    // closes later.
    const std::pair<const char*, int> expected[] = {
        {"outer a.png", 0}, {"inner", 1}, {"second", 1}, {"after", 0}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(e[i].what, expected[i].first);
        EXPECT_EQ(e[i].depth, expected[i].second) << e[i].what;
        EXPECT_GE(e[i].ms, 0);
    }
    EXPECT_GE(e[1].startMs, e[0].startMs);
    const std::string listed = FrameTrace::describe(0, "> ");
    EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 4);
    EXPECT_EQ(listed.rfind("> ", 0), 0u);

    FrameTrace::setEnabled(false);
    { FrameTrace::Zone off("off"); }
    // The four earlier entries are gone too, so a trace has to be read before tracing is switched
    // off.
    EXPECT_TRUE(FrameTrace::entries().empty());
}

}  // namespace
