/*
 * Keeps a Chipmunk space and a node tree in agreement. Adding or removing a body or joint edits
 * the world's own lists first; syncMembership then carries the difference into the space, at once
 * or, while busy_ is above zero, after the current work. A frame runs through step: bodies of
 * stopped nodes drop out, moved nodes push their bodies, sub-steps run, and dynamic bodies write
 * their poses back. Removed objects wait in leaving_, still referenced, until the space has let go
 * of them.
 */
#include "engine/physics/physics_world.h"

#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_body.h"
#include "engine/physics/physics_joint.h"
#include "engine/physics/physics_pose.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

constexpr const char* kStepKey = "PhysicsWorld";
// A long frame (loading, a debugger) is cut short rather than simulated in one burst.
constexpr double kMaxFrameTime = 0.1;

// A pair collides without a callback when either body has no PhysicsBody behind it. `data` is the
// world that init stored in the handler, which is how a plain C callback gets back to it.
cpBool beginContact(cpArbiter* arb, cpSpace*, cpDataPointer data) {
    CP_ARBITER_GET_BODIES(arb, a, b);
    PhysicsContact contact;
    contact.bodyA = static_cast<PhysicsBody*>(cpBodyGetUserData(a));
    contact.bodyB = static_cast<PhysicsBody*>(cpBodyGetUserData(b));
    if (!contact.bodyA || !contact.bodyB) return cpTrue;
    const cpVect n = cpArbiterGetNormal(arb);
    contact.normal = {float(n.x), float(n.y)};
    if (cpArbiterGetCount(arb) > 0) {
        const cpVect p = cpArbiterGetPointA(arb, 0);
        contact.point = {float(p.x), float(p.y)};
    }
    return static_cast<PhysicsWorld*>(data)->handleContactBegin(contact) ? cpTrue : cpFalse;
}

void collectBodies(Node* node, std::vector<PhysicsBody*>& out) {
    if (PhysicsBody* body = PhysicsBody::of(node)) out.push_back(body);
    for (Node* child : node->getChildren()) collectBodies(child, out);
}

template <class T>
void eraseValue(std::vector<T>& list, const T& value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

// Scenes made "with physics" get their world from here. The registration lives in this
// file because every program that uses bodies links it.
const bool kFactoryRegistered = [] {
    Scene::setPhysicsFactory([](Scene* scene) { PhysicsWorld::attachTo(scene); });
    return true;
}();

}  // namespace

PhysicsWorld::PhysicsWorld() = default;

// shutdown comes first because cpSpaceFree does not free the bodies, shapes and constraints in the
// space; they have to be taken out while the space still exists.
PhysicsWorld::~PhysicsWorld() {
    shutdown();
    if (space_) cpSpaceFree(space_);
}

bool PhysicsWorld::init() {
    if (!Component::init()) return false;
    setName(kComponentName);
    space_ = cpSpaceNew();
    cpSpaceSetGravity(space_, cpv(0, -98));
    cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(space_);
    handler->beginFunc = beginContact;
    handler->userData = this;
    return true;
}

PhysicsWorld* PhysicsWorld::attachTo(Node* scene) {
    if (!scene) return nullptr;
    if (auto* existing = dynamic_cast<PhysicsWorld*>(scene->getComponent(kComponentName)))
        return existing;
    auto* world = new PhysicsWorld();
    if (!world->init()) {
        delete world;
        return nullptr;
    }
    world->autorelease();
    if (!scene->addComponent(world)) return nullptr;
    // The scene's own record of its world; the component is what owns it.
    if (auto* s = dynamic_cast<Scene*>(scene)) s->setPhysicsWorld(world, [](void*) {});
    return world;
}

PhysicsWorld* PhysicsWorld::of(const Node* node) {
    if (!node) return nullptr;
    while (node->getParent()) node = node->getParent();
    return dynamic_cast<PhysicsWorld*>(node->getComponent(kComponentName));
}

void PhysicsWorld::onAdd() {
    Component::onAdd();
    Node* owner = getOwner();
    owner->schedule([this](float dt) { step(dt); }, 0, kStepKey);
    // Bodies already in a running tree join at once; the others join as their nodes enter.
    std::vector<PhysicsBody*> found;
    collectBodies(owner, found);
    for (PhysicsBody* body : found) body->joinWorld();
}

void PhysicsWorld::onRemove() {
    if (Node* owner = getOwner()) {
        owner->unschedule(kStepKey);
        auto* scene = dynamic_cast<Scene*>(owner);
        if (scene && scene->getPhysicsWorld() == this) scene->setPhysicsWorld(nullptr, {});
    }
    shutdown();
    Component::onRemove();
}

void PhysicsWorld::setGravity(const Vec2& g) {
    if (std::isfinite(g.x) && std::isfinite(g.y)) cpSpaceSetGravity(space_, cpv(g.x, g.y));
}

Vec2 PhysicsWorld::getGravity() const {
    const cpVect g = cpSpaceGetGravity(space_);
    return {float(g.x), float(g.y)};
}

