#pragma once
// Fits the 960x640 design area onto screens of any shape. The world gets the frame's
// aspect ratio and is at least 960x640; the design area sits centred in it, `offset`
// points from the world's lower-left corner. Nodes are placed inside the design area or
// against an edge of the visible screen.

#include "engine/base/math_types.h"

namespace engine { class Node; }

// Bit flags, one chosen per axis.
enum BorderType {
    kBorderNone = 0,
    kBorderDesign = 1,   // either axis: from the lower-left of the centred design area
    kBorderLeft = 2,     // x: from the left edge of the visible area
    kBorderRight = 4,    // x: from the right edge, towards the left
    kBorderTop = 8,      // y: from the top edge, downwards
    kBorderBottom = 16,  // y: from the bottom edge
};

// Where a node goes relative to a reference node.
enum kRelativeLocationType {
    kRelativeLeft = 1,
    kRelativeAbove = 2,
    kRelativeRight = 4,
    kRelativeBelow = 8,
};

class AdapterScreen {
public:
    static AdapterScreen* getInstance();   // made on first use, never destroyed

    // Sets the engine's design resolution from the frame size and logs the geometry.
    void setUpScreenAdapter(float designWidth, float designHeight);
    void setExactPosition(engine::Node* node, float x, float y, const engine::Vec2& anchor,
                          int borderX, int borderY);
    engine::Vec2 getExactPostion(const engine::Vec2& point) const;   // point + offset
    // Places `node` beside `reference` with `gap` points between them; returns the position.
    engine::Vec2 setPositionByNode(engine::Node* node, engine::Node* reference, float gap,
                                   int where);
    engine::Vec2 getCenterFromNode(engine::Node* node, float x, float y) const;

    float getOffsetX() const { return offsetX_; }
    float getOffsetY() const { return offsetY_; }

    static AdapterScreen* m_pAdapterScreen;

private:
    AdapterScreen() = default;
    float offsetX_ = 0;
    float offsetY_ = 0;
};
