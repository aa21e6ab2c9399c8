#pragma once
// PhysicsWorld: the rigid-body simulation of one scene, a component named "PhysicsWorld"
// on the scene (the root of the tree). It steps with the scene's frames in fixed sub-steps,
// so the motion does not depend on the frame rate, and it is paused while the scene does
// not run. World coordinates are the world space of the nodes.
//
// Each frame: bodies of static nodes move to their nodes, the simulation advances in whole
// sub-steps of the accumulated time, then nodes of dynamic bodies move to their bodies.
// Bodies, joints and nodes may be added, removed, enabled or disabled from inside a contact
// callback; such changes take effect after the current sub-step.

#include <functional>
#include <vector>

#include "engine/base/math_types.h"
#include "engine/base/ref_ptr.h"
#include "engine/scene/component.h"

struct cpSpace;

namespace engine {

class Node;
class PhysicsBody;
class PhysicsJoint;

struct PhysicsContact {
    PhysicsBody* bodyA = nullptr;
    PhysicsBody* bodyB = nullptr;
    Vec2 point;   // world space, first contact point
    Vec2 normal;  // from A towards B
};

class PhysicsWorld : public Component {
public:
    static constexpr const char* kComponentName = "PhysicsWorld";
    static constexpr float kDefaultSubstep = 1.0f / 180.0f;

    // Gives `scene` (the root of a tree; usually a Scene) a world and returns it; returns
    // the existing world when it has one. Null for a null scene. Scene::createWithPhysics()
    // calls this.
    static PhysicsWorld* attachTo(Node* scene);
    // The world of the tree `node` is in, or null.
    static PhysicsWorld* of(const Node* node);

    void setGravity(const Vec2& gravity);  // points per second squared; default (0, -98)
    Vec2 getGravity() const;
    // Length of one simulation sub-step in seconds (> 0).
    void setSubstep(float seconds);
    float getSubstep() const { return substep_; }

    // Advances the world by dt seconds (called each frame by the scene's schedule).
    void step(float dt);

    // Puts the joint into the world; false when a body of it is not in this world.
    bool addJoint(PhysicsJoint* joint);
    void removeJoint(PhysicsJoint* joint);
    // Takes a body out of the world (the body stays on its node).
    void removeBody(PhysicsBody* body);
    void removeAllBodies();

    // Bodies in this world, enabled or not, and joints added to it, in order of arrival.
    const std::vector<PhysicsBody*>& getBodies() const { return bodies_; }
    const std::vector<PhysicsJoint*>& getJoints() const { return joints_; }

    // Called when two bodies start touching; returning false lets them pass through each
    // other for as long as that contact lasts.
    using ContactCallback = std::function<bool(const PhysicsContact&)>;
    void setContactBeginCallback(ContactCallback callback) { onContactBegin_ = std::move(callback); }

    cpSpace* cpHandle() const { return space_; }  // engine-internal
    bool handleContactBegin(PhysicsContact& contact);  // engine-internal: the step's begin hook

protected:
    PhysicsWorld();
    ~PhysicsWorld() override;
    bool init() override;
    void onAdd() override;
    void onRemove() override;

private:
    friend class PhysicsBody;
    friend class PhysicsJoint;
    // A registered body or joint kept alive, with the node of a body.
    struct Held {
        const void* key;
        RefPtr<Ref> object;
        RefPtr<Ref> node;
    };

    void addBody(PhysicsBody* body);
    void requestSync();             // brings the simulation up to date now or after the step
    void syncMembership();
    void syncStaticBodies();
    void syncNodes();
    void shutdown();

    cpSpace* space_ = nullptr;
    float substep_ = kDefaultSubstep;
    double accumulated_ = 0;
    int busy_ = 0;                  // > 0 while stepping or walking the bodies
    bool syncPending_ = false;
    std::vector<PhysicsBody*> bodies_;    // registered bodies, each retained with its node
    std::vector<PhysicsJoint*> joints_;   // registered joints, each retained
    std::vector<Held> held_;              // references for bodies_ and joints_
    std::vector<Held> leaving_;           // removed while busy, released after
    ContactCallback onContactBegin_;
};

}  // namespace engine
