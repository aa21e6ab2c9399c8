/*
 * Checks how a fixed 960x640 design is fitted to frames of different shapes, how nodes are placed
 * against borders or beside other nodes, and how the node helpers move, visit and parse. The
 * adaptation cases go through the director and adapter singletons, so a frame size set by one case
 * stays in force until the next call changes it. The remaining cases build small detached node
 * trees and need no running scene.
 */
#include <gtest/gtest.h>

#include "engine/base/autorelease_pool.h"
#include "engine/director/director.h"
#include "engine/scene/node.h"
#include "game/framework/AdapterScreen.h"
#include "game/framework/NodeHelper.h"

using engine::Director;
using engine::Node;
using engine::Vec2;

namespace {

// The frame size goes in first because the adapter is then asked to fit the design to it.
void adaptTo(float w, float h) {
    Director::getInstance()->setFrameSize(w, h);
    AdapterScreen::getInstance()->setUpScreenAdapter(960, 640);
}

TEST(AdapterScreen, WorldAndOffsetsForFrameShapes) {
    struct Case { float w, h, worldW, worldH, offX, offY; };
    // For 1920x1080 the height decides: 1080 / 640 = 1.6875, so the world is 1920 / 1.6875 =
    // 1137.78 wide and half of the extra 177.78 is the x offset. For 2048x1536 the width decides:
    // 1536 / (2048 / 960) = 720, which leaves 80 extra points, 40 on each side.
    const Case cases[] = {
        {1920, 1080, 1137.78f, 640, 88.89f, 0},
        {2048, 1536, 960, 720, 0, 40},
        {960, 640, 960, 640, 0, 0},
        {1920, 1280, 960, 640, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        adaptTo(c.w, c.h);
        auto win = Director::getInstance()->getWinSize();
        EXPECT_NEAR(win.width, c.worldW, 0.01);
        EXPECT_NEAR(win.height, c.worldH, 0.01);
        EXPECT_NEAR(AdapterScreen::getInstance()->getOffsetX(), c.offX, 0.01);
        EXPECT_NEAR(AdapterScreen::getInstance()->getOffsetY(), c.offY, 0.01);
        auto visible = Director::getInstance()->getVisibleSize();
        EXPECT_NEAR(visible.width, c.worldW, 0.01);  // nothing is cropped
    }
}

TEST(AdapterScreen, ExactPositionPerBorderFlag) {
    adaptTo(2048, 1536);  // world 960x720, design area 40 points up
    auto* adapter = AdapterScreen::getInstance();
    struct Case { int bx, by; Vec2 expected; };
    // Input is always (10, 20). Design keeps the design area's origin, so y is 20 + 40 = 60; right
    // and top measure inwards from the far edges, 960 - 10 = 950 and 720 - 20 = 700.
    const Case cases[] = {
        {kBorderDesign, kBorderDesign, {10, 60}},
        {kBorderLeft, kBorderBottom, {10, 20}},
        {kBorderRight, kBorderTop, {950, 700}},
        {kBorderNone, kBorderNone, {10, 20}},
        {kBorderDesign | kBorderRight, kBorderTop | kBorderBottom, {10, 20}},  // design, then bottom, win
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bx * 100 + c.by);
        engine::RefPtr<Node> node(Node::create());
        adapter->setExactPosition(node.get(), 10, 20, Vec2{0.5f, 1}, c.bx, c.by);
        EXPECT_TRUE(node->getPosition().fuzzyEquals(c.expected, 0.01f));
        EXPECT_EQ(node->getAnchorPoint(), (Vec2{0.5f, 1}));
    }
    EXPECT_TRUE(adapter->getExactPostion({1, 2}).fuzzyEquals({1, 42}, 0.01f));
}

TEST(AdapterScreen, PositionBesideReference) {
    engine::RefPtr<Node> ref(Node::create()), node(Node::create());
    ref->setContentSize({100, 50});
    ref->setAnchorPoint({0.5f, 0.5f});
    ref->setPosition(200, 200);
    node->setContentSize({20, 10});
    node->setAnchorPoint({0, 0});
    auto* adapter = AdapterScreen::getInstance();
    // The reference spans x 150 to 250 and y 175 to 225. Left is 150 - 5 - 20 = 125, because the
    // node's anchor is its lower left corner, and below is 175 - 5 - 10 = 160. The other axis
    // takes the reference's position unchanged, with no centring.
    EXPECT_EQ(adapter->setPositionByNode(node.get(), ref.get(), 5, kRelativeLeft), (Vec2{125, 200}));
    EXPECT_EQ(adapter->setPositionByNode(node.get(), ref.get(), 5, kRelativeAbove), (Vec2{200, 230}));
    EXPECT_EQ(adapter->setPositionByNode(node.get(), ref.get(), 5, kRelativeRight), (Vec2{255, 200}));
    EXPECT_EQ(adapter->setPositionByNode(node.get(), ref.get(), 5, kRelativeBelow), (Vec2{200, 160}));
    EXPECT_EQ(adapter->setPositionByNode(node.get(), ref.get(), 5, 3), Vec2::ZERO);
}

TEST(NodeHelper, ReAddUnderScaledParentKeepsScreenPosition) {
    engine::RefPtr<Node> root(Node::create());
    Node* scaled = Node::create();
    scaled->setScale(2);
    scaled->setPosition(100, 100);
    root->addChild(scaled);
    Node* other = Node::create();
    other->setPosition(10, 10);
    root->addChild(other);
    Node* child = Node::create();
    child->setPosition(20, 30);
    scaled->addChild(child);
    // Through the parent's scale the child's origin is 100 + 2 * 20 = 140 and 100 + 2 * 30 = 160.
    // Under the other parent at (10, 10) this needs a local position of (130, 150).
    Vec2 before = child->convertToWorldSpace(Vec2::ZERO);

    NodeHelper::reAddNode(child, other);
    EXPECT_EQ(child->getParent(), other);
    EXPECT_TRUE(child->convertToWorldSpace(Vec2::ZERO).fuzzyEquals(before, 0.01f));
    EXPECT_EQ(child->getScale(), 1.0f);  // shown at its own scale now
    EXPECT_EQ(NodeHelper::getNodeRectInWorld(child).origin, before);
    NodeHelper::reAddNode(nullptr, other);  // silently nothing
}

TEST(NodeHelper, VisitIgnoresChildrenChangedByVisitor) {
    engine::RefPtr<Node> root(Node::create());
    for (int i = 0; i < 3; ++i) {
        Node* c = Node::create();
        c->setTag(i);
        root->addChild(c);
    }
    std::vector<int> seen;
    NodeHelper::visitAllNode(root.get(), [&](Node* n) {
        seen.push_back(n->getTag());
        if (n->getTag() == 0) {
            root->removeChildByTag(1);     // removed, but still visited from the snapshot
            Node* late = Node::create();
            late->setTag(9);
            root->addChild(late);          // added, not visited
        }
    });
    // The root comes first, with the tag it was never given, and then its children in the order
    // they were added.
    EXPECT_EQ(seen, (std::vector<int>{Node::INVALID_TAG, 0, 1, 2}));
    engine::AutoreleasePool::instance().drain();
}

TEST(NodeHelper, StringToInt) {
    // Each character of the second argument separates on its own. Text that is not a number can
    // yield 0, and a plain split would give five pieces where four values come back.
    EXPECT_EQ(NodeHelper::stringToInt("1,2;;x,30", ",;"), (std::vector<int>{1, 2, 0, 30}));
    EXPECT_TRUE(NodeHelper::stringToInt("", ",").empty());
}

}  // namespace
