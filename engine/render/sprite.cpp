#include "engine/render/sprite.h"

#include <utility>

#include "engine/base/log.h"
#include "engine/render/gl_program.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/texture2d.h"
#include "engine/scene/occlusion.h"

namespace engine {
namespace {

template <class F>
Sprite* make(F&& init) {
    Sprite* s = Sprite::create();
    if (!s || !init(s)) return nullptr;  // the autoreleased sprite goes with the pool
    return s;
}

}  // namespace

Sprite* Sprite::create() {
    auto* s = new Sprite();
    if (!s->init()) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::create(const std::string& filename) {
    Texture2D* t = TextureCache::getInstance().addImage(filename);
    return t ? createWithTexture(t) : nullptr;
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    Texture2D* t = TextureCache::getInstance().addImage(filename);
    return t ? createWithTexture(t, rect) : nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture) return nullptr;
    return make([&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    return make([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    if (!f) logWarn("sprite: no sprite frame \"%s\"", name.c_str());
    return createWithSpriteFrame(f);
}

Sprite::~Sprite() = default;

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture) return false;
    texture_ = RefPtr<Texture2D>(texture);
    setTextureRect(rect, rotated);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) return false;
    setSpriteFrame(frame);
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    texture_ = RefPtr<Texture2D>(texture);
    frameOffset_ = Vec2::ZERO;
    setTextureRect(texture ? Rect(Vec2::ZERO, texture->getContentSize()) : Rect::ZERO);
}

void Sprite::setTexture(const std::string& filename) {
    if (Texture2D* t = TextureCache::getInstance().addImage(filename)) setTexture(t);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rotated_ = rotated;
    untrimmedSize_ =
        (untrimmedSize.width > 0 && untrimmedSize.height > 0) ? untrimmedSize : rect.size;
    setContentSize(untrimmedSize_);
    updateGeometry();
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    RefPtr<SpriteFrame> keep(frame);  // the frame may hold the only reference to its texture
    texture_ = RefPtr<Texture2D>(frame->getTexture());
    frameOffset_ = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* f = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!f) {
        logWarn("sprite: no sprite frame \"%s\"", frameName.c_str());
        return;
    }
    setSpriteFrame(f);
}

SpriteFrame* Sprite::getSpriteFrame() const {
    return SpriteFrame::createWithTexture(texture_.get(), rect_, rotated_, frameOffset_,
                                          untrimmedSize_);
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == texture_.get() && frame->getRect() == rect_ &&
           frame->isRotated() == rotated_ && frame->getOffset() == frameOffset_;
}

void Sprite::setFlippedX(bool flipped) {
    if (flippedX_ == flipped) return;
    flippedX_ = flipped;
    updateGeometry();
}

void Sprite::setFlippedY(bool flipped) {
    if (flippedY_ == flipped) return;
    flippedY_ = flipped;
    updateGeometry();
}

void Sprite::setGLProgramState(GLProgramState* state) {
    programState_ = RefPtr<GLProgramState>(state);
}

void Sprite::setGLProgram(GLProgram* program) {
    setGLProgramState(program ? GLProgramState::create(program) : nullptr);
}

void Sprite::updateGeometry() {
    // The trimmed picture sits inside the untrimmed content box, shifted by the frame offset.
    float x = (untrimmedSize_.width - rect_.size.width) * 0.5f + frameOffset_.x;
    float y = (untrimmedSize_.height - rect_.size.height) * 0.5f + frameOffset_.y;
    if (flippedX_) x = untrimmedSize_.width - x - rect_.size.width;
    if (flippedY_) y = untrimmedSize_.height - y - rect_.size.height;
    drawRect_ = Rect(x, y, rect_.size.width, rect_.size.height);
    if (!texture_) {
        uv_ = {};
        return;
    }
    // The rect is in points; the texture's density turns it into its pixels.
    const float d = texture_->getDensity();
    float w = texture_->getPixelsWide() / d, h = texture_->getPixelsHigh() / d;
    if (!rotated_) {
        float l = rect_.getMinX() / w, r = rect_.getMaxX() / w, t = rect_.getMinY() / h,
              b = rect_.getMaxY() / h;
        if (flippedX_) std::swap(l, r);
        if (flippedY_) std::swap(t, b);
        uv_ = {{l, b}, {r, b}, {l, t}, {r, t}};
    } else {
        // Stored turned 90 degrees clockwise: the upright picture's left edge is the stored top.
        float l = rect_.getMinX() / w, r = (rect_.getMinX() + rect_.size.height) / w;
        float t = rect_.getMinY() / h, b = (rect_.getMinY() + rect_.size.width) / h;
        if (flippedX_) std::swap(t, b);
        if (flippedY_) std::swap(l, r);
        uv_ = {{l, t}, {l, b}, {r, t}, {r, b}};
    }
}

bool Sprite::coversOpaquely(const AffineTransform& nodeToWorld, const Rect& view) const {
    if (!texture_ || !texture_->isOpaque() || programState_ || getDisplayedOpacity() != 255) return false;
    if (blend_ != BlendFunc::ALPHA_PREMULTIPLIED && blend_ != BlendFunc::DISABLE) return false;
    return coversView(nodeToWorld, drawRect_, view);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!texture_ || drawRect_.size.width <= 0 || drawRect_.size.height <= 0) return;
    Quad q = makeQuad(nodeToWorld, drawRect_, uv_,
                      premultiplied(getDisplayedColor(), getDisplayedOpacity()));
    renderer.drawQuad(q, {texture_.get(), blend_, programState_.get()});
}

}  // namespace engine
