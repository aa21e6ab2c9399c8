/*
 * Checks the scene tree: placing nodes, drawing and finding children, entering and leaving the
 * stage, cascading colour, and driving actions, schedules and components. Most tests work on the
 * node directly and need no director; those about running nodes hand a scene to the director and
 * step frames. Callbacks write to the fixture's log, which shows order as well as presence. Nodes
 * without a parent are held in a RefPtr, since a raw pointer from a create function does not keep
 * them alive.
 */
#include <gtest/gtest.h>

#include "engine/action/actions.h"
#include "engine/base/ref_ptr.h"
#include "engine/scene/component.h"
#include "engine/scene/layer.h"
#include "tests/core/core_fixture.h"

namespace engine::test {
namespace {

// The tolerance absorbs the rounding of rotations and skews in float. The label names the table
// row or step that failed.
void expectNear(Vec2 got, Vec2 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

// Rows are filled by position, not by name, so a field added or moved here shifts the values of
// each row.
struct TransformCase {
    const char* name;
    Vec2 position, anchor;
    Size size;
    float scaleX, scaleY, rotation, skewX;
    bool ignoreAnchor;
    Vec2 local, world;  // a local point and where it lands in the parent
    Rect box;           // bounding box in the parent
};

class NodeTest : public CoreTest {};

TEST_F(NodeTest, TransformsPlacePointsAndBoxes) {
    // Points are scaled, skewed and turned around the anchor, then moved to the position. Rotation
    // 90: (10, 0) turns to (0, -10) and lands at (100, 90), and the 10 by 20 box becomes 20 by 10.
    // Scale 2 by 3 about (5, 5): the corner is (-5, -5) away, so it lands at (-10, -15). Ignoring
    // the anchor changes only the placement, not the pivot: the centre stays at (110, 110) and the
    // corner moves from 100 to 90. Skew 45: a point 10 up shifts 10 right.
    const TransformCase cases[] = {
        {"anchor centre",
         {100, 50},
         {0.5f, 0.5f},
         {20, 10},
         1,
         1,
         0,
         0,
         false,
         {0, 0},
         {90, 45},
         {90, 45, 20, 10}},
        // Clockwise: the local x axis turns to point down.
        {"rotation 90 clockwise",
         {100, 100},
         {0, 0},
         {10, 20},
         1,
         1,
         90,
         0,
         false,
         {10, 0},
         {100, 90},
         {100, 90, 20, 10}},
        {"rotation about the anchor",
         {0, 0},
         {0.5f, 0.5f},
         {10, 10},
         1,
         1,
         180,
         0,
         false,
         {0, 0},
         {5, 5},
         {-5, -5, 10, 10}},
        {"scale about the anchor",
         {0, 0},
         {0.5f, 0.5f},
         {10, 10},
         2,
         3,
         0,
         0,
         false,
         {0, 0},
         {-10, -15},
         {-10, -15, 20, 30}},
        {"ignore anchor: origin at the position",
         {100, 100},
         {0.5f, 0.5f},
         {20, 20},
         1,
         1,
         0,
         0,
         true,
         {0, 0},
         {100, 100},
         {100, 100, 20, 20}},
        {"ignore anchor: scaled about the centre",
         {100, 100},
         {0.5f, 0.5f},
         {20, 20},
         2,
         2,
         0,
         0,
         true,
         {0, 0},
         {90, 90},
         {90, 90, 40, 40}},
        {"skew x leans the top right",
         {0, 0},
         {0, 0},
         {10, 10},
         1,
         1,
         0,
         45,
         false,
         {0, 10},
         {10, 10},
         {0, 0, 20, 10}},
    };
    for (const auto& c : cases) {
        // The node has no parent, so world space and parent space are the same here and one
        // expected point serves for both.
        RefPtr<Node> n = Node::create();
        n->setContentSize(c.size);
        n->setAnchorPoint(c.anchor);
        n->setPosition(c.position);
        n->setScale(c.scaleX, c.scaleY);
        n->setRotation(c.rotation);
        n->setSkewX(c.skewX);
        n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        expectNear(n->convertToWorldSpace(c.local), c.world, c.name);
        // The same pair is checked backwards, which tests the inverse transform.
        expectNear(n->convertToNodeSpace(c.world), c.local, c.name);
        // The box is upright even for a turned or skewed node: it encloses the four transformed
        // corners. For the skew row that makes it 20 wide.
        Rect box = n->getBoundingBox();
        expectNear(box.origin, c.box.origin, c.name);
        expectNear({box.size.width, box.size.height}, {c.box.size.width, c.box.size.height},
                   c.name);
    }
}

// The AR variants measure from the anchor point, the plain ones from the lower left corner of the
// content.
TEST_F(NodeTest, NestedConversionsComposeAndAnchorRelativeVariantsShiftByTheAnchor) {
    RefPtr<Node> parent = Node::create();
    parent->setPosition(100, 0);
    parent->setRotation(90);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize({10, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 0);
    parent->addChild(child);

    // The child's anchor sits at parent-local (10, 0): scaled to 20, turned to point down.
    expectNear(child->convertToWorldSpaceAR(Vec2::ZERO), {100, -20}, "anchor in world");
    // Half of 10 by 20 is (5, 10), the anchor in plain node space, so the result must equal the
    // one above.
    expectNear(child->convertToWorldSpace({5, 10}), {100, -20}, "anchor point in node space");
    expectNear(child->convertToNodeSpaceAR({100, -20}), Vec2::ZERO, "back to the anchor");
    Vec2 p{37, -12};
    expectNear(child->convertToWorldSpace(child->convertToNodeSpace(p)), p, "round trip");
    // The child's origin reaches parent space by two routes, through the world and by the child's
    // own transform, and both must agree.
    expectNear(parent->convertToNodeSpace(child->convertToWorldSpace({0, 0})),
               child->getNodeToParentTransform().apply({0, 0}), "parent space");
}

TEST_F(NodeTest, ChildrenDrawByZOrderThenArrivalAndReorderGoesLast) {
    // The nodes share the fixture's log, so draws from the whole tree appear in one sequence.
    RefPtr<RecNode> root = RecNode::make("root", &log);
    root->addChild(RecNode::make("a", &log), 0);
    root->addChild(RecNode::make("neg1", &log), -1);
    root->addChild(RecNode::make("b", &log), 0);
    root->addChild(RecNode::make("top", &log), 2);
    root->addChild(RecNode::make("neg2", &log), -1);
    // A visit draws children with negative z first, then the node itself, then the rest. Equal z
    // keeps the order of arrival, so neg1 comes before neg2.
    root->visit(noRenderer(), AffineTransform::IDENTITY);
    EXPECT_EQ(log, (Log{"neg1.draw", "neg2.draw", "root.draw", "a.draw", "b.draw", "top.draw"}));

    // Re-ordering to the same z moves a node behind its equals (it arrives again).
    root->getChildByName("a")->setLocalZOrder(1);
    // The detour through 1 and back counts as a new arrival at 0, which places a after b.
    root->getChildByName("a")->setLocalZOrder(0);
    root->getChildByName("top")->setVisible(false);
    std::vector<std::string> names;
    // Read before the next visit: the new order does not wait for a draw. The hidden node is still
    // listed and is only left out of the drawing below.
    for (Node* n : root->getChildren()) names.push_back(n->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"neg1", "neg2", "b", "a", "top"}));
    log.clear();
    root->visit(noRenderer(), AffineTransform::IDENTITY);
    EXPECT_EQ(log, (Log{"neg1.draw", "neg2.draw", "root.draw", "b.draw", "a.draw"}));
}

TEST_F(NodeTest, LookupAndRemovalByTagAndName) {
    RefPtr<Node> root = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    // The third argument is a tag here and a name in the next call; the overload is chosen by its
    // type.
    root->addChild(a, 0, 7);
    root->addChild(b, 0, "bee");
    EXPECT_EQ(root->getChildByTag(7), a);
    EXPECT_EQ(root->getChildByName("bee"), b);
    EXPECT_EQ(root->getChildByTag(8), nullptr);
    // Keeps a alive after its parent lets go, because it is used again below.
    RefPtr<Node> keep = a;
    root->removeChildByTag(7);
    EXPECT_EQ(a->getParent(), nullptr);
    root->removeChildByName("bee");
    EXPECT_EQ(root->getChildrenCount(), 0u);
    // A node already in a tree is not adopted twice.
    root->addChild(a);
    RefPtr<Node> other = Node::create();
    // Refused because a still has a parent. A node has to be removed from its old parent before it
    // can move to another.
    other->addChild(a);
    EXPECT_EQ(a->getParent(), root.get());
    EXPECT_EQ(other->getChildrenCount(), 0u);
}

TEST_F(NodeTest, LifecycleReachesChildrenInOrderAndAddingToARunningParentEnters) {
    RecScene* scene = RecScene::make("scene", &log);
    RecNode* a = RecNode::make("a", &log);
    a->addChild(RecNode::make("a1", &log));
    scene->addChild(a);
    Director::getInstance()->runWithScene(scene);
    frames(1);
    // Entering takes two passes, each parent first: the whole tree has entered before the first
    // "enterDone".
    EXPECT_EQ(log, (Log{"scene.enter", "a.enter", "a1.enter", "scene.enterDone", "a.enterDone",
                        "a1.enterDone"}));
    EXPECT_TRUE(a->getChildren()[0]->isRunning());

    log.clear();
    // The parent is already running, so both callbacks come within this call, with no frame in
    // between.
    scene->addChild(RecNode::make("late", &log));
    EXPECT_EQ(log, (Log{"late.enter", "late.enterDone"}));

    log.clear();
    // The node is still examined after its parent has released it.
    RefPtr<Node> hold = a;
    a->removeFromParent();
    // Leaving takes three passes over the subtree. Cleanup is among them because removeFromParent
    // cleans up by default.
    EXPECT_EQ(log,
              (Log{"a.exitStart", "a1.exitStart", "a.exit", "a1.exit", "a.cleanup", "a1.cleanup"}));
    EXPECT_FALSE(a->isRunning());
}

// A child that removes its sibling (and itself) while the parent enters or exits.
class Meddler : public Node {
public:
    // Returns an autoreleased node, so the caller has to add it to a tree or hold it to keep it.
    static Meddler* create() {
        auto* m = new Meddler();
        m->init();
        m->autorelease();
        return m;
    }
    // Runs while the parent is going through its children, so it both shrinks and grows the list
    // being walked. The parent's state is read after the base call, with this node already
    // entered.
    void onEnter() override {
        Node::onEnter();
        parentRunningOnEnter = getParent()->isRunning();
        if (victim) victim->removeFromParent();
        getParent()->addChild(Node::create());
    }
    // The parent's state is read first, since the node has no parent once it has removed itself.
    // The null check covers an exit without a parent.
    void onExit() override {
        parentRunningOnExit = getParent() && getParent()->isRunning();
        Node::onExit();
        removeFromParent();
    }
    // Not an owning pointer: it is set before the scene runs and followed when the node enters.
    Node* victim = nullptr;
    bool parentRunningOnEnter = false, parentRunningOnExit = false;
};

TEST_F(NodeTest, ChangingTheTreeFromLifecycleCallbacksIsSafe) {
    Scene* scene = Scene::create();
    Meddler* m = Meddler::create();
    Node* victim = Node::create();
    m->victim = victim;
    scene->addChild(m);
    // Added after the meddler, so the victim is removed before its own turn to enter.
    scene->addChild(victim);
    // The meddler removes itself during the purge, and its flags are read after that.
    RefPtr<Meddler> hold = m;
    Director::getInstance()->runWithScene(scene);
    frames(1);
    EXPECT_TRUE(m->parentRunningOnEnter);      // parent first on the way in
    // Two children, less the victim, plus the new node.
    EXPECT_EQ(scene->getChildrenCount(), 2u);  // the meddler and the node it added
    // Purging takes the running scene off stage, which triggers the meddler's exit.
    Director::getInstance()->purge();
    EXPECT_TRUE(hold->parentRunningOnExit);  // children first on the way out
    EXPECT_EQ(hold->getParent(), nullptr);
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenEnabled) {
    RefPtr<Node> parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    child->setOpacity(200);
    parent->setOpacity(128);
    // Cascading is off by default, so the parent's 128 does not reach the child.
    EXPECT_EQ(child->getDisplayedOpacity(), 200);
    parent->setCascadeOpacityEnabled(true);
    // Integer arithmetic: 200 * 128 / 255 is 100, with the fraction dropped. Switching the cascade
    // on updates the children at once.
    EXPECT_EQ(child->getDisplayedOpacity(), 200 * 128 / 255);
    Node* grandchild = Node::create();
    child->setCascadeOpacityEnabled(true);
    // A node joining the tree picks up the cascade as it is added. Its own opacity is full, so it
    // shows the child's 100.
    child->addChild(grandchild);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 200 * 128 / 255);
    parent->setCascadeOpacityEnabled(false);
    // Back to the full 200: the child's own value was kept apart from the displayed one.
    EXPECT_EQ(child->getDisplayedOpacity(), 200);

