#pragma once
// CheckBox: a widget with a background and a cross shown while selected. A tap toggles the
// selection and then tells the selection listener SELECTED or UNSELECTED (after the touch
// listener heard ENDED, so the touch listener still sees the old state). setSelected
// changes the state without telling anyone, which is how a listener undoes a toggle.
// Touches are on by default; the content size follows the background picture.

#include <functional>
#include <string>

#include "engine/base/ref_ptr.h"
#include "engine/layout/widget.h"

namespace engine {

class Sprite;
class SpriteFrame;

class CheckBox : public Widget {
public:
    enum class EventType { SELECTED, UNSELECTED };
    using ccCheckBoxCallback = std::function<void(Ref*, EventType)>;

    static CheckBox* create();
    static CheckBox* create(const std::string& background, const std::string& cross);
    bool init() override;

    // Frame names or files; "" leaves that picture out.
    void loadTextures(const std::string& background, const std::string& backgroundSelected,
                      const std::string& cross, const std::string& backgroundDisabled,
                      const std::string& crossDisabled);
    enum class Part { Background, BackgroundSelected, Cross, BackgroundDisabled, CrossDisabled };
    void setPartFrame(Part part, SpriteFrame* frame);   // null clears it

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    void addEventListener(ccCheckBoxCallback callback);   // replaces the previous one

    Sprite* getRendererBackground() const { return sprites_[0].get(); }
    Sprite* getRendererFrontCross() const { return sprites_[2].get(); }

protected:
    CheckBox();
    ~CheckBox() override;
    void onTapped() override;
    void onPressStateChangedToNormal() override { show(); }
    void onPressStateChangedToPressed() override { show(); }
    void onPressStateChangedToDisabled() override { show(); }

private:
    void show();
    RefPtr<Sprite> sprites_[5];   // in Part order, drawn in that order
    bool selected_ = false;
    ccCheckBoxCallback callback_;
};

}  // namespace engine
