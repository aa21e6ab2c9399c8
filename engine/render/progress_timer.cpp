/*
 * Draws a cropped window of a sprite's picture in place of the sprite. The setters only store
 * state; draw() works out the window afresh as fractions of the picture and applies them to both
 * the rectangle and the texture corners, so the picture is cut, not squeezed. Texture, blend and
 * colour are read from the sprite at draw time.
 */
#include "engine/render/progress_timer.h"

#include <algorithm>

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {
namespace {

Vec2 lerp(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * t;
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    if (!sprite) return nullptr;
    auto* p = new ProgressTimer();
    if (!p->init()) {
        delete p;
        return nullptr;
    }
    p->setAnchorPoint({0.5f, 0.5f});
    p->setSprite(sprite);
    p->autorelease();
    return p;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = RefPtr<Sprite>(sprite);
    // Copied only here, so a sprite resized later has to be set again.
    setContentSize(sprite ? sprite->getContentSize() : Size::ZERO);
}

void ProgressTimer::setPercentage(float percent) {
    percent_ = std::clamp(percent, 0.0f, 100.0f);
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!sprite_ || !sprite_->getTexture() || percent_ <= 0) return;
    float alpha = percent_ / 100.0f;
    Vec2 rate{std::clamp(rate_.x, 0.0f, 1.0f), std::clamp(rate_.y, 0.0f, 1.0f)};
    // At 25 percent with rate (1, 0) this is (0.25, 1): an axis of rate 0 stays whole.
    Vec2 shown{1 - rate.x + rate.x * alpha, 1 - rate.y + rate.y * alpha};  // fraction per axis
    // The midpoint splits the hidden part: at 0.5 with a quarter shown, lo is 0.375 and hi 0.625.
    Vec2 lo{midpoint_.x * (1 - shown.x), midpoint_.y * (1 - shown.y)};
    Vec2 hi = lo + shown;

    const Rect& r = sprite_->getDrawRect();
    const TexCoords& uv = sprite_->getTexCoords();
    // Texture corners follow the cut bilinearly, so flipped and rotated frames cut right too.
    auto uvAt = [&](float fx, float fy) {
        return lerp(lerp(uv.bl, uv.br, fx), lerp(uv.tl, uv.tr, fx), fy);
    };
    Rect part(r.getMinX() + r.size.width * lo.x, r.getMinY() + r.size.height * lo.y,
              r.size.width * shown.x, r.size.height * shown.y);
    TexCoords cut{uvAt(lo.x, lo.y), uvAt(hi.x, lo.y), uvAt(lo.x, hi.y), uvAt(hi.x, hi.y)};
    uint8_t opacity = uint8_t(sprite_->getDisplayedOpacity() * getDisplayedOpacity() / 255);
    Quad q = makeQuad(nodeToWorld, part, cut, premultiplied(sprite_->getDisplayedColor(), opacity));
    renderer.drawQuad(
        q, {sprite_->getTexture(), sprite_->getBlendFunc(), sprite_->getGLProgramState()});
}

}  // namespace engine
