// Widget touches: tap vs drag on a button, the check box toggle and its undo, and a scroll
// view that scrolls under a drag yet still passes taps to its buttons.
#include <gtest/gtest.h>

#include <vector>

#include "engine/layout/button.h"
#include "engine/layout/checkbox.h"
#include "engine/layout/panel.h"
#include "engine/layout/scroll_view.h"
#include "layout_fixture.h"

using namespace engine;
using engine::test::LayoutTest;
using Type = Widget::TouchEventType;

namespace {

// The listeners capture this, so a Recorder must stay at the same address and outlive any touch
// sent to the widget it is attached to.
struct Recorder {
    std::vector<Type> events;
    int clicks = 0;
    void attach(Widget* w) {
        w->addTouchEventListener([this](Ref*, Type t) { events.push_back(t); });
        w->addClickEventListener([this](Ref*) { ++clicks; });
    }
};

Button* makeButton(Node* parent, Vec2 pos, Size size = {100, 50}) {
    Button* b = Button::create();
    // Turned off before the size is set, so that the explicit size is used rather than one taken
    // from the button's content.
    b->ignoreContentAdaptWithSize(false);
    b->setContentSize(size);
    b->setPosition(pos);
    parent->addChild(b);
    return b;
}

using WidgetTest = LayoutTest;

TEST_F(WidgetTest, ButtonTapClicksAndDragAwayCancels) {
    struct Case {
        const char* name;
        std::vector<std::pair<TouchPhase, Vec2>> touches;
        std::vector<Type> expected;
        int clicks;
    };
    using P = TouchPhase;
    // The button is 100 wide and centred on x 200, so it covers 150 to 250. That puts 400 and 260
    // outside it. Where the finger lifts decides between ENDED with a click and CANCELED without
    // one, and a touch that began outside stays unheard even after it moves onto the button.
    const Case cases[] = {
        {"tap", {{P::Began, {200, 200}}, {P::Ended, {205, 198}}}, {Type::BEGAN, Type::ENDED}, 1},
        {"drag away", {{P::Began, {200, 200}}, {P::Moved, {400, 200}}, {P::Ended, {400, 200}}},
         {Type::BEGAN, Type::MOVED, Type::CANCELED}, 0},
        {"away and back", {{P::Began, {200, 200}}, {P::Moved, {400, 200}}, {P::Moved, {210, 200}}, {P::Ended, {210, 200}}},
         {Type::BEGAN, Type::MOVED, Type::MOVED, Type::ENDED}, 1},
        {"begins outside", {{P::Began, {260, 200}}, {P::Moved, {200, 200}}, {P::Ended, {200, 200}}}, {}, 0},
        {"system cancel", {{P::Began, {200, 200}}, {P::Cancelled, {200, 200}}}, {Type::BEGAN, Type::CANCELED}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Button* b = makeButton(scene_, {200, 200});
        Recorder r;
        r.attach(b);
        for (auto [phase, p] : c.touches) touch(phase, p);
        EXPECT_EQ(r.events, c.expected);
        EXPECT_EQ(r.clicks, c.clicks);
        EXPECT_FALSE(b->isHighlighted());
        // Without this, the next case would stack its button on top of this one, whose listeners
        // point at a Recorder that dies with this iteration.
        b->removeFromParent();
    }
}

TEST_F(WidgetTest, PressedStateFollowsTheFinger) {
    Button* b = makeButton(scene_, {200, 200});
    touch(TouchPhase::Began, {200, 200});
    EXPECT_TRUE(b->isHighlighted());
    // The finger is still down, yet leaving the bounds is enough to drop the highlight.
    touch(TouchPhase::Moved, {400, 200});
    EXPECT_FALSE(b->isHighlighted());
    touch(TouchPhase::Ended, {400, 200});
    EXPECT_FLOAT_EQ(b->getScale(), 1);   // no built-in press zoom
}

// Each of the first three taps is blocked by one condition alone, as the previous one is restored
// before the next is set. The last tap, with everything restored, shows that the button does
// answer at this spot.
TEST_F(WidgetTest, HiddenDisabledOrUntouchableWidgetsTakeNoTouch) {
    Layout* parent = Layout::create();
    scene_->addChild(parent);
    Button* b = makeButton(parent, {200, 200});
    Recorder r;
    r.attach(b);
    auto tap = [&] {
        touch(TouchPhase::Began, {200, 200});
        touch(TouchPhase::Ended, {200, 200});
    };
    // Hides the parent, not the button, so the button must take its ancestors' visibility into
    // account.
    parent->setVisible(false);
    tap();
    parent->setVisible(true);
    b->setEnabled(false);
    EXPECT_FALSE(b->isBright());
    tap();
    b->setEnabled(true);
    b->setTouchEnabled(false);
    tap();
    EXPECT_TRUE(r.events.empty());
    b->setTouchEnabled(true);
    tap();
    EXPECT_EQ(r.clicks, 1);
}

// A cleanup drops a node's listeners; a widget added back (a dialog shown again) must
// still answer.
TEST_F(WidgetTest, AWidgetAddedBackAfterACleanupStillTakesTouches) {
    Button* b = makeButton(scene_, {200, 200});
    // The scene's reference goes away with removeFromParent(), so this one carries the button over
    // until addChild() takes a new one.
    b->retain();
    b->removeFromParent();
    scene_->addChild(b);
    b->release();
    Recorder r;
    // Attached only after the button is back, so the test is about the widget hearing touches
    // again, not about old listeners surviving.
    r.attach(b);
    touch(TouchPhase::Began, {200, 200});
    touch(TouchPhase::Ended, {200, 200});
    EXPECT_EQ(r.clicks, 1);
}

TEST_F(WidgetTest, SwallowingDecidesWhetherTheWidgetBehindHears) {
    Button* back = makeButton(scene_, {200, 200});
    // Both buttons cover the same area, and the one added later is in front and hears the touch
    // first.
    Button* front = makeButton(scene_, {200, 200});
    Recorder rb, rf;
    rb.attach(back);
    rf.attach(front);
    touch(TouchPhase::Began, {200, 200});
    touch(TouchPhase::Ended, {200, 200});
    EXPECT_EQ(rf.clicks, 1);
    EXPECT_EQ(rb.clicks, 0);
    front->setSwallowTouches(false);
    touch(TouchPhase::Began, {200, 200});
    touch(TouchPhase::Ended, {200, 200});
    EXPECT_EQ(rf.clicks, 2);
    EXPECT_EQ(rb.clicks, 1);
}

TEST_F(WidgetTest, CheckBoxTogglesOnTapAndAListenerCanUndoIt) {
    CheckBox* box = CheckBox::create();
    box->setContentSize({40, 40});
    box->setPosition({100, 100});
    scene_->addChild(box);
    std::vector<CheckBox::EventType> events;
    // Starts as true so that the check for false after the first tap can only pass if the listener
    // really ran and saw the box unselected.
    bool stateSeenAtEnded = true;
    box->addTouchEventListener([&](Ref*, Type t) {
        if (t == Type::ENDED) stateSeenAtEnded = box->isSelected();
    });
    bool undo = false;
    box->addEventListener([&](Ref*, CheckBox::EventType e) {
        events.push_back(e);
        // Calling setSelected() from the listener sends no event of its own. The third tap
        // therefore adds a single SELECTED, although the box ends up unselected.
        if (undo) box->setSelected(!box->isSelected());
    });
    auto tap = [&] {
        touch(TouchPhase::Began, {100, 100});
        touch(TouchPhase::Ended, {100, 100});
    };
    tap();
    EXPECT_TRUE(box->isSelected());
    EXPECT_FALSE(stateSeenAtEnded);      // the touch listener hears ENDED before the toggle
    tap();
    EXPECT_FALSE(box->isSelected());
    undo = true;
    tap();
    EXPECT_FALSE(box->isSelected());     // toggled, then undone by the listener
    EXPECT_EQ(events, (std::vector<CheckBox::EventType>{CheckBox::EventType::SELECTED,
                                                        CheckBox::EventType::UNSELECTED,
                                                        CheckBox::EventType::SELECTED}));
    // A drag off the box is no tap.
    touch(TouchPhase::Began, {100, 100});
    touch(TouchPhase::Moved, {300, 300});
    touch(TouchPhase::Ended, {300, 300});
    EXPECT_EQ(events.size(), 3u);
}

class ScrollViewTest : public LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        view = ScrollView::create();
        view->setContentSize({200, 300});
        // With 900 of content in a 300 high view, the offset runs from -600 (top) to 0 (bottom).
        // The widths are equal, so there is no room to move sideways.
        view->setInnerContainerSize({200, 900});
        view->setPosition({100, 100});
        scene_->addChild(view);
        // Inner container y of the top row is 850; the view starts showing the top, so the
        // inner container sits at y = 300 - 900 = -600 and that row is at world y 350.
        top = makeButton(view, {100, 850}, {180, 80});
        hidden = makeButton(view, {100, 560}, {180, 80});   // world y 60, below the view
        rt.attach(top);
        rh.attach(hidden);
    }
    ScrollView* view = nullptr;
    Button* top = nullptr;
    Button* hidden = nullptr;
    Recorder rt, rh;
};

