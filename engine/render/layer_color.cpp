/*
 * Draws a node as one solid quad over its content size. The create() forms end in initWithColor(),
 * which splits the colour into the node's RGB and opacity; draw() joins the displayed values again
 * and premultiplies them, as the default blend expects.
 */
#include "engine/render/layer_color.h"

#include "engine/director/director.h"
#include "engine/scene/occlusion.h"

namespace engine {

LayerColor* LayerColor::create() {
    return create(Color4B::TRANSPARENT);
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size s = Director::getInstance()->getVisibleSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* l = new LayerColor();
    if (!l->initWithColor(color, width, height)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    setContentSize({width, height});
    return true;
}

bool LayerColor::coversOpaquely(const AffineTransform& nodeToWorld, const Rect& view) const {
    // Even 254 lets a little of the background through, so only full opacity may hide what lies
    // behind.
    if (getDisplayedOpacity() != 255) return false;
    if (blend_ != BlendFunc::ALPHA_PREMULTIPLIED && blend_ != BlendFunc::DISABLE) return false;
    return coversView(nodeToWorld, Rect(Vec2::ZERO, contentSize_), view);
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // An empty or negative size has no area to fill, so no quad is sent to the renderer.
    if (contentSize_.width <= 0 || contentSize_.height <= 0) return;
    Quad q = makeQuad(nodeToWorld, Rect(Vec2::ZERO, contentSize_), {},
                      premultiplied(getDisplayedColor(), getDisplayedOpacity()));
    renderer.drawQuad(q, {nullptr, blend_, nullptr});
}

}  // namespace engine
