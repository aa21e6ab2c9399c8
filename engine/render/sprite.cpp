#include "engine/render/sprite.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/log.h"
#include "engine/render/gl_program.h"
#include "engine/render/picture_margins.h"
#include "engine/render/quad_area.h"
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
    takeTexture(texture);
    setTextureRect(rect, rotated);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) return false;
    setSpriteFrame(frame);
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    takeTexture(texture);
    frameOffset_ = Vec2::ZERO;
    setTextureRect(texture ? Rect(Vec2::ZERO, texture->getContentSize()) : Rect::ZERO);
}

void Sprite::setTexture(const std::string& filename) {
    if (Texture2D* t = TextureCache::getInstance().addImage(filename)) setTexture(t);
}

void Sprite::takeTexture(Texture2D* texture) {
    if (texture == texture_.get()) return;
    texture_ = RefPtr<Texture2D>(texture);
    drawnBoxes_ = texture ? picture_margins::drawnBoxes(*texture) : std::vector<Rect>{};
    opaqueBoxes_ = texture ? picture_margins::opaqueBoxes(*texture) : std::vector<Rect>{};
}

void Sprite::setDrawnBox(const Rect& box) {
    drawnBoxes_ = {box};
    updateGeometry();
}

bool Sprite::marginsMayBeSkipped() const {
    return wholePictures_ == 0 && !programState_ && picture_margins::blendKeepsClear(blend_);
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
    takeTexture(frame->getTexture());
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
    trimmed_.clear();
    trimmedWhole_.clear();
    if (rotated_ || drawnBoxes_.empty()) {
        trimmed_.push_back({{drawRect_.getMinX(), drawRect_.getMaxX(), drawRect_.getMinY(), drawRect_.getMaxY()}, uv_});
        trimmedWhole_ = trimmed_;
        return;
    }
    Rect all = drawnBoxes_.front();
    for (const Rect& box : drawnBoxes_) {
        trimToDrawnBox(box, w, h, trimmed_);
        all = all.unionWithRect(box);
    }
    trimToDrawnBox(all, w, h, trimmedWhole_);
}

Sprite::Edges Sprite::drawnEdges(float left, float right, float top, float bottom) const {
    // In node space x runs right and y up, the texture's top at the rect's top; flips mirror.
    const float x0 = flippedX_ ? 1 - right : left, x1 = flippedX_ ? 1 - left : right;
    const float y0 = flippedY_ ? top : 1 - bottom, y1 = flippedY_ ? bottom : 1 - top;
    const Rect& d = drawRect_;
    return {d.origin.x + x0 * d.size.width, d.origin.x + x1 * d.size.width,
            d.origin.y + y0 * d.size.height, d.origin.y + y1 * d.size.height};
}

Rect Sprite::drawnPart(float left, float right, float top, float bottom) const {
    const Edges e = drawnEdges(left, right, top, bottom);
    return Rect(e.x0, e.y0, e.x1 - e.x0, e.y1 - e.y0);
}

void Sprite::trimToDrawnBox(const Rect& box, float textureWidth, float textureHeight,
                            std::vector<Part>& parts) const {
    // The shown rect cut to the drawn box, in the texture (y down) and as fractions of the rect.
    const float l = std::max(rect_.getMinX(), box.getMinX()),
                r = std::min(rect_.getMaxX(), box.getMaxX());
    const float t = std::max(rect_.getMinY(), box.getMinY()),
                b = std::min(rect_.getMaxY(), box.getMaxY());
    if (l >= r || t >= b) return;  // nothing but clear texels is shown there
    // Bands of one picture meet on edges computed alike, so no pixel falls between them.
    const Edges part = drawnEdges((l - rect_.getMinX()) / rect_.size.width,
                                  (r - rect_.getMinX()) / rect_.size.width,
                                  (t - rect_.getMinY()) / rect_.size.height,
                                  (b - rect_.getMinY()) / rect_.size.height);
    float ul = l / textureWidth, ur = r / textureWidth, vt = t / textureHeight,
          vb = b / textureHeight;
    if (flippedX_) std::swap(ul, ur);
    if (flippedY_) std::swap(vt, vb);
    parts.push_back({part, {{ul, vb}, {ur, vb}, {ul, vt}, {ur, vt}}});
}

// Its pixels land as the picture has them: no program of its own, fully opaque, drawn over
// what is below or replacing it.
bool Sprite::paintsItsPicture() const {
    return !programState_ && getDisplayedOpacity() == 255 &&
           (blend_ == BlendFunc::ALPHA_PREMULTIPLIED || blend_ == BlendFunc::DISABLE);
}

bool Sprite::coversOpaquely(const AffineTransform& nodeToWorld, const Rect& view) const {
    if (!texture_ || !texture_->isOpaque() || !paintsItsPicture()) return false;
    return coversView(nodeToWorld, drawRect_, view);
}

bool Sprite::drawsInside(const AffineTransform& m, Rect& world) const {
    if (!texture_ || m.b != 0 || m.c != 0 || drawRect_.size.width <= 0 || drawRect_.size.height <= 0)
        return false;
    world = m.apply(drawRect_);
    return true;
}