TEST_F(ScrollViewTest, TapOnAChildReachesIt) {
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -600));
    touch(TouchPhase::Began, {200, 350});
    touch(TouchPhase::Moved, {202, 353});    // a wobble under the threshold is still a tap
    touch(TouchPhase::Ended, {202, 353});
    EXPECT_EQ(rt.clicks, 1);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -600));
}

TEST_F(ScrollViewTest, DragScrollsWithinBoundsAndCancelsTheChild) {
    touch(TouchPhase::Began, {200, 350});
    touch(TouchPhase::Moved, {200, 370});
    // The finger has risen 100 in all, from 350 to 450, and the offset goes from -600 to -500. The
    // distance covered before the drag was recognised is therefore not lost.
    touch(TouchPhase::Moved, {200, 450});
    EXPECT_TRUE(view->isDragging());
    EXPECT_FALSE(top->isHighlighted());
    touch(TouchPhase::Ended, {200, 450});
    EXPECT_EQ(rt.clicks, 0);
    EXPECT_EQ(rt.events.back(), Type::CANCELED);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -500));

    // Far past the bottom end: the offset stops at 0; sideways moves do nothing.
    touch(TouchPhase::Began, {200, 300});
    // Unbounded, this would give -500 + 1000 = 500.
    touch(TouchPhase::Moved, {260, 1300});
    touch(TouchPhase::Ended, {260, 1300});
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    // Far past the top end, starting on empty space of the view itself.
    touch(TouchPhase::Began, {195, 120});
    touch(TouchPhase::Moved, {195, -2000});
    touch(TouchPhase::Ended, {195, -2000});
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -600));
}

