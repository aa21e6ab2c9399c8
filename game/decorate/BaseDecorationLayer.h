#pragma once
// BaseDecorationLayer: what the candy, box and writing decoration screens share. A screen has
// an ordered list of categories; choosing one (creatIcon) fills the icon list with that
// category's icons, parked 400 points off their places until showCatagore slides them in
// after the layout's "showIcon" animation. Tapping an icon puts the selection mark behind it,
// plays the selection sound and hands the item to the screen's freeClick. The reset button
// asks for confirmation before reset(). saveImage captures a node into a picture file in the
// writable directory for the later screens.
//
// A concrete screen fills categoryNames, creates iconList (a child of its layout), sets the
// selection mark, and overrides getIconPath and freeClick; its touchEnd calls this one first.

#include <string>
#include <vector>

#include "engine/base/math_types.h"
#include "game/framework/BaseStepLayer.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine
namespace Nubo {
class EventSprite;
class MyScollView;
}  // namespace Nubo

class BaseDecorationLayer : public BaseStepLayer {
public:
    static constexpr float kIconOffset = 400.0f;    // how far off their places the icons wait
    static constexpr float kIconSlideTime = 0.5f;
    static const std::string kSelectSound;           // "sound/other/category_selection_1.mp3"

    void onEnterTransitionDidFinish() override;     // also stops the "btn_next" attention loop
    void touchEnd(engine::Widget* widget) override; // the reset button

    // Makes category `index` current and fills the list (an index outside categoryNames
    // does nothing).
    virtual void creatIcon(unsigned index);
    // Icon picture paths of a category, in list order.
    virtual std::vector<std::string> getIconPath(const std::string& category) = 0;
    virtual void showEnd() {}   // the icons start sliding in
    virtual void hideEnd() {}   // the hide animation ended
    virtual void reset() {}     // the player confirmed the reset dialog
    // The list's item tap: selection mark, sound, then freeClick.
    virtual void catagoreClick(Nubo::EventSprite* item, unsigned index, Nubo::MyScollView* list);
    virtual void freeClick(Nubo::EventSprite* item, unsigned index, Nubo::MyScollView* list) = 0;

    void showCatagore();   // "showIcon", then the icons slide in and squash
    void hideCatagore();   // "hideIcon", then hideEnd()
    // Draws `node` at the origin into a size x size picture saved as `name` (writable
    // directory), replacing an older file and its cached texture only when the write succeeds;
    // a failed write keeps the old file and shows a dialog naming the cause. False when not
    // saved (a null node does nothing).
    bool saveImage(engine::Node* node, const engine::Size& size, const std::string& name);
    // Asks ahead for the picture memory a saveImage of that size will draw into.
    static void prepareSave(const engine::Size& size);
    // Hides the scale-and-rotate handles on `node` and all its descendants.
    static void hideUi(engine::Node* node);

    // Retains the new selection mark and releases the old one.
    void setSelectedMark(engine::Sprite* mark);

    std::string showIconAction = "showIcon";
    std::string hideIconAction = "hideIcon";
    std::string resetButtonName = "btn_reset";
    std::string resetPrompt = "Are you sure you want to reset?";
    std::vector<std::string> categoryNames;
    Nubo::MyScollView* iconList = nullptr;     // child of the layout, not owned
    std::string currentCategory;
    engine::Sprite* selectedMark = nullptr;    // retained (setSelectedMark); released on destruction

protected:
    BaseDecorationLayer() = default;
    ~BaseDecorationLayer() override;
};
