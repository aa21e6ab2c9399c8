/*
 * Wraps a texture in a framebuffer so nodes can be drawn into it, then shows the result through a
 * sprite of its own. Both init paths end in attach(), which builds the framebuffer and sprite and
 * clears the picture. Drawing runs through begin() and end(), which push and pop a target on the
 * renderer's stack, so they must pair up but may nest. end() gathers the bounds of what was drawn
 * and trims the sprite to them. Reading back pushes the target directly and leaves those bounds
 * alone.
 */
#include "engine/render/render_texture.h"

#include <algorithm>
#include <cmath>

#include "engine/base/frame_trace.h"
#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/platform/file_utils.h"
#include "engine/render/gl.h"
#include "engine/render/picture_saver.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/scene/occlusion.h"

namespace engine {

RenderTexture* RenderTexture::create(int width, int height, float density) {
    auto* rt = new RenderTexture();
    if (!rt->initWithSize(width, height, density)) {
        delete rt;
        return nullptr;
    }
    rt->autorelease();
    return rt;
}

namespace {
// Never below 1: with a scale factor of 2, a wanted 0 gives 2, while a wanted 0.5 gives 1.
float densityFor(float wanted) {
    return std::max(wanted > 0 ? wanted : Director::getInstance()->getContentScaleFactor(), 1.0f);
}
// Rounds to the nearest pixel, halves upward for positive sizes: 101 points at density 1.5 are
// 151.5, so 152.
int pixelsOf(int points, float density) {
    return int(std::lround(points * density));
}
}  // namespace

// Must work out pixels just as initWithSize() does, or the memory prepared would not fit the
// texture made later.
void RenderTexture::prepare(int width, int height, float wanted) {
    if (width <= 0 || height <= 0) return;
    const float density = densityFor(wanted);
    Texture2D::prepare(pixelsOf(width, density), pixelsOf(height, density));
}

bool RenderTexture::initWithSize(int width, int height, float wanted) {
    if (!Node::init()) return false;
    FrameTrace::Zone zone("render target made");
    if (!Renderer::current()) {
        logError("render texture: no renderer");
        return false;
    }
    if (width <= 0 || height <= 0) {
        logWarn("render texture: size %dx%d is empty", width, height);
        return false;
    }
    const float density = densityFor(wanted);
    Texture2D* texture =
        Texture2D::createEmpty(pixelsOf(width, density), pixelsOf(height, density), density);
    return texture && attach(texture);
}

bool RenderTexture::initWithTexture(Texture2D* texture) {
    if (!Node::init()) return false;
    FrameTrace::Zone zone("render target made");
    return Renderer::current() && texture && texture->makeStorage() && attach(texture);
}

// Size and density come from the texture, so they match its rounded pixels. On failure fbo_ stays
// set and the destructor deletes it.
bool RenderTexture::attach(Texture2D* texture) {
    width_ = texture->getPixelsWide();
    height_ = texture->getPixelsHigh();
    density_ = texture->getDensity();
    GLint previous = 0;
    // A target may be made while another is being drawn into. The renderer's flush draws into
    // whatever is bound, so the old binding has to come back.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(),
                           0);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    if (!complete) {
        logError("render texture: %dx%d framebuffer is incomplete", width_, height_);
        return false;
    }
    sprite_ = RefPtr<Sprite>(Sprite::createWithTexture(texture));
    sprite_->setFlippedY(true);  // the node itself shows its picture upright
    // Comes last: begin() does nothing without fbo_, and end() needs the sprite to set its empty
    // box.
    clear(0, 0, 0, 0);
    return true;
}

RenderTexture::~RenderTexture() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
}

Texture2D* RenderTexture::getTexture() const {
    return sprite_ ? sprite_->getTexture() : nullptr;
}

void RenderTexture::begin() {
    Renderer* r = Renderer::current();
    if (!r || !fbo_) return;
    r->pushRenderTarget({fbo_, width_, height_, density_});
    if (Texture2D* texture = getTexture()) texture->noteDrawnInto();
    ++began_;
    OcclusionPass::suspend();  // the screen's cover says nothing about this picture
}

void RenderTexture::beginWithClear(float red, float green, float blue, float alpha) {
    begin();
    if (Renderer* r = Renderer::current(); r && began_ > 0) {
        r->clear({red, green, blue, alpha});
        // A clear with some alpha needs no case here: the renderer then counts the whole target as
        // drawn, and end() picks that up.
        if (alpha <= 0) drawn_ = Rect::ZERO;
    }
}

void RenderTexture::end() {
    Renderer* r = Renderer::current();
    if (!r || began_ == 0) return;
    --began_;
    // Read before the pop, which brings back the outer target and its bounds. Quads still waiting
    // in the batch are already counted.
    const Rect drawn = r->getTargetDrawnBounds();
    // Empty bounds are kept out of the union, as a zero rectangle at the origin could stretch the
    // box to that corner.
    if (drawn.size.width > 0) drawn_ = drawn_.size.width > 0 ? drawn_.unionWithRect(drawn) : drawn;
    r->popRenderTarget();
    OcclusionPass::resume();
    showDrawnPart();
}

