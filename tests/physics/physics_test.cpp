// The physics world as screens use it: a scene made with physics, bodies on nodes, the
// director's frames driving the simulation.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/director/director.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = Scene::createWithPhysics();
        ASSERT_NE(scene_, nullptr);
        world_ = PhysicsWorld::of(scene_);
        ASSERT_NE(world_, nullptr) << "a scene made with physics has a world";
        Director::getInstance()->runWithScene(scene_);
        Director::getInstance()->mainLoop(kFrame);
        ASSERT_TRUE(scene_->isRunning());
    }
    void TearDown() override { Director::getInstance()->purge(); }

    void run(float seconds) {
        for (int i = 0, n = int(std::lround(seconds / kFrame)); i < n; ++i)
            Director::getInstance()->mainLoop(kFrame);
    }

    Node* addNode(Node* parent, Vec2 position, PhysicsBody* body = nullptr) {
        Node* node = Node::create();
        node->setPosition(position);
        if (body) body->attachTo(node);
        parent->addChild(node);
        return node;
    }

    static Vec2 worldPos(const Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }

    bool inWorld(const PhysicsBody* body) const {
        for (PhysicsBody* b : world_->getBodies())
            if (b == body) return true;
        return false;
    }

    Scene* scene_ = nullptr;
    PhysicsWorld* world_ = nullptr;
};

TEST_F(PhysicsTest, BallFallsAndRestsOnEdgeBoxInAnyParentSpace) {
    // The box and the ball sit under differently placed parents: contact happens in world
    // space, and the node's position comes back in its own parent's space.
    struct Case { Vec2 boxParent, ballParent; };
    for (const Case& c : {Case{{0, 0}, {0, 0}}, Case{{100, 50}, {-40, 120}}}) {
        SCOPED_TRACE(testing::Message() << "box parent " << c.boxParent.x << "," << c.boxParent.y);
        Node* boxParent = addNode(scene_, c.boxParent);
        Node* ballParent = addNode(scene_, c.ballParent);
        // Floor of the box at world y = 320 - 150 = 170; its border has a radius of 1.
        addNode(boxParent, Vec2{480, 320} - c.boxParent, PhysicsBody::createEdgeBox({400, 300}));
        Node* ball = addNode(ballParent, Vec2{480, 420} - c.ballParent, PhysicsBody::createCircle(20));

        run(0.2f);
        EXPECT_LT(worldPos(ball).y, 419.0f) << "the ball falls";
        run(5.0f);
        EXPECT_NEAR(worldPos(ball).y, 170 + 1 + 20, 1.0f);
        EXPECT_NEAR(worldPos(ball).x, 480, 1.0f);
        EXPECT_LT(PhysicsBody::of(ball)->getVelocity().length(), 2.0f) << "and comes to rest";
        boxParent->removeFromParent();
        ballParent->removeFromParent();
    }
}

TEST_F(PhysicsTest, PolygonPulledByPinJointFollowsItsAnchor) {
    // A floating candy held under a finger: the finger's node carries a static body and
    // is moved by hand each frame; the pin drags the candy after it.
    const std::vector<Vec2> outline{{-72.6f, -56.4f}, {-68.4f, 7.2f}, {-32.1f, 63.8f},
                                    {20.5f, 69.4f},   {59.9f, 27.5f}, {72.5f, -18.2f},
                                    {72.5f, -61.3f},  {36.1f, -69.9f}, {-42.5f, -73.0f}};
    PhysicsBody* candyBody = PhysicsBody::createPolygon(outline, {0.3f, 0.2f, 0.8f});
    candyBody->setGravityEnable(false);
    Node* candy = addNode(scene_, {300, 300}, candyBody);

    PhysicsBody* fingerBody = PhysicsBody::create(PHYSICS_INFINITY, PHYSICS_INFINITY);
    fingerBody->setDynamic(false);
    const Vec2 grab{320, 310};  // off the centre, so the pull also turns the candy
    Node* finger = addNode(scene_, grab, fingerBody);
    auto* pin = PhysicsJointPin::construct(fingerBody, candyBody, grab);
    ASSERT_NE(pin, nullptr);
    pin->setMaxForce(candyBody->getMass() * 20000);
    ASSERT_TRUE(world_->addJoint(pin));

    const Vec2 move{250, -120};
    for (int i = 1; i <= 60; ++i) {
        finger->setPosition(grab + move * (i / 60.0f));
        run(kFrame);
    }
    run(1.0f);
    // The grabbed point of the candy is under the finger again.
    const Vec2 held = candy->convertToWorldSpaceAR(Vec2{20, 10});
    EXPECT_NEAR(held.x, grab.x + move.x, 3.0f);
    EXPECT_NEAR(held.y, grab.y + move.y, 3.0f);
    EXPECT_GT(candy->getPosition().distance({300, 300}), 200.0f);

    // Lifting the finger removes its node and, with it, the joint; the candy stays.
    finger->removeFromParent();
    run(kFrame);
    EXPECT_TRUE(world_->getJoints().empty());
    EXPECT_TRUE(inWorld(candyBody));
}

