/*
 * Keeps one mapping for the whole program; until one is installed, or after an empty one is,
 * points pass through unchanged.
 */
#include "engine/host/design_points.h"

namespace engine {
namespace {

DesignPointMapper& mapper() {
    static DesignPointMapper m;
    return m;
}

}  // namespace

void setDesignPointMapper(DesignPointMapper m) {
    mapper() = std::move(m);
}

Vec2 designToWorld(Vec2 design) {
    return mapper() ? mapper()(design) : design;
}

}  // namespace engine
