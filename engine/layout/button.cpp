/*
 * Keeps up to three picture sprites and a title label as renderers of one widget and shows at most
 * one of the sprites at a time. Picture changes go through setFrame(), which swaps the renderer
 * and calls fit(). That settles size, position and scale and ends in show(), which picks the
 * visible sprite. The press-state hooks call show() alone, since a new state moves nothing.
 */
#include "engine/layout/button.h"

#include "engine/layout/picture.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_frame.h"
#include "engine/text/label.h"

namespace engine {

Button::Button() = default;

Button* Button::create() {
    auto* b = new Button();
    if (!b->init()) { delete b; return nullptr; }
    b->autorelease();
    return b;
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    Button* b = create();
    if (b) b->loadTextures(normal, pressed, disabled);
    return b;
}

bool Button::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

Button::~Button() = default;

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
}

void Button::loadTextureNormal(const std::string& p) { setNormalFrame(p.empty() ? nullptr : loadPictureFrame(p)); }
void Button::loadTexturePressed(const std::string& p) { setPressedFrame(p.empty() ? nullptr : loadPictureFrame(p)); }
void Button::loadTextureDisabled(const std::string& p) { setDisabledFrame(p.empty() ? nullptr : loadPictureFrame(p)); }

// The old sprite leaves the widget while the slot still holds it. A null frame also ends in fit(),
// because clearing a picture can change which one show() falls back to.
void Button::setFrame(RefPtr<Sprite>& slot, SpriteFrame* frame) {
    if (slot) removeRenderer(slot.get());
    slot = frame ? Sprite::createWithSpriteFrame(frame) : nullptr;
    if (slot) addRenderer(slot.get());
    if (title_) {   // the title stays on top of the pictures
        removeRenderer(title_.get());
        addRenderer(title_.get());
    }
    fit();
}

void Button::setNormalFrame(SpriteFrame* frame) { setFrame(normal_, frame); }
void Button::setPressedFrame(SpriteFrame* frame) { setFrame(pressed_, frame); }
void Button::setDisabledFrame(SpriteFrame* frame) { setFrame(disabled_, frame); }

void Button::ignoreContentAdaptWithSize(bool ignore) {
    ignoreSize_ = ignore;
    fit();
}

// Not bright comes before highlighted: without a disabled picture a dimmed button shows the normal
// one, even while pressed. The result is null when the normal picture is missing too, and show()
// then hides the rest.
Sprite* Button::getVirtualRenderer() const {
    if (!isBright() && disabled_) return disabled_.get();
    if (isBright() && isHighlighted() && pressed_) return pressed_.get();
    return normal_.get();
}

void Button::onSizeChanged() {
    if (!fitting_) fit();
}

void Button::fit() {
    if (ignoreSize_ && normal_) {
        // setContentSize() can come back through onSizeChanged(), and the flag keeps that call
        // from entering fit() again.
        fitting_ = true;
        setContentSize(normal_->getContentSize());
        fitting_ = false;
    }
    Vec2 centre{contentSize_.width / 2, contentSize_.height / 2};
    for (Sprite* s : {normal_.get(), pressed_.get(), disabled_.get()}) {
        if (!s) continue;
        Size ps = s->getContentSize();
        s->setPosition(centre);
        // When stretching, a picture 100 wide in a button 150 wide gets scale 1.5. A picture
        // without width keeps 1, which avoids dividing by zero.
        s->setScaleX(ignoreSize_ || ps.width <= 0 ? 1 : contentSize_.width / ps.width);
        s->setScaleY(ignoreSize_ || ps.height <= 0 ? 1 : contentSize_.height / ps.height);
    }
    if (title_) title_->setPosition(centre);
    show();
}

void Button::show() {
    Sprite* on = getVirtualRenderer();
    for (Sprite* s : {normal_.get(), pressed_.get(), disabled_.get()}) {
        if (s) s->setVisible(s == on);
    }
}

// Makes the label on first use, so even setting a colour creates an empty title. Callers test the
// result because creation can fail.
Label* Button::title() {
    if (!title_) {
        title_ = Label::createWithTTF("", "DejaVuSans", 24, Size::ZERO, TextHAlignment::CENTER,
                                      TextVAlignment::CENTER);
        if (!title_) return nullptr;
        title_->setAnchorPoint({0.5f, 0.5f});
        title_->setPosition({contentSize_.width / 2, contentSize_.height / 2});
        addRenderer(title_.get());
    }
    return title_.get();
}

void Button::setTitleText(const std::string& text) { if (Label* l = title()) l->setString(text); }
std::string Button::getTitleText() const { return title_ ? title_->getString() : std::string(); }
void Button::setTitleFontName(const std::string& font) {
    if (Label* l = title()) l->setFont(font, l->getFontSize());
}
void Button::setTitleFontSize(float size) { if (Label* l = title()) l->setFont(l->getFontFile(), size); }
void Button::setTitleColor(const Color3B& c) { if (Label* l = title()) l->setTextColor({c.r, c.g, c.b, 255}); }

}  // namespace engine
