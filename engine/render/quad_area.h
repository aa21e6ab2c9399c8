#pragma once
// The area a quad really covers on its target: the part of it inside the target's world
// rectangle, so a background made larger than the frame counts once, not by its full size.

#include "engine/base/math_types.h"
#include "engine/render/renderer.h"

namespace engine {

// Square points of `quad` (a parallelogram) that lie inside `clip`; 0 when none do.
double visibleArea(const Quad& quad, const Rect& clip);

}  // namespace engine
