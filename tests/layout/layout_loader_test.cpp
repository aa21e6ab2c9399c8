// Building trees from layout files: kinds and properties, edge placement on two screen
// shapes, broken and self-nesting files, nested files with their own timeline.
#include <gtest/gtest.h>

#include "engine/layout/audio_component.h"
#include "engine/layout/button.h"
#include "engine/layout/checkbox.h"
#include "engine/layout/image_view.h"
#include "engine/layout/loading_bar.h"
#include "engine/layout/placement.h"
#include "engine/layout/scroll_view.h"
#include "engine/layout/text.h"
#include "engine/layout/timeline.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite.h"
#include "engine/text/label.h"
#include "layout_fixture.h"

using namespace engine;
using engine::test::LayoutTest;
using engine::test::LogCapture;

namespace {

// Null means either that no child has the name or that the child is of another type, so one
// ASSERT_TRUE on the result checks both.
template <class T>
T* child(Node* root, const std::string& name) {
    return dynamic_cast<T*>(root->getChildByName(name));
}

// Looks at the tree as createNode returns it. doLayout has not run, so sizes and positions are
// those from loading, not from edge placement.
TEST_F(LayoutTest, FixtureTreeHasItsNamesKindsAndProperties) {
    Node* root = LayoutLoader::createNode("screen.csb");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getName(), "Scene");
    EXPECT_EQ(root->getContentSize(), Size(960, 640));

    auto* bg = child<Sprite>(root, "bg");
    ASSERT_TRUE(bg);
    EXPECT_FALSE(bg->getTexture());                    // the picture is missing: empty, sized
    EXPECT_EQ(bg->getContentSize(), Size(960, 640));
    EXPECT_EQ(bg->getLocalZOrder(), -1);
    EXPECT_EQ(bg->getColor(), (Color3B{200, 210, 220}));
    EXPECT_EQ(bg->getOpacity(), 128);
    // The z-order of -1 sorts bg ahead of its siblings, wherever the file lists it.
    EXPECT_EQ(root->getChildren().front(), bg);        // drawn first

    auto* next = child<Button>(root, "btn_next");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->getTag(), 12);
    EXPECT_EQ(next->getContentSize(), Size(80, 80));
    EXPECT_EQ(next->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(next->isTouchEnabled());
    // The sound is a component on a child node named Audio, not on the button itself, so the
    // lookup takes the child first and then its component.
    auto* audio = dynamic_cast<AudioComponent*>(next->getChildByName("Audio")->getComponent("Audio"));
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->getFile(), "sound/next.mp3");
    EXPECT_FLOAT_EQ(audio->getVolume(), 0.5f);
    EXPECT_FALSE(audio->isLoop());
    EXPECT_GT(audio->play(), 0);                       // an id even though the file is missing

    auto* title = child<ImageView>(root, "title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->getContentSize(), Size(300, 60));
    EXPECT_FLOAT_EQ(title->getRotation(), 5);
    EXPECT_FLOAT_EQ(title->getSkewX(), 2);
    EXPECT_FLOAT_EQ(title->getSkewY(), 3);
    EXPECT_TRUE(title->getVirtualRenderer());
    EXPECT_FALSE(title->isTouchEnabled());

    auto* label = child<Text>(root, "label");
    ASSERT_TRUE(label);
    // A text kind must not come out as the bitmap-font widget, which is what score below has to
    // be.
    EXPECT_FALSE(dynamic_cast<TextBMFont*>(label));
    EXPECT_EQ(label->getString(), "Hello");
    EXPECT_FLOAT_EQ(label->getFontSize(), 20);
    EXPECT_EQ(label->getTextColor(), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(label->getTextHorizontalAlignment(), TextHAlignment::CENTER);
    // The box is compared with the inner label's, not with fixed numbers, because the measured
    // size depends on the font.
    EXPECT_EQ(label->getContentSize(), label->getVirtualRenderer()->getContentSize());
    EXPECT_GT(label->getContentSize().width, 0);

    auto* score = child<TextBMFont>(root, "score");
    ASSERT_TRUE(score);
    EXPECT_EQ(score->getString(), "12");
    EXPECT_EQ(score->getFntFile(), "fonts/score.fnt");

    auto* check = child<CheckBox>(root, "check");
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->isSelected());
    EXPECT_EQ(check->getContentSize(), Size(40, 40));

    auto* bar = child<LoadingBar>(root, "bar");
    ASSERT_TRUE(bar);
    EXPECT_FLOAT_EQ(bar->getPercent(), 40);
    EXPECT_EQ(bar->getDirection(), LoadingBar::Direction::RIGHT);

    auto* list = child<ScrollView>(root, "list");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->getContentSize(), Size(200, 300));
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 900));
    EXPECT_EQ(list->getDirection(), ScrollView::Direction::VERTICAL);
    EXPECT_TRUE(list->isBounceEnabled());
    EXPECT_EQ(list->getScrollBarOpacity(), 80);
    EXPECT_TRUE(list->isClippingEnabled());
    // Children listed under the scroll view end up in its inner container, the part that moves, so
    // they are counted there.
    EXPECT_EQ(list->getInnerContainer()->getChildrenCount(), 3u);
    // The view is 300 high and its content 900. An offset of 300 - 900 = -600 lowers the content
    // until the two top edges meet.
    EXPECT_EQ(list->getContentOffset(), Vec2(0, -600));   // the top of the list shows

    Node* sparkle = root->getChildByName("sparkle");
    ASSERT_TRUE(sparkle);                                   // missing plist: an empty node
    EXPECT_FALSE(dynamic_cast<ParticleSystem*>(sparkle));
    EXPECT_EQ(sparkle->getPosition(), Vec2(10, 10));

    Node* corner = root->getChildByName("corner");
    EXPECT_FALSE(corner->isVisible());
    EXPECT_TRUE(corner->isCascadeColorEnabled());
    EXPECT_EQ(corner->getAnchorPoint(), Vec2(1, 1));

    Node* fridge = root->getChildByName("fridge");
    ASSERT_TRUE(fridge);
    EXPECT_EQ(fridge->getPosition(), Vec2(300, 300));
    EXPECT_TRUE(fridge->getChildByName("door"));
}

