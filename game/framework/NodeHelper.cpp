/*
 * Converts node positions between parents and world space, walks node trees and turns delimited
 * text into ints, with no state kept between calls.
 */
#include "game/framework/NodeHelper.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/base/ref_ptr.h"
#include "engine/scene/node.h"

using engine::Node;
using engine::RefPtr;
using engine::Vec2;

engine::Rect NodeHelper::getNodeRectInWorld(Node* node) {
    if (!node) return engine::Rect::ZERO;
    return {node->convertToWorldSpace(Vec2::ZERO), node->getContentSize()};
}

void NodeHelper::reAddNode(Node* node, Node* parent) {
    if (!node || !parent) return;
    // The point to keep still is the one setPosition places: the anchor point, or the local origin
    // when the node ignores its anchor. Both conversions must run before the removal, while the
    // old parent's transform still applies.
    Vec2 local = node->isIgnoreAnchorPointForPosition() ? Vec2::ZERO
                                                        : node->getAnchorPointInPoints();
    Vec2 world = node->convertToWorldSpace(local);
    Vec2 inParent = parent->convertToNodeSpace(world);
    RefPtr<Node> keep(node);  // alive while it has no parent
    // Cleanup is off so the running actions survive the move.
    node->removeFromParentAndCleanup(false);
    node->setPosition(inParent);
    parent->addChild(node);
}

void NodeHelper::visitAllNode(Node* node, const std::function<void(Node*)>& visitor) {
    if (!node || !visitor) return;
    visitor(node);
    // The references keep a child alive even if the visitor removes it before its turn.
    std::vector<RefPtr<Node>> snapshot(node->getChildren().begin(), node->getChildren().end());
    for (const auto& child : snapshot) visitAllNode(child.get(), visitor);
}

std::vector<int> NodeHelper::stringToInt(const std::string& text, const std::string& delimiters) {
    std::vector<int> out;
    size_t start = 0;
    while (start <= text.size()) {
        // With "3,,12" and "," the pieces are "3", an empty one that is skipped, and "12", giving
        // {3, 12}.
        size_t end = text.find_first_of(delimiters, start);
        if (end == std::string::npos) end = text.size();
        // strtol, not atoi: a number too large for an int in a file clamps instead of being
        // undefined.
        if (end > start) {
            long n = std::strtol(text.substr(start, end - start).c_str(), nullptr, 10);
            out.push_back(static_cast<int>(std::clamp<long>(n, INT_MIN, INT_MAX)));
        }
        start = end + 1;
    }
    return out;
}
