/*
 * Vec2 carries the basic arithmetic, Rect combines it with Size and computes its far edges from
 * origin plus size, and AffineTransform maps points, directions and rectangles. The operators
 * return new values, apart from the compound assignments of Vec2, and == compares fields exactly.
 * Constants such as Vec2::ZERO are declared inside their type and defined after it, because a type
 * is still incomplete within its own body.
 */
#pragma once
// Plain value types: points, sizes, rectangles, colours and 2D affine transforms.
// Units are points; the world origin is bottom-left; angles in radians unless a name says degrees.

#include <cmath>
#include <cstdint>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
inline float degreesToRadians(float d) { return d * kPi / 180.0f; }
inline float radiansToDegrees(float r) { return r * 180.0f / kPi; }

struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Exact, so values that went through rounding may differ; fuzzyEquals() takes a tolerance.
    constexpr bool operator==(const Vec2&) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    // Spares the square root when only comparing: a length within 5 is a squared length within 25.
    float lengthSquared() const { return x * x + y * y; }
    float distance(Vec2 o) const { return (*this - o).length(); }
    float dot(Vec2 o) const { return x * o.x + y * o.y; }
    // Positive when o lies counter-clockwise from this vector: (1, 0) with (0, 1) gives 1, and
    // swapping them gives -1.
    float cross(Vec2 o) const { return x * o.y - y * o.x; }
    float angle() const { return std::atan2(y, x); }          // radians from +x, counter-clockwise
    // A zero vector has no direction and comes back as zero instead of being divided by zero.
    Vec2 normalized() const { float l = length(); return l > 0 ? *this / l : Vec2{}; }
    Vec2 rotated(float radians) const {                        // counter-clockwise
        // Both factors are taken once; a quarter turn has c near 0 and s = 1, so (1, 0) becomes
        // about (0, 1).
        float c = std::cos(radians), s = std::sin(radians);
        return {x * c - y * s, x * s + y * c};
    }
    // The tolerance holds for each axis, not for the distance: with eps 1, (0, 0) and (1, 1) match
    // although they are 1.41 apart.
    bool fuzzyEquals(Vec2 o, float eps) const {
        return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps;
    }
    static const Vec2 ZERO;
};
inline constexpr Vec2 Vec2::ZERO{0, 0};
inline constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Size {
    float width = 0, height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size&) const = default;
    static const Size ZERO;
};
inline constexpr Size Size::ZERO{0, 0};

// The edge tests expect sizes of zero or more; with a negative width getMaxX() falls below
// getMinX() and containsPoint() finds nothing.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr bool operator==(const Rect&) const = default;

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    float getMaxY() const { return origin.y + size.height; }
    Vec2 center() const { return {getMidX(), getMidY()}; }
    // Edges count as inside.
    bool containsPoint(Vec2 p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // True unless a gap separates the two on some axis. Touching edges count, so {0,0,2,2} and
    // {2,0,1,1} intersect.
    bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    Rect unionWithRect(const Rect& r) const;
    static const Rect ZERO;
};
inline constexpr Rect Rect::ZERO{0, 0, 0, 0};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;
    static const Color3B WHITE, BLACK;
};
inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B&) const = default;
    static const Color4B WHITE, BLACK, TRANSPARENT;
};
inline constexpr Color4B Color4B::WHITE{255, 255, 255, 255};
inline constexpr Color4B Color4B::BLACK{0, 0, 0, 255};
inline constexpr Color4B Color4B::TRANSPARENT{0, 0, 0, 0};

// Channels are fractions where 1 is full; nothing here clamps them, so arithmetic may leave 0..1.
struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Dividing by 255 maps 255 to exactly 1 and 128 to about 0.502.
    explicit Color4F(Color4B c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
    // Color3B has no alpha, so the result is opaque.
    explicit Color4F(Color3B c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(1) {}
    constexpr bool operator==(const Color4F&) const = default;
};

// Maps (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct AffineTransform {
    // The defaults already form the identity, which is why IDENTITY needs no values.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static const AffineTransform IDENTITY;
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Leaves out tx and ty, as a direction has no position: under a move by (5, 0) the vector (1,
    // 0) stays, while apply() takes the point (1, 0) to (6, 0).
    Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Rect apply(const Rect& r) const;                  // bounding box of the transformed rectangle
    AffineTransform concat(const AffineTransform& outer) const;  // this first, then `outer`
    // Undoes apply(): for scale 2 with tx 6 the inverse has scale 0.5 and tx -3, so 2 goes to 10
    // and back to 2.
    AffineTransform inverted() const;
    AffineTransform translated(float x, float y) const;
    constexpr bool operator==(const AffineTransform&) const = default;
};
inline constexpr AffineTransform AffineTransform::IDENTITY{};

}  // namespace engine
