/*
 * Turns a local rectangle into a quad, drawn either as a solid fill or into the stencil between
 * the begin and end calls that open a clip.
 */
#include "engine/layout/layout_draw.h"

#include "engine/render/renderer.h"

namespace engine {

void drawSolidRect(Renderer& renderer, const AffineTransform& nodeToWorld, const Rect& local,
                   Color3B color, uint8_t opacity) {
    // Zero opacity would show nothing, so no quad is sent.
    if (opacity == 0) return;
    renderer.drawQuad(makeQuad(nodeToWorld, local, TexCoords{}, premultiplied(color, opacity)), DrawState{});
}

void beginRectClip(Renderer& renderer, const AffineTransform& nodeToWorld, const Rect& local) {
    renderer.beginClipStencil(1.0f, false);
    renderer.drawQuad(makeQuad(nodeToWorld, local, TexCoords{}, Color4B::WHITE), DrawState{});
    renderer.endClipStencil();
}

}  // namespace engine
