#pragma once
// Node geometry helpers the screens use when they move nodes between parents or test
// touches against them.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/math_types.h"

namespace engine { class Node; }

class NodeHelper {
public:
    // Origin = world position of the node's local (0, 0); size = content size, unscaled.
    static engine::Rect getNodeRectInWorld(engine::Node* node);
    // Moves `node` under `parent` keeping its on-screen position; its actions go on.
    static void reAddNode(engine::Node* node, engine::Node* parent);
    // Pre-order visit; children added or removed by the visitor do not change the walk.
    static void visitAllNode(engine::Node* node, const std::function<void(engine::Node*)>& visitor);
    // Splits at any delimiter character; empty pieces are skipped; non-numbers give 0.
    static std::vector<int> stringToInt(const std::string& text, const std::string& delimiters);
};