void PhysicsWorld::setSubstep(float seconds) {
    // With a sub-step of zero the loop in step would not end, as accumulated_ would not shrink.
    // Rejected values leave the old length in place.
    if (seconds > 0 && std::isfinite(seconds)) substep_ = seconds;
}

// --- membership ------------------------------------------------------------------

void PhysicsWorld::addBody(PhysicsBody* body) {
    if (!body || body->world_ == this) return;
    if (body->world_) body->world_->removeBody(body);
    body->world_ = this;
    bodies_.push_back(body);
    held_.push_back({body, RefPtr<Ref>(body), RefPtr<Ref>(body->getNode())});
    if (!body->inSpace_) body->placeAtNode();
    requestSync();
}

void PhysicsWorld::removeBody(PhysicsBody* body) {
    if (!body || body->world_ != this) return;
    // The world's reference may be the last one, and the sync below can release it, so `keep`
    // holds the body to the end of the call. The joints are walked in a copy because removeJoint
    // erases from body->joints_.
    RefPtr<Ref> keep(body);
    for (PhysicsJoint* joint : std::vector<PhysicsJoint*>(body->joints_)) removeJoint(joint);
    body->world_ = nullptr;
    eraseValue(bodies_, body);
    auto it = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.key == body; });
    if (it != held_.end()) {
        // Moved rather than dropped: during a step the space still points at this body, so the
        // object and its node have to live until syncMembership has taken it out.
        leaving_.push_back(std::move(*it));
        held_.erase(it);
    }
    requestSync();
}

void PhysicsWorld::removeAllBodies() {
    for (PhysicsBody* body : std::vector<PhysicsBody*>(bodies_)) removeBody(body);
}

bool PhysicsWorld::addJoint(PhysicsJoint* joint) {
    if (!joint) return false;
    if (joint->world_ == this) return true;
    // Both bodies must be registered here, but they may be disabled: the joint is then recorded,
    // and its constraint enters the space once both bodies are in it.
    if (joint->world_ || joint->a_->world_ != this || joint->b_->world_ != this) return false;
    joint->world_ = this;
    joints_.push_back(joint);
    held_.push_back({joint, RefPtr<Ref>(joint), nullptr});
    joint->a_->joints_.push_back(joint);
    joint->b_->joints_.push_back(joint);
    requestSync();
    return true;
}

void PhysicsWorld::removeJoint(PhysicsJoint* joint) {
    if (!joint || joint->world_ != this) return;
    joint->world_ = nullptr;
    eraseValue(joints_, joint);
    eraseValue(joint->a_->joints_, joint);
    eraseValue(joint->b_->joints_, joint);
    auto it = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.key == joint; });
    if (it != held_.end()) {
        leaving_.push_back(std::move(*it));
        held_.erase(it);
    }
    requestSync();
}

void PhysicsWorld::requestSync() {
    // Chipmunk does not allow adding or removing while it steps, and a nested sync would disturb
    // the one under way. The code that lowers busy_ looks at the flag and runs the sync.
    if (busy_ > 0) {
        syncPending_ = true;
        return;
    }
    syncMembership();
}

// Makes the simulation hold exactly the enabled bodies of this world and the joints
// between two of them. Joints go before their bodies and come back after them.
void PhysicsWorld::syncMembership() {
    // Cleared before the work, so a request that arrives during it sets the flag again and the
    // last line runs another pass.
    syncPending_ = false;
    ++busy_;
    auto wanted = [this](const PhysicsBody* b) { return b->world_ == this && b->isEnabled(); };
    std::vector<PhysicsJoint*> joints(joints_);
    std::vector<PhysicsBody*> bodies(bodies_);
    for (const Held& h : leaving_) {
        // Objects removed during a step may still be in the simulation.
        if (auto* b = dynamic_cast<PhysicsBody*>(h.object.get())) bodies.push_back(b);
        else if (auto* j = dynamic_cast<PhysicsJoint*>(h.object.get())) joints.push_back(j);
    }
    // With A enabled and B just disabled, their joint goes first, then B's shapes and body, while
    // A stays. Enabling B brings back the body and then the joint, which stayed in joints_
    // throughout. An object removed and added again may be listed twice; inSpace_ makes the second
    // visit do nothing.
    for (PhysicsJoint* j : joints) {
        const bool want = j->world_ == this && wanted(j->a_) && wanted(j->b_);
        if (j->inSpace_ && !want) {
            cpSpaceRemoveConstraint(space_, j->constraint_);
            j->inSpace_ = false;
        }
    }
    for (PhysicsBody* b : bodies) {
        const bool want = wanted(b);
        if (b->inSpace_ && !want) {
            for (cpShape* s : b->shapes_)
                if (cpShapeGetSpace(s)) cpSpaceRemoveShape(space_, s);
            cpSpaceRemoveBody(space_, b->body_);
            b->inSpace_ = false;
        } else if (!b->inSpace_ && want) {
            // A body coming back starts where its node is now.
            b->applyMassAndType();
            b->placeAtNode();
            cpSpaceAddBody(space_, b->body_);
            b->inSpace_ = true;
        }
        if (b->inSpace_) {
            if (b->typeDirty_) b->applyMassAndType();
            for (cpShape* s : b->shapes_)
                if (!cpShapeGetSpace(s)) cpSpaceAddShape(space_, s);
        }
    }
    for (PhysicsJoint* j : joints) {
        if (!j->inSpace_ && j->world_ == this && j->a_->inSpace_ && j->b_->inSpace_) {
            cpSpaceAddConstraint(space_, j->constraint_);
            j->inSpace_ = true;
        }
    }
    --busy_;
    // Releasing may destroy nodes, whose bodies then leave; repeat until nothing is left.
    while (!leaving_.empty() && busy_ == 0) {
        // The entries move to a local first because a destructor may call removeBody and append to
        // leaving_, which must not be the vector being cleared.
        std::vector<Held> dead = std::move(leaving_);
        leaving_.clear();
        dead.clear();
    }
    if (syncPending_ && busy_ == 0) syncMembership();
}