TEST_F(PhysicsTest, DisabledBodyNeitherMovesNorCollides) {
    struct Case { bool disableFloor, disableBall; };
    for (const Case& c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(testing::Message() << "floor off " << c.disableFloor << " ball off " << c.disableBall);
        Node* floor = addNode(scene_, {0, 200}, PhysicsBody::createEdgeSegment({0, 0}, {960, 0}));
        Node* ball = addNode(scene_, {480, 260}, PhysicsBody::createCircle(10));
        run(1.0f);
        ASSERT_NEAR(ball->getPositionY(), 211, 1.0f) << "lands on the floor first";

        PhysicsBody::of(floor)->setEnabled(!c.disableFloor);
        PhysicsBody::of(ball)->setEnabled(!c.disableBall);
        ball->setPositionY(260);
        run(1.0f);
        if (c.disableFloor) {
            EXPECT_LT(ball->getPositionY(), 150.0f) << "falls through the disabled floor";
        } else {
            EXPECT_FLOAT_EQ(ball->getPositionY(), 260.0f) << "a disabled ball hangs still";
            EXPECT_TRUE(inWorld(PhysicsBody::of(ball))) << "and is still in the world";
        }
        // Enabled again, both take part as before.
        ball->setPositionY(260);
        PhysicsBody::of(ball)->setVelocity(Vec2::ZERO);
        PhysicsBody::of(floor)->setEnabled(true);
        PhysicsBody::of(ball)->setEnabled(true);
        run(1.5f);
        EXPECT_NEAR(ball->getPositionY(), 211, 1.0f);
        floor->removeFromParent();
        ball->removeFromParent();
    }
}

TEST_F(PhysicsTest, GravityPerWorldAndPerBody) {
    world_->setGravity({0, -200});
    auto* floating = PhysicsBody::createCircle(10);
    floating->setGravityEnable(false);
    floating->setVelocity({30, 0});
    Node* drifter = addNode(scene_, {100, 400}, floating);
    Node* faller = addNode(scene_, {300, 400}, PhysicsBody::createCircle(10));

    run(0.5f);
    // No gravity: straight line at its own speed. Gravity: s = g t^2 / 2 = 25 points.
    EXPECT_NEAR(drifter->getPositionX(), 115, 0.2f);
    EXPECT_FLOAT_EQ(drifter->getPositionY(), 400);
    EXPECT_NEAR(faller->getPositionY(), 400 - 25, 0.5f);
    EXPECT_NEAR(PhysicsBody::of(faller)->getVelocity().y, -100, 0.5f);
}

TEST_F(PhysicsTest, NodeRotationFollowsBodyClockwise) {
    addNode(scene_, {0, 100}, PhysicsBody::createEdgeSegment({0, 0}, {960, 0}));
    // A ball rolling to the right turns clockwise, which is positive for nodes.
    Node* ball = addNode(scene_, {100, 121}, PhysicsBody::createCircle(20, {0.1f, 0.0f, 1.0f}));
    PhysicsBody::of(ball)->setVelocity({100, 0});
    run(1.0f);  // friction stops the sliding, from then on it rolls
    const float x0 = ball->getPositionX(), turn0 = ball->getRotation();
    EXPECT_GT(turn0, 30.0f);
    run(1.0f);
    const float rolled = radiansToDegrees((ball->getPositionX() - x0) / 20.0f);
    EXPECT_GT(rolled, 90.0f);
    EXPECT_NEAR(ball->getRotation() - turn0, rolled, rolled * 0.02f);

    // In a turned parent a body at rest keeps the node's own rotation.
    Node* turned = addNode(scene_, {500, 300});
    turned->setRotation(30);
    auto* still = PhysicsBody::createBox({20, 20});
    still->setGravityEnable(false);
    Node* box = addNode(turned, {50, 0}, still);
    box->setRotation(15);
    const Vec2 before = worldPos(box);
    run(0.5f);
    EXPECT_NEAR(box->getRotation(), 15, 1e-3f);
    EXPECT_NEAR(worldPos(box).x, before.x, 1e-3f);
    EXPECT_NEAR(worldPos(box).y, before.y, 1e-3f);
    EXPECT_NEAR(box->getPositionX(), 50, 1e-3f);
}

