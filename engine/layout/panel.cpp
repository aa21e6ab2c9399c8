/*
 * Draws a container in layers: a solid colour first, then whatever Widget::draw adds, with an
 * optional clip around the whole visit. The background picture is one renderer sprite that is
 * refitted when it is set and again on a size change. Colour, opacity and clipping are stored
 * flags that take effect at the next visit.
 */
#include "engine/layout/panel.h"

#include "engine/layout/layout_draw.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

Layout::Layout() = default;

Layout* Layout::create() {
    auto* l = new Layout();
    if (!l->init()) { delete l; return nullptr; }
    l->autorelease();
    return l;
}

bool Layout::init() {
    if (!Widget::init()) return false;
    setAnchorPoint({0, 0});
    return true;
}

Layout::~Layout() = default;

void Layout::setBackGroundColorEnabled(bool enabled) { bgColorEnabled_ = enabled; }

void Layout::setBackGroundColor(const Color3B& color) {
    bgColor_ = color;
    bgColorEnabled_ = true;
}

void Layout::setBackGroundColorOpacity(uint8_t opacity) { bgOpacity_ = opacity; }

void Layout::setBackGroundImage(Sprite* sprite) {
    // The old sprite is taken out while bgImage_ still holds it, since the assignment below may
    // drop the last reference.
    if (bgImage_) removeRenderer(bgImage_.get());
    bgImage_ = sprite;
    if (sprite) {
        addRenderer(sprite);
        fitBackGroundImage();
    }
}

void Layout::fitBackGroundImage() {
    if (!bgImage_) return;
    Size s = bgImage_->getContentSize();
    bgImage_->setAnchorPoint({0.5f, 0.5f});
    bgImage_->setPosition({contentSize_.width / 2, contentSize_.height / 2});
    // A 100-wide picture in a 300-wide panel gets scale 3. A zero-sized picture keeps scale 1,
    // which avoids dividing by zero.
    bgImage_->setScaleX(s.width > 0 ? contentSize_.width / s.width : 1);
    bgImage_->setScaleY(s.height > 0 ? contentSize_.height / s.height : 1);
}

void Layout::onSizeChanged() { fitBackGroundImage(); }

void Layout::setClippingEnabled(bool enabled) { clipping_ = enabled; }

void Layout::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // A hidden panel goes straight to the base visit, so no clip is pushed for it.
    if (!clipping_ || !isVisible()) {
        Widget::visit(renderer, parentToWorld);
        return;
    }
    AffineTransform nodeToWorld = getNodeToParentTransform().concat(parentToWorld);
    beginRectClip(renderer, nodeToWorld, {0, 0, contentSize_.width, contentSize_.height});
    // The base visit takes the parent's transform, not nodeToWorld, which is needed only to place
    // the clip. The push and pop must stay paired around this call.
    Widget::visit(renderer, parentToWorld);
    renderer.popClip();
}

void Layout::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (bgColorEnabled_) {
        // Both opacities multiply on a 0..255 scale: 128 with 128 gives 16384 / 255, cut to 64.
        uint8_t opacity = static_cast<uint8_t>(bgOpacity_ * getDisplayedOpacity() / 255);
        const Color3B& tint = getDisplayedColor();
        Color3B c{static_cast<uint8_t>(bgColor_.r * tint.r / 255), static_cast<uint8_t>(bgColor_.g * tint.g / 255),
                  static_cast<uint8_t>(bgColor_.b * tint.b / 255)};
        drawSolidRect(renderer, nodeToWorld, {0, 0, contentSize_.width, contentSize_.height}, c, opacity);
    }
    Widget::draw(renderer, nodeToWorld);
}

}  // namespace engine
