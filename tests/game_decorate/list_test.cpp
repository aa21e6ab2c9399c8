// The item list: layout in a column or a row, taps told from scrolls, clipping, replacing items.

#include <gtest/gtest.h>

#include "decorate_fixture.h"
#include "engine/action/actions.h"
#include "engine/base/ref_ptr.h"
#include "game/decorate/EventSprite.h"
#include "game/decorate/MyBaseAdapter.h"
#include "game/decorate/MyScollView.h"

using namespace engine;
using namespace decorate_testing;
using Nubo::EventSprite;
using Nubo::MyBaseAdapter;
using Nubo::MyScollView;

namespace {

// Feeds touches at world points to a list and checks where its items lie and which of them report
// a click. Icons are flat pictures named by their size, so equal sizes share one file name. The
// fixture puts the list in the scene, and the adapter's callback adds each chosen index to clicks,
// which the tests compare with what they expect. That record only grows, so a test that goes
// through several cases must clear it itself.
std::string icon(int w, int h) {
    return game_testing::writePicture("icon" + std::to_string(w) + "x" + std::to_string(h) + ".png",
                                      w, h, {255, 120, 180, 255});
}

class ListTest : public SceneTest {
protected:
    // The view is placed by its middle at (100, 50); with the default size it covers x from 26 to
    // 174 and y from -215 to 315.
    MyScollView* makeList(int direction, const std::vector<std::string>& paths, float w = 148,
                          float h = 530) {
        MyScollView* list = MyScollView::create(w, h);
        list->setSpace(20);
        list->setDirection(direction);
        list->setMarginBottom(120);
        list->setPosition(100, 50);
        scene->addChild(list);
        MyBaseAdapter* adapter = MyBaseAdapter::create(paths);
        adapter->itemClick = [this](EventSprite* item, unsigned index, MyScollView*) {
            clicks.push_back(index);
            clicked.push_back(item);
        };
        list->setAdapter(adapter);
        return list;
    }
    // Goes through the node's parents, so the point takes in the container's scroll and holds only
    // until the list moves again.
    static Vec2 centreOf(Node* n) {
        const Size& s = n->getContentSize();
        return n->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    std::vector<unsigned> clicks;
    std::vector<EventSprite*> clicked;
};

TEST_F(ListTest, VerticalColumnStartsAtTheTopWithTheFirstItem) {
    requireGL();
    MyScollView* list = makeList(1, {icon(100, 100), icon(120, 60), icon(90, 80)});
    ASSERT_EQ(list->items.size(), 3u);
    // Bottom-up from the last item: centres at 160, 250, 350 in a 148-wide column.
    EXPECT_EQ(list->items[2]->getPosition(), Vec2(74, 160));
    // The last item's centre is the margin of 120 plus half its height of 80. Its top is at 200,
    // so with a space of 20 the next centres are 220 + 30 and 300 + 50. The first item's top edge,
    // 400, is the content height.
    EXPECT_EQ(list->items[1]->getPosition(), Vec2(74, 250));
    EXPECT_EQ(list->items[0]->getPosition(), Vec2(74, 350));
    EXPECT_EQ(list->items[0]->getSavedPosition(), Vec2(74, 350));
    // The width reaches the furthest right edge, that of the 120-wide item: 74 + 60.
    EXPECT_EQ(list->getContainer()->getContentSize(), Size(134, 400));
    // The first item's top edge meets the top of the 530-high view.
    EXPECT_EQ(list->getContainer()->getPosition(), Vec2(0, 130));
    EXPECT_EQ(list->getAdapter()->getMyScollView(), list);
    // Placed by its middle: the view spans 100 +- 74 across.
    EXPECT_EQ(list->getBoundingBox().origin, Vec2(100 - 74, 50 - 265));
}

TEST_F(ListTest, HorizontalRowLeavesTwiceTheSpaceBetweenItems) {
    requireGL();
    MyScollView* list = MyScollView::create(550, 110);
    list->setDirection(0);
    list->setSpace(20);
    list->setMarginLeft(10);
    list->setMarginRight(5);
    scene->addChild(list);
    list->setAdapter(MyBaseAdapter::create({icon(50, 40), icon(70, 40)}));
    ASSERT_EQ(list->items.size(), 2u);
    // The left margin and half the width give 10 + 25 = 35. That item ends at 60; twice the space
    // of 20 puts the next left edge at 100 and its centre at 135.
    EXPECT_EQ(list->items[0]->getPosition(), Vec2(35, 55));
    EXPECT_EQ(list->items[1]->getPosition(), Vec2(135, 55));
    float gap = (135 - 35) - 25 - 35;
    EXPECT_FLOAT_EQ(gap, 40);
    // The content ends space + marginRight after the last item's right edge.
    EXPECT_FLOAT_EQ(list->getContainer()->getContentSize().width, 135 + 35 + 20 + 5);
    EXPECT_FLOAT_EQ(list->getContainer()->getContentSize().height, 55 + 20);
    EXPECT_EQ(list->getContainer()->getPosition(), Vec2::ZERO);
}

TEST_F(ListTest, ASlideOfMoreThanTenPointsScrollsInsteadOfChoosing) {
    requireGL();
    struct Case { float slide; bool chooses; };
    // The middle cases sit on either side of the limit: exactly 10 points is still a tap, 11 is a
    // scroll.
    for (Case c : {Case{0, true}, Case{10, true}, Case{11, false}, Case{40, false}}) {
        SCOPED_TRACE(c.slide);
        clicks.clear();
        // Six items make the content 120 + 6 * 100 + 5 * 20 = 820 high, more than the view's 530,
        // so there is room to scroll.
        std::vector<std::string> paths(6, icon(100, 100));
        MyScollView* list = makeList(1, paths);
        float startY = list->getContainer()->getPositionY();
        Vec2 p = centreOf(list->items[0].get());
        touch(TouchPhase::Began, p);
        EXPECT_EQ(list->pressedItem, list->items[0].get());
        touch(TouchPhase::Moved, p + Vec2(0, c.slide));
        touch(TouchPhase::Ended, p + Vec2(0, c.slide));
        EXPECT_EQ(list->pressedItem, nullptr);
        EXPECT_EQ(clicks.size(), c.chooses ? 1u : 0u);
        if (c.chooses) EXPECT_EQ(clicks[0], 0u);
        if (c.slide > 10) EXPECT_GT(list->getContainer()->getPositionY(), startY);   // it scrolled
        // The next pass puts its list in the same spot, so this one must go or both would lie
        // under the touch.
        list->removeFromParent();
    }
}

// A touch the system cancels (a call, the app going away) chooses no icon; a released one does.
TEST_F(ListTest, ACancelledTouchChoosesNoItem) {
    requireGL();
    MyScollView* list = makeList(1, {icon(100, 100), icon(100, 100)});
    Vec2 p = centreOf(list->items[1].get());
    touch(TouchPhase::Began, p);
    touch(TouchPhase::Cancelled, p);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(list->pressedItem, nullptr);
    // The same press, now released, chooses the item, which shows that the cancel and not the
    // position kept the first one quiet.
    touch(TouchPhase::Began, p);
    touch(TouchPhase::Ended, p);
    EXPECT_EQ(clicks, std::vector<unsigned>{1});
}

TEST_F(ListTest, HorizontalListCountsOnlyMovementAlongIt) {
    requireGL();
    MyScollView* list = makeList(0, {icon(60, 60), icon(60, 60)}, 550, 110);
    list->setMarginBottom(0);   // keep the row inside the 110-high view
    // The first items were laid out with makeList's margin of 120, so a new set is built under the
    // new one. This adapter has no callback yet and gets its own below.
    list->changeAdapter(MyBaseAdapter::create({icon(60, 60), icon(60, 60)}));
    list->getAdapter()->itemClick = [this](EventSprite*, unsigned i, MyScollView*) { clicks.push_back(i); };
    Vec2 p = centreOf(list->items[1].get());
    touch(TouchPhase::Began, p);
    touch(TouchPhase::Moved, p + Vec2(0, 30));   // across the row: still a tap
    touch(TouchPhase::Ended, p + Vec2(0, 30));
    touch(TouchPhase::Began, p);
    touch(TouchPhase::Moved, p + Vec2(-11, 0));
    touch(TouchPhase::Ended, p + Vec2(-11, 0));
    // One click for two gestures: 30 points across the row did not spoil the tap, 11 along it did.
    EXPECT_EQ(clicks, std::vector<unsigned>{1});
}

TEST_F(ListTest, ItemsScrolledOutOfTheViewCannotBeTapped) {
    requireGL();
    std::vector<std::string> paths(6, icon(100, 100));
    MyScollView* list = makeList(1, paths);
    EventSprite* hidden = list->items[5].get();   // below the bottom edge of the view
    // The item's centre is at 120 + 50 = 170 in a container that starts at 530 - 820 = -290, so it
    // lies at -120 in the view.
    ASSERT_LT(list->convertToNodeSpace(centreOf(hidden)).y, 0);
    tapAt(centreOf(hidden));
    tapAt(centreOf(list->items[0].get()));
    EXPECT_EQ(clicks, std::vector<unsigned>{0});
    list->setVisible(false);
    tapAt(centreOf(list->items[0].get()));
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(ListTest, EmptyCategoryShowsNothingToTap) {
    requireGL();
    MyScollView* list = makeList(1, {});
    EXPECT_TRUE(list->items.empty());
    EXPECT_EQ(list->getContainer()->getChildrenCount(), 0u);
    tapAt(list->convertToWorldSpace({74, 400}));
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ListTest, AMissingPictureKeepsTheOtherItemsOnTheirIndices) {
    requireGL();
    MyScollView* list = makeList(1, {icon(80, 80), "no/such/icon.png", icon(80, 80)});
    ASSERT_EQ(list->items.size(), 3u);
    // The failed picture still takes a slot, though without a size, so a tap on it hits nothing
    // and the third icon keeps index 2.
    EXPECT_EQ(list->items[1]->getContentSize(), Size::ZERO);
    tapAt(centreOf(list->items[1].get()));
    tapAt(centreOf(list->items[2].get()));
    EXPECT_EQ(clicks, std::vector<unsigned>{2});
    EXPECT_EQ(list->getAdapter()->getItem(3), nullptr);
}

TEST_F(ListTest, ChangingTheAdapterReplacesTheItemsAndStopsTheContainer) {
    requireGL();
    MyScollView* list = makeList(1, {icon(80, 80), icon(80, 80), icon(80, 80)});
    // Holds the item after the list drops it, so that its parent can still be asked for below; the
    // old adapter is held for the same reason.
    RefPtr<EventSprite> old = list->items[0];
    // At five seconds it is still running when the adapter changes; left alone it would carry the
    // container away from its new place.
    list->getContainer()->runAction(MoveBy::create(5, {0, -300}));
    RefPtr<MyBaseAdapter> first(list->getAdapter());
    list->changeAdapter(MyBaseAdapter::create({icon(80, 80)}));
    EXPECT_EQ(list->items.size(), 1u);
    EXPECT_EQ(list->getContainer()->getChildrenCount(), 1u);
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(list->getContainer()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(first->getMyScollView(), nullptr);
    // A single 80-high item: content 120 + 80, shown from the top of the view.
    EXPECT_EQ(list->getContainer()->getPosition(), Vec2(0, 530 - 200));
    tapAt(centreOf(old.get()));
    EXPECT_TRUE(clicks.empty());   // the old item is gone from the list
}

}  // namespace
