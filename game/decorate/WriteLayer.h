#pragma once
// WriteLayer: the overlay in which the child writes or draws on a gift tag with coloured pens.
// Its opener sets `writeDone` and calls showOperate with the world point the panel should pop
// out of (a tag sticker); the controls then pop in and the pen list opens by itself. A chosen
// pen follows the finger over the tag area and draws in its colour; "btn_sure" shrinks the
// panel back into its starting point and hands the tag area to `writeDone`, "btn_close" does
// the same without handing anything over; either way the overlay then removes itself.
// "btn_delete" asks before wiping the tag. All touch input is off while the panel opens
// (about 1 s) and closes (0.8 s). The back key is swallowed while the overlay is open.
//
// Layout "writeLayer.csb": "container" (the panel), "wirteUI" (its controls), "btn_sure",
// "btn_close", "btn_delete", "chooseBg" (one check box per tool category: the pen),
// "iconBg" (holds the pen list), "renderLayer" (the tag area), "bgSprite" (its picture),
// "finger" and "circle" (a pointing hint), and the animations "showIcon" and "hideIcon".

#include <functional>
#include <string>
#include <vector>

#include "engine/base/math_types.h"
#include "game/decorate/BaseDecorationLayer.h"
#include "game/decorate/CheckBoxListView.h"

namespace engine {
class CheckBox;
class Node;
class Sprite;
class Touch;
}  // namespace engine
class EventLayer;
class ScribbleSauce;

class WriteLayer : public BaseDecorationLayer {
public:
    // (the tag area, whether the child drew inside it, the background's name)
    using WriteDone = std::function<void(engine::Node*, bool, const std::string&)>;

    static const char* const kLayout;        // "writeLayer.csb"
    static const char* const kPenBrush;      // "PNG/hole_stencilsamllpen.png"
    static const char* const kPattern;       // "png/pattern.png", the tag's plain background
    static constexpr float kOpenTime = 0.7f;
    static constexpr float kGrowTime = 0.3f;
    static constexpr float kCloseTime = 0.8f;
    static constexpr float kCloseScale = 0.3f;

    static WriteLayer* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;

    // Pops the panel out of `worldPoint` and opens the pen list once the controls are in.
    void showOperate(const engine::Vec2& worldPoint);
    // The chooser's callbacks: open (`choose`) or close (`hide`) a tool category.
    void choose(engine::CheckBox* box, int index);
    void hide(engine::CheckBox* box, int index);
    // Makes the pen canvas on first use, then draws with pen `index`'s colour.
    void changeDec(Nubo::EventSprite* item, const std::string& category, int index);
    void hideFinger();   // hides "finger" and "circle"

    void freeClick(Nubo::EventSprite* item, unsigned index, Nubo::MyScollView* list) override;
    void touchEnd(engine::Widget* widget) override;
    void reset() override;
    std::vector<std::string> getIconPath(const std::string& category) override;
    bool onBack() override { return true; }   // nothing happens on the back key while writing

    CheckBoxListView& getChooser() { return chooser_; }
    EventLayer* getTouchLayer() const { return touchLayer_; }

    ScribbleSauce* penCanvas = nullptr;        // child of renderLayer (z 2); made on the first pen
    engine::Node* renderLayer = nullptr;       // layout node, the tag area handed over
    engine::Sprite* bgSprite = nullptr;        // layout node, the tag area's picture
    bool written = false;                      // the child drew inside the tag area
    engine::Vec2 panelStart;                   // where the panel pops out from (its parent's space)
    engine::Vec2 panelHome;                    // the panel's place in the layout
    std::string backgroundName = kPattern;
    engine::Sprite* penSprite = nullptr;       // child of this layer (z 20) following the finger
    WriteDone writeDone;

    DYN_DECLARE_CLASS(WriteLayer)

protected:
    WriteLayer() = default;

private:
    engine::Node* node(const std::string& name) const;
    void popControls();
    void close(bool confirmed);
    void penFollow(engine::Touch* touch, int type);
    void movePen(const engine::Vec2& worldPoint);
    void stopPenSound();
    void dropPen();

    EventLayer* touchLayer_ = nullptr;         // child of renderLayer (z 3)
    CheckBoxListView chooser_;
};
