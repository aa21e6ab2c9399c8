/*
 * Builds one sequence: an instant jump to the first point, then the curves one after another.
 */
#include "game/framework/BezierCreator.h"

#include "engine/action/actions.h"

using namespace engine;

ActionInterval* BezierCreator::createAction(const std::vector<Vec2>& points, float duration) {
    if (points.empty()) return nullptr;
    std::vector<FiniteTimeAction*> steps{Place::create(points[0])};
    // Seven points give two curves (i = 1 and 4), so a duration of 2 runs 4 seconds; six points
    // give one.
    for (size_t i = 1; i + 2 < points.size(); i += 3)
        steps.push_back(BezierTo::create(duration, {points[i], points[i + 1], points[i + 2]}));
    return Sequence::createWithVector(steps);
}
