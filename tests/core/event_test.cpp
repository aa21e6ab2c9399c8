/*
 * Drives the event dispatcher with synthetic touches, keys and named events and checks who hears
 * them and in which order. Listeners append to a shared log, so an expected log proves both the
 * calls made and the calls left out. The fixture puts one scene on stage first; tests then place
 * boxes in it, attach listeners and dispatch. A touch is followed by its id: what Began claims
 * decides who hears the later phases, so tests clear the log and mind the ids between steps.
 */
#include <gtest/gtest.h>

#include "engine/director/transition.h"
#include "engine/event/event_dispatcher.h"
#include "engine/scene/layer.h"
#include "tests/core/core_fixture.h"

namespace engine::test {
namespace {

// A scene with listeners whose calls go into one log; each listener claims touches inside
// its node (or always, for fixed ones) unless told otherwise.
class EventTest : public CoreTest {
protected:
    // The scene is given a frame before the test body starts, so boxes added later join a tree
    // that is already on stage.
    void SetUp() override {
        scene = Scene::create();
        director->runWithScene(scene);
        frames(1);
    }

    // The parent keeps the node alive; the returned pointer owns nothing. The rect is in the
    // parent's coordinates, so a nested box moves with its parent.
    Node* box(Node* parent, const std::string& name, int z, Rect rect) {
        Node* n = Node::create();
        n->setName(name);
        n->setContentSize(rect.size);
        n->setPosition(rect.origin);
        parent->addChild(n, z);
        return n;
    }

    // A null node selects fixed priority; with a node, fixedPriority is ignored and the draw order
    // decides. Tests may replace a handler on the returned listener, even after it is registered.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool swallow,
                                       int fixedPriority = 0) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The call is logged before the hit test, so a listener that declines still leaves a
        // "began" entry. For a box at (50, 50), a touch at (10, 10) becomes (-40, -40) in node
        // space and is declined.
        l->onTouchBegan = [this, node, name](Touch* t, Event*) {
            log.push_back(name + ".began");
            if (!node) return true;
            Vec2 p = node->convertToNodeSpace(t->getLocation());
            Size s = node->getContentSize();
            return Rect(0, 0, s.width, s.height).containsPoint(p);
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ".moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ".ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ".cancelled"); };
        if (node)
            dispatcher->addEventListenerWithSceneGraphPriority(l, node);
        else
            dispatcher->addEventListenerWithFixedPriority(l, fixedPriority);
        return l;
    }

    // The three phases share touch id 0. Ended closes the touch, which lets the next tap reuse the
    // id without cancelling anything.
    void tap(Vec2 p) {
        dispatcher->dispatchTouch(TouchPhase::Began, 0, p);
        dispatcher->dispatchTouch(TouchPhase::Moved, 0, p + Vec2{1, 1});
        dispatcher->dispatchTouch(TouchPhase::Ended, 0, p + Vec2{1, 1});
    }

    // Members are initialised in declaration order, so director has to stay above dispatcher,
    // which is fetched through it.
    Director* director = Director::getInstance();
    EventDispatcher* dispatcher = director->getEventDispatcher();
    Scene* scene = nullptr;
};

TEST_F(EventTest, FrontMostNodeHearsFirstBetweenTheFixedPriorities) {
    // back (z 0) holds a child drawn behind it (z -1) and one in front (z 1);
    // front (z 1) is a later sibling drawn over all of back's subtree.
    Node* back = box(scene, "back", 0, {0, 0, 100, 100});
    Node* behind = box(back, "behind", -1, {0, 0, 50, 50});
    Node* over = box(back, "over", 1, {0, 0, 50, 50});
    Node* front = box(scene, "front", 1, {0, 0, 100, 100});
    Node* twin = box(scene, "twin", 1, {0, 0, 100, 100});  // same z, later arrival: in front
    // The order of registration differs from the expected order on purpose: only the tree can
    // explain the result. Nobody swallows, so each listener gets its turn.
    for (Node* n : {back, behind, over, front, twin}) listen(n, n->getName(), false);
    listen(nullptr, "late", false, 5);
    listen(nullptr, "early", false, -5);
    listen(nullptr, "earlier", false, -10);
    // Negative priorities go before the nodes, lowest first (-10, then -5), and the positive 5
    // goes after them.
    dispatcher->dispatchTouch(TouchPhase::Began, 0, {10, 10});
    EXPECT_EQ(log, (Log{"earlier.began", "early.began", "twin.began", "front.began", "over.began",
                        "back.began", "behind.began", "late.began"}));

    // Raising a node changes the order at once, drawn or not.
    log.clear();
    back->setLocalZOrder(2);
    // Touch 0 is still open, so a new id is used; a second Began on 0 would cancel it and add
    // entries to the log.
    dispatcher->dispatchTouch(TouchPhase::Began, 1, {10, 10});
    // Indexes 0 and 1 are still the two negative priorities, so the nodes start at 2. With back at
    // z 2, its whole subtree now precedes front and twin.
    EXPECT_EQ(log[2], "over.began");
    EXPECT_EQ(log[3], "back.began");
    EXPECT_EQ(log[4], "behind.began");
}