    parent->setColor({255, 0, 128});
    parent->setCascadeColorEnabled(true);
    child->setColor({100, 200, 255});
    // Each channel is scaled on its own: 100 * 255 / 255 is 100, 200 * 0 is 0, and 255 * 128 / 255
    // is 128.
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{100, 0, 128}));
    EXPECT_EQ(child->getColor(), (Color3B{100, 200, 255}));
}

TEST_F(NodeTest, ANodeOutsideTheRunningSceneHoldsItsActionsAndSchedules) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    frames(1);
    RefPtr<Node> n = Node::create();
    int ticks = 0;
    // 60 units in one second is about one unit for each frame, so positions below can be read as
    // frames.
    n->runAction(MoveBy::create(1, {60, 0}));
    // An interval of 0 asks for a call every frame.
    n->schedule([&](float) { ++ticks; }, 0, "tick");
    frames(30);
    EXPECT_EQ(n->getPositionX(), 0);
    EXPECT_EQ(ticks, 0);
    // The action is held, not dropped: it counts as running though it has not moved the node.
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);

    scene->addChild(n.get());
    frames(30);
    // (An action's first step after it starts counts no time, hence 29 rather than 30.)
    EXPECT_NEAR(n->getPositionX(), 30, 1.5f);
    // Schedules have no free first step, so all 30 frames count.
    EXPECT_EQ(ticks, 30);

    // Removed without cleanup: held again, and going on where it stopped once back.
    n->removeFromParentAndCleanup(false);
    // Kept as a number because the exact position depends on the rounding of the frame times.
    float held = n->getPositionX();
    frames(10);
    EXPECT_EQ(ticks, 30);
    EXPECT_EQ(n->getPositionX(), held);
    scene->addChild(n.get());
    // About 29 units are done, so 32 more frames pass the end and the move stops at exactly 60.
    // The schedule goes from 30 to 62.
    frames(32);
    EXPECT_FLOAT_EQ(n->getPositionX(), 60);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(ticks, 62);

    // Removed with cleanup: everything stops for good.
    n->runAction(MoveBy::create(1, {60, 0}));
    n->removeFromParent();
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(n->isScheduled("tick"));
    // Coming back revives nothing after a cleanup: neither the tick count nor the position
    // changes.
    scene->addChild(n.get());
    frames(10);
    EXPECT_EQ(ticks, 62);
    EXPECT_FLOAT_EQ(n->getPositionX(), 60);
}

