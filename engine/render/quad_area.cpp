/*
 * Measures how much of a quad shows within a clip rectangle, and splits a rectangle into what
 * remains after others are cut from it. visibleArea() trims the quad's outline by one clip edge at
 * a time, each pass taking the polygon the last one left. rectMinus() likewise hands the pieces
 * left by one cut to the next.
 */
#include "engine/render/quad_area.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// Keeps the part of the polygon `in` on the side of an edge where `inside` holds.
template <class Inside, class Cross>
std::vector<Vec2> clipEdge(const std::vector<Vec2>& in, Inside inside, Cross cross) {
    std::vector<Vec2> out;
    for (size_t i = 0; i < in.size(); ++i) {
        const Vec2 a = in[i], b = in[(i + 1) % in.size()];
        const bool ia = inside(a), ib = inside(b);
        if (ia) out.push_back(a);
        // The crossing goes between the two ends, so corners stay in order round the outline. Ends
        // on different sides also differ on the tested axis, so atX() and atY() never divide by
        // zero.
        if (ia != ib) out.push_back(cross(a, b));
    }
    return out;
}

Vec2 atX(Vec2 a, Vec2 b, float x) {
    const float t = (x - a.x) / (b.x - a.x);
    return {x, a.y + (b.y - a.y) * t};
}

Vec2 atY(Vec2 a, Vec2 b, float y) {
    const float t = (y - a.y) / (b.y - a.y);
    return {a.x + (b.x - a.x) * t, y};
}

}  // namespace

double visibleArea(const Quad& q, const Rect& clip) {
    const float x0 = clip.getMinX(), x1 = clip.getMaxX(), y0 = clip.getMinY(), y1 = clip.getMaxY();
    std::vector<Vec2> p{{q.bl.x, q.bl.y}, {q.br.x, q.br.y}, {q.tr.x, q.tr.y}, {q.tl.x, q.tl.y}};
    bool inside = true;  // most quads lie wholly inside: no clipping needed
    for (const Vec2& v : p) inside = inside && v.x >= x0 && v.x <= x1 && v.y >= y0 && v.y <= y1;
    // The cross product of the two edges at bl; tr is not read, so the quad has to be a
    // parallelogram.
    if (inside)
        return std::abs(double(q.br.x - q.bl.x) * (q.tl.y - q.bl.y) -
                        double(q.br.y - q.bl.y) * (q.tl.x - q.bl.x));
    p = clipEdge(p, [&](Vec2 v) { return v.x >= x0; }, [&](Vec2 a, Vec2 b) { return atX(a, b, x0); });
    p = clipEdge(p, [&](Vec2 v) { return v.x <= x1; }, [&](Vec2 a, Vec2 b) { return atX(a, b, x1); });
    p = clipEdge(p, [&](Vec2 v) { return v.y >= y0; }, [&](Vec2 a, Vec2 b) { return atY(a, b, y0); });
    p = clipEdge(p, [&](Vec2 v) { return v.y <= y1; }, [&](Vec2 a, Vec2 b) { return atY(a, b, y1); });
    double twice = 0;  // the shoelace sum
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2 a = p[i], b = p[(i + 1) % p.size()];
        twice += double(a.x) * b.y - double(b.x) * a.y;
    }
    // The sum's sign follows the winding, which a mirrored quad reverses.
    return std::abs(twice) * 0.5;
}

std::vector<Rect> rectMinus(const Rect& rect, const std::vector<Rect>& cuts) {
    std::vector<Rect> parts{rect}, next;
    for (const Rect& c : cuts) {
        next.clear();
        for (const Rect& p : parts) {
            const float l = std::max(p.getMinX(), c.getMinX()), r = std::min(p.getMaxX(), c.getMaxX());
            const float b = std::max(p.getMinY(), c.getMinY()), t = std::min(p.getMaxY(), c.getMaxY());
            // Rectangles that merely touch do not overlap, so the piece passes on whole.
            if (l >= r || b >= t) {
                next.push_back(p);
                continue;
            }
            // Full-width strips below and above the cut, then what is left beside it.
            if (p.getMinY() < b) next.push_back(Rect(p.getMinX(), p.getMinY(), p.size.width, b - p.getMinY()));
            if (t < p.getMaxY()) next.push_back(Rect(p.getMinX(), t, p.size.width, p.getMaxY() - t));
            // The side pieces span only b to t, so no pieces overlap: a 2x2 hole at (4, 4) in a
            // 10x10 square leaves 40 + 40 + 8 + 8 = 96.
            if (p.getMinX() < l) next.push_back(Rect(p.getMinX(), b, l - p.getMinX(), t - b));
            if (r < p.getMaxX()) next.push_back(Rect(r, b, p.getMaxX() - r, t - b));
        }
        parts.swap(next);
    }
    return parts;
}

}  // namespace engine