void Sprite::opaqueInside(const AffineTransform& m, std::vector<Rect>& world) const {
    if (opaqueBoxes_.empty() || !texture_ || rotated_ || !paintsItsPicture()) return;
    if (m.b != 0 || m.c != 0) return;
    // Only the whole picture: a part of it (a sheet frame, a cropped rect) may miss the box.
    const Size& whole = texture_->getContentSize();
    auto same = [](float a, float b) { return std::abs(a - b) < 1e-3f; };
    if (!same(rect_.origin.x, 0) || !same(rect_.origin.y, 0) || !same(rect_.size.width, whole.width) ||
        !same(rect_.size.height, whole.height) || whole.width <= 0 || whole.height <= 0)
        return;
    for (const Rect& box : opaqueBoxes_)
        world.push_back(m.apply(drawnPart(box.getMinX() / whole.width, box.getMaxX() / whole.width,
                                          box.getMinY() / whole.height, box.getMaxY() / whole.height)));
}

namespace {

// Draws the parts of `rect` (node space) outside `hidden` (world rectangles), each with the
// texture coordinates the whole quad gives it there. The cuts shrink to whole pixels of the
// frame, so a pixel's centre lies either in a part, drawn as the whole quad draws it, or in
// a cut, where the opaque art above paints it anyway.
void drawAround(Renderer& renderer, const AffineTransform& nodeToWorld, const Rect& rect,
                const TexCoords& uv, Color4B colour, const DrawState& state,
                const std::vector<Rect>& hidden) {
    const Rect& vp = renderer.getViewport();
    const Size& world = renderer.getWorldSize();  // none set: one point is one pixel
    const float sx = world.width > 0 ? vp.size.width / world.width : 1,
                sy = world.height > 0 ? vp.size.height / world.height : 1;
    const AffineTransform toNode = nodeToWorld.inverted();
    constexpr float e = 1e-3f;
    std::vector<Rect> cuts;
    for (const Rect& w : hidden) {
        const float l = std::ceil(vp.origin.x + w.getMinX() * sx - e),
                    r = std::floor(vp.origin.x + w.getMaxX() * sx + e);
        const float b = std::ceil(vp.origin.y + w.getMinY() * sy - e),
                    t = std::floor(vp.origin.y + w.getMaxY() * sy + e);
        if (l >= r || b >= t) continue;
        cuts.push_back(toNode.apply(Rect((l - vp.origin.x) / sx, (b - vp.origin.y) / sy,
                                         (r - l) / sx, (t - b) / sy)));
    }
    auto at = [&](float fx, float fy) {
        const Vec2 bottom = uv.bl + (uv.br - uv.bl) * fx, top = uv.tl + (uv.tr - uv.tl) * fx;
        return bottom + (top - bottom) * fy;
    };
    std::vector<Quad> quads;
    for (const Rect& p : rectMinus(rect, cuts)) {
        const float fx0 = (p.getMinX() - rect.getMinX()) / rect.size.width,
                    fx1 = (p.getMaxX() - rect.getMinX()) / rect.size.width;
        const float fy0 = (p.getMinY() - rect.getMinY()) / rect.size.height,
                    fy1 = (p.getMaxY() - rect.getMinY()) / rect.size.height;
        const TexCoords part{at(fx0, fy0), at(fx1, fy0), at(fx0, fy1), at(fx1, fy1)};
        quads.push_back(makeQuad(nodeToWorld, p, part, colour));
    }
    renderer.drawQuads(quads.data(), quads.size(), state);
}

}  // namespace

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // A picture the game is still saving learns its drawn box once its pixels are back; a
    // sprite made before then takes it up here.
    if (drawnBoxes_.empty() && texture_ && texture_->getMeasuredBox().size.width > 0) {
        drawnBoxes_ = picture_margins::drawnBoxes(*texture_);
        if (!drawnBoxes_.empty()) updateGeometry();
    }
    if (!texture_) return;
    const Color4B colour = premultiplied(getDisplayedColor(), getDisplayedOpacity());
    const DrawState state{texture_.get(), blend_, programState_.get()};
    // The background under opaque art drawn later leaves that part out.
    const std::vector<Rect>& hidden = OcclusionPass::hiddenPartsOf(this);
    auto drawPart = [&](const Edges& e, const TexCoords& uv) {
        if (e.x1 <= e.x0 || e.y1 <= e.y0) return;
        if (!hidden.empty()) {
            drawAround(renderer, nodeToWorld, Rect(e.x0, e.y0, e.x1 - e.x0, e.y1 - e.y0), uv, colour,
                       state, hidden);
            return;
        }
        const AffineTransform& t = nodeToWorld;
        Quad q;
        q.bl = {t.a * e.x0 + t.c * e.y0 + t.tx, t.b * e.x0 + t.d * e.y0 + t.ty, uv.bl.x, uv.bl.y, colour};
        q.br = {t.a * e.x1 + t.c * e.y0 + t.tx, t.b * e.x1 + t.d * e.y0 + t.ty, uv.br.x, uv.br.y, colour};
        q.tl = {t.a * e.x0 + t.c * e.y1 + t.tx, t.b * e.x0 + t.d * e.y1 + t.ty, uv.tl.x, uv.tl.y, colour};
        q.tr = {t.a * e.x1 + t.c * e.y1 + t.tx, t.b * e.x1 + t.d * e.y1 + t.ty, uv.tr.x, uv.tr.y, colour};
        renderer.drawQuad(q, state);
    };
    if (!drawnBoxes_.empty() && marginsMayBeSkipped()) {
        // Turned, bands meeting in the middle of each other's edges could leave a pixel
        // between them: the box around them all is drawn then.
        const bool upright = nodeToWorld.b == 0 && nodeToWorld.c == 0;
        for (const Part& part : upright ? trimmed_ : trimmedWhole_) drawPart(part.edges, part.uv);
    } else {
        drawPart({drawRect_.getMinX(), drawRect_.getMaxX(), drawRect_.getMinY(), drawRect_.getMaxY()}, uv_);
    }
}

}  // namespace engine