// The right/bottom button keeps its margins, the top title and the explicit-margin label
// follow the top edge, percent nodes follow the size, on a 3:2 and a 4:3 screen.
TEST_F(LayoutTest, PlacementFollowsTheEdgesOnTwoScreenShapes) {
    for (Size visible : {Size(960, 640), Size(960, 720)}) {
        SCOPED_TRACE(visible.height);
        Node* root = LayoutLoader::createNode("screen.csb");
        ASSERT_TRUE(root);
        // The new size has to be on the root before doLayout runs, since the children are placed
        // against it. Each pass loads a new tree, so the second screen does not start from the
        // first one's placement.
        root->setContentSize(visible);
        LayoutLoader::doLayout(root);
        float h = visible.height;

        EXPECT_EQ(root->getChildByName("shade")->getContentSize(), visible);
        // Margins run to the edges of the box, so edges are compared and not the position: 960 -
        // 940 leaves 20 on the right, with 20 below, at both heights.
        Rect next = root->getChildByName("btn_next")->getBoundingBox();
        EXPECT_FLOAT_EQ(next.getMaxX(), 940);
        EXPECT_FLOAT_EQ(next.getMinY(), 20);
        // The title stays 40 below the top edge: y is 600 at height 640 and 680 at height 720.
        Vec2 title = root->getChildByName("title")->getPosition();
        EXPECT_NEAR(title.x, 480, 1e-3);
        EXPECT_NEAR(title.y, 600 + (h - 640), 1e-3);
        // The left edge is 16 in and the top edge 24 down, whatever size the font gives the text.
        Rect label = root->getChildByName("label")->getBoundingBox();
        EXPECT_NEAR(label.getMinX(), 16, 1e-3);
        EXPECT_NEAR(label.getMaxY(), h - 24, 1e-3);
        // With its anchor at (1, 1), a position on the screen's top right corner puts the node's
        // own corner exactly there.
        EXPECT_EQ(root->getChildByName("corner")->getPosition(), Vec2(960, h));
        // A quarter of the width and three quarters of the height: (240, 480) on the first screen,
        // (240, 540) on the second.
        EXPECT_EQ(root->getChildByName("middle")->getPosition(), Vec2(240, 0.75f * h));
        EXPECT_EQ(root->getChildByName("bg")->getPosition(), Vec2(480, h / 2));
        // Nodes without a placement stay where the file put them.
        EXPECT_EQ(root->getChildByName("score")->getPosition(), Vec2(100, 100));
    }
}

TEST_F(LayoutTest, BrokenOrMissingFilesGiveNoTreeAndOneLogLine) {
    // Three ways to end up without a layout: content that does not parse, a name with no file
    // behind it, and an empty name.
    for (const char* file : {"broken.csb", "no_such_layout.csb", ""}) {
        SCOPED_TRACE(file);
        LogCapture log;
        EXPECT_FALSE(LayoutLoader::createNode(file));
        // Counted before createTimeline is called on the same file, so that a line logged by that
        // call cannot change the result.
        EXPECT_EQ(log.lines.size(), 1u);
        EXPECT_FALSE(LayoutLoader::createTimeline(file));
    }
}

TEST_F(LayoutTest, AFileThatNestsItselfStopsAtTheRepeat) {
    LogCapture log;
    Node* root = LayoutLoader::createNode("self_nest.csb");
    ASSERT_TRUE(root);
    Node* again = root->getChildByName("again");
    ASSERT_TRUE(again);
    // The repeated file leaves its node in the tree, found by name as usual but without children,
    // and that ends the recursion.
    EXPECT_EQ(again->getChildrenCount(), 0u);
    EXPECT_EQ(log.count("nests itself"), 1);
}

