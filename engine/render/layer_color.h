#pragma once
// LayerColor: a layer filled with one colour (fades, backgrounds, dimmers). Its colour and
// opacity are the node's; the fill covers its content size from its local origin.

#include "engine/render/renderer.h"
#include "engine/scene/layer.h"

namespace engine {

class LayerColor : public Layer {
public:
    static LayerColor* create();                      // transparent black, visible size
    static LayerColor* create(const Color4B& color);  // fills the visible size
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float w) { setContentSize({w, contentSize_.height}); }
    void changeHeight(float h) { setContentSize({contentSize_.width, h}); }
    void changeWidthAndHeight(float w, float h) { setContentSize({w, h}); }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    // At full opacity, blended normally or not at all.
    bool coversOpaquely(const AffineTransform& nodeToWorld, const Rect& view) const override;

protected:
    LayerColor() = default;
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
