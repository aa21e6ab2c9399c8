#pragma once
// PhysicsJoint: a constraint between two bodies of one physics world. A pin joint holds
// one point of each body together (both may turn around it), as a finger holding a candy.
//
// A joint acts once added to the world (PhysicsWorld::addJoint) and while both bodies are
// in that world and enabled; it is removed from the world when either body leaves it
// (its node leaves the scene, the body is removed from the world or from its node).

#include "engine/base/math_types.h"
#include "engine/base/ref.h"

struct cpConstraint;

namespace engine {

class PhysicsBody;
class PhysicsWorld;

class PhysicsJoint : public Ref {
public:
    PhysicsBody* getBodyA() const { return a_; }
    PhysicsBody* getBodyB() const { return b_; }
    PhysicsWorld* getWorld() const { return world_; }
    // Largest force the joint may use to hold the bodies together (default: unlimited).
    void setMaxForce(float force);
    float getMaxForce() const { return maxForce_; }
    // Removes the joint from its world (no effect when it is in none).
    void removeFromWorld();

protected:
    PhysicsJoint(PhysicsBody* a, PhysicsBody* b, cpConstraint* constraint);
    ~PhysicsJoint() override;

private:
    friend class PhysicsWorld;
    friend class PhysicsBody;

    PhysicsBody* a_;  // not retained: the world drops the joint before either body goes
    PhysicsBody* b_;
    cpConstraint* constraint_;
    PhysicsWorld* world_ = nullptr;
    bool inSpace_ = false;
    float maxForce_;
};

class PhysicsJointPin : public PhysicsJoint {
public:
    // Pins `a` and `b` together at `anchor` (world space, taken at the bodies' current
    // places). Null when a body is missing or both are the same.
    static PhysicsJointPin* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchor);

private:
    using PhysicsJoint::PhysicsJoint;
};

}  // namespace engine
