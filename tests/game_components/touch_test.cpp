// Dragging, target areas, looks, projections, the editing frame and the listener rules.

#include <cmath>

#include "component_fixture.h"
#include "engine/action/actions.h"
#include "engine/render/sprite.h"
#include "game/components/MoveHideShade.h"
#include "game/components/QorvPolygon.h"
#include "game/components/TouchMoveRote.h"
#include "game/components/TouchNodeComponent.h"
#include "game/components/TouchScaleRoteComponent.h"

using namespace engine;

// A 100 x 100 item at (100, 100); two 100 x 100 targets at (400, 100) and (600, 100).
class DragTest : public ComponentTest {
protected:
    // The base SetUp comes first because box() places nodes in the inherited scene. Order 3
    // instead of 0 lets a test tell a restored order from a plain default.
    void SetUp() override {
        ComponentTest::SetUp();
        box(scene, {0, 0}, {50, 50}, "sibling");
        item = box(scene, {100, 100}, {100, 100}, "item");
        item->setLocalZOrder(3);
    }
    // Registers the recorder before anything a test adds to the returned mover, so the recorder
    // hears each event ahead of those listeners.
    TouchMoveComponent* attachMover(int moveType) {
        auto* m = TouchMoveComponent::create();
        m->setMoveType(moveType);
        m->setTargets({QorvRect::create(Rect(400, 100, 100, 100)),
                       QorvRect::create(Rect(600, 100, 100, 100))});
        listen(m, {ComponentTouchBegan, ComponentTouchMove, ComponentTouchMoveALL,
                   ComponentTouchEnd, ComponentTouchCancle});
        item->addComponent(m);
        return m;
    }
    Node* item = nullptr;
};

// Type 0 is judged on release. A drop outside the targets sends no end event, and the cancel event
// waits until the item has travelled back.
TEST_F(DragTest, MoveTypeZeroDroppedOutsideSpringsBackElasticallyThenCancels) {
    attachMover(0);
    drag({150, 150}, {300, 400});   // check point ends at (350, 450): in no target
    // The item shifts by the finger's path: (100, 100) + (150, 250) = (250, 350). No frame has run
    // yet, so it still lies there with the raised order.
    EXPECT_EQ(item->getPosition(), Vec2(250, 350));
    EXPECT_EQ(item->getLocalZOrder(), 500);
    EXPECT_EQ(count(ComponentTouchEnd), 0u);
    EXPECT_EQ(count(ComponentTouchCancle), 0u);

    // Half-way the elastic ease has already overshot the start (a linear return would not).
    step(1 + 6);
    EXPECT_LT(item->getPositionX(), 100.0f);
    EXPECT_EQ(count(ComponentTouchCancle), 0u);

    step(8);
    EXPECT_EQ(item->getPosition(), Vec2(100, 100));
    EXPECT_EQ(item->getLocalZOrder(), 3);
    EXPECT_EQ(count(ComponentTouchCancle), 1u);
}

TEST_F(DragTest, MoveTypeZeroDroppedInTargetStaysAndReportsItsIndex) {
    attachMover(0);
    drag({150, 150}, {650, 150});   // check point (650, 150): the second target
    EXPECT_EQ(count(ComponentTouchBegan), 1u);
    EXPECT_EQ(count(ComponentTouchMove), 5u);
    ASSERT_NE(last(ComponentTouchEnd), nullptr);
    // The data is the index into the vector given to setTargets: the rect at x = 400 is 0, the one
    // at x = 600 is 1.
    EXPECT_EQ(last(ComponentTouchEnd)->data.get<int>(), 1);
    step(30);
    EXPECT_EQ(item->getPosition(), Vec2(600, 100));
    EXPECT_EQ(item->getLocalZOrder(), 500);   // stays on top where it was put
    EXPECT_EQ(count(ComponentTouchCancle), 0u);

    // The start is the place of the first pick-up, kept for later returns.
    drag({650, 150}, {300, 500});
    step(20);
    // The second drag left the item at (250, 450), outside both targets. It returns to (100, 100)
    // and not to (600, 100), where that drag began.
    EXPECT_EQ(item->getPosition(), Vec2(100, 100));
}

