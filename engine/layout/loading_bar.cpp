/*
 * Shows a percentage of one picture by clipping it while it is drawn. A loaded frame goes to a
 * single sprite whose size becomes the widget's own, and the size hook keeps that sprite centred.
 * Percent and direction are plain state read on every draw, so changing them touches neither the
 * sprite nor the size.
 */
#include "engine/layout/loading_bar.h"

#include <algorithm>
#include <cmath>

#include "engine/layout/layout_draw.h"
#include "engine/layout/picture.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

LoadingBar::LoadingBar() = default;

LoadingBar* LoadingBar::create() {
    auto* b = new LoadingBar();
    if (!b->init()) { delete b; return nullptr; }
    b->autorelease();
    return b;
}

LoadingBar* LoadingBar::create(const std::string& picture, float percent) {
    LoadingBar* b = create();
    if (!b) return nullptr;
    b->loadTexture(picture);
    b->setPercent(percent);
    return b;
}

bool LoadingBar::init() {
    if (!Widget::init()) return false;
    sprite_ = Sprite::create();
    addRenderer(sprite_.get());
    return true;
}

LoadingBar::~LoadingBar() = default;

void LoadingBar::loadTexture(const std::string& picture) { setSpriteFrame(loadPictureFrame(picture)); }

void LoadingBar::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    sprite_->setSpriteFrame(frame);
    setContentSize(sprite_->getContentSize());
}

void LoadingBar::onSizeChanged() {
    // init makes the sprite after Widget::init, so a size change before that finds it null.
    if (sprite_) sprite_->setPosition({contentSize_.width / 2, contentSize_.height / 2});
}

void LoadingBar::setPercent(float percent) {
    // NaN is tested first because std::clamp would return it unchanged.
    percent_ = std::isnan(percent) ? 0 : std::clamp(percent, 0.0f, 100.0f);
}

// The bar is the whole picture seen through a window as wide as the percent, so sheet
// frames (trimmed or turned) need no special case.
void LoadingBar::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (percent_ <= 0) return;
    // A full bar needs no window, so it skips the clip.
    if (percent_ >= 100) {
        Widget::draw(renderer, nodeToWorld);
        return;
    }
    float w = contentSize_.width * percent_ / 100;
    // At 25 percent of a 200-wide bar w is 50, so the window starts at 0 for LEFT and at 150 for
    // RIGHT.
    float x = direction_ == Direction::LEFT ? 0 : contentSize_.width - w;
    beginRectClip(renderer, nodeToWorld, {x, 0, w, contentSize_.height});
    Widget::draw(renderer, nodeToWorld);
    renderer.popClip();
}

}  // namespace engine