TEST_F(EventTest, SwallowedTouchBelongsToItsClaimer) {
    Node* low = box(scene, "low", 0, {0, 0, 100, 100});
    // Covers 50 to 150 on both axes, so it overlaps low only from 50 to 100.
    Node* high = box(scene, "high", 1, {50, 50, 100, 100});
    listen(low, "low", true);
    listen(high, "high", true);

    tap({60, 60});  // both overlap: the front one claims and swallows
    EXPECT_EQ(log, (Log{"high.began", "high.moved", "high.ended"}));

    log.clear();
    tap({10, 10});  // only the back one is hit: the front one declines, the touch moves on
    // The "high.began" entry is the declined offer. Without a claim, high gets neither the move
    // nor the end.
    EXPECT_EQ(log, (Log{"high.began", "low.began", "low.moved", "low.ended"}));
}

TEST_F(EventTest, ClaimsWithoutSwallowingShareTheTouch) {
    Node* low = box(scene, "low", 0, {0, 0, 100, 100});
    Node* high = box(scene, "high", 1, {0, 0, 100, 100});
    listen(low, "low", false);
    listen(high, "high", false);
    // Replaces the handler after registration. Priority 1 places this listener after both nodes.
    listen(nullptr, "never", false, 1)->onTouchBegan = [this](Touch*, Event*) {
        log.push_back("never.began");
        return false;  // declined: hears no move or end
    };
    tap({10, 10});
    // The entries are grouped by phase: one dispatch runs through its listeners before the next
    // phase is sent.
    EXPECT_EQ(log, (Log{"high.began", "low.began", "never.began", "high.moved", "low.moved",
                        "high.ended", "low.ended"}));
}

TEST_F(EventTest, TouchesCarryStartPreviousAndCurrentLocations) {
    auto* l = listen(nullptr, "fixed", false, 1);
    Vec2 start, previous, location;
    // Only the end handler is replaced. The default began handler must stay, since it claims the
    // touch and without a claim no end would arrive.
    l->onTouchEnded = [&](Touch* t, Event*) {
        start = t->getStartLocation();
        previous = t->getPreviousLocation();
        location = t->getLocation();
    };
    dispatcher->dispatchTouch(TouchPhase::Began, 3, {1, 2});
    dispatcher->dispatchTouch(TouchPhase::Moved, 3, {5, 6});
    dispatcher->dispatchTouch(TouchPhase::Ended, 3, {9, 9});
    EXPECT_EQ(start, (Vec2{1, 2}));
    // Previous is the point of the phase before, here the move to (5, 6), while start keeps the
    // (1, 2) of Began.
    EXPECT_EQ(previous, (Vec2{5, 6}));
    EXPECT_EQ(location, (Vec2{9, 9}));
}

TEST_F(EventTest, OddTouchSequencesAreSkippedOrCancelled) {
    listen(nullptr, "fixed", false, 1);
    dispatcher->dispatchTouch(TouchPhase::Moved, 0, {1, 1});  // never began
    dispatcher->dispatchTouch(TouchPhase::Ended, 0, {1, 1});
    EXPECT_TRUE(log.empty());
    dispatcher->dispatchTouch(TouchPhase::Began, 0, {1, 1});
    // Reusing an id that is still down means its end was missed, so the old claimer hears a cancel
    // before the new touch begins.
    dispatcher->dispatchTouch(TouchPhase::Began, 0, {2, 2});  // the first one is cancelled
    dispatcher->dispatchTouch(TouchPhase::Ended, 0, {2, 2});
    dispatcher->dispatchTouch(TouchPhase::Ended, 0, {2, 2});  // ended twice
    EXPECT_EQ(log, (Log{"fixed.began", "fixed.cancelled", "fixed.began", "fixed.ended"}));
}

