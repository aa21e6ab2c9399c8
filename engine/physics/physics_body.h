#pragma once
// PhysicsBody: a rigid body carried by a node, as that node's component named "PhysicsBody".
//
// A body takes part in the physics world of its node's scene while the node is in a running
// scene and the body is enabled; it leaves the world when the node leaves the scene and
// comes back when the node enters again. The node follows a dynamic body (position and
// rotation, written in the node's parent space each frame); a static body follows its node,
// so moving the node (or its parents) moves the body. Moving the node of a dynamic body
// by hand places the body there.
//
// Shape geometry is in points relative to the node's position (its anchor point), not
// rotated by and not scaled with the node. Edge shapes (segment, box, chain) make the body
// static; their width is the radius of the rounded border around each segment.
//
// Mass and moment come from the shapes (density x area) unless set; PHYSICS_INFINITY as
// mass gives a body that forces cannot push (it moves only by its velocity), as moment one
// that never turns. Calls made while the world steps (from a contact callback) take effect
// after the current sub-step.

#include <string>
#include <vector>

#include "engine/base/math_types.h"
#include "engine/physics/physics_types.h"
#include "engine/scene/component.h"

struct cpBody;
struct cpShape;

namespace engine {

class Node;
class PhysicsJoint;
class PhysicsWorld;

class PhysicsBody : public Component {
public:
    static constexpr const char* kComponentName = "PhysicsBody";

    // A dynamic body without shapes; mass and moment follow the shapes added later.
    static PhysicsBody* create();
    // A dynamic body with a fixed mass and moment (either may be PHYSICS_INFINITY).
    static PhysicsBody* create(float mass, float moment);
    static PhysicsBody* createCircle(float radius,
                                     const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                     const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createBox(const Size& size,
                                  const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                  const Vec2& offset = Vec2::ZERO);
    // A convex polygon (the convex hull of the points is used); at least 3 points.
    static PhysicsBody* createPolygon(const std::vector<Vec2>& points,
                                      const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                      const Vec2& offset = Vec2::ZERO);
    // Static edge bodies.
    static PhysicsBody* createEdgeSegment(const Vec2& a, const Vec2& b,
                                          const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                          float width = 1);
    // The four sides of a rectangle of `size` centred on the node's position + offset.
    static PhysicsBody* createEdgeBox(const Size& size,
                                      const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                      float width = 1, const Vec2& offset = Vec2::ZERO);
    // Segments joining consecutive points (an open chain; repeat the first point to close it).
    static PhysicsBody* createEdgeChain(const std::vector<Vec2>& points,
                                        const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                        float width = 1);

    // The body carried by `node`, or null.
    static PhysicsBody* of(const Node* node);

    // --- shapes (each returns false and adds nothing on degenerate input) --------------
    bool addCircle(float radius, const PhysicsMaterial& material, const Vec2& offset = Vec2::ZERO);
    bool addPolygon(const std::vector<Vec2>& points, const PhysicsMaterial& material,
                    const Vec2& offset = Vec2::ZERO);
    bool addBox(const Size& size, const PhysicsMaterial& material, const Vec2& offset = Vec2::ZERO);
    bool addEdgeSegment(const Vec2& a, const Vec2& b, const PhysicsMaterial& material, float width);
    bool addEdgeBox(const Size& size, const PhysicsMaterial& material, float width,
                    const Vec2& offset = Vec2::ZERO);
    bool addEdgeChain(const std::vector<Vec2>& points, const PhysicsMaterial& material, float width);
    size_t getShapeCount() const { return shapes_.size(); }

    // --- the node ------------------------------------------------------------------
    // Makes this the body of `node`, replacing (and removing) the body it had. The node
    // keeps the body alive.
    void attachTo(Node* node);
    // Removes the body from its node (and so from the world).
    void removeFromNode();
    Node* getNode() const;

    // --- the world -----------------------------------------------------------------
    PhysicsWorld* getWorld() const { return world_; }
    // Takes the body out of the world; it stays on its node and joins again when the
    // node next enters a scene with physics. Its joints are removed from the world.
    void removeFromWorld();

    // --- state -----------------------------------------------------------------------
    // A disabled body stays on its node and in the world but neither moves nor collides.
    void setEnabled(bool enabled) override;
    using Component::isEnabled;
    // False: a body that never moves by itself and is placed by its node.
    void setDynamic(bool dynamic);
    bool isDynamic() const { return dynamic_; }
    void setGravityEnable(bool enable);
    bool isGravityEnabled() const { return gravityEnabled_; }
    void setVelocity(const Vec2& velocity);          // points per second, world space
    Vec2 getVelocity() const;
    void setAngularVelocity(float degreesPerSecond); // clockwise positive, as node rotation
    float getAngularVelocity() const;
    void setMass(float mass);                        // > 0 or PHYSICS_INFINITY
    float getMass() const;
    void setMoment(float moment);                    // > 0 or PHYSICS_INFINITY
    float getMoment() const;
    // Centre of the body in world space (the node's position converted to world space).
    Vec2 getPosition() const;

    // Engine-internal: the simulation body.
    cpBody* cpHandle() const { return body_; }

protected:
    PhysicsBody();
    ~PhysicsBody() override;
    bool init() override;

    void onAdd() override;
    void onRemove() override;
    void onEnter() override;
    void onExit() override;

private:
    friend class PhysicsWorld;
    friend class PhysicsJoint;
    friend class PhysicsJointPin;

    void joinWorld();
    void addShape(cpShape* shape, float mass, float moment, const PhysicsMaterial& material);
    void applyMassAndType();         // brings the simulation body's type/mass up to date
    void placeAtNode();              // body pose <- node's world pose

    cpBody* body_ = nullptr;
    std::vector<cpShape*> shapes_;
    PhysicsWorld* world_ = nullptr;  // the world this body is registered in
    bool inSpace_ = false;           // body and shapes are in the simulation
    bool dynamic_ = true;
    bool gravityEnabled_ = true;
    bool typeDirty_ = false;         // a type change waits for the world to be unlocked
    float mass_ = 0, moment_ = 0;    // set by hand; 0 = from the shapes
    float shapesMass_ = 0, shapesMoment_ = 0;
    std::vector<PhysicsJoint*> joints_;  // joints of this body in a world (not retained)

    // What the last sync saw or wrote, to tell moves made by hand from our own.
    Vec2 syncedNodePosition_;
    float syncedNodeRotation_ = 0;
};

}  // namespace engine
