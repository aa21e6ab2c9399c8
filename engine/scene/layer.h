#pragma once
// Layer: a full-window container node. It ignores its anchor point for positioning
// (position places its lower-left corner), its content size is the window size and its
// anchor stays the centre, so scaling or rotating a layer happens about the middle of the
// screen.

#include "engine/scene/node.h"

namespace engine {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

protected:
    Layer() = default;
    ~Layer() override = default;
};

}  // namespace engine