void RenderTexture::showDrawnPart() {
    if (!sprite_) return;
    if (drawn_.size.width <= 0 || drawn_.size.height <= 0) {
        shownPart_ = Rect::ZERO;
        sprite_->setDrawnBox(Rect::ZERO);
        return;
    }
    // Whole texels, one more all round, so smoothed sampling near its edge reads the same
    // texels. The texture's rows run bottom-up: its top row is the target's bottom.
    const float d = density_;
    // At density 2, drawn x from 10.3 to 20.2 is 20.6 to 40.4 pixels, widened to 19 and 42, so the
    // box runs from 9.5 to 21 points. The clamps keep it within the texture.
    const float l = std::max(0.0f, std::floor(drawn_.getMinX() * d) - 1),
                r = std::min(float(width_), std::ceil(drawn_.getMaxX() * d) + 1),
                b = std::max(0.0f, std::floor(drawn_.getMinY() * d) - 1),
                t = std::min(float(height_), std::ceil(drawn_.getMaxY() * d) + 1);
    shownPart_ = Rect(l / d, b / d, (r - l) / d, (t - b) / d);
    sprite_->setDrawnBox(shownPart_);
}

void RenderTexture::clear(float red, float green, float blue, float alpha) {
    beginWithClear(red, green, blue, alpha);
    end();
}

// Nothing is cleared first, so repeated calls draw over one another and the drawn bounds grow.
void RenderTexture::renderNode(Node* node) {
    Renderer* r = Renderer::current();
    if (!node || !r) return;
    FrameTrace::Zone zone("drawn into a render target");
    begin();
    node->visit(*r, AffineTransform::IDENTITY);
    end();
}

Image RenderTexture::newImage() const {
    Renderer* r = Renderer::current();
    if (!r || !fbo_) return {};
    if (Texture2D* t = getTexture()) t->drawPending();  // a picture read is drawn first
    r->pushRenderTarget({fbo_, width_, height_, density_});
    Image image = r->readPixels(0, 0, width_, height_);
    r->popRenderTarget();
    return image;
}

// `out` must hold rows * width_ * 4 bytes, and the range is not checked here. Colours stay
// premultiplied, in the channel order Renderer::readsBgra() tells.
void RenderTexture::readRowsAsDrawn(int first, int rows, uint8_t* out) const {
    Renderer* r = Renderer::current();
    if (!r || !fbo_) return;
    if (Texture2D* t = getTexture()) t->drawPending();
    r->pushRenderTarget({fbo_, width_, height_, density_});
    r->readPixelsAsDrawn(0, first, width_, rows, out);
    r->popRenderTarget();
}

Texture2D* RenderTexture::newUprightTexture() const {
    FrameTrace::Zone zone("upright copy");
    Renderer* r = Renderer::current();
    Texture2D* source = getTexture();
    if (!r || !fbo_ || !source) return nullptr;
    const Size points = source->getContentSize();
    // Made and drawn later, memory included: sampling a picture the GPU is still drawing would
    // make this frame wait. Drawn unflipped, GL's bottom-up rows land top row first. Texel
    // onto pixel (sampled at its centre), onto clear with premultiplied blending: every pixel
    // is copied exactly.
    Texture2D* copy = Texture2D::createForLater(width_, height_, density_);
    RefPtr<Sprite> whole(Sprite::createWithTexture(source));
    whole->setPosition(points.width / 2, points.height / 2);
    // The closure holds its own reference to the sprite, so it can run after this object is gone.
    // `copy` is a plain pointer because the closure is handed to that very texture, where a
    // counted one would form a cycle.
    r->drawBeforeUse(copy, [copy, whole] {
        FrameTrace::Zone zone("upright copy drawn");
        auto* target = new RenderTexture();
        // Takes over the reference `new` gave, so the temporary target and its framebuffer go when
        // the closure returns, and the texture stays.
        RefPtr<RenderTexture> keep = RefPtr<RenderTexture>::adopt(target);
        if (target->initWithTexture(copy)) target->renderNode(whole.get());
        else logError("render texture: no upright copy of a %dx%d picture", copy->getPixelsWide(),
                      copy->getPixelsHigh());
    });
    return copy;
}

bool RenderTexture::saveToFile(const std::string& fileName, bool isRGBA) const {
    auto& fu = FileUtils::getInstance();
    std::string path = fu.isAbsolutePath(fileName) ? fileName : fu.getWritablePath() + fileName;
    Image image = newImage();
    if (image.empty()) {
        logWarn("render texture: nothing to save to \"%s\"", path.c_str());
        return false;
    }
    // The saver's last argument means the opposite of isRGBA: true drops the alpha.
    return PictureSaver::getInstance().save(std::move(image), path, !isRGBA);
}

// The sprite is not added as a child, so it is visited by hand with this node's transform.
void RenderTexture::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (sprite_) sprite_->visit(renderer, nodeToWorld);
}

}  // namespace engine