TEST_F(PhysicsTest, StaticBodyFollowsItsNodeAndParents) {
    Node* shelf = addNode(scene_, {0, 0});
    addNode(shelf, {0, 200}, PhysicsBody::createEdgeSegment({0, 0}, {960, 0}));
    Node* ball = addNode(scene_, {480, 240}, PhysicsBody::createCircle(10));
    run(2.0f);
    ASSERT_NEAR(ball->getPositionY(), 211, 1.0f);
    // Lowering the parent of the floor lowers the floor; the ball follows it down.
    shelf->setPositionY(-100);
    run(2.5f);
    EXPECT_NEAR(ball->getPositionY(), 111, 1.0f);
}

TEST_F(PhysicsTest, BodyLeavesWorldWithItsNodeAndComesBack) {
    Node* ball = addNode(scene_, {480, 400}, PhysicsBody::createCircle(10));
    PhysicsBody* body = PhysicsBody::of(ball);
    ASSERT_TRUE(inWorld(body));
    EXPECT_EQ(body->getWorld(), world_);

    RefPtr<Node> keep(ball);
    ball->removeFromParentAndCleanup(false);
    EXPECT_FALSE(inWorld(body));
    run(0.5f);
    EXPECT_FLOAT_EQ(ball->getPositionY(), 400) << "out of the scene, nothing moves it";

    scene_->addChild(ball);
    EXPECT_TRUE(inWorld(body));
    run(0.5f);
    EXPECT_LT(ball->getPositionY(), 400);

    // Out of the world by hand: the node keeps the body until it enters again.
    body->removeFromWorld();
    EXPECT_FALSE(inWorld(body));
    EXPECT_EQ(PhysicsBody::of(ball), body);
    const float y = ball->getPositionY();
    run(0.5f);
    EXPECT_FLOAT_EQ(ball->getPositionY(), y);

    // Off the node: gone for good.
    scene_->removeChild(ball, false);
    scene_->addChild(ball);
    EXPECT_TRUE(inWorld(body));
    body->removeFromNode();
    EXPECT_EQ(PhysicsBody::of(ball), nullptr);
    EXPECT_TRUE(world_->getBodies().empty());
}

TEST_F(PhysicsTest, MassFromShapesAndInfiniteMass) {
    constexpr float pi = 3.14159265f;
    EXPECT_NEAR(PhysicsBody::createCircle(10)->getMass(), 0.1f * pi * 100, 0.01f);
    EXPECT_NEAR(PhysicsBody::createBox({20, 40}, {0.5f, 0.5f, 0.5f})->getMass(), 400, 0.01f);
    EXPECT_NEAR(PhysicsBody::createPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}})->getMass(),
                10, 0.01f) << "the hull of the points";
    EXPECT_EQ(PhysicsBody::createPolygon({{0, 0}, {1, 1}, {2, 2}})->getShapeCount(), 0u)
        << "a flat polygon adds nothing";

    // A body of infinite mass only moves by its velocity: a falling ball cannot push it.
    auto* platformBody = PhysicsBody::create(PHYSICS_INFINITY, PHYSICS_INFINITY);
    platformBody->addBox({200, 20}, PHYSICSBODY_MATERIAL_DEFAULT);
    platformBody->setVelocity({0, 10});
    Node* platform = addNode(scene_, {480, 200}, platformBody);
    Node* ball = addNode(scene_, {480, 260}, PhysicsBody::createCircle(10));
    run(3.0f);
    EXPECT_NEAR(platform->getPositionY(), 230, 0.1f);
    EXPECT_FLOAT_EQ(platform->getPositionX(), 480);
    EXPECT_NEAR(ball->getPositionY(), 230 + 10 + 10, 1.5f) << "the ball rides on it";
}

