#pragma once
// Text and TextBMFont: widgets showing a line or box of text through an inner Label.
// The content size is the label's text box: the text's own size, or the text area
// (dimensions) when one is set. TextBMFont keeps the bitmap font's name but draws with a
// TrueType font like Text. Touches are off by default.

#include <string>

#include "engine/base/ref_ptr.h"
#include "engine/layout/widget.h"
#include "engine/text/text_layout.h"

namespace engine {

class Label;

class Text : public Widget {
public:
    static Text* create();                               // empty, DejaVu Sans 24
    static Text* create(const std::string& text, const std::string& fontFile, float fontSize);
    bool init() override;
    bool initWithFont(const std::string& text, const std::string& fontFile, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const;
    void setFontName(const std::string& fontFile);   // unreadable: unchanged
    const std::string& getFontName() const;
    void setFontSize(float size);
    float getFontSize() const;
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const;
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const;
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const;
    // 0 x 0: the text's own size; otherwise lines wrap at the width.
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const;

    // The inner label. Changes made on it directly reach the widget's size by the next draw.
    Label* getVirtualRenderer() const { return label_.get(); }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

protected:
    Text();
    ~Text() override;
    void onSizeChanged() override;
    void fit();

private:
    RefPtr<Label> label_;
    bool fitting_ = false;
};

class TextBMFont : public Text {
public:
    static TextBMFont* create();
    static TextBMFont* create(const std::string& text, const std::string& fntFile);
    // Drawn with the TrueType `fontFile` at `fontSize`.
    static TextBMFont* create(const std::string& text, const std::string& fntFile, const std::string& fontFile,
                              float fontSize);
    void setFntFile(const std::string& fntFile) { fnt_ = fntFile; }
    const std::string& getFntFile() const { return fnt_; }

protected:
    TextBMFont() = default;
    ~TextBMFont() override = default;

private:
    std::string fnt_;
};

}  // namespace engine
