#pragma once
// Black bands at a picture's edges: whole rows or columns, counted from an edge inwards, in
// which every pixel is black. A frame shows such a band where nothing was drawn, the mark of
// a background that does not reach that edge on this frame's shape.

#include <string>

namespace engine {

class Image;

struct EdgeBands {
    int top = 0, bottom = 0, left = 0, right = 0;  // rows / columns, in pixels
    bool any() const { return top || bottom || left || right; }
    std::string describe() const;  // "12 black rows at the top, 3 black columns at the left"
};

// A pixel counts as black when none of its colour channels is above `threshold` (0..255).
// An empty image has no bands.
EdgeBands findBlackEdgeBands(const Image& image, int threshold = 8);

}  // namespace engine