TEST_F(EventTest, ListenersRemovedOrAddedDuringADispatchTakeEffectSafely) {
    // The z values 2, 1, 0 make a the first to hear, so its handler runs while b and c are still
    // waiting for their turn.
    Node* a = box(scene, "a", 2, {0, 0, 100, 100});
    Node* b = box(scene, "b", 1, {0, 0, 100, 100});
    Node* c = box(scene, "c", 0, {0, 0, 100, 100});
    auto* la = listen(a, "a", false);
    EventListenerTouchOneByOne* lb = listen(b, "b", false);
    listen(c, "c", false);
    // Captures by reference, which works because the locals outlive the dispatches. The handler
    // runs once: it removes its own listener, so the pointers to lb and c are not followed again
    // later.
    la->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("a.began");
        dispatcher->removeEventListener(lb);  // b would come next
        c->removeFromParent();                // c's node goes away mid-dispatch
        dispatcher->removeEventListener(la);  // and a removes itself
        listen(nullptr, "added", false, 1);   // hears the next touch only
        return true;
    };
    frames(1);  // the scene is now c's only owner, so removing it destroys it at once
    // Neither b nor c appears in the log, and "added" stays out of the whole tap: it missed Began,
    // so it has no claim on the move or the end.
    tap({10, 10});
    EXPECT_EQ(log, (Log{"a.began"}));  // a removed itself: no move or end either
    frames(1);                         // c is gone for good now
    log.clear();
    tap({10, 10});
    EXPECT_EQ(log, (Log{"added.began", "added.moved", "added.ended"}));
}

TEST_F(EventTest, AListenerMovedToAnotherPriorityDuringADispatchIsHeardOnce) {
    EventListenerTouchOneByOne* first = listen(nullptr, "first", false, 1);
    listen(nullptr, "second", false, 2);
    bool moved = false;
    first->onTouchEnded = [&](Touch*, Event*) {
        // Only the first end moves the listener; the second tap must run with its priority left at
        // 3.
        if (moved) return;
        moved = true;
        dispatcher->removeEventListener(first);
        dispatcher->addEventListenerWithFixedPriority(first, 3);
    };
    tap({1, 1});
    log.clear();
    tap({1, 1});
    // Priority 2 now precedes 3, so second leads. There is no "first.ended" because the replaced
    // handler logs nothing.
    EXPECT_EQ(log,
              (Log{"second.began", "first.began", "second.moved", "first.moved", "second.ended"}));
}

TEST_F(EventTest, NodeListenersPauseWhileTheNodeIsOffStageAndGoWithIt) {
    Node* n = box(scene, "n", 0, {0, 0, 100, 100});
    // Keeps the node alive while it has no parent; otherwise the first removal could destroy it.
    RefPtr<Node> hold = n;
    listen(n, "n", false);
    n->removeFromParentAndCleanup(false);
    tap({10, 10});
    EXPECT_TRUE(log.empty());
    // Adding the node back is enough to wake its listener; nothing is registered again.
    scene->addChild(n);
    tap({10, 10});
    // Cleanup stops actions and schedules but leaves listeners: they go with the node.
    n->removeFromParent();
    scene->addChild(n);
    tap({10, 10});
    // Two taps of three entries each: the tap made while the node was off stage left nothing.
    EXPECT_EQ(log, (Log{"n.began", "n.moved", "n.ended", "n.began", "n.moved", "n.ended"}));

    // A scene that starts running (no change to any tree) wakes its listeners.
    log.clear();
    Scene* next = Scene::create();
    // Registered while its scene is not running, so the tap that follows reaches only n.
    listen(box(next, "next", 0, {0, 0, 100, 100}), "next", true);
    tap({10, 10});
    director->pushScene(next);
    // The scene change needs a frame to take effect before the next tap.
    frames(1);
    tap({10, 10});
    director->popScene();
    frames(1);
    EXPECT_EQ(log,
              (Log{"n.began", "n.moved", "n.ended", "next.began", "next.moved", "next.ended"}));

    // A node that ends mid-touch: its listener leaves with it and the touch goes on safely.
    log.clear();
    dispatcher->dispatchTouch(TouchPhase::Began, 0, {10, 10});
    n->removeFromParent();
    // The tree has already let go, so this drops the last lasting reference and the node is gone
    // after the frame. From here n is an address to look up, not a node to use.
    hold.reset();
    frames(1);
    EXPECT_FALSE(dispatcher->hasEventListenersForTarget(n));
    dispatcher->dispatchTouch(TouchPhase::Moved, 0, {20, 20});
    dispatcher->dispatchTouch(TouchPhase::Ended, 0, {20, 20});
    // The claim was made by a listener that no longer exists, so the move and the end find nobody.
    EXPECT_EQ(log, (Log{"n.began"}));
}

