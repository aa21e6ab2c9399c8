/*
 * Builds the area shapes and tells whether a world point lies inside one and how far outside it
 * is. Each create() hands back an autoreleased object, so a caller that keeps a shape must hold a
 * reference, as the target list of TouchMoveComponent does.
 */
#include "game/components/QorvPolygon.h"

#include <algorithm>
#include <cmath>

using engine::Vec2;

// Held by nobody but the program: made before any pool exists and never released.
QorvPolygon* const QorvPolygon::ZERO = [] { return new QorvPolygon(); }();

QorvPolygon* QorvPolygon::create() {
    auto* p = new QorvPolygon();
    return static_cast<QorvPolygon*>(p->autorelease());
}

QorvRect* QorvRect::create(const engine::Rect& rect) {
    auto* r = new QorvRect();
    r->rect_ = rect;
    return static_cast<QorvRect*>(r->autorelease());
}

float QorvRect::distanceToPoint(const Vec2& p) const {
    // For a rectangle with x from 10 to 30, p.x = 4 gives dx 6, 20 gives 0 and 33 gives 3.
    float dx = std::max({rect_.getMinX() - p.x, 0.0f, p.x - rect_.getMaxX()});
    float dy = std::max({rect_.getMinY() - p.y, 0.0f, p.y - rect_.getMaxY()});
    return std::sqrt(dx * dx + dy * dy);
}

QorvCircle* QorvCircle::create(const Vec2& centre, float radius) {
    auto* c = new QorvCircle();
    c->centre_ = centre;
    c->radius_ = radius;
    return static_cast<QorvCircle*>(c->autorelease());
}

bool QorvCircle::containsPoint(const Vec2& p) const {
    return (p - centre_).lengthSquared() <= radius_ * radius_;
}

float QorvCircle::distanceToPoint(const Vec2& p) const {
    return std::max(0.0f, p.distance(centre_) - radius_);
}

QorvEllipse* QorvEllipse::create(const Vec2& centre, float a, float b) {
    auto* e = new QorvEllipse();
    e->centre_ = centre;
    e->a_ = a;
    e->b_ = b;
    return static_cast<QorvEllipse*>(e->autorelease());
}

bool QorvEllipse::containsPoint(const Vec2& p) const {
    float dx = (p.x - centre_.x) / a_, dy = (p.y - centre_.y) / b_;
    return dx * dx + dy * dy <= 1;
}

float QorvEllipse::distanceToPoint(const Vec2& p) const {
    Vec2 d = p - centre_;
    // k is the point's distance in units of the border's: with a = 4, b = 2 and d = (8, 0), k is 2
    // and the result 8 * (1 - 1/2) = 4.
    float k = std::sqrt((d.x / a_) * (d.x / a_) + (d.y / b_) * (d.y / b_));
    // Also keeps the centre, where k is 0, away from the division below.
    if (!(k > 1)) return 0;
    return d.length() * (1 - 1 / k);   // the border point on the same line is d / k
}