TEST_F(LayoutTest, UnknownPropertiesAreLoggedAndTheRestLoads) {
    LogCapture log;
    Node* root = LayoutLoader::createNodeFromText(
        R"({"root": {"kind": "node", "name": "r", "children": [
            {"kind": "sprite", "name": "s", "wobble": 3, "position": [5, 6]},
            {"kind": "gizmo", "name": "g"}]}})",
        "unknown.csb");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getChildByName("s")->getPosition(), Vec2(5, 6));
    // An unknown kind costs only a log line: the node is still built under its name, so lookups
    // and its siblings are not affected.
    EXPECT_TRUE(root->getChildByName("g"));
    EXPECT_EQ(log.count("'wobble'"), 1);
    EXPECT_EQ(log.count("gizmo"), 1);
}

// The nested fridge runs its own timeline on its root, looping "open" from its entry,
// while the screen's timeline is a separate object.
TEST_F(LayoutTest, NestedFileRunsItsOwnTimeline) {
    Node* root = LayoutLoader::createNode("screen.csb");
    ASSERT_TRUE(root);
    Node* fridge = root->getChildByName("fridge");
    // The timeline can already be found on the nested root, though it is not yet a running action;
    // entering the scene below starts it.
    ASSERT_TRUE(Timeline::find(fridge));
    // Until it enters, nothing runs: a tree that is dropped unused holds no action.
    EXPECT_EQ(fridge->getNumberOfRunningActions(), 0u);
    scene_->addChild(root);
    EXPECT_EQ(fridge->getNumberOfRunningActions(), 1u);
    Timeline* screen = LayoutLoader::createTimeline("screen.csb");
    root->runAction(screen);
    // Parks the screen's timeline at frame 0, so that any movement seen from here on must come
    // from the fridge's own one.
    screen->gotoFrameAndPause(0);

    Timeline* own = Timeline::find(fridge);
    ASSERT_TRUE(own);
    EXPECT_NE(own, screen);
    EXPECT_TRUE(own->isAnimationInfoExists("open"));
    EXPECT_FALSE(screen->isAnimationInfoExists("open"));
    Node* door = fridge->getChildByName("door");
    // Each loop step is 1/60 of a second and moves the timeline one frame, so ten steps give frame
    // 10, where the door stands at 45 degrees.
    frames(10);
    EXPECT_EQ(own->getCurrentFrame(), 10);
    EXPECT_NEAR(door->getRotation(), 45, 1e-3);
    // That makes 21 steps in all. Frame 20 is still shown as a frame of its own, so the step after
    // it, not the one that reaches it, returns to 0.
    frames(11);                                   // 20, then round to the start
    EXPECT_EQ(own->getCurrentFrame(), 0);
    EXPECT_EQ(screen->getCurrentFrame(), 0);      // the screen's timeline stayed parked
}

// Two loads of one file animate independently.
TEST_F(LayoutTest, EveryLoadGetsAFreshTimeline) {
    // Both trees come from the same file and run in the same scene, so anything shared between the
    // two loads would show up as b moving along with a.
    Node* a = LayoutLoader::createNode("screen.csb");
    Node* b = LayoutLoader::createNode("screen.csb");
    scene_->addChild(a);
    scene_->addChild(b);
    Timeline* ta = LayoutLoader::createTimeline("screen.csb");
    Timeline* tb = LayoutLoader::createTimeline("screen.csb");
    ASSERT_NE(ta, tb);
    a->runAction(ta);
    b->runAction(tb);
    // Jumping to frame 0 also applies its pose, which puts the button of each tree at (900, -100),
    // below the screen.
    ta->gotoFrameAndPause(0);
    tb->gotoFrameAndPause(0);
    ta->play("in", false);
    frames(30);
    // After 30 frames the button has risen from y -100 to 60, while the one in the tree that was
    // not played has kept its starting pose.
    EXPECT_EQ(a->getChildByName("btn_next")->getPosition(), Vec2(900, 60));
    EXPECT_EQ(b->getChildByName("btn_next")->getPosition(), Vec2(900, -100));
    EXPECT_EQ(tb->getCurrentFrame(), 0);
}

}  // namespace

namespace engine::test {

// The pictures a layout names, for loading them before its screen opens.
TEST_F(LayoutTest, PictureFilesListsEveryFileOnceWithNestedOnesAndNoSheetFrames) {
    // The list holds names as the layouts give them, without looking for the files: the two
    // no_such pictures are in it although they cannot be loaded.
    EXPECT_EQ(LayoutLoader::pictureFiles("pictures.csb"),
              (std::vector<std::string>{"pics/bg.png", "pics/go.png", "pics/go_down.png",
                                        "pics/eye0.png", "pics/eye1.png", "pics/no_such_bg.png",
                                        "pics/no_such_button.png"}));
    // A file that nests itself must end here as well, and since it names no pictures the list is
    // empty.
    EXPECT_TRUE(LayoutLoader::pictureFiles("self_nest.csb").empty());
    // The capture starts only now, so lines logged by the calls above are not counted and the
    // single line belongs to the missing file.
    LogCapture log;
    EXPECT_TRUE(LayoutLoader::pictureFiles("no_such_layout.csb").empty());
    EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace engine::test
