#pragma once
// Design points for scripts: where a point of the game's design area lies in the world of
// the running frame. Only the game knows how it places its design area on frames of other
// shapes; it installs the mapping once at start. Without one, design points are world points.

#include <functional>

#include "engine/base/math_types.h"

namespace engine {

using DesignPointMapper = std::function<Vec2(Vec2)>;
void setDesignPointMapper(DesignPointMapper mapper);  // empty: design points = world points
Vec2 designToWorld(Vec2 design);                      // through the installed mapping

}  // namespace engine
