/*
 * Turns a string into a white texture whose alpha is the text's coverage, and draws it as one
 * tinted quad. Changes to text, font or layout parameters go through relayout(), which sizes the
 * node and marks the texture stale; getTexture() rasterises when the texture is next asked for, as
 * draw() does. Layout and bitmap are in raster pixels while params_ and the content size stay in
 * design units, and rasterScale_ converts between them.
 */
#include "engine/text/label.h"

#include <algorithm>
#include <cmath>

#include "engine/director/director.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "engine/text/font_face.h"

namespace engine {

Label* Label::create() { return createWithTTF("", "", 12); }

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new Label();
    if (!label->initWithTTF(text, fontFile, fontSize, dimensions, hAlignment, vAlignment)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                        const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    // Text and parameters are set before the font because setFont() ends in relayout(), which
    // reads them.
    text_ = text;
    params_.dimensions = dimensions;
    params_.hAlign = hAlignment;
    params_.vAlign = vAlignment;
    if (!setFont(fontFile, fontSize)) {
        // An unreadable font file still leaves a readable label.
        if (!setFont(FontFace::defaultFontPath(), fontSize)) return false;
    }
    return true;
}

Label::~Label() = default;

bool Label::setFont(const std::string& fontFile, float fontSize) {
    if (!(fontSize > 0) || fontSize > 512) fontSize = 12;
    const float scale = currentRasterScale();
    FontFace* face = FontFace::get(fontFile, fontSize * scale);
    // Returning before any member changes keeps the earlier font and layout whole.
    if (!face) return false;
    face_ = face;
    rasterScale_ = scale;
    fontFile_ = fontFile;
    fontSize_ = fontSize;
    relayout();
    return true;
}

float Label::currentRasterScale() {
    // Text is rasterised at the frame's resolution, so it stays sharp when the design
    // area is scaled up onto a bigger screen; a smaller screen just samples it down.
    const float s = std::max(Director::getInstance()->getScaleX(), Director::getInstance()->getScaleY());
    // A scale of 0.5 gives 1 and a scale of 6 gives 4, which bounds the size of the glyph bitmaps.
    return std::clamp(std::isfinite(s) ? s : 1.0f, 1.0f, 4.0f);
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

// Needs no relayout: the colour is applied in draw(), not baked into the texture.
void Label::setTextColor(const Color4B& color) { textColor_ = color; }

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h == params_.hAlign && v == params_.vAlign) return;
    params_.hAlign = h;
    params_.vAlign = v;
    relayout();
}

void Label::setDimensions(float width, float height) {
    Size d{std::max(0.0f, width), std::max(0.0f, height)};
    if (d == params_.dimensions) return;
    params_.dimensions = d;
    relayout();
}

void Label::setLineHeight(float height) {
    // 0 stands for the font's own line height, and negative values become 0.
    params_.lineHeight = std::max(0.0f, height);
    relayout();
}

float Label::getLineHeight() const {
    return params_.lineHeight > 0 ? params_.lineHeight : (face_ ? face_->lineHeight() / rasterScale_ : 0);
}

void Label::relayout() {
    if (!face_) return;
    // A change of screen scale since the font was chosen picks the face for the new one.
    if (currentRasterScale() != rasterScale_) {
        // Face and scale change together or not at all; if the new size cannot be loaded, the old
        // pair still converts correctly.
        if (FontFace* face = FontFace::get(fontFile_, fontSize_ * currentRasterScale())) {
            face_ = face;
            rasterScale_ = currentRasterScale();
        }
    }
    // Works on a copy so params_ stays in design units. At scale 2 a width of 100 is laid out as
    // 200 pixels, and a 200 pixel box becomes a content width of 100.
    TextLayoutParams pixels = params_;
    pixels.dimensions = params_.dimensions * rasterScale_;
    pixels.lineHeight = params_.lineHeight * rasterScale_;
    layout_ = layoutText(*face_, text_, pixels);
    textureDirty_ = true;
    setContentSize(layout_.box / rasterScale_);
}

CoverageBitmap Label::renderCoverage() const {
    return face_ ? rasterizeText(*face_, layout_) : CoverageBitmap{};
}

Image Label::renderImage() const {
    CoverageBitmap cov = renderCoverage();
    std::vector<uint8_t> rgba(cov.pixels.size() * 4, 255);
    for (size_t i = 0; i < cov.pixels.size(); ++i) rgba[i * 4 + 3] = cov.pixels[i];
    return Image(cov.width, cov.height, std::move(rgba));
}

Texture2D* Label::getTexture() {
    if (textureDirty_) {
        // Cleared before building, so a blank label or a failed texture is not attempted again on
        // every frame, only after the next relayout().
        textureDirty_ = false;
        texture_.reset();
        if (!layout_.glyphs.empty() && layout_.box.width >= 1 && layout_.box.height >= 1) {
            texture_ = RefPtr<Texture2D>(Texture2D::createWithImage(renderImage()));
        }
    }
    return texture_.get();
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    Texture2D* texture = getTexture();
    if (!texture) return;
    const Color3B tint = getDisplayedColor();
    // Multiplies two 0 to 255 channels and rounds down: 200 tinted by 128 gives 25600 / 255 = 100,
    // and a tint of 255 leaves the channel unchanged.
    const Color3B rgb{uint8_t(textColor_.r * tint.r / 255), uint8_t(textColor_.g * tint.g / 255),
                      uint8_t(textColor_.b * tint.b / 255)};
    const uint8_t alpha = uint8_t(textColor_.a * getDisplayedOpacity() / 255);
    const float w = float(texture->getPixelsWide()), h = float(texture->getPixelsHigh());
    // Dividing by the raster scale brings the quad back to design units, so a sharper texture does
    // not draw larger.
    const Rect box(0, 0, w / rasterScale_, h / rasterScale_);
    renderer.drawQuad(makeQuad(nodeToWorld, box, texCoordsForPixels(Rect(0, 0, w, h), w, h),
                               premultiplied(rgb, alpha)),
                      DrawState{texture});
}

}  // namespace engine