void PhysicsWorld::shutdown() {
    // Raising busy_ turns the removals into one sync at the end. The copies are needed because
    // each removal erases from the list being emptied.
    ++busy_;
    for (PhysicsJoint* j : std::vector<PhysicsJoint*>(joints_)) removeJoint(j);
    for (PhysicsBody* b : std::vector<PhysicsBody*>(bodies_)) removeBody(b);
    --busy_;
    syncMembership();
}

// --- stepping --------------------------------------------------------------------

void PhysicsWorld::syncStaticBodies() {
    for (PhysicsBody* b : bodies_) {
        Node* node = b->getNode();
        if (!b->inSpace_ || !node) continue;
        // The comparison is with the values syncNodes read back from the node, so rounding in the
        // conversion does not look like a move. They are in the parent's space: moving the parent
        // alone does not count for a dynamic body.
        if (b->dynamic_) {
            // Moved by hand (an action, the game): the body jumps to the node.
            if (node->getPosition() != b->syncedNodePosition_ ||
                node->getRotation() != b->syncedNodeRotation_)
                b->placeAtNode();
            continue;
        }
        // Compared in world space, so a static body also follows a moving ancestor.
        const Pose pose = worldPoseOf(node);
        const cpVect p = cpBodyGetPosition(b->body_);
        if (float(p.x) != pose.position.x || float(p.y) != pose.position.y ||
            float(cpBodyGetAngle(b->body_)) != pose.angle)
            b->placeAtNode();
    }
}

void PhysicsWorld::syncNodes() {
    for (PhysicsBody* b : bodies_) {
        Node* node = b->getNode();
        if (!b->inSpace_ || !b->dynamic_ || !node) continue;
        const cpVect p = cpBodyGetPosition(b->body_);
        placeNodeAt(node, {float(p.x), float(p.y)}, float(cpBodyGetAngle(b->body_)));
        b->syncedNodePosition_ = node->getPosition();
        b->syncedNodeRotation_ = node->getRotation();
    }
}

void PhysicsWorld::step(float dt) {
    if (!(dt > 0) || !space_) return;
    ++busy_;
    // A node that left the scene without telling its body takes the body with it.
    for (PhysicsBody* b : std::vector<PhysicsBody*>(bodies_)) {
        Node* node = b->getNode();
        if (!node || !node->isRunning()) removeBody(b);
    }
    --busy_;
    if (syncPending_) syncMembership();

    ++busy_;
    syncStaticBodies();
    // Time left over is carried to the next frame. With 1/180 s sub-steps a frame of 0.010 s runs
    // one and keeps about 0.0044; a second such frame reaches 0.0144, runs two and keeps about
    // 0.0033. A frame of 0.5 s is cut to 0.1 and runs 18.
    accumulated_ = std::min(accumulated_ + double(dt), kMaxFrameTime);
    // The small tolerance keeps 1/60 s frames at exactly three 1/180 s sub-steps.
    const double tolerance = substep_ * 1e-3;
    while (accumulated_ + tolerance >= substep_) {
        cpSpaceStep(space_, substep_);
        accumulated_ -= substep_;
        if (syncPending_) {
            // Lowered for a moment so the sync may also release what left; changes made by a
            // contact callback thus apply before the next sub-step.
            --busy_;
            syncMembership();
            ++busy_;
        }
    }
    syncNodes();
    --busy_;
    if (syncPending_) syncMembership();
}

bool PhysicsWorld::handleContactBegin(PhysicsContact& contact) {
    auto live = [this](const PhysicsBody* b) { return b->world_ == this && b->isEnabled(); };
    // A body removed or disabled earlier in this sub-step is still in the space and can still be
    // reported; it is turned away without asking the callback. Removed objects remain valid here
    // because leaving_ holds them.
    if (!live(contact.bodyA) || !live(contact.bodyB)) return false;
    const bool collide = !onContactBegin_ || onContactBegin_(contact);
    // The callback may have removed either body (or its node).
    return collide && live(contact.bodyA) && live(contact.bodyB);
}

}  // namespace engine
