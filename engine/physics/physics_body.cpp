/*
 * Ties a node component to a Chipmunk body and keeps that body's shapes, mass, type and pose in
 * line with what callers set. The factories make an empty body, choose dynamic or static, then add
 * shapes; every shape passes through addShape, which sums mass and moment and has applyMassAndType
 * hand the result to Chipmunk. Node events drive membership: onAdd and onEnter lead to joinWorld,
 * onExit and onRemove to removeFromWorld. While the space is locked in a step, a type or mass
 * change is only marked in typeDirty_ and a sync is requested from the world.
 */
#include "engine/physics/physics_body.h"

#include <chipmunk/chipmunk.h>

#include <cmath>

#include "engine/base/log.h"
#include "engine/physics/physics_joint.h"
#include "engine/physics/physics_pose.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/node.h"

namespace engine {

namespace {

// Lets a body float: the world's gravity is left out, damping still applies.
void velocityWithoutGravity(cpBody* body, cpVect, cpFloat damping, cpFloat dt) {
    cpBodyUpdateVelocity(body, cpvzero, damping, dt);
}

bool finite(const Vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Zero is a valid width; negative, infinite and NaN widths are refused.
bool validWidth(float width) { return std::isfinite(width) && width >= 0; }

// A new body of the given kind with one shape made by `add`; a shape that cannot be made
// leaves the body empty (it still carries its node, it just touches nothing).
template <class Add>
PhysicsBody* made(bool dynamic, Add add) {
    PhysicsBody* body = PhysicsBody::create();
    if (!body) return nullptr;
    // Set before the shapes are added, so that the applyMassAndType call in addShape already sees
    // the right kind of body.
    body->setDynamic(dynamic);
    add(body);
    return body;
}

}  // namespace

PhysicsBody::PhysicsBody() = default;

// Shapes refer to their body, so they are freed first. body_ is still null when init failed early,
// hence the check.
PhysicsBody::~PhysicsBody() {
    // The world retains every body it simulates, so nothing is in a space here.
    for (cpShape* shape : shapes_) cpShapeFree(shape);
    if (body_) cpBodyFree(body_);
}

bool PhysicsBody::init() {
    if (!Component::init()) return false;
    setName(kComponentName);
    // Mass 1 and moment 1 are also what getMass and getMoment report for a body with no shapes and
    // nothing set by hand.
    body_ = cpBodyNew(1, 1);
    // Lets code that holds only the cpBody get back to this object.
    cpBodySetUserData(body_, this);
    return true;
}

// The result is autoreleased: a caller that wants to keep it must retain it or attach it to a
// node.
PhysicsBody* PhysicsBody::create() {
    auto* body = new PhysicsBody();
    if (!body->init()) {
        delete body;
        return nullptr;
    }
    body->autorelease();
    return body;
}

// Both setters ignore values that are not above zero, so create(0, 5) gives a body with moment 5
// whose mass still follows its shapes.
PhysicsBody* PhysicsBody::create(float mass, float moment) {
    PhysicsBody* body = create();
    if (!body) return nullptr;
    body->setMass(mass);
    body->setMoment(moment);
    return body;
}

PhysicsBody* PhysicsBody::createCircle(float radius, const PhysicsMaterial& material,
                                       const Vec2& offset) {
    return made(true, [&](PhysicsBody* b) { b->addCircle(radius, material, offset); });
}

PhysicsBody* PhysicsBody::createBox(const Size& size, const PhysicsMaterial& material,
                                    const Vec2& offset) {
    return made(true, [&](PhysicsBody* b) { b->addBox(size, material, offset); });
}

PhysicsBody* PhysicsBody::createPolygon(const std::vector<Vec2>& points,
                                        const PhysicsMaterial& material, const Vec2& offset) {
    return made(true, [&](PhysicsBody* b) { b->addPolygon(points, material, offset); });
}

PhysicsBody* PhysicsBody::createEdgeSegment(const Vec2& a, const Vec2& b,
                                            const PhysicsMaterial& material, float width) {
    return made(false, [&](PhysicsBody* body) { body->addEdgeSegment(a, b, material, width); });
}

PhysicsBody* PhysicsBody::createEdgeBox(const Size& size, const PhysicsMaterial& material,
                                        float width, const Vec2& offset) {
    return made(false,
                [&](PhysicsBody* b) { b->addEdgeBox(size, material, width, offset); });
}

PhysicsBody* PhysicsBody::createEdgeChain(const std::vector<Vec2>& points,
                                          const PhysicsMaterial& material, float width) {
    return made(false, [&](PhysicsBody* b) { b->addEdgeChain(points, material, width); });
}

// The cast also gives null when a component of another class carries this name.
PhysicsBody* PhysicsBody::of(const Node* node) {
    if (!node) return nullptr;
    return dynamic_cast<PhysicsBody*>(node->getComponent(kComponentName));
}

// --- shapes --------------------------------------------------------------------------

void PhysicsBody::addShape(cpShape* shape, float mass, float moment,
                           const PhysicsMaterial& material) {
    cpShapeSetElasticity(shape, material.restitution);
    cpShapeSetFriction(shape, material.friction);
    cpShapeSetUserData(shape, this);
    shapes_.push_back(shape);
    // The totals must grow before applyMassAndType runs, since it reads them through getMass and
    // getMoment. Shapes of mass 100 and 200 give a body of mass 300 unless a mass was set by hand.
    shapesMass_ += mass;
    shapesMoment_ += moment;
    applyMassAndType();
    if (world_) world_->requestSync();  // the new shape joins the simulation
}

bool PhysicsBody::addCircle(float radius, const PhysicsMaterial& material, const Vec2& offset) {
    if (!std::isfinite(radius) || radius <= 0 || !finite(offset)) {
        logWarn("physics: circle of radius %g left out", double(radius));
        return false;
    }
    const cpVect o = cpv(offset.x, offset.y);
    // The inner radius 0 means a solid disc: radius 10 at density 1 gives a mass of about 314.
    const float mass = material.density * float(cpAreaForCircle(0, radius));
    addShape(cpCircleShapeNew(body_, radius, o), mass, float(cpMomentForCircle(mass, 0, radius, o)),
             material);
    return true;
}

bool PhysicsBody::addPolygon(const std::vector<Vec2>& points, const PhysicsMaterial& material,
                             const Vec2& offset) {
    std::vector<cpVect> verts, hull(points.size());
    // Points are tested with the offset added. One that is not finite is dropped here, which makes
    // the sizes differ below, so the whole polygon is refused rather than built from the remaining
    // points.
    for (const Vec2& p : points)
        if (finite(p + offset)) verts.push_back(cpv(p.x + offset.x, p.y + offset.y));
    const int count = verts.size() == points.size() && verts.size() >= 3
                          ? cpConvexHull(int(verts.size()), verts.data(), hull.data(), nullptr, 0)
                          : 0;
    const float area = count >= 3 ? float(cpAreaForPoly(count, hull.data(), 0)) : 0;
    // Written as a negation so that a NaN area is refused as well. Points on one line end up here
    // too.
    if (!(area > 0)) {
        logWarn("physics: polygon of %zu points without area left out", points.size());
        return false;
    }
    const float mass = material.density * area;
    // The hull already contains the offset, so none is passed again.
    const float moment = float(cpMomentForPoly(mass, count, hull.data(), cpvzero, 0));
    addShape(cpPolyShapeNewRaw(body_, count, hull.data(), 0), mass, moment, material);
    return true;
}

// A 10 x 20 box gets corners at ±5 and ±10 and a mass of 200 times the density. A zero side has no
// area and is refused by addPolygon.
bool PhysicsBody::addBox(const Size& size, const PhysicsMaterial& material, const Vec2& offset) {
    const float w = size.width * 0.5f, h = size.height * 0.5f;
    return addPolygon({{-w, -h}, {-w, h}, {w, h}, {w, -h}}, material, offset);
}

bool PhysicsBody::addEdgeSegment(const Vec2& a, const Vec2& b, const PhysicsMaterial& material,
                                 float width) {
    return addEdgeChain({a, b}, material, width);
}

bool PhysicsBody::addEdgeBox(const Size& size, const PhysicsMaterial& material, float width,
                             const Vec2& offset) {
    const float w = size.width * 0.5f, h = size.height * 0.5f;
    // The negation also catches NaN; infinite sizes pass here but are refused by addEdgeChain.
    if (!(w > 0 && h > 0)) {
        logWarn("physics: edge box of %g x %g left out", double(size.width), double(size.height));
        return false;
    }
    const Vec2 o = offset;
    // The first corner is repeated at the end, which makes addEdgeChain treat the outline as
    // closed.
    return addEdgeChain({o + Vec2{-w, -h}, o + Vec2{-w, h}, o + Vec2{w, h}, o + Vec2{w, -h},
                         o + Vec2{-w, -h}},
                        material, width);
}

bool PhysicsBody::addEdgeChain(const std::vector<Vec2>& points, const PhysicsMaterial& material,
                               float width) {
    bool valid = points.size() >= 2 && validWidth(width);
    for (const Vec2& p : points) valid = valid && finite(p);
    if (!valid) {
        logWarn("physics: edge chain of %zu points, width %g, left out", points.size(), double(width));
        return false;
    }
    // Two points never count as closed, as there would be no third point to turn to.
    const bool closed = points.size() > 2 && points.front() == points.back();
    const size_t n = points.size();
    auto at = [&](size_t i) { return cpv(points[i].x, points[i].y); };
    for (size_t i = 0; i + 1 < n; ++i) {
        // A repeated point would give a segment without length.
        if (points[i] == points[i + 1]) continue;
        cpShape* seg = cpSegmentShapeNew(body_, at(i), at(i + 1), width);
        // Neighbours let a rolling ball cross the joints between segments without catching.
        const cpVect prev = i > 0 ? at(i - 1) : (closed ? at(n - 2) : at(i));
        const cpVect next = i + 2 < n ? at(i + 2) : (closed ? at(1) : at(i + 1));
        cpSegmentShapeSetNeighbors(seg, prev, next);
        // Edges add no mass or moment, so they leave the body's totals unchanged.
        addShape(seg, 0, 0, material);
    }
    return true;
}

// --- node and world ----------------------------------------------------------------

Node* PhysicsBody::getNode() const { return getOwner(); }

void PhysicsBody::attachTo(Node* node) {
    if (!node || getNode() == node) return;
    // Leaving the old node may drop the last reference, so one is held until the new node has
    // taken the body.
    RefPtr<PhysicsBody> keep(this);
    removeFromNode();
    // The body is looked up by component name, so the old one must go before this one is added.
    if (PhysicsBody* old = of(node)) old->removeFromNode();
    node->addComponent(this);
}

void PhysicsBody::removeFromNode() {
    if (Node* node = getNode()) node->removeComponent(this);
}

void PhysicsBody::removeFromWorld() {
    if (world_) world_->removeBody(this);
}

// Called both when the body is added to a node and when its node enters a scene. Whichever comes
// while the node is running does the joining; a body that already has a world is left alone.
void PhysicsBody::joinWorld() {
    Node* node = getNode();
    if (world_ || !node || !node->isRunning()) return;
    if (PhysicsWorld* world = PhysicsWorld::of(node)) world->addBody(this);
}

void PhysicsBody::onAdd() {
    Component::onAdd();
    joinWorld();
}

// Undoes onAdd in reverse order: the world is left before the base class handles the removal.
void PhysicsBody::onRemove() {
    removeFromWorld();
    Component::onRemove();
}

void PhysicsBody::onEnter() {
    Component::onEnter();
    joinWorld();
}

void PhysicsBody::onExit() {
    removeFromWorld();
    Component::onExit();
}

// --- state -----------------------------------------------------------------------

void PhysicsBody::setEnabled(bool enabled) {
    if (isEnabled() == enabled) return;
    // The new state is stored before the sync request, so the sync finds it.
    Component::setEnabled(enabled);
    if (world_) world_->requestSync();
}

void PhysicsBody::setDynamic(bool dynamic) {
    if (dynamic_ == dynamic) return;
    dynamic_ = dynamic;
    applyMassAndType();
}

void PhysicsBody::setGravityEnable(bool enable) {
    gravityEnabled_ = enable;
    // cpBodyUpdateVelocity is Chipmunk's own default, so enabling gravity restores the normal
    // behaviour.
    cpBodySetVelocityUpdateFunc(body_, enable ? cpBodyUpdateVelocity : velocityWithoutGravity);
}

void PhysicsBody::setVelocity(const Vec2& v) {
    if (finite(v)) cpBodySetVelocity(body_, cpv(v.x, v.y));
}

Vec2 PhysicsBody::getVelocity() const {
    const cpVect v = cpBodyGetVelocity(body_);
    return {float(v.x), float(v.y)};
}

void PhysicsBody::setAngularVelocity(float degreesPerSecond) {
    // Node rotation is clockwise in degrees, Chipmunk's counter-clockwise in radians: 90 becomes
    // about -1.57. getAngularVelocity reverses this.
    if (std::isfinite(degreesPerSecond))
        cpBodySetAngularVelocity(body_, -degreesToRadians(degreesPerSecond));
}

float PhysicsBody::getAngularVelocity() const {
    return -radiansToDegrees(float(cpBodyGetAngularVelocity(body_)));
}

void PhysicsBody::setMass(float mass) {
    // Infinity passes this test and makes a dynamic body kinematic in applyMassAndType.
    if (!(mass > 0)) return;  // also refuses NaN
    mass_ = mass;
    applyMassAndType();
}

// A mass set by hand wins over the shapes' total; 1 is the fallback, because a dynamic body needs
// a mass above zero.
float PhysicsBody::getMass() const {
    if (mass_ > 0) return mass_;
    return shapesMass_ > 0 ? shapesMass_ : 1.0f;
}

void PhysicsBody::setMoment(float moment) {
    if (!(moment > 0)) return;
    moment_ = moment;
    applyMassAndType();
}

float PhysicsBody::getMoment() const {
    if (moment_ > 0) return moment_;
    if (shapesMoment_ > 0 && shapesMass_ > 0) {
        // A mass set by hand scales the moment the shapes give.
        return mass_ > 0 && std::isfinite(mass_) ? shapesMoment_ * mass_ / shapesMass_ : shapesMoment_;
    }
    return getMass();
}

Vec2 PhysicsBody::getPosition() const {
    const cpVect p = cpBodyGetPosition(body_);
    return {float(p.x), float(p.y)};
}

void PhysicsBody::applyMassAndType() {
    const float mass = getMass();
    const cpBodyType type = !dynamic_ ? CP_BODY_TYPE_STATIC
                            : std::isinf(mass) ? CP_BODY_TYPE_KINEMATIC
                                               : CP_BODY_TYPE_DYNAMIC;
    cpSpace* space = cpBodyGetSpace(body_);
    // Chipmunk does not allow a body's type to change while its space is locked, as it is during a
    // step and its callbacks.
    if (space && cpSpaceIsLocked(space)) {
        typeDirty_ = true;  // applied once the sub-step is over, or when the body next joins
        if (world_) world_->requestSync();
        return;
    }
    typeDirty_ = false;
    // The type goes first: Chipmunk resets mass and moment when the type changes, and accepts a
    // new mass only for a dynamic body. That is why both are written again below, and skipped for
    // static and kinematic bodies.
    if (cpBodyGetType(body_) != type) cpBodySetType(body_, type);
    if (type == CP_BODY_TYPE_DYNAMIC) {
        cpBodySetMass(body_, mass);
        cpBodySetMoment(body_, getMoment());
    }
}

void PhysicsBody::placeAtNode() {
    Node* node = getNode();
    if (!node) return;
    const Pose pose = worldPoseOf(node);
    cpBodySetPosition(body_, cpv(pose.position.x, pose.position.y));
    cpBodySetAngle(body_, pose.angle);
    // These are the node's own values in its parent's space, not the world pose given to the body.
    syncedNodePosition_ = node->getPosition();
    syncedNodeRotation_ = node->getRotation();
    cpSpace* space = cpBodyGetSpace(body_);
    // Chipmunk does not refresh the collision index of static shapes by itself, so without this
    // they would still be hit at their old place. Reindexing is not allowed while the space is
    // locked.
    if (space && !cpSpaceIsLocked(space) && cpBodyGetType(body_) == CP_BODY_TYPE_STATIC)
        cpSpaceReindexShapesForBody(space, body_);
}

}  // namespace engine
