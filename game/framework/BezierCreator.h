#pragma once
// Strings cubic Bezier curves through a list of points: placed at points[0], then a curve
// to points[i + 2] with control points points[i] and points[i + 1] for i = 1, 4, 7, ...
// Each curve takes the whole duration; a trailing incomplete triple is ignored.

#include <vector>

#include "engine/base/math_types.h"

namespace engine { class ActionInterval; }

class BezierCreator {
public:
    // Null for an empty list.
    static engine::ActionInterval* createAction(const std::vector<engine::Vec2>& points,
                                                float duration);
};