TEST_F(EventTest, TheGlobalSwitchAndTransitionsSilenceEverything) {
    // Bound to no node, so leaving or entering a scene does not pause it; its silence below comes
    // from the dispatcher.
    listen(nullptr, "fixed", false, 1);
    int custom = 0;
    dispatcher->addCustomEventListener("ping", [&](EventCustom*) { ++custom; });
    dispatcher->setEnabled(false);
    tap({1, 1});
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(custom, 0);
    dispatcher->setEnabled(true);
    tap({1, 1});
    // Three entries are one full tap: began, moved, ended. Nothing from the disabled period is
    // delivered late.
    EXPECT_EQ(log.size(), 3u);

    log.clear();
    director->replaceScene(TransitionFade::create(0.5f, Scene::create()));
    // Two frames into a half-second fade, so the tap falls in the middle of the transition.
    frames(2);
    tap({1, 1});
    EXPECT_TRUE(log.empty());
    // Runs past the end of the fade. The listener has outlived the scene replacement and hears
    // again.
    frames(30);
    tap({1, 1});
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(EventTest, KeysReachTheFrontMostHandlerWhichMayStopThem) {
    Log keys;
    Node* low = box(scene, "low", 0, {0, 0, 1, 1});
    Node* high = box(scene, "high", 1, {0, 0, 1, 1});
    for (Node* n : {low, high}) {
        auto* k = EventListenerKeyboard::create();
        // Takes n by value because the loop variable changes, and keys by reference so both
        // handlers fill one log.
        k->onKeyReleased = [&keys, n](KeyCode key, Event* e) {
            keys.push_back(n->getName() + (key == KeyCode::BACK ? ".back" : ".other"));
            if (n->getName() == "high" && key == KeyCode::BACK) e->stopPropagation();
        };
        dispatcher->addEventListenerWithSceneGraphPriority(k, n);
    }
    dispatcher->dispatchKeyReleased(KeyCode::ESCAPE);  // the same key as BACK
    dispatcher->dispatchKeyReleased(KeyCode::ENTER);
    dispatcher->dispatchKeyPressed(KeyCode::BACK);  // nobody listens for presses
    // BACK stops at high, so low hears only ENTER. The ESCAPE release is logged as ".back" because
    // both names compare equal.
    EXPECT_EQ(keys, (Log{"high.back", "high.other", "low.other"}));
}

TEST_F(EventTest, CustomEventsByNameWithUserData) {
    Log heard;
    Node* low = box(scene, "low", 0, {0, 0, 1, 1});
    Node* high = box(scene, "high", 1, {0, 0, 1, 1});
    int value = 42;
    for (Node* n : {low, high}) {
        auto* l = EventListenerCustom::create("onBack", [&heard, n, &value](EventCustom* e) {
            // Compares addresses: the handler gets the caller's own pointer, so the value has to
            // live until the dispatch returns.
            EXPECT_EQ(e->getUserData(), &value);
            EXPECT_EQ(e->getCurrentTarget(), n);
            heard.push_back(n->getName());
        });
        dispatcher->addEventListenerWithSceneGraphPriority(l, n);
    }
    dispatcher->addCustomEventListener("onBack", [&](EventCustom*) { heard.push_back("unbound"); });
    dispatcher->addCustomEventListener("other", [&](EventCustom*) { heard.push_back("other"); });
    dispatcher->dispatchCustomEvent("onBack", &value);
    // The listener without a node comes after the node-bound ones, which follow the draw order.
    EXPECT_EQ(heard, (Log{"high", "low", "unbound"}));
    heard.clear();
    // Removal by name takes the node-bound listeners as well as the unbound one and leaves other
    // names alone.
    dispatcher->removeCustomEventListeners("onBack");
    dispatcher->dispatchCustomEvent("onBack", &value);
    dispatcher->dispatchCustomEvent("other");
    EXPECT_EQ(heard, (Log{"other"}));
}

}  // namespace
}  // namespace engine::test