TEST_F(NodeTest, ActionsByTagThroughTheNode) {
    // The node is not on stage, so its actions stay held and none can finish during the test.
    RefPtr<Node> n = Node::create();
    Action* a = MoveBy::create(1, {10, 0});
    a->setTag(3);
    Action* b = RotateBy::create(1, 90);
    b->setTag(3);
    n->runAction(a);
    n->runAction(b);
    n->runAction(ScaleTo::create(1, 2));
    // Tags need not be unique. A lookup returns the action that was started first.
    EXPECT_EQ(n->getActionByTag(3), a);
    EXPECT_EQ(n->getNumberOfRunningActions(), 3u);
    // Stops one match only, so b becomes the first with that tag.
    n->stopActionByTag(3);
    EXPECT_EQ(n->getActionByTag(3), b);
    n->stopAllActionsByTag(3);
    // The scale action has no tag 3 and is the one left.
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    n->stopAllActions();
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

class RecordingComponent : public Component {
public:
    // The log is borrowed and must outlive the component, which writes to it when it is removed.
    static RecordingComponent* make(const std::string& name, Log* log) {
        auto* c = new RecordingComponent();
        c->setName(name);
        c->log_ = log;
        c->autorelease();
        return c;
    }
    void onAdd() override { log_->push_back(getName() + ".add"); }
    void onRemove() override { log_->push_back(getName() + ".remove"); }
    void onEnter() override { log_->push_back(getName() + ".enter"); }
    void onExit() override { log_->push_back(getName() + ".exit"); }
    void update(float) override { log_->push_back(getName() + ".update"); }

private:
    Log* log_ = nullptr;
};

TEST_F(NodeTest, ComponentsByNameFollowTheirOwner) {
    // Held here because a frame runs before the director is given the scene.
    RefPtr<Scene> scene = Scene::create();
    Node* n = Node::create();
    scene->addChild(n);
    auto* c = RecordingComponent::make("drag", &log);
    EXPECT_TRUE(n->addComponent(c));
    // A second component with the same name is refused and gets no onAdd, so the log below holds a
    // single "drag.add".
    EXPECT_FALSE(n->addComponent(RecordingComponent::make("drag", &log)));
    EXPECT_EQ(n->getComponent("drag"), c);
    EXPECT_EQ(c->getOwner(), n);
    frames(1);  // not running yet: no update
    Director::getInstance()->runWithScene(scene.get());
    // Gives a single update: the frame that brings the scene on stage does not update the
    // component.
    frames(2);
    c->setEnabled(false);
    frames(1);
    c->setEnabled(true);
    // Removing from a running node makes the component exit before it is detached, hence "exit"
    // before "remove".
    EXPECT_TRUE(n->removeComponent("drag"));
    EXPECT_FALSE(n->removeComponent("drag"));
    frames(1);
    // No update came from the frame before the scene ran, the disabled frame or the frame after
    // removal.
    EXPECT_EQ(log, (Log{"drag.add", "drag.enter", "drag.update", "drag.exit", "drag.remove"}));
}

TEST_F(NodeTest, LayersFillTheWindowAndIgnoreTheirAnchor) {
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Director::getInstance()->getWinSize());
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    // With the anchor ignored, the box starts at the layer's position, so an unmoved layer covers
    // the window from its corner.
    EXPECT_EQ(layer->getBoundingBox().origin, Vec2::ZERO);
    RefPtr<Layer> hold = layer;
}

}  // namespace
}  // namespace engine::test