// Type 1 judges each movement instead of the release. A step out of the target is refused, and the
// item waits at its last accepted place until the finger is back inside.
TEST_F(DragTest, MoveTypeOneNeverLeavesTheTargetsButReportsEveryMovement) {
    TouchMoveComponent* m = attachMover(1);
    m->setTarget(QorvRect::create(Rect(100, 100, 300, 300)));
    down({150, 150});
    const Vec2 path[] = {{200, 200}, {340, 340}, {600, 600}, {20, 250}, {250, 250}};
    bool expectMoved[] = {true, true, false, false, true};
    for (int i = 0; i < 5; ++i) {
        Vec2 before = item->getPosition();
        size_t moves = count(ComponentTouchMove);
        move(path[i]);
        // The owner's anchor (its lower-left corner) goes under the finger.
        if (expectMoved[i]) EXPECT_EQ(item->getPosition(), path[i]) << i;
        else EXPECT_EQ(item->getPosition(), before) << i;
        // The bool adds 1 or 0: a refused movement sends no ComponentTouchMove, while
        // ComponentTouchMoveALL still counts it.
        EXPECT_EQ(count(ComponentTouchMove), moves + expectMoved[i]) << i;
        EXPECT_TRUE(m->checkInlimit()) << i;
    }
    EXPECT_EQ(count(ComponentTouchMoveALL), 5u);
    ASSERT_NE(last(ComponentTouchMoveALL), nullptr);
    // This is the finger's last step, (250, 250) - (20, 250). The item itself went from (340, 340)
    // to (250, 250), so the value must not be read as the item's shift.
    EXPECT_EQ(last(ComponentTouchMoveALL)->data.get<Vec2>(), Vec2(230, 0));
    up({250, 250});
    EXPECT_EQ(count(ComponentTouchEnd), 1u);
    EXPECT_TRUE(last(ComponentTouchEnd)->data.empty());
}

TEST_F(DragTest, ZeroShapeAcceptsEveryPoint) {
    TouchMoveComponent* m = attachMover(0);
    // The index is that of the first shape holding the point. (0.5, 0.5) gives 0 although ZERO
    // takes it too, and the other points fall through to 1. Placed in front, ZERO would hide the
    // shapes after it.
    m->setTargets({QorvRect::create(Rect(0, 0, 1, 1)), QorvPolygon::ZERO});
    for (Vec2 p : {Vec2(-1e6f, 3), Vec2(0.5f, 0.5f), Vec2(5000, -5000)})
        EXPECT_EQ(m->getTargetIndex(p), p == Vec2(0.5f, 0.5f) ? 0 : 1);
    drag({150, 150}, {900, 600});
    ASSERT_NE(last(ComponentTouchEnd), nullptr);
    EXPECT_EQ(last(ComponentTouchEnd)->data.get<int>(), 1);
}

