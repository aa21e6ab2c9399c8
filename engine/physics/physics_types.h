#pragma once
// Plain values shared by the physics world and its bodies: surface materials and the
// "infinite" mass/moment marker.

#include <limits>

namespace engine {

// Mass or moment that forces and torques cannot change (a body that is only ever pushed
// around by its node or its own velocity).
inline constexpr float PHYSICS_INFINITY = std::numeric_limits<float>::infinity();

struct PhysicsMaterial {
    float density = 0.1f;      // mass per square point, for the mass of circles and polygons
    float restitution = 0.5f;  // bounciness; the two surfaces of a contact are multiplied
    float friction = 0.5f;     // the two surfaces of a contact are multiplied

    constexpr PhysicsMaterial() = default;
    constexpr PhysicsMaterial(float d, float r, float f) : density(d), restitution(r), friction(f) {}
};

inline constexpr PhysicsMaterial PHYSICSBODY_MATERIAL_DEFAULT{0.1f, 0.5f, 0.5f};

}  // namespace engine
