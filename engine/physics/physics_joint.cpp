#include "engine/physics/physics_joint.h"

#include <chipmunk/chipmunk.h>

#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"

namespace engine {

PhysicsJoint::PhysicsJoint(PhysicsBody* a, PhysicsBody* b, cpConstraint* constraint)
    : a_(a), b_(b), constraint_(constraint), maxForce_(float(cpConstraintGetMaxForce(constraint))) {
    // A joint outside any world may outlive the nodes of its bodies, so it keeps the bodies.
    a_->retain();
    b_->retain();
}

PhysicsJoint::~PhysicsJoint() {
    cpConstraintFree(constraint_);
    a_->release();
    b_->release();
}

void PhysicsJoint::setMaxForce(float force) {
    if (!(force >= 0)) return;
    maxForce_ = force;
    cpConstraintSetMaxForce(constraint_, force);
}

void PhysicsJoint::removeFromWorld() {
    if (world_) world_->removeJoint(this);
}

PhysicsJointPin* PhysicsJointPin::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchor) {
    if (!a || !b || a == b) return nullptr;
    // Bodies not simulated yet take their nodes' places first, so the pin sits where the
    // caller sees the nodes.
    if (!a->inSpace_) a->placeAtNode();
    if (!b->inSpace_) b->placeAtNode();
    cpConstraint* pivot = cpPivotJointNew(a->cpHandle(), b->cpHandle(), cpv(anchor.x, anchor.y));
    auto* joint = new PhysicsJointPin(a, b, pivot);
    joint->autorelease();
    return joint;
}

}  // namespace engine