TEST(Shapes, ContainsPointOnEdgesAndOutside) {
    struct Case { QorvPolygon* shape; Vec2 p; bool in; };
    QorvRect* rect = QorvRect::create(Rect(10, 10, 20, 10));
    QorvCircle* circle = QorvCircle::create({0, 0}, 5);
    QorvEllipse* ellipse = QorvEllipse::create({100, 0}, 10, 5);
    // Borders count as inside. (3, 4) is exactly 5 from the circle's centre, (3.6, 3.6) about
    // 5.09. For the ellipse with half-axes 10 and 5, (108, 4) gives 0.64 + 0.64 = 1.28, which is
    // over 1 and so outside.
    const Case cases[] = {
        {rect, {10, 10}, true},  {rect, {30, 20}, true},   {rect, {30.01f, 20}, false},
        {circle, {3, 4}, true},  {circle, {3.6f, 3.6f}, false},
        {ellipse, {110, 0}, true}, {ellipse, {100, 5}, true}, {ellipse, {108, 4}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.shape->containsPoint(c.p), c.in) << c.p.x << "," << c.p.y;
    EXPECT_EQ(rect->getMidPos(), Vec2(20, 15));
    // Distances run to the outline, not to the centre. The rect's nearest point is the corner (30,
    // 20), 3 and 4 away; the circle gives 8 - 5 and the ellipse 20 - 10.
    EXPECT_FLOAT_EQ(rect->distanceToPoint({33, 24}), 5);
    EXPECT_FLOAT_EQ(circle->distanceToPoint({0, 8}), 3);
    EXPECT_FLOAT_EQ(ellipse->distanceToPoint({120, 0}), 10);
}

TEST_F(DragTest, MoveHideShadeShowsTheMovingLookWhileCarried) {
    Node* moving = box(item, {0, 0}, {100, 100}, "moving");
    moving->setOpacity(0);
    auto* m = MoveHideShade::create();
    m->setMoveType(0);
    m->setTarget(QorvRect::create(Rect(400, 100, 100, 100)));
    item->addComponent(m);

    down({150, 150});
    move({250, 250});
    EXPECT_EQ(item->getOpacity(), 0);
    // The moving look is a child of the owner, whose opacity is now 0. With cascading on, that 0
    // would be multiplied into the child and hide it too, hence the check of its displayed
    // opacity.
    EXPECT_FALSE(item->isCascadeOpacityEnabled());
    EXPECT_EQ(moving->getDisplayedOpacity(), 255);
    up({250, 250});
    step(20);   // back at the start
    EXPECT_EQ(moving->getOpacity(), 0);
    EXPECT_EQ(item->getOpacity(), 255);
}

// With a child named "noshade" the owner stays at opacity 0 after the drop and fades in only once
// it is back at its start.
TEST_F(DragTest, MoveHideShadeFadesANoshadeOwnerBack) {
    box(item, {0, 0}, {100, 100}, "noshade");
    auto* m = MoveHideShade::create();
    m->setMoveType(0);
    item->addComponent(m);
    drag({150, 150}, {300, 300});
    EXPECT_EQ(item->getOpacity(), 0);
    step(15);   // arrived: the fade of 0.15 s starts
    EXPECT_LT(item->getOpacity(), 255);
    step(12);
    EXPECT_EQ(item->getOpacity(), 255);
}

TEST_F(DragTest, FrontMostOwnerTakesTheTouch) {
    // Two overlapping items; the one drawn later hears first and swallows the touch.
    Node* back = box(scene, {120, 120}, {100, 100}, "back");
    // Order 1 keeps this node behind the item at 3, although it joined the scene later. Both cover
    // (150, 150), so the order decides who gets the touch.
    back->setLocalZOrder(1);
    auto* backMover = TouchMoveComponent::create();
    back->addComponent(backMover);
    TouchMoveComponent* front = attachMover(2);
    drag({150, 150}, {160, 160}, 1);
    EXPECT_EQ(item->getPosition(), Vec2(110, 110));
    EXPECT_EQ(back->getPosition(), Vec2(120, 120));
    EXPECT_EQ(count(ComponentTouchBegan), 1u);
    // Raised to the front: still the same one after the other was raised by a tap.
    item->setLocalZOrder(0);
    // The item's order 0 is now below the back node's 1, so the same touch reaches the other node:
    // (120, 120) + (20, 20) = (140, 140).
    drag({150, 150}, {170, 170}, 1);
    EXPECT_EQ(back->getPosition(), Vec2(140, 140));
    (void)front;
}

TEST_F(DragTest, ListenerDisablingItselfHearsOnceAndOthersStillHear) {
    TouchMoveComponent* m = attachMover(2);
    int once = 0, always = 0;
    m->addListners(ComponentTouchMove, [&](QorvComponent*, OperateListner* l) {
        ++once;
        // Switches off this one listener in the middle of a dispatch. It misses the three
        // remaining movements, while the listener after it still gets all four.
        l->setEnable(false);
    });
    m->addListners(ComponentTouchMove, [&](QorvComponent*, OperateListner*) { ++always; });
    drag({150, 150}, {250, 250}, 4);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(always, 4);
    // Registration order: the recorder (added first) heard each movement before them.
    EXPECT_EQ(count(ComponentTouchMove), 4u);
}

TEST_F(DragTest, DisabledComponentTakesNoTouchAndSendsNothing) {
    TouchMoveComponent* m = attachMover(2);
    m->setEnabled(false);
    drag({150, 150}, {250, 250});
    EXPECT_EQ(item->getPosition(), Vec2(100, 100));
    EXPECT_TRUE(heard.empty());
    // Enabling the attached component is enough for the next drag; it need not be added again.
    m->setEnabled(true);
    drag({150, 150}, {250, 250});
    EXPECT_EQ(item->getPosition(), Vec2(200, 200));
}

TEST_F(DragTest, DetachedAndReattachedComponentNeedsItsListenersAnew) {
    Node* moving = box(item, {0, 0}, {100, 100}, "moving");
    auto* m = MoveHideShade::create();
    listen(m, {ComponentTouchMove});
    item->addComponent(m);
    drag({150, 150}, {160, 160}, 1);
    EXPECT_EQ(count(ComponentTouchMove), 1u);

    // Keeps the component alive through the removal, because it is attached again below.
    RefPtr<MoveHideShade> keep(m);
    item->removeComponent(m);
    drag({160, 160}, {170, 170}, 1);
    EXPECT_EQ(item->getPosition(), Vec2(110, 110));   // detached: no drag at all

    // Puts both looks back by hand, so the opacity 0 found below can only come from the drag after
    // reattaching.
    item->setOpacity(255);
    moving->setOpacity(0);
    item->addComponent(m);
    drag({160, 160}, {170, 170}, 1);
    EXPECT_EQ(item->getPosition(), Vec2(120, 120));
    EXPECT_EQ(count(ComponentTouchMove), 1u);          // the old listener is gone
    EXPECT_EQ(item->getOpacity(), 0);                  // its own look still works
    listen(m, {ComponentTouchMove});
    drag({170, 170}, {180, 180}, 1);
    EXPECT_EQ(count(ComponentTouchMove), 2u);
}

TEST_F(DragTest, RemovingListenersDuringADispatch) {
    TouchMoveComponent* m = attachMover(2);
    int second = 0;
    // Captured by reference: the first listener is registered before the victim exists and reads
    // the pointer when the drag runs, after it has been filled in.
    OperateListner* victim = nullptr;
    // Changes the listeners of the event being sent. The removed one is still waiting for its turn
    // and must not be called even in this dispatch.
    m->addListners(ComponentTouchMove, [&](QorvComponent* c, OperateListner*) {
        c->removeListner(victim, true);
        c->addListners(ComponentTouchMove, [](QorvComponent*, OperateListner*) {});
    });
    victim = m->addListners(ComponentTouchMove, [&](QorvComponent*, OperateListner*) { ++second; });
    drag({150, 150}, {160, 160}, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(ComponentTest, TouchMoveRoteCurvedPathTurnsStraightPathMoves) {
    // Turning about its centre (350, 350); half-diagonal 70.7.
    Node* piece = box(scene, {350, 350}, {100, 100});
    piece->setAnchorPoint({0.5f, 0.5f});
    auto* r = TouchMoveRote::create();
    piece->addComponent(r);
    listen(r, {ComponentTouchMove, ComponentTouchBegan});
    // Near the edge, circling counter-clockwise around the centre: a rotation.
    down({410, 350});
    // The finger visits twenty points 0.1 rad apart on a circle of radius 60, inside the
    // half-diagonal. The steady bend is what marks a rotation.
    int moves = 0;
    for (int i = 1; i <= 20; ++i, ++moves) {
        float a = i * 0.1f;
        move({350 + 60 * std::cos(a), 350 + 60 * std::sin(a)});
    }
    up({350 + 60 * std::cos(2.0f), 350 + 60 * std::sin(2.0f)});
    EXPECT_EQ(r->getMode(), TouchMoveRote::kRotate);
    EXPECT_EQ(count(ComponentTouchMove), size_t(moves));
    EXPECT_EQ(count(ComponentTouchBegan), 0u);
    // Ten samples decide; the last ten movements (0.1 rad each) turn it clockwise-negative.
    EXPECT_NEAR(piece->getRotation(), -1.0f * 57.29578f, 0.5f);
    EXPECT_EQ(piece->getPosition(), Vec2(350, 350));

    // At the centre: moves with the finger.
    drag({350, 350}, {380, 360}, 3);
    // Three movements are enough here, fewer than the ten samples a turn needs. The begin event
    // comes for this move and did not come for the turn.
    EXPECT_EQ(count(ComponentTouchBegan), 1u);
    EXPECT_TRUE(piece->getPosition().fuzzyEquals({380, 360}, 0.01f));
}

TEST_F(ComponentTest, TouchNodeReportsInsideAndTouchLineProjects) {
    Node* candy = box(scene, {100, 100}, {50, 50});
    auto* n = TouchNodeComponent::create();
    candy->addComponent(n);
    listen(n, {ComponentTouchBegan, ComponentTouchMove, ComponentTouchEnd, ComponentTouchCancle});
    down({10, 10});
    up({10, 10});
    EXPECT_TRUE(heard.empty());
    down({110, 110});
    move({120, 120});
    // This lies outside the node's 100 to 150 span and goes unreported, but the touch is not lost:
    // the release back at (140, 140) still counts as an end.
    move({300, 300});
    up({140, 140});
    EXPECT_EQ(count(ComponentTouchBegan), 1u);
    EXPECT_EQ(count(ComponentTouchMove), 1u);
    EXPECT_EQ(last(ComponentTouchEnd)->data.get<Vec2>(), Vec2(140, 140));
    drag({110, 110}, {400, 400}, 1);
    EXPECT_EQ(count(ComponentTouchCancle), 1u);

    struct Case { Vec2 d, m, expected; };
    // The movement's signed length along the direction is split over the axes without the
    // direction's own sign. Moving 5 right against {-1, 0} gives -5, and the 100 upwards is
    // dropped. {0, 2} gives 6, not 12, since the direction's length plays no part.
    const Case cases[] = {
        {{-1, 0}, {-7, 3}, {7, 0}},     // a drag to the left by 7 gives +7
        {{-1, 0}, {5, 100}, {-5, 0}},
        {{0, 2}, {4, 6}, {0, 6}},
        {{1, 1}, {2, 0}, {1, 1}},
        {{0, 0}, {3, 3}, {0, 0}},       // no direction: nothing measured
    };
    auto* line = TouchLineComonent::create();
    for (const Case& c : cases) {
        line->setDirection(c.d);
        EXPECT_TRUE(line->project(c.m).fuzzyEquals(c.expected, 1e-5f)) << c.d.x << "," << c.d.y;
    }
    Node* handle = box(scene, {500, 100}, {40, 40});
    line->setDirection({-1, 0});
    handle->addComponent(line);
    // Drops the candy node's events, so that last() finds one from the handle.
    heard.clear();
    listen(line, {ComponentTouchMove});
    down({510, 110});
    move({490, 130});   // leaves the handle: still measured
    EXPECT_EQ(last(ComponentTouchMove)->data.get<Vec2>(), Vec2(20, 0));
    up({490, 130});
}

TEST_F(ComponentTest, ScaleRoteZoomHandleIsClampedAndCloseRemoves) {
    // Scaled and turned about its centre (450, 350).
    Node* item = box(scene, {450, 350}, {100, 100});
    item->setAnchorPoint({0.5f, 0.5f});
    auto* s = TouchScaleRoteComponent::create();
    s->setUiBgPath("");
    item->addComponent(s);
    ASSERT_NE(s->getFrameSprite(), nullptr);
    // Without the button pictures the buttons are empty; give them a size to touch.
    s->getZoomSprite()->setContentSize({20, 20});
    s->getCloseSprite()->setContentSize({20, 20});
    s->getFrameSprite()->setVisible(false);

    down({450, 350});   // shows the frame, does not take the touch
    EXPECT_TRUE(s->getFrameSprite()->isVisible());
    up({450, 350});
    // The zoom button sits centred at the frame's bottom-right corner (500, 300).
    down({500, 300});
    EXPECT_EQ(s->getHandle(), TouchScaleRoteComponent::kZoom);
    // The scale is the finger's distance from the centre over the half-diagonal. Here 636 / 70.7
    // is about 9, cut to the limit 1.5; the next point is about 2.2 away, giving 0.03, raised to
    // 0.5.
    move({900, -100});
    EXPECT_FLOAT_EQ(item->getScale(), 1.5f);
    move({452, 349});
    EXPECT_FLOAT_EQ(item->getScale(), 0.5f);
    move({450 + 70.71068f, 350});   // one half-diagonal straight right of the centre
    EXPECT_NEAR(item->getScale(), 1.0f, 1e-3f);
    up({520, 350});
    EXPECT_EQ(s->getZoomSprite()->getColor(), Color3B::WHITE);
    step(61);
    EXPECT_FALSE(s->getFrameSprite()->isVisible());   // hidden 1 s after release

    int removed = 0;
    s->addListners(removeNode, [&](QorvComponent*, OperateListner*) { ++removed; });
    // Closing takes the item out of the scene; this reference keeps it valid for the parent check
    // at the end.
    RefPtr<Node> keep(item);
    s->showUI();
    // The middle of the 20 x 20 button, converted by the button itself because the zoom drag has
    // changed the item's scale.
    Vec2 closeAt = s->getCloseSprite()->convertToWorldSpace({10, 10});
    down(closeAt);
    up(closeAt);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(item->getParent(), nullptr);
}

TEST_F(DragTest, FixedTouchPriorityHearsBeforeTheDrawingOrder) {
    Node* back = box(scene, {120, 120}, {100, 100}, "back");
    back->setLocalZOrder(1);
    auto* backMover = TouchMoveComponent::create();
    back->addComponent(backMover);
    attachMover(2);   // the item is drawn in front
    // Set after the mover is attached, so the change must reach a listener already in place.
    // Priority -1 is then asked before the drawing order, where the item would win with 3 against
    // 1.
    backMover->setTouchPorit(-1);
    drag({150, 150}, {160, 160}, 1);
    EXPECT_EQ(back->getPosition(), Vec2(130, 130));
    EXPECT_EQ(item->getPosition(), Vec2(100, 100));
    // The listener it replaced is gone: one touch, one drag.
    drag({150, 150}, {160, 160}, 1);
    EXPECT_EQ(back->getPosition(), Vec2(140, 140));
}
