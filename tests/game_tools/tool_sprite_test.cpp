/*
 * Drives a ToolSprite with synthetic touches and fixed-length frames, then checks the delegate
 * calls it makes, where it ends up and the rectangles it stores. The fixture puts one 100x60 tool
 * at (400, 300) in a fresh scene and attaches a recorder that turns each callback into a short
 * string. Touches go through the director's dispatcher and their effects are checked at once,
 * while flights need frames run by step(). Director and adapter are shared by the tests, so the
 * screen size is set again before each one.
 */
#include <gtest/gtest.h>

#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/scene/scene.h"
#include "game/framework/AdapterScreen.h"
#include "game/tools/ToolSprite.h"
#include "game_common/gl_environment.h"

using namespace engine;

namespace {

// Origin and size are each compared with a 0.01 tolerance, so float rounding doesn't fail a test.
// The size is packed into a Vec2 to reuse the same comparison.
bool sameRect(const Rect& a, const Rect& b) {
    return a.origin.fuzzyEquals(b.origin, 0.01f) &&
           Vec2(a.size.width, a.size.height).fuzzyEquals({b.size.width, b.size.height}, 0.01f);
}

// The rectangle index becomes part of the string, so a test can tell which rectangle was hit as
// well as the order of calls.
struct Recorder : ToolSpriteDelegate {
    std::vector<std::string> calls;
    void onTouchCancel(ToolSprite*, Touch*) override { calls.push_back("cancel"); }
    void onTouchDown(ToolSprite*, Touch*) override { calls.push_back("down"); }
    void onTouchUp(ToolSprite*, Touch*) override { calls.push_back("up"); }
    void onTouchMoveInRect(ToolSprite*, Touch*, const Rect&, int i) override {
        calls.push_back("moveIn" + std::to_string(i));
    }
    void onTouchUpInRect(ToolSprite*, Touch*, const Rect&, int i) override {
        calls.push_back("upIn" + std::to_string(i));
    }
    void onTouchUpOutRect(ToolSprite*, Touch*) override { calls.push_back("upOut"); }
    void onMoveBackCallback(ToolSprite*) override { calls.push_back("back"); }
};

class ToolSpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        requireGL();
        auto* d = Director::getInstance();
        d->setFrameSize(960, 640);
        AdapterScreen::getInstance()->setUpScreenAdapter(960, 640);
        scene_ = Scene::create();
        if (d->getRunningScene()) d->replaceScene(scene_);
        else d->runWithScene(scene_);
        step(1);
        tool_ = ToolSprite::create(game_testing::writePicture("tool.png", 100, 60, {200, 50, 50, 255}));
        // A fatal failure in SetUp keeps gtest from running the test body, so tests can use tool_
        // without checking it.
        ASSERT_NE(tool_, nullptr);
        tool_->setPosition(400, 300);
        tool_->setDelegate(&rec_);
        scene_->addChild(tool_);
    }
    static void step(int frames) {
        for (int i = 0; i < frames; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    }
    static void touch(TouchPhase phase, Vec2 p) {
        Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, 0, p);
    }
    // The last move lands exactly on the end point, so the release adds no jump. The float cast
    // matters: integer division would give 0 for every step but the last. No frame runs during the
    // drag.
    void drag(Vec2 from, Vec2 to, int steps = 10) {
        touch(TouchPhase::Began, from);
        for (int i = 1; i <= steps; ++i) touch(TouchPhase::Moved, from + (to - from) * (float(i) / steps));
        touch(TouchPhase::Ended, to);
    }

    Scene* scene_ = nullptr;
    ToolSprite* tool_ = nullptr;
    Recorder rec_;
};

TEST_F(ToolSpriteTest, TapOnNonDraggableToolReportsCancelDownUp) {
    touch(TouchPhase::Began, {352, 272});   // the corner of the picture's rectangle
    touch(TouchPhase::Ended, {352, 272});
    EXPECT_EQ(rec_.calls, (std::vector<std::string>{"cancel", "down", "up"}));
}

TEST_F(ToolSpriteTest, ScaledToolAnswersOnlyInsideItsUnscaledRectangle) {
    tool_->setScale(2);
    // Half the width is 50 unscaled and 100 scaled, so an offset of 70 tells the two apart and 45
    // lies within both.
    touch(TouchPhase::Began, {400 + 70, 300});   // inside the scaled picture, outside the rect
    touch(TouchPhase::Ended, {400 + 70, 300});
    EXPECT_TRUE(rec_.calls.empty());
    touch(TouchPhase::Began, {400 + 45, 300});
    touch(TouchPhase::Ended, {400 + 45, 300});
    EXPECT_EQ(rec_.calls.size(), 3u);
}

