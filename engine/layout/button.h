#pragma once
// Button: a widget showing a normal, a pressed and a disabled picture, with an optional
// title. It shows the pressed picture while a claimed touch is over it and the disabled
// one while not bright; a missing pressed or disabled picture falls back to the normal
// one. It does not zoom when pressed (the game runs its own press animation). Its content
// size follows the normal picture unless a size was set with ignoreContentAdaptWithSize(false).
// Touches are on by default.

#include <string>

#include "engine/base/ref_ptr.h"
#include "engine/layout/widget.h"

namespace engine {

class Label;
class Sprite;
class SpriteFrame;

class Button : public Widget {
public:
    static Button* create();
    // Pictures are frame names or files; "" leaves that picture out.
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "");
    bool init() override;

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled = "");
    void loadTextureNormal(const std::string& picture);
    void loadTexturePressed(const std::string& picture);
    void loadTextureDisabled(const std::string& picture);
    // The same with loaded frames; null clears that picture.
    void setNormalFrame(SpriteFrame* frame);
    void setPressedFrame(SpriteFrame* frame);
    void setDisabledFrame(SpriteFrame* frame);

    // true (default): the content size follows the normal picture; false: the pictures are
    // stretched to the content size.
    void ignoreContentAdaptWithSize(bool ignore);
    Sprite* getRendererNormal() const { return normal_.get(); }
    Sprite* getRendererClicked() const { return pressed_.get(); }
    Sprite* getRendererDisabled() const { return disabled_.get(); }
    // The sprite on show for the current state.
    Sprite* getVirtualRenderer() const;

    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleFontName(const std::string& font);
    void setTitleFontSize(float size);
    void setTitleColor(const Color3B& color);
    Label* getTitleRenderer() const { return title_.get(); }   // null until a title is set

protected:
    Button();
    ~Button() override;
    void onPressStateChangedToNormal() override { show(); }
    void onPressStateChangedToPressed() override { show(); }
    void onPressStateChangedToDisabled() override { show(); }
    void onSizeChanged() override;

private:
    void setFrame(RefPtr<Sprite>& slot, SpriteFrame* frame);
    void show();
    void fit();
    Label* title();

    RefPtr<Sprite> normal_, pressed_, disabled_;
    RefPtr<Label> title_;
    bool ignoreSize_ = true;
    bool fitting_ = false;
};

}  // namespace engine
