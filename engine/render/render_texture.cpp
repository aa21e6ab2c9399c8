#include "engine/render/render_texture.h"

#include <algorithm>
#include <cmath>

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

bool RenderTexture::initWithSize(int width, int height, float wanted) {
    if (!Node::init()) return false;
    if (!Renderer::current()) {
        logError("render texture: no renderer");
        return false;
    }
    if (width <= 0 || height <= 0) {
        logWarn("render texture: size %dx%d is empty", width, height);
        return false;
    }
    const float density =
        std::max(wanted > 0 ? wanted : Director::getInstance()->getContentScaleFactor(), 1.0f);
    const int pixelsWide = int(std::lround(width * density)),
              pixelsHigh = int(std::lround(height * density));
    Texture2D* texture = Texture2D::createEmpty(pixelsWide, pixelsHigh, density);
    if (!texture) return false;
    width_ = pixelsWide;
    height_ = pixelsHigh;
    density_ = density;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(),
                           0);
    glGenRenderbuffers(1, &depthStencil_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              depthStencil_);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    if (!complete) {
        logError("render texture: %dx%d framebuffer is incomplete", width_, height_);
        return false;
    }
    sprite_ = RefPtr<Sprite>(Sprite::createWithTexture(texture));
    sprite_->setFlippedY(true);  // the node itself shows its picture upright
    clear(0, 0, 0, 0);
    return true;
}

RenderTexture::~RenderTexture() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (depthStencil_) glDeleteRenderbuffers(1, &depthStencil_);
}

Texture2D* RenderTexture::getTexture() const {
    return sprite_ ? sprite_->getTexture() : nullptr;
}

void RenderTexture::begin() {
    Renderer* r = Renderer::current();
    if (!r || !fbo_) return;
    r->pushRenderTarget({fbo_, width_, height_, density_});
    ++began_;
    OcclusionPass::suspend();  // the screen's cover says nothing about this picture
}

void RenderTexture::beginWithClear(float red, float green, float blue, float alpha) {
    begin();
    if (Renderer* r = Renderer::current(); r && began_ > 0) {
        r->clear({red, green, blue, alpha});
        if (alpha <= 0) drawn_ = Rect::ZERO;
    }
}

void RenderTexture::end() {
    Renderer* r = Renderer::current();
    if (!r || began_ == 0) return;
    --began_;
    const Rect drawn = r->getTargetDrawnBounds();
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

void RenderTexture::renderNode(Node* node) {
    Renderer* r = Renderer::current();
    if (!node || !r) return;
    begin();
    node->visit(*r, AffineTransform::IDENTITY);
    end();
}

Image RenderTexture::newImage() const {
    Renderer* r = Renderer::current();
    if (!r || !fbo_) return {};
    r->pushRenderTarget({fbo_, width_, height_, density_});
    Image image = r->readPixels(0, 0, width_, height_);
    r->popRenderTarget();
    return image;
}

Texture2D* RenderTexture::newUprightTexture() const {
    Renderer* r = Renderer::current();
    Texture2D* source = getTexture();
    if (!r || !fbo_ || !source) return nullptr;
    const Size points = source->getContentSize();
    RefPtr<RenderTexture> copy(
        create(int(std::lround(points.width)), int(std::lround(points.height)), density_));
    if (!copy || copy->width_ != width_ || copy->height_ != height_) return nullptr;
    // Drawn unflipped, GL's bottom-up rows land top row first. Texel onto pixel (sampled at
    // its centre), onto clear with premultiplied blending: every pixel is copied exactly.
    RefPtr<Sprite> whole(Sprite::createWithTexture(source));
    whole->setPosition(points.width / 2, points.height / 2);
    copy->renderNode(whole.get());
    return copy->getTexture();
}

bool RenderTexture::saveToFile(const std::string& fileName, bool isRGBA) const {
    auto& fu = FileUtils::getInstance();
    std::string path = fu.isAbsolutePath(fileName) ? fileName : fu.getWritablePath() + fileName;
    Image image = newImage();
    if (image.empty()) {
        logWarn("render texture: nothing to save to \"%s\"", path.c_str());
        return false;
    }
    return PictureSaver::getInstance().save(std::move(image), path, !isRGBA);
}

void RenderTexture::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (sprite_) sprite_->visit(renderer, nodeToWorld);
}

}  // namespace engine
