#pragma once
// Placement: the edge or percent placement of one node (see docs/layout-format.md),
// attached to the node as a component so it travels with it. The margins not given in
// the file are measured when the node is built, against its parent's size in the file.

#include "engine/layout/layout_desc.h"
#include "engine/scene/component.h"

namespace engine {

class Placement : public Component {
public:
    static constexpr const char* kName = "__placement";

    // `box` is the node's bounding box in its parent and `parentSize` the parent's size,
    // both as built from the file.
    static Placement* create(const PlacementDesc& desc, const Rect& box, const Size& parentSize);
    static Placement* of(const Node* node);   // null when the node has none

    const PlacementDesc& getDesc() const { return desc_; }
    // Places the owner against its parent's current size.
    void apply();

private:
    Placement() = default;
    PlacementDesc desc_;      // with every margin filled in
    Vec2 centreOffset_;       // the box centre's offset from the parent's centre in the file
};

}  // namespace engine
