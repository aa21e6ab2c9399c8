#pragma once
// Areas the components test points against, in world coordinates. The base shape holds
// every point; QorvPolygon::ZERO is one such instance made at load time that screens use,
// compared by identity, to mark an area that no longer counts.

#include "engine/base/math_types.h"
#include "engine/base/ref.h"

class QorvPolygon : public engine::Ref {
public:
    static QorvPolygon* create();
    static QorvPolygon* const ZERO;   // never released

    virtual bool containsPoint(const engine::Vec2& worldPoint) const { return true; }
    // Distance from the point to the area, 0 inside.
    virtual float distanceToPoint(const engine::Vec2& worldPoint) const { return 0; }

protected:
    QorvPolygon() = default;
};

// A rectangle, edges included.
class QorvRect : public QorvPolygon {
public:
    static QorvRect* create(const engine::Rect& rect);
    bool containsPoint(const engine::Vec2& p) const override { return rect_.containsPoint(p); }
    float distanceToPoint(const engine::Vec2& p) const override;
    engine::Vec2 getMidPos() const { return rect_.center(); }
    const engine::Rect& getRect() const { return rect_; }

private:
    engine::Rect rect_;
};

// Points at most `radius` from the centre.
class QorvCircle : public QorvPolygon {
public:
    static QorvCircle* create(const engine::Vec2& centre, float radius);
    bool containsPoint(const engine::Vec2& p) const override;
    float distanceToPoint(const engine::Vec2& p) const override;

private:
    engine::Vec2 centre_;
    float radius_ = 0;
};

// Axis-aligned ellipse with half-width a and half-height b.
class QorvEllipse : public QorvPolygon {
public:
    static QorvEllipse* create(const engine::Vec2& centre, float a, float b);
    bool containsPoint(const engine::Vec2& p) const override;
    // Measured along the line to the centre.
    float distanceToPoint(const engine::Vec2& p) const override;

private:
    engine::Vec2 centre_;
    float a_ = 0, b_ = 0;
};