TEST_F(PhysicsTest, ChangesFromAContactCallbackAreSafe) {
    // Each way a screen may drop a body in the middle of a contact.
    enum class Act { RemoveBallNode, RemoveFloorNode, DetachBall, DisableBall };
    struct Case { Act act; size_t bodiesLeft; };
    for (const Case& c0 : {Case{Act::RemoveBallNode, 1}, Case{Act::RemoveFloorNode, 1},
                           Case{Act::DetachBall, 1}, Case{Act::DisableBall, 2}}) {
        const Act act = c0.act;   // a plain local: clang 14 lets no lambda capture a binding
        const size_t bodiesLeft = c0.bodiesLeft;
        SCOPED_TRACE(int(act));
        Node* floor = addNode(scene_, {0, 100}, PhysicsBody::createEdgeSegment({0, 0}, {960, 0}));
        Node* ball = addNode(scene_, {480, 130}, PhysicsBody::createCircle(10));
        RefPtr<Node> keepFloor(floor), keepBall(ball);  // the test looks at them afterwards
        PhysicsBody* ballBody = PhysicsBody::of(ball);
        int contacts = 0;
        world_->setContactBeginCallback([&](const PhysicsContact& c) {
            ++contacts;
            EXPECT_NEAR(ball->getPositionY(), 111, 2.0f) << "called as the ball touches";
            const bool ballInvolved = c.bodyA == ballBody || c.bodyB == ballBody;
            EXPECT_TRUE(ballInvolved);
            switch (act) {
                case Act::RemoveBallNode: ball->removeFromParent(); break;
                case Act::RemoveFloorNode: floor->removeFromParent(); break;
                case Act::DetachBall: ballBody->removeFromNode(); break;
                case Act::DisableBall: ballBody->setEnabled(false); break;
            }
            return true;
        });
        run(2.0f);
        EXPECT_EQ(contacts, 1);
        EXPECT_EQ(world_->getBodies().size(), bodiesLeft);
        world_->setContactBeginCallback(nullptr);
        if (act == Act::RemoveFloorNode) {
            EXPECT_LT(ball->getPositionY(), 50.0f) << "the ball falls on through";
            ball->removeFromParent();
        } else {
            if (floor->getParent()) floor->removeFromParent();
            if (ball->getParent()) ball->removeFromParent();
        }
        run(kFrame);
        EXPECT_TRUE(world_->getBodies().empty());
    }
}

TEST_F(PhysicsTest, ContactCallbackCanRefuseACollision) {
    Node* floor = addNode(scene_, {0, 100}, PhysicsBody::createEdgeSegment({0, 0}, {960, 0}));
    Node* ball = addNode(scene_, {480, 130}, PhysicsBody::createCircle(10));
    PhysicsContact seen;
    world_->setContactBeginCallback([&](const PhysicsContact& c) {
        seen = c;
        return false;
    });
    run(2.0f);
    EXPECT_LT(ball->getPositionY(), 50.0f);
    ASSERT_NE(seen.bodyA, nullptr);
    EXPECT_TRUE((seen.bodyA == PhysicsBody::of(ball) && seen.bodyB == PhysicsBody::of(floor)) ||
                (seen.bodyB == PhysicsBody::of(ball) && seen.bodyA == PhysicsBody::of(floor)));
    EXPECT_NEAR(seen.point.y, 100, 2.0f);
}


TEST(PhysicsPlainScene, BodiesInASceneWithoutPhysicsStayPut) {
    Scene* plain = Scene::create();
    EXPECT_EQ(PhysicsWorld::of(plain), nullptr);
    Node* ball = Node::create();
    ball->setPosition(100, 100);
    PhysicsBody::createCircle(10)->attachTo(ball);
    plain->addChild(ball);
    Director::getInstance()->runWithScene(plain);
    for (int i = 0; i < 30; ++i) Director::getInstance()->mainLoop(kFrame);
    EXPECT_EQ(PhysicsBody::of(ball)->getWorld(), nullptr);
    EXPECT_FLOAT_EQ(ball->getPositionY(), 100);
    Director::getInstance()->purge();
}

}  // namespace