TEST_F(ScrollViewTest, BounceOverscrollsThenSettlesBack) {
    view->setBounceEnabled(true);
    touch(TouchPhase::Began, {195, 120});
    touch(TouchPhase::Moved, {195, 110});
    touch(TouchPhase::Moved, {195, 50});
    // The offset already rests at its -600 limit, so pulling down by 70 can only overscroll. The
    // exact amount is left open.
    EXPECT_LT(view->getContentOffset().y, -600);
    touch(TouchPhase::Ended, {195, 50});
    // Converts the bounce time to frames at 60 a second. The 2 extra make up for the fraction that
    // int() cuts off.
    frames(int(ScrollView::kBounceTime * 60) + 2);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -600));
}

TEST_F(ScrollViewTest, ChildrenScrolledOutOfTheViewTakeNoTouch) {
    // The hidden button does lie under this point, but the view's lower edge is at y 100, so the
    // touch falls outside the view.
    touch(TouchPhase::Began, {200, 60});
    touch(TouchPhase::Ended, {200, 60});
    EXPECT_TRUE(rh.events.empty());
    // Scrolled into view, the same child answers.
    view->setContentOffset({0, -400});
    // Gives the button's anchor point in world space: 100 for the view, -400 for the offset and
    // 560 for the row make y 260, now inside the view.
    Vec2 p = hidden->convertToWorldSpaceAR(Vec2::ZERO);
    ASSERT_NEAR(p.y, 260, 1e-3);
    touch(TouchPhase::Began, p);
    touch(TouchPhase::Ended, p);
    EXPECT_EQ(rh.clicks, 1);
}

TEST_F(ScrollViewTest, DirectionDecidesWhichAxesFollowTheFinger) {
    struct Case {
        ScrollView::Direction direction;
        Vec2 expected;
    };
    const Case cases[] = {{ScrollView::Direction::VERTICAL, {0, -500}},
                          {ScrollView::Direction::HORIZONTAL, {-60, -600}},
                          {ScrollView::Direction::BOTH, {-60, -500}},
                          {ScrollView::Direction::NONE, {0, -600}}};
    // Widening the content to 500 gives the x axis room from -300 to 0. Otherwise a horizontal
    // drag would be stopped by the bounds and the directions could not be told apart.
    view->setInnerContainerSize({500, 900});
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.direction));
        view->setDirection(c.direction);
        // The cases share one view, so each must start again from the top.
        view->setContentOffset({0, -600});
        touch(TouchPhase::Began, {250, 350});
        touch(TouchPhase::Moved, {230, 380});
        touch(TouchPhase::Moved, {190, 450});
        touch(TouchPhase::Ended, {190, 450});
        // The finger travels -60 in x and +100 in y. An axis that follows adds its part to (0,
        // -600), and the other keeps its start value.
        EXPECT_EQ(view->getContentOffset(), c.expected);
    }
}

}  // namespace
