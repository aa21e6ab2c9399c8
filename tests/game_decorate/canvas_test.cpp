// The paint canvases on a real GL context: reveal dabs and strokes, brush blends and scales,
// the finger painter's phases, the colour canvas, and the pen colour file.

#include <gtest/gtest.h>

#include "decorate_fixture.h"
#include "engine/base/ref_ptr.h"
#include "engine/director/director.h"
#include "engine/render/gl_program.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "game/decorate/MakeSignatureReader.h"
#include "game/decorate/Scribble.h"
#include "game/decorate/ScribbleNode.h"
#include "game/decorate/ScribbleSauce.h"
#include "game/decorate/ScribbleWithCallBack.h"

using namespace engine;
using namespace decorate_testing;

namespace {

const Color4B kRed{255, 0, 0, 255};
const Color4B kClear{0, 0, 0, 0};
// The offset is larger than the canvas, so a point taken as local instead of world lands outside:
// kAt + (16, 32) is (116, 132), beyond a 64 x 64 canvas.
const Vec2 kAt{100, 100};   // where the canvases sit in the world

// 64 x 64: left half opaque red, right half fully transparent.
std::string halfRed() {
    return writePattern("half-red.png", 64, 64, [](int x, int) { return x < 32 ? kRed : kClear; });
}
// Opaque white, so a dab shows the target's own colour at full strength. A dab centred on c covers
// pixels c - 4 to c + 3 on each axis, and the pixel checks below rest on that span.
std::string brush8() { return game_testing::writePicture("brush8.png", 8, 8, {255, 255, 255, 255}); }

class CanvasTest : public SceneTest {
protected:
    // Builds a node ready to paint, with brush and target both set. The paint calls take world
    // positions, so tests pass kAt plus a point on the canvas, while pixel checks use the canvas
    // point alone.
    ScribbleNode* reveal(const std::string& target) {
        ScribbleNode* n = ScribbleNode::create({64, 64});
        EXPECT_NE(n, nullptr);
        n->setPosition(kAt);
        scene->addChild(n);
        EXPECT_TRUE(n->useBrush(brush8(), Scribble::kPaint, 1.0f));
        n->useTarget(target);
        return n;
    }
    // Each call reads the canvas back as it is now. An image taken earlier does not follow later
    // dabs, so tests read again after each change they check.
    static Image pixels(RenderTexture* canvas) { return canvas->newImage(); }
};

// The points lie one step apart on the line from a towards b. A length of 3.5 gives 0, 1, 2 and
// not 3, just as a length of 3 would, so the fraction adds no point.
TEST(StrokePoints, EveryStepFromTheStartWithoutTheEnd) {
    struct Case { Vec2 b; int step; std::vector<float> xs; };
    const Case cases[] = {
        {{0.9f, 0}, 1, {}},               // shorter than a point: nothing
        {{10, 0}, 2, {0, 2, 4, 6, 8}},    // 10 itself is left out
        {{3.5f, 0}, 1, {0, 1, 2}},
        {{4, 0}, 0, {0, 1, 2, 3}},        // a too-narrow brush still advances
    };
    for (const Case& c : cases) {
        auto points = ScribbleNode::strokePoints({0, 0}, c.b, c.step);
        // Stops here on a wrong count, because the loop below indexes xs by the position in
        // points.
        ASSERT_EQ(points.size(), c.xs.size()) << c.b.x << " step " << c.step;
        for (size_t i = 0; i < points.size(); ++i) EXPECT_FLOAT_EQ(points[i].x, c.xs[i]);
    }
    // The step is measured along the line and not per axis: the direction is (0.6, 0.8), so a step
    // of 2 puts the second point at (1.2, 1.6). Points at 0, 2 and 4 fit before the end at 5.
    auto diagonal = ScribbleNode::strokePoints({0, 0}, {3, 4}, 2);   // 5 long
    ASSERT_EQ(diagonal.size(), 3u);
    EXPECT_FLOAT_EQ(diagonal[1].x, 1.2f);
    EXPECT_FLOAT_EQ(diagonal[1].y, 1.6f);
}

// The pairs are source and destination factors. ONE, ZERO replaces the canvas pixel, alpha
// included. ZERO, SRC_ALPHA draws no colour and scales what is there by the brush alpha, so canvas
// alpha 200 under brush alpha 128 becomes about 100. ZERO, ZERO empties the pixel whatever the
// brush holds.
TEST(BrushBlend, EachTypeHasItsBlendAndAntiAliasingOnlyChangesPaint) {
    using B = BlendFunc;
    struct Case { Scribble::BrushType type; bool aa; BlendFunc blend; };
    const Case cases[] = {
        {Scribble::kPaint, false, {B::ONE, B::ZERO}},
        {Scribble::kPaint, true, {B::ONE, B::ONE_MINUS_SRC_ALPHA}},
        {Scribble::kPaintOver, false, {B::ONE, B::ONE_MINUS_SRC_ALPHA}},
        {Scribble::kPaintOver, true, {B::ONE, B::ONE_MINUS_SRC_ALPHA}},
        {Scribble::kAlphaBlend, false, {B::SRC_ALPHA, B::ONE_MINUS_SRC_ALPHA}},
        {Scribble::kKeepInside, false, {B::ZERO, B::SRC_ALPHA}},
        {Scribble::kErase, true, {B::ZERO, B::ZERO}},
    };
    for (const Case& c : cases) EXPECT_EQ(Scribble::blendFor(c.type, c.aa), c.blend) << c.type;
}

// The first dab covers x 12 to 19 and y 28 to 35, so (13, 29) is near its corner and y 40 is past
// its edge. The second covers x 26 to 33, but the target is red only up to 31, so x 33 stays empty
// because of the target and not the brush.
TEST_F(CanvasTest, DabRevealsTheTargetOnlyWhereItIsOpaque) {
    requireRenderer();
    ScribbleNode* n = reveal(halfRed());
    n->paint(kAt + Vec2(16, 32));
    n->paint(kAt + Vec2(30, 48));   // straddles the edge of the red half
    n->paint(kAt + Vec2(48, 16));   // over the transparent half
    Image img = pixels(n->getCanvas());
    EXPECT_TRUE(near(at(img, 16, 32), kRed));
    EXPECT_TRUE(near(at(img, 13, 29), kRed));
    EXPECT_EQ(at(img, 16, 40).a, 0);   // outside the brush
    EXPECT_TRUE(near(at(img, 31, 48), kRed));
    EXPECT_EQ(at(img, 33, 48).a, 0);   // the brush covers it, the target does not
    EXPECT_EQ(at(img, 48, 16).a, 0);
}

TEST_F(CanvasTest, RevealTakesThePartOfTheTargetUnderTheBrush) {
    requireRenderer();
    // Four coloured quarters: the canvas must show each colour where the target has it.
    std::string quarters = writePattern("quarters.png", 64, 64, [](int x, int y) {
        // The pattern counts y from the top, while canvas points and pixel reads count it from the
        // bottom. The dab at (12, 52) therefore takes picture row 11, in the red quarter. A
        // flipped or shifted lookup would bring up another quarter's colour.
        if (y < 32) return x < 32 ? Color4B{255, 0, 0, 255} : Color4B{0, 255, 0, 255};
        return x < 32 ? Color4B{0, 0, 255, 255} : Color4B{255, 255, 0, 255};
    });
    ScribbleNode* n = reveal(quarters);
    // Each dab stays well inside one quarter, for example x 8 to 15 and y 48 to 55 for the first,
    // so no checked pixel lies near a colour border.
    for (Vec2 p : {Vec2(12, 52), Vec2(52, 52), Vec2(12, 12), Vec2(52, 12)}) n->paint(kAt + p);
    Image img = pixels(n->getCanvas());
    EXPECT_TRUE(near(at(img, 12, 52), {255, 0, 0, 255}));   // top-left of the picture
    EXPECT_TRUE(near(at(img, 52, 52), {0, 255, 0, 255}));
    EXPECT_TRUE(near(at(img, 12, 12), {0, 0, 255, 255}));
    EXPECT_TRUE(near(at(img, 52, 12), {255, 255, 0, 255}));
}

TEST_F(CanvasTest, TheCanvasPaintsTheSamePointsSharperInThe2xSet) {
    requireRenderer();
    // Pictures the game makes are at the running density: at 2x the same 64 x 64 point
    // target and 8 x 8 point brush have twice the pixels, and so has the canvas.
    for (int d : {1, 2}) {
        SCOPED_TRACE(d);
        // Set before the pictures and the node are made, since their size in points and the
        // canvas's size in pixels follow from this factor.
        Director::getInstance()->setContentScaleFactor(float(d));
        // A name of its own for each density keeps the 2x round from meeting the pictures of the
        // 1x round.
        const std::string tag = std::to_string(d);
        std::string quarters = writePattern("quarters" + tag + ".png", 64 * d, 64 * d, [d](int x, int y) {
            if (y < 32 * d) return x < 32 * d ? Color4B{255, 0, 0, 255} : Color4B{0, 255, 0, 255};
            return x < 32 * d ? Color4B{0, 0, 255, 255} : Color4B{255, 255, 0, 255};
        });
        ScribbleNode* n = ScribbleNode::create({64, 64});
        ASSERT_NE(n, nullptr);
        n->setPosition(kAt);
        scene->addChild(n);
        ASSERT_TRUE(n->useBrush(game_testing::writePicture("brush" + tag + ".png", 8 * d, 8 * d,
                                                           {255, 255, 255, 255}),
                                Scribble::kPaint, 1.0f));
        n->useTarget(quarters);
        for (Vec2 p : {Vec2(12, 52), Vec2(52, 52), Vec2(12, 12), Vec2(52, 12)}) n->paint(kAt + p);
        Image img = pixels(n->getCanvas());
        // Checked first because the reads below use pixel positions up to 55 * d, which need a
        // canvas of the full width.
        ASSERT_EQ(img.getWidth(), 64 * d);
        EXPECT_TRUE(near(at(img, 12 * d, 52 * d), {255, 0, 0, 255}));
        EXPECT_TRUE(near(at(img, 52 * d, 52 * d), {0, 255, 0, 255}));
        EXPECT_TRUE(near(at(img, 12 * d, 12 * d), {0, 0, 255, 255}));
        EXPECT_TRUE(near(at(img, 52 * d, 12 * d), {255, 255, 0, 255}));
        // At 2x the first dab covers pixels x 16 to 31 and y 96 to 111, so (30, 110) is inside and
        // x 34 is outside. The target is red at both, so only the brush's size decides.
        EXPECT_TRUE(near(at(img, 15 * d, 55 * d), {255, 0, 0, 255}));   // the brush's corner
        EXPECT_EQ(at(img, 17 * d, 52 * d).a, 0);                         // just beyond it
        n->removeFromParent();
    }
    // The director is shared by the whole test program, so the factor goes back to 1 for the tests
    // that follow.
    Director::getInstance()->setContentScaleFactor(1);
}

// The rule looks at the centre alone: at x -2 the whole dab is dropped although part of it would
// reach the canvas. At x 2 the dab is drawn and cut off at the edge, so pixel 0 is painted. The
// target is red there, so an empty pixel can only mean a skipped dab.
TEST_F(CanvasTest, DabWithItsCentreOutsideTheCanvasIsSkipped) {
    requireRenderer();
    ScribbleNode* n = reveal(halfRed());
    n->paint(kAt + Vec2(-2, 32));   // the brush would reach x 0..1
    Image img = pixels(n->getCanvas());
    EXPECT_EQ(at(img, 0, 32).a, 0);
    EXPECT_EQ(at(img, 1, 32).a, 0);
    n->paint(kAt + Vec2(2, 32));
    EXPECT_TRUE(near(at(pixels(n->getCanvas()), 0, 32), kRed));
}

TEST_F(CanvasTest, StrokeCoversTheLineAndAShortStrokePaintsNothing) {
    requireRenderer();
    ScribbleNode* n = reveal(halfRed());
    // This stroke is 0.6 long, under one point, so strokePoints yields nothing and not even the
    // start gets a dab.
    n->paint(kAt + Vec2(10, 10), kAt + Vec2(10.6f, 10));
    Image before = pixels(n->getCanvas());
    for (int x = 0; x < 64; ++x) ASSERT_EQ(at(before, x, 10).a, 0) << x;
    n->paint(kAt + Vec2(6, 20), kAt + Vec2(26, 20));
    Image after = pixels(n->getCanvas());
    // The dab at the start covers x from 2, and the last one reaches past 25 although 26 itself
    // gets no dab. The target is red up to x 31, so a gap here would be a gap between dabs.
    for (int x = 3; x <= 25; ++x) EXPECT_TRUE(near(at(after, x, 20), kRed)) << x;
}

TEST_F(CanvasTest, EraseBrushClearsAndResetEmptiesTheCanvas) {
    requireRenderer();
    ScribbleNode* n = reveal(halfRed());
    n->paint(kAt + Vec2(16, 16));
    ASSERT_TRUE(near(at(pixels(n->getCanvas()), 16, 16), kRed));
    // Changing the brush keeps both the canvas and the target: the erase dab finds the earlier
    // paint, and the paint brush set afterwards reveals red again without another useTarget.
    ASSERT_TRUE(n->useBrush(brush8(), Scribble::kErase));
    n->paint(kAt + Vec2(16, 16));
    EXPECT_EQ(at(pixels(n->getCanvas()), 16, 16).a, 0);
    ASSERT_TRUE(n->useBrush(brush8(), Scribble::kPaint));
    n->paint(kAt + Vec2(16, 16));
    // A reset must restore the opacity as well as clear the pixels, so the sprite is faded first
    // to give it something to restore. The dab just before does the same for the pixels.
    n->getCanvas()->getSprite()->setOpacity(40);
    n->resetCanvas();
    EXPECT_EQ(at(pixels(n->getCanvas()), 16, 16).a, 0);
    EXPECT_EQ(n->getCanvas()->getSprite()->getOpacity(), 255);
}

TEST_F(CanvasTest, AntiAliasingCountsOnlyWhenSetBeforeThePaintType) {
    requireRenderer();
    ScribbleNode* n = reveal(halfRed());
    // The setter only stores the choice. The blend of the brush already in use stays ONE, ZERO
    // until the next useBrush picks one, so the flag has to be set before that call.
    n->setAntiAliasingBrush(true);
    EXPECT_EQ(n->getScribble()->getBrush()->getBlendFunc(), (BlendFunc{BlendFunc::ONE, BlendFunc::ZERO}));
    ASSERT_TRUE(n->useBrush(brush8(), Scribble::kPaint));
    EXPECT_EQ(n->getScribble()->getBrush()->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    // Soft brush edges fade the revealed colour with the brush alpha.
    std::string soft = game_testing::writePicture("soft8.png", 8, 8, {255, 255, 255, 128});
    ASSERT_TRUE(n->useBrush(soft, Scribble::kPaint));
    // On an empty canvas the blend leaves alpha 128 and red already multiplied down to about 128.
    // The image read back holds straight colour, 128 / 128 of full red, hence a red near 255 with
    // half alpha.
    n->paint(kAt + Vec2(16, 16));
    Color4B c = at(pixels(n->getCanvas()), 16, 16);
    EXPECT_NEAR(c.a, 128, 3);
    EXPECT_GT(c.r, 240);   // straight colour stays red
}

TEST_F(CanvasTest, ScaledBrushIsDrawnOnceAtItsNewSize) {
    requireRenderer();
    ScribbleNode* n = reveal(halfRed());
    // An empty or missing picture makes useBrush return false, and the node still accepts a valid
    // brush afterwards.
    EXPECT_FALSE(n->useBrush("", Scribble::kPaint));
    EXPECT_FALSE(n->useBrush("no/such/brush.png", Scribble::kPaint));
    // Scale 2 makes the brush 16 wide, covering x 8 to 23 around 16. If the scale were applied to
    // the brush and again on drawing, the dab would be 32 wide and would colour x 26, where the
    // target is red.
    ASSERT_TRUE(n->useBrush(brush8(), Scribble::kPaint, 2.0f));
    EXPECT_EQ(n->getScribble()->getBrush()->getContentSize(), Size(16, 16));
    EXPECT_FALSE(n->getScribble()->getBrush()->getTexture()->isSmoothed());
    n->paint(kAt + Vec2(16, 32));
    Image img = pixels(n->getCanvas());
    EXPECT_TRUE(near(at(img, 9, 32), kRed));
    EXPECT_TRUE(near(at(img, 23, 32), kRed));
    EXPECT_EQ(at(img, 26, 32).a, 0);
}

// Both painters get their targets before either one paints. If they shared a program or a target,
// the first dab of a would show green, the target set last.
TEST_F(CanvasTest, TwoPaintersKeepTheirOwnProgramAndTarget) {
    requireRenderer();
    std::string green = game_testing::writePicture("green64.png", 64, 64, {0, 255, 0, 255});
    ScribbleNode* a = reveal(halfRed());
    ScribbleNode* b = reveal(green);
    std::string keyA = a->getScribble()->getProgramKey();
    EXPECT_NE(keyA, b->getScribble()->getProgramKey());
    // rfind with position 0 matches only at the start, so this checks the key's prefix and leaves
    // the rest free to differ between painters.
    EXPECT_EQ(keyA.rfind("kScribbleShaderName", 0), 0u);
    EXPECT_NE(GLProgramCache::getInstance().getGLProgram(keyA), nullptr);
    a->paint(kAt + Vec2(16, 16));
    b->paint(kAt + Vec2(16, 16));
    EXPECT_TRUE(near(at(pixels(a->getCanvas()), 16, 16), kRed));
    EXPECT_TRUE(near(at(pixels(b->getCanvas()), 16, 16), {0, 255, 0, 255}));
    // A registered target is loaded once; the same texture again keeps the current target.
    Sprite* current = b->getScribble()->getTarget();
    b->useTarget(green);
    EXPECT_EQ(b->getScribble()->getTarget(), current);
    // Removing the node drops the scene's hold, and draining the pool drops the one left from
    // create, so the painter is destroyed and takes its program out of the cache. After this a
    // must not be used; keyA is a copy and stays valid.
    a->removeFromParent();
    AutoreleasePool::instance().drain();
    EXPECT_EQ(GLProgramCache::getInstance().getGLProgram(keyA), nullptr);
}

// Without useTarget the node behaves as if its target were opaque white. It is also not in the
// scene here, so painting needs only the node's own position.
TEST_F(CanvasTest, FreshCanvasRevealsPlainWhite) {
    requireRenderer();
    ScribbleNode* n = ScribbleNode::create({64, 64});
    n->setPosition(kAt);
    ASSERT_TRUE(n->useBrush(brush8(), Scribble::kPaint));
    n->paint(kAt + Vec2(40, 40));
    EXPECT_TRUE(near(at(pixels(n->getCanvas()), 40, 40), {255, 255, 255, 255}));
}

class FingerPainterTest : public CanvasTest {
protected:
    // Leaves the painter disabled, so each test chooses when it starts to take touches. The
    // callback stores the phase numbers in order: 1 for touch-down, 2 for a move, 4 for a release.
    ScribbleWithCallBack* painter() {
        ScribbleWithCallBack* p = ScribbleWithCallBack::create({64, 64});
        p->setPosition(kAt);
        scene->addChild(p);
        p->useBrush(brush8(), Scribble::kPaint);
        p->useTarget(halfRed());
        p->callback = [this](Touch*, int type) { types.push_back(type); };
        return p;
    }
    std::vector<int> types;
};

TEST_F(FingerPainterTest, TouchDownAndReleaseEachPaintADab) {
    requireRenderer();
    ScribbleWithCallBack* p = painter();
    p->setEnabled(true);
    touch(TouchPhase::Began, kAt + Vec2(8, 12));
    touch(TouchPhase::Ended, kAt + Vec2(24, 50));   // released elsewhere, without a move
    EXPECT_EQ(types, (std::vector<int>{1, 4}));
    Image img = pixels(p->getCanvas());
    EXPECT_TRUE(near(at(img, 8, 12), kRed));
    EXPECT_TRUE(near(at(img, 24, 50), kRed));
    // (16, 31) is the exact midpoint of the two dabs and the target is red there, so a line
    // joining them would show.
    EXPECT_EQ(at(img, 16, 31).a, 0);   // nothing in between
}

TEST_F(FingerPainterTest, MovesPaintBackToThePreviousLocation) {
    requireRenderer();
    ScribbleWithCallBack* p = painter();
    p->setEnabled(true);
    // With both flags off, touch-down and release neither paint nor call back, so the list holds
    // only the move and every painted pixel comes from it.
    p->paintOnBegan = false;
    p->paintOnEnded = false;
    touch(TouchPhase::Began, kAt + Vec2(4, 30));
    touch(TouchPhase::Moved, kAt + Vec2(24, 30));
    touch(TouchPhase::Ended, kAt + Vec2(24, 30));
    EXPECT_EQ(types, std::vector<int>{2});
    Image img = pixels(p->getCanvas());
    // From the new location back towards the old one, which itself is left out.
    EXPECT_TRUE(near(at(img, 26, 30), kRed));
    EXPECT_TRUE(near(at(img, 6, 30), kRed));
    // A dab at the old location, x 4, would cover 0 to 7. Points are at least one apart, so the
    // nearest one painted is x 5 or more, which leaves pixel 0 empty.
    EXPECT_EQ(at(img, 0, 30).a, 0);
}

TEST_F(FingerPainterTest, DisabledPainterLetsTouchesPass) {
    requireRenderer();
    ScribbleWithCallBack* p = painter();
    int heard = 0;
    auto* other = EventListenerTouchOneByOne::create();
    other->onTouchBegan = [&](Touch*, Event*) { ++heard; return true; };
    // The painter is asked before this listener. The count therefore rises only when the painter
    // lets a touch pass, and it stays at 1 once the painter is enabled and swallows the tap.
    events()->addEventListenerWithFixedPriority(other, 2);
    tapAt(kAt + Vec2(10, 10));
    EXPECT_TRUE(types.empty());
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(at(pixels(p->getCanvas()), 10, 10).a, 0);
    p->setEnabled(true);
    tapAt(kAt + Vec2(10, 10));   // taken and swallowed
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(types, (std::vector<int>{1, 4}));
    // The listener's callback holds a reference to the local heard, so it must be gone before the
    // test returns.
    events()->removeEventListener(other);
}

class SauceTest : public CanvasTest {
protected:
    // Drawing is still off when this returns. The callback numbers differ from the finger
    // painter's: 0 for touch-down, 1 for a move, 2 for a release, 3 for a cancel. The white brush
    // takes on the draw colour, so tinted dabs come out pure blue.
    ScribbleSauce* sauce() {
        ScribbleSauce* s = ScribbleSauce::create({64, 64});
        EXPECT_NE(s, nullptr);
        s->setPosition(kAt);
        scene->addChild(s);
        s->setBrush(Sprite::create(brush8()));
        s->setDrawColor({0, 0, 255});
        s->callback = [this](Touch*, int type) { types.push_back(type); };
        return s;
    }
    std::vector<int> types;
};

TEST_F(SauceTest, MovingFingerPaintsTintedDabsAlongTheWay) {
    requireRenderer();
    ScribbleSauce* s = sauce();
    s->setDrawing(true);
    EXPECT_EQ(s->getDrawColor(), (Color3B{0, 0, 255}));
    touch(TouchPhase::Began, kAt + Vec2(10, 20));
    EXPECT_EQ(at(pixels(s->getCanvas()), 10, 20).a, 0);   // touch-down does not paint by default
    touch(TouchPhase::Moved, kAt + Vec2(40, 20));
    touch(TouchPhase::Ended, kAt + Vec2(40, 20));
    EXPECT_EQ(types, (std::vector<int>{0, 1, 2}));
    Image img = pixels(s->getCanvas());
    // Dabs at 10 and 40 span x 6 to 43, and the check stays one pixel inside. There is no target
    // picture here, so the colour runs on past x 32.
    for (int x = 7; x <= 42; ++x) EXPECT_TRUE(near(at(img, x, 20), {0, 0, 255, 255})) << x;
    EXPECT_EQ(at(img, 46, 20).a, 0);
    EXPECT_TRUE(s->getCanvas()->getTexture()->isSmoothed());
}

TEST_F(SauceTest, DrawingOffStillReportsButPaintsAndMovesNothing) {
    requireRenderer();
    ScribbleSauce* s = sauce();
    // Painting on touch-down needs drawing to be on as well, so this flag alone leaves the canvas
    // empty. With drawing off a move is not even reported, which is why 1 is missing from the
    // list.
    s->setTouchBeginEnable(true);
    touch(TouchPhase::Began, kAt + Vec2(10, 20));
    touch(TouchPhase::Moved, kAt + Vec2(40, 20));
    touch(TouchPhase::Ended, kAt + Vec2(40, 20));
    touch(TouchPhase::Began, kAt + Vec2(10, 20));
    events()->cancelAllTouches();
    EXPECT_EQ(types, (std::vector<int>{0, 2, 0, 3}));
    Image img = pixels(s->getCanvas());
    for (int x = 0; x < 64; ++x) ASSERT_EQ(at(img, x, 20).a, 0) << x;
}

TEST_F(SauceTest, TouchDownPaintsWhenAskedAndAZeroEnabelTakesNoTouch) {
    requireRenderer();
    ScribbleSauce* s = sauce();
    s->setDrawing(true);
    s->setTouchBeginEnable(true);
    // At scale 2 the dab covers x 12 to 27 around 20. Unscaled it would start at 16, so the colour
    // at x 13 proves the scale.
    s->setBrushScale(2);
    touch(TouchPhase::Began, kAt + Vec2(20, 20));
    touch(TouchPhase::Ended, kAt + Vec2(20, 20));
    Image img = pixels(s->getCanvas());
    EXPECT_TRUE(near(at(img, 13, 20), {0, 0, 255, 255}));   // scaled to 16 wide
    // Clears the dab made above, so that the last check can only be about the tap. The list is
    // cleared for the same reason.
    s->reset();
    s->setEnabel(0);
    types.clear();
    tapAt(kAt + Vec2(20, 20));
    EXPECT_TRUE(types.empty());
    EXPECT_EQ(at(pixels(s->getCanvas()), 20, 20).a, 0);
}

TEST_F(SauceTest, SingleStampIsUntintedAndUnscaled) {
    requireRenderer();
    ScribbleSauce* s = sauce();
    s->setBrushScale(3);
    // A direct paint works with drawing off and ignores both the draw colour and the brush scale.
    // The stamp covers x 28 to 35; at scale 3 it would cover 20 to 43 and fill x 26.
    s->paint(kAt + Vec2(32, 32));
    Image img = pixels(s->getCanvas());
    EXPECT_TRUE(near(at(img, 32, 32), {255, 255, 255, 255}));
    EXPECT_TRUE(near(at(img, 29, 32), {255, 255, 255, 255}));
    EXPECT_EQ(at(img, 26, 32).a, 0);
    // The cast picks the texture overload, since a bare nullptr would fit the sprite one just as
    // well.
    s->setBrush(static_cast<Texture2D*>(nullptr));
    s->paint(kAt + Vec2(10, 10));   // no brush: nothing
    EXPECT_EQ(at(pixels(s->getCanvas()), 10, 10).a, 0);
}

TEST(PenColours, ColoursByIndexAndBlackForEverythingElse) {
    MakeSignatureReader* reader = MakeSignatureReader::getInstance();
    reader->load(GLIMMER_SOURCE_DIR "/tests/fixtures/decorate/colours.plist");
    EXPECT_EQ(reader->getPenColor(0), (Color3B{255, 0, 0}));
    EXPECT_EQ(reader->getPenColor(1), (Color3B{12, 200, 7}));
    const Color3B black{0, 0, 0};
    EXPECT_EQ(reader->getPenColor(-1), black);
    EXPECT_EQ(reader->getPenColor(2), black);   // the list's length
    EXPECT_EQ(reader->getBgColor(0), black);    // not a list
    // A failed load also drops the colours loaded before, so index 0, red a moment ago, falls back
    // to black.
    reader->load("no/such/colours.plist");
    EXPECT_EQ(reader->getPenColor(0), black);
    // The game's own file: every pen has a colour.
    reader->load(GLIMMER_SOURCE_DIR "/content/" + std::string(MakeSignatureReader::kFile));
    // Black is the answer for a missing entry, so any other colour proves that pens 0 to 5 are all
    // listed. A pen that was meant to be black would fail here.
    for (int i = 0; i < 6; ++i) EXPECT_NE(reader->getPenColor(i), black) << i;
    EXPECT_NE(reader->getBgColor(0), black);
}

}  // namespace
