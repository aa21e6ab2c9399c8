#pragma once
// The area a quad really covers on its target: the part of it inside the target's world
// rectangle, so a background made larger than the frame counts once, not by its full size.

#include <vector>

#include "engine/base/math_types.h"
#include "engine/render/renderer.h"

namespace engine {

// Square points of `quad` (a parallelogram) that lie inside `clip`; 0 when none do.
double visibleArea(const Quad& quad, const Rect& clip);

// The parts of `rect` outside every rectangle of `cuts`, as rectangles that do not overlap
// (none when the cuts hide all of it; `rect` alone when they miss it).
std::vector<Rect> rectMinus(const Rect& rect, const std::vector<Rect>& cuts);

}  // namespace engine