TEST_F(ToolSpriteTest, VerticalToolStaysInItsBand) {
    tool_->setDrag(true);
    tool_->setLimitDirection(kDirectionVertical);
    touch(TouchPhase::Began, {400, 300});
    for (int i = 1; i <= 25; ++i) touch(TouchPhase::Moved, {400, 300.0f + 10 * i});   // up 250
    EXPECT_NEAR(tool_->getPositionY(), 500, 0.01);   // stopped 200 above its origin
    EXPECT_EQ(tool_->getPositionX(), 400);
    // The finger ends at 500 but the tool at 450: it moves by the finger's steps from where it
    // stopped (500 - 50), and doesn't jump to the finger.
    for (int i = 1; i <= 5; ++i) touch(TouchPhase::Moved, {400, 550.0f - 10 * i});
    EXPECT_NEAR(tool_->getPositionY(), 450, 0.01);   // follows again on the way down
    touch(TouchPhase::Ended, {400, 500});
}

TEST_F(ToolSpriteTest, ReleaseOutsideFliesBackAndRefusesTouchesMeanwhile) {
    tool_->setDrag(true);
    tool_->setDragBack(true);
    tool_->addRect({700, 100, 100, 100});
    drag({400, 300}, {500, 200});
    EXPECT_EQ(rec_.calls.back(), "upOut");
    EXPECT_TRUE(tool_->isEventCancelled());
    touch(TouchPhase::Began, tool_->getPosition());   // refused while flying
    touch(TouchPhase::Ended, tool_->getPosition());
    EXPECT_EQ(std::count(rec_.calls.begin(), rec_.calls.end(), "down"), 1);
    // 14 frames of 1/60 s, about 0.23 s, must be enough for the whole flight back.
    step(14);
    EXPECT_TRUE(tool_->getPosition().fuzzyEquals({400, 300}, 0.01f));
    EXPECT_EQ(rec_.calls.back(), "back");
    EXPECT_FALSE(tool_->isEventCancelled());
}

TEST_F(ToolSpriteTest, ReleaseInsideRectWithoutNeedDragBackStaysPut) {
    tool_->setDrag(true);
    tool_->setDragBack(true);
    tool_->setNeedDragBack(false);
    tool_->addRect({0, 0, 10, 10});
    tool_->addRect({700, 100, 100, 100});
    // Steps are (35, -15), so the ninth move, at (715, 165), is the first inside the second
    // rectangle, which has index 1.
    drag({400, 300}, {750, 150});
    EXPECT_EQ(rec_.calls.back(), "upIn1");
    EXPECT_NE(std::find(rec_.calls.begin(), rec_.calls.end(), "moveIn1"), rec_.calls.end());
    // Longer than the flight back takes in the test above, so a tool that wrongly flew home would
    // be caught.
    step(20);
    EXPECT_TRUE(tool_->getPosition().fuzzyEquals({750, 150}, 0.01f));
    EXPECT_FALSE(tool_->isDragBack());
}

TEST_F(ToolSpriteTest, MoveRectClampsTheJudgePoint) {
    tool_->setDrag(true);
    tool_->setMoveRect({300, 200, 200, 200});
    drag({400, 300}, {700, 300}, 30);
    EXPECT_NEAR(tool_->getJudgePosition().x, 500, 0.01);
    EXPECT_NEAR(tool_->getPositionY(), 300, 0.01);
}

TEST_F(ToolSpriteTest, RectsFromNodesSubtractTheAdapterOffset) {
    Director::getInstance()->setFrameSize(2048, 1536);   // world 960x720, offset y 40
    AdapterScreen::getInstance()->setUpScreenAdapter(960, 640);
    Node* bowl = Node::create();
    bowl->setContentSize({100, 50});
    bowl->setPosition(200, 240);
    scene_->addChild(bowl);
    Node* debug = Node::create();
    scene_->addChild(debug);
    tool_->addRectByNode(bowl, 5, 0, 10, 0, debug);
    ASSERT_EQ(tool_->getRects().size(), 1u);
    // x is 200 + 5, y is 240 - 40 for the adapter offset, and the width is 100 + 10.
    EXPECT_TRUE(sameRect(tool_->getRects()[0], {205, 200, 110, 50}));
    EXPECT_EQ(debug->getChildrenCount(), 1u);
    tool_->setMoveRectByNode(bowl, 0, 0, 0, 0, false);
    // y drops by the offset as before, but the height also grows by twice the offset: 50 + 2 * 40
    // = 130.
    EXPECT_TRUE(sameRect(tool_->getMoveRect(), {200, 200, 100, 130}));
    Director::getInstance()->setFrameSize(960, 640);
    AdapterScreen::getInstance()->setUpScreenAdapter(960, 640);
}

}  // namespace
