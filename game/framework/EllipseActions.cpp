/*
 * Computes a node's position on an ellipse from the action's progress alone, so no step depends on
 * the one before and skipped frames cause no drift. Both actions share the same stored axes and
 * centre and differ only in how the angle becomes a point.
 */
#include "game/framework/EllipseActions.h"

#include <cmath>

#include "engine/scene/node.h"

using engine::Vec2;

EllipseLinear* EllipseLinear::create(float duration, float a, float b, const Vec2& centre) {
    auto* e = new EllipseLinear();
    e->initWithDuration(duration);
    e->a_ = a;
    e->b_ = b;
    e->centre_ = centre;
    return static_cast<EllipseLinear*>(e->autorelease());
}

EllipseLinear* EllipseLinear::clone() const { return create(getDuration(), a_, b_, centre_); }

void EllipseLinear::update(float t) {
    if (!getTarget()) return;
    // Progress 0.25 gives a quarter turn, which puts the node at (cx, cy + b); progress 1 is back
    // at the start.
    float theta = 2 * engine::kPi * t;
    getTarget()->setPosition(centre_.x + a_ * std::cos(theta), centre_.y + b_ * std::sin(theta));
}

EllipseAngular* EllipseAngular::create(float duration, float a, float b, const Vec2& centre) {
    auto* e = new EllipseAngular();
    e->initWithDuration(duration);
    e->a_ = a;
    e->b_ = b;
    e->centre_ = centre;
    return static_cast<EllipseAngular*>(e->autorelease());
}

// Overridden again so that a copy keeps the polar motion; the inherited clone would return an
// EllipseLinear.
EllipseAngular* EllipseAngular::clone() const { return create(getDuration(), a_, b_, centre_); }

void EllipseAngular::update(float t) {
    if (!getTarget()) return;
    float theta = 2 * engine::kPi * t;
    float c = std::cos(theta), s = std::sin(theta);
    // Solves the ellipse equation for the distance from the centre at angle theta. With a = 200, b
    // = 100 and 45 degrees, r is about 126.5 and the offset about (89.4, 89.4), where
    // EllipseLinear gives (141.4, 70.7). With both axes 0 this would be 0 / 0.
    float r = a_ * b_ / std::sqrt(b_ * b_ * c * c + a_ * a_ * s * s);
    getTarget()->setPosition(centre_.x + r * c, centre_.y + r * s);
}
