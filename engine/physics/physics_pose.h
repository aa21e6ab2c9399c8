#pragma once
// Conversions between a node's place in its parent and a body's place in the world.
// Bodies turn counter-clockwise in radians, nodes clockwise in degrees.

#include <cmath>

#include "engine/base/math_types.h"
#include "engine/scene/node.h"

namespace engine {

struct Pose {
    Vec2 position;  // world space
    float angle;    // radians, counter-clockwise
};

// Counter-clockwise turn of the node's parent space against the world, in radians.
inline float parentWorldAngle(const Node* node) {
    const Node* parent = node->getParent();
    if (!parent) return 0;
    const AffineTransform t = parent->getNodeToWorldTransform();
    return std::atan2(t.b, t.a);
}

inline Pose worldPoseOf(const Node* node) {
    const Node* parent = node->getParent();
    const Vec2 p = parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
    return {p, parentWorldAngle(node) - degreesToRadians(node->getRotation())};
}

// Puts the node where the body is, in the node's parent space.
inline void placeNodeAt(Node* node, const Vec2& worldPosition, float angle) {
    const Node* parent = node->getParent();
    node->setPosition(parent ? parent->convertToNodeSpace(worldPosition) : worldPosition);
    node->setRotation(-radiansToDegrees(angle - parentWorldAngle(node)));
}

}  // namespace engine
