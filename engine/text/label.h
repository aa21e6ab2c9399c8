#pragma once
// Label: a node showing text in a TrueType font (DejaVu Sans unless told otherwise), for
// dialog messages and layout text. The text is laid out on the CPU at once (so the content
// size, which is the text box, is right immediately after a change) and rasterised into a
// texture on the next draw. The text colour multiplies with the node's colour and opacity.
// The anchor point is the centre of the text box, as for pictures.
//
// Fonts: a name that is a file path is used as given; "DejaVuSans-Bold" and the like are
// the fonts shipped in the content's "fonts/" folder; an unknown name falls back to DejaVu
// Sans with one log line.

#include <string>

#include "engine/base/ref_ptr.h"
#include "engine/scene/node.h"
#include "engine/text/text_layout.h"

namespace engine {

class Image;
class Texture2D;
class FontFace;

class Label : public Node {
public:
    static Label* create();                  // empty text, DejaVu Sans 12
    // `fontSize` in points. `dimensions` 0 on an axis:
    // the box is as wide/tall as the text; a width wraps the text to it.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    bool initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                     const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment);

    void setString(const std::string& text);             // UTF-8
    const std::string& getString() const { return text_; }
    // Changes the font file and/or size; false (label unchanged) when the font cannot be read.
    bool setFont(const std::string& fontFile, float fontSize);
    const std::string& getFontFile() const { return fontFile_; }
    float getFontSize() const { return fontSize_; }
    void setTextColor(const Color4B& color);             // default opaque white
    const Color4B& getTextColor() const { return textColor_; }

    void setAlignment(TextHAlignment h) { setAlignment(h, params_.vAlign); }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, params_.vAlign); }
    void setVerticalAlignment(TextVAlignment v) { setAlignment(params_.hAlign, v); }
    TextHAlignment getHorizontalAlignment() const { return params_.hAlign; }
    TextVAlignment getVerticalAlignment() const { return params_.vAlign; }
    void setDimensions(float width, float height);       // 0 = fit the text on that axis
    const Size& getDimensions() const { return params_.dimensions; }
    void setWidth(float width) { setDimensions(width, params_.dimensions.height); }
    void setLineHeight(float height);                    // baseline to baseline; 0 = the font's
    float getLineHeight() const;

    // --- what is drawn (in texture pixels: points x the screen's pixels per point, 1..4) ---
    const TextLayout& getLayout() const { return layout_; }
    float getRasterScale() const { return rasterScale_; }
    CoverageBitmap renderCoverage() const;               // the text's ink, rows top-down
    Image renderImage() const;                           // white ink, straight alpha = coverage
    Texture2D* getTexture();                             // needs a GL context; null for no text

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    Label() = default;
    ~Label() override;

private:
    void relayout();
    static float currentRasterScale();

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 12;
    FontFace* face_ = nullptr;               // shared, lives for the run; at fontSize_ x rasterScale_
    float rasterScale_ = 1;                  // texture pixels per point
    TextLayoutParams params_;
    TextLayout layout_;
    Color4B textColor_ = Color4B::WHITE;
    RefPtr<Texture2D> texture_;
    bool textureDirty_ = true;
};

}  // namespace engine
