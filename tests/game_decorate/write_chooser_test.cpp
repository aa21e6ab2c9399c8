// The tool chooser: real taps on check boxes in a container, selection and its callbacks,
// a second tap on the selected box with and without a hide callback, the disabled chooser,
// the grey tint, choosing by index and the measured spacing.

#include <gtest/gtest.h>

#include "decorate_fixture.h"
#include "engine/layout/checkbox.h"
#include "game/decorate/CheckBoxListView.h"

using namespace engine;
using namespace decorate_testing;

namespace {

class ChooserTest : public SceneTest {
protected:
    // Three boxes 120 points apart in a container, the last one inside a group, and a plain
    // node between the first two.
    void build() {
        std::string bg = game_testing::writePicture("box.png", 80, 80, {255, 200, 220, 255});
        std::string cross = game_testing::writePicture("cross.png", 80, 80, {255, 230, 90, 255});
        container = Node::create();
        scene->addChild(container);
        for (int i = 0; i < 2; ++i) {
            boxes[i] = CheckBox::create(bg, cross);
            boxes[i]->setPosition(100 + 120 * i, 100);
            container->addChild(boxes[i]);
        }
        Node* group = Node::create();
        group->setPosition(340, 100);
        container->addChild(group);
        boxes[2] = CheckBox::create(bg, cross);
        group->addChild(boxes[2]);
        step(1);
        chooser.choose = [this](CheckBox* b, int i) { calls.push_back("choose" + name(b) + std::to_string(i)); };
        chooser.hide = [this](CheckBox* b, int i) { calls.push_back("hide" + name(b) + std::to_string(i)); };
        chooser.setContainer(container);
    }
    std::string name(CheckBox* b) const {
        for (int i = 0; i < 3; ++i)
            if (b == boxes[i]) return "ABC"[i] + std::string();
        return "?";
    }
    void tap(int i) {
        const Size& s = boxes[i]->getContentSize();
        tapAt(boxes[i]->convertToWorldSpace({s.width / 2, s.height / 2}));
        step(1);
    }
    std::vector<std::string> take() { return std::exchange(calls, {}); }

    Node* container = nullptr;
    CheckBox* boxes[3] = {};
    CheckBoxListView chooser;
    std::vector<std::string> calls;
};

TEST_F(ChooserTest, TapsSelectOneBoxAtATimeAndASecondTapHidesIt) {
    requireGL();
    build();
    EXPECT_EQ(chooser.getSpacing(), 120);
    tap(0);
    EXPECT_EQ(take(), std::vector<std::string>{"chooseA0"});
    EXPECT_EQ(chooser.getSelected(), boxes[0]);
    EXPECT_TRUE(boxes[0]->isSelected());
    EXPECT_NE(boxes[0]->getActionByTag(CheckBoxListView::kSquashTag), nullptr);

    tap(1);
    EXPECT_EQ(take(), std::vector<std::string>{"chooseB1"});
    EXPECT_FALSE(boxes[0]->isSelected());
    EXPECT_TRUE(boxes[1]->isSelected());

    tap(2);   // deeper in the subtree: its index is that of no direct child
    EXPECT_EQ(take(), std::vector<std::string>{"chooseC-1"});

    tap(2);
    EXPECT_EQ(take(), std::vector<std::string>{"hideC-1"});
    EXPECT_EQ(chooser.getSelected(), nullptr);
    EXPECT_FALSE(boxes[2]->isSelected());
    tap(2);
    EXPECT_EQ(take(), std::vector<std::string>{"chooseC-1"});
}

TEST_F(ChooserTest, WithoutHideTheSelectedBoxStaysSelectedAndGreyMarksIt) {
    requireGL();
    build();
    chooser.hide = nullptr;
    chooser.setUserGary(true);
    tap(1);
    tap(1);
    EXPECT_EQ(take(), std::vector<std::string>{"chooseB1"});
    EXPECT_EQ(chooser.getSelected(), boxes[1]);
    EXPECT_TRUE(boxes[1]->isSelected());
    EXPECT_NE(boxes[1]->getColor(), Color3B::WHITE);
    tap(0);
    EXPECT_EQ(boxes[1]->getColor(), Color3B::WHITE);
    EXPECT_NE(boxes[0]->getColor(), Color3B::WHITE);
}

TEST_F(ChooserTest, ADisabledChooserOnlyUndoesTheToggle) {
    requireGL();
    build();
    tap(0);
    take();
    chooser.setEnable(false);
    for (int i : {0, 1}) tap(i);
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(boxes[0]->isSelected());
    EXPECT_FALSE(boxes[1]->isSelected());
    EXPECT_EQ(chooser.getSelected(), boxes[0]);
    EXPECT_EQ(boxes[1]->getActionByTag(CheckBoxListView::kSquashTag), nullptr);
}

TEST_F(ChooserTest, ChooseIndexSelectsQuietlyAndIgnoresWhatIsNoBox) {
    requireGL();
    build();
    chooser.chooseIndex(1);
    EXPECT_EQ(chooser.getSelected(), boxes[1]);
    EXPECT_TRUE(boxes[1]->isSelected());
    for (int bad : {-1, 2, 3, 1}) chooser.chooseIndex(bad);   // the group, past the end, itself
    EXPECT_EQ(chooser.getSelected(), boxes[1]);
    chooser.chooseIndex(0);
    EXPECT_FALSE(boxes[1]->isSelected());
    EXPECT_TRUE(boxes[0]->isSelected());
    EXPECT_TRUE(take().empty());

    chooser.resetState();
    EXPECT_EQ(chooser.getSelected(), nullptr);
    EXPECT_FALSE(boxes[0]->isSelected());
    tap(0);   // after a reset the same box counts as a new choice
    EXPECT_EQ(take(), std::vector<std::string>{"chooseA0"});
}

TEST_F(ChooserTest, SpacingIsMeasuredOnceAndOnlyWithTwoChildren) {
    requireGL();
    CheckBoxListView lone;
    Node* one = Node::create();
    one->addChild(Node::create());
    lone.setContainer(one);
    EXPECT_EQ(lone.getSpacing(), -1);
    build();
    boxes[1]->setPositionX(400);
    chooser.setContainer(container);
    EXPECT_EQ(chooser.getSpacing(), 120);
}

}  // namespace
