#pragma once
// Interval actions moving a node once around an ellipse (semi-axes a along x, b along y,
// centre c), starting at (cx + a, cy) and going counter-clockwise.
//   EllipseLinear:  the point (cx + a cos t, cy + b sin t) of the parametric angle t
//   EllipseAngular: the point of the ellipse at polar angle t seen from the centre
// with t = 2 pi * progress.

#include "engine/action/action.h"
#include "engine/base/math_types.h"

class EllipseLinear : public engine::ActionInterval {
public:
    static EllipseLinear* create(float duration, float a, float b, const engine::Vec2& centre);
    EllipseLinear* clone() const override;
    void update(float t) override;

protected:
    float a_ = 0, b_ = 0;
    engine::Vec2 centre_;
};

class EllipseAngular : public EllipseLinear {
public:
    static EllipseAngular* create(float duration, float a, float b, const engine::Vec2& centre);
    EllipseAngular* clone() const override;
    void update(float t) override;
};
