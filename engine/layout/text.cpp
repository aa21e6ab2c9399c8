/*
 * Shows text by giving a Widget one inner Label as its renderer and keeping the widget's size
 * equal to the label's. Setters that can change the text box pass the value to the label and then
 * call fit(), while getters read the label directly, so no second copy of the state exists. The
 * label is made in initWithFont(), which must succeed before any setter or getter is used.
 */
#include "engine/layout/text.h"

#include "engine/text/label.h"

namespace engine {

Text::Text() = default;

Text* Text::create() {
    auto* t = new Text();
    if (!t->init()) { delete t; return nullptr; }
    t->autorelease();
    return t;
}

Text* Text::create(const std::string& text, const std::string& fontFile, float fontSize) {
    auto* t = new Text();
    if (!t->initWithFont(text, fontFile, fontSize)) { delete t; return nullptr; }
    t->autorelease();
    return t;
}

bool Text::init() { return initWithFont("", "DejaVuSans", 24); }

// One label made with its font at once: finding a font file is the dear part of a text.
bool Text::initWithFont(const std::string& text, const std::string& fontFile, float fontSize) {
    if (!Widget::init()) return false;
    label_ = Label::createWithTTF(text, fontFile.empty() ? "DejaVuSans" : fontFile, fontSize);
    if (!label_) return false;
    // The centre anchor goes with fit(), which places the label at half the content size: a 100 x
    // 30 label sits at (50, 15) and covers 0..100 by 0..30.
    label_->setAnchorPoint({0.5f, 0.5f});
    addRenderer(label_.get());
    fit();
    return true;
}

Text::~Text() = default;

void Text::setString(const std::string& text) { label_->setString(text); fit(); }
const std::string& Text::getString() const { return label_->getString(); }
void Text::setFontName(const std::string& fontFile) { label_->setFont(fontFile, label_->getFontSize()); fit(); }
const std::string& Text::getFontName() const { return label_->getFontFile(); }
void Text::setFontSize(float size) { label_->setFont(label_->getFontFile(), size); fit(); }
float Text::getFontSize() const { return label_->getFontSize(); }
// A colour leaves the text box as it is, so no fit() is needed.
void Text::setTextColor(const Color4B& color) { label_->setTextColor(color); }
const Color4B& Text::getTextColor() const { return label_->getTextColor(); }
void Text::setTextHorizontalAlignment(TextHAlignment a) { label_->setHorizontalAlignment(a); fit(); }
TextHAlignment Text::getTextHorizontalAlignment() const { return label_->getHorizontalAlignment(); }
void Text::setTextVerticalAlignment(TextVAlignment a) { label_->setVerticalAlignment(a); fit(); }
TextVAlignment Text::getTextVerticalAlignment() const { return label_->getVerticalAlignment(); }
void Text::setTextAreaSize(const Size& size) { label_->setDimensions(size.width, size.height); fit(); }
const Size& Text::getTextAreaSize() const { return label_->getDimensions(); }

void Text::onSizeChanged() {
    // Widget::setContentSize() ends here. A size set from outside is replaced by the label's own,
    // while the size set by fit() must pass, or the two would call each other without end.
    if (!fitting_) fit();
}

// The widget is exactly the label's box, so hit tests and placement see the text.
void Text::fit() {
    // A size change can come before initWithFont() has made the label.
    if (!label_) return;
    fitting_ = true;
    setContentSize(label_->getContentSize());
    fitting_ = false;
    label_->setPosition({contentSize_.width / 2, contentSize_.height / 2});
}

void Text::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // This runs before the base visit so that the frame being drawn already uses the new size.
    if (label_ && !(label_->getContentSize() == contentSize_)) fit();
    Widget::visit(renderer, parentToWorld);
}

TextBMFont* TextBMFont::create() {
    auto* t = new TextBMFont();
    if (!t->init()) { delete t; return nullptr; }
    t->autorelease();
    return t;
}

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile) {
    return create(text, fntFile, "DejaVuSans", 24);
}

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile, const std::string& fontFile,
                               float fontSize) {
    auto* t = new TextBMFont();
    // The given font is used from the start; going through init() would first make a label with
    // the default one.
    if (!t->initWithFont(text, fontFile, fontSize)) { delete t; return nullptr; }
    t->setFntFile(fntFile);
    t->autorelease();
    return t;
}

}  // namespace engine
