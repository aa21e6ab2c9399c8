/*
 * Holds the rectangle and transform operations too long for the header; each returns a new value
 * and leaves its operands alone.
 */
#include "engine/base/math_types.h"

#include <algorithm>

namespace engine {

// An empty rectangle still counts as a point: {0,0,0,0} with {5,5,2,2} gives {0,0,7,7}.
Rect Rect::unionWithRect(const Rect& r) const {
    float minX = std::min(getMinX(), r.getMinX()), minY = std::min(getMinY(), r.getMinY());
    float maxX = std::max(getMaxX(), r.getMaxX()), maxY = std::max(getMaxY(), r.getMaxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

// Under rotation any corner can become an extreme, so all four are mapped: a quarter turn takes
// {0,0,2,1} to {-1,0,1,2}.
Rect AffineTransform::apply(const Rect& r) const {
    Vec2 p[4] = {apply(Vec2{r.getMinX(), r.getMinY()}), apply(Vec2{r.getMaxX(), r.getMinY()}),
                 apply(Vec2{r.getMinX(), r.getMaxY()}), apply(Vec2{r.getMaxX(), r.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x); maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y); maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// Order matters: doubling, then moving by 3 gives tx 3; the reverse gives 6.
AffineTransform AffineTransform::concat(const AffineTransform& o) const {
    return {a * o.a + b * o.c,         a * o.b + b * o.d,         c * o.a + d * o.c,
            c * o.b + d * o.d,         tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
}

AffineTransform AffineTransform::inverted() const {
    float det = a * d - b * c;
    if (det == 0) return IDENTITY;  // a collapsed transform has no inverse; callers get identity
    float id = 1.0f / det;
    return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
}

// The shift happens before this transform, so with a scale of 2, translated(3, 0) adds 6 to tx.
AffineTransform AffineTransform::translated(float x, float y) const {
    AffineTransform t = *this;
    t.tx += a * x + c * y;
    t.ty += b * x + d * y;
    return t;
}

}  // namespace engine
