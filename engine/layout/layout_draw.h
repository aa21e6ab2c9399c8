#pragma once
// Drawing helpers shared by the widgets: solid rectangles and rectangular clips.

#include "engine/base/math_types.h"

namespace engine {

class Renderer;

// A solid rectangle `local` (node space) through `nodeToWorld`.
void drawSolidRect(Renderer& renderer, const AffineTransform& nodeToWorld, const Rect& local,
                   Color3B color, uint8_t opacity);
// Following draws show only inside `local`; end with renderer.popClip().
void beginRectClip(Renderer& renderer, const AffineTransform& nodeToWorld, const Rect& local);

}  // namespace engine
