#pragma once
// CandyBoxDecoration: the packing screen. The decorated candy arrives in its gift box (a box,
// bag or jar by kind); the child goes through the kind's box categories (box, lid, sticker,
// extras, pen), each item flying from the list onto the box. Gum drops and chocolate drops
// fill the box with twenty small candies that fall into the box's outline in the scene's
// physics world; lollipop boxes have two more slots ("candy1", "candy2") whose tap opens a
// candy decoration for them. Stickers 1, 10, 13, 15, 19, 21, 23 and 26 are tags that open the
// writing overlay; the pen draws inside the box outline. After the last category the box is
// saved as "cotainer.png" for the finishing dialog ("ChooseShareEat.csb"): "btn_share" asks
// for the camera and pushes the photo screen, "btn_next" saves "clipping.png",
// "extralayer.png" (and, for the chocolate drop, "food.png") and pushes the eating screen.
// From the last "next" until the dialog goes, the screen under the cheer and the dialog (and
// the dialog once it stands still) is shown from one copy of the frame (engine::StillMark).
//
// Layouts: "DecorationCandyUI.csb" (buttons, "icon_bg", "dec_icon", "title", "finger") over
// the kind's box layout (FoodData::getDecorationBoxCSB()): the panel "cotainer" with "box",
// "box1_2" (the front, drawn over the contents), "lid", the slots or the falling candies
// "candy0".."candy19" (each with a child "candy"), drop targets named by category, and the
// rotate hint "rotePrompt". Runs in a scene with a physics world.

#include <string>
#include <vector>

#include "game/decorate/BaseDecorationLayer.h"

namespace engine {
class ClippingNode;
class Node;
class Sprite;
class StillMark;
}  // namespace engine
class ScribbleSauce;
class StudioLayer;

class CandyBoxDecoration : public BaseDecorationLayer {
public:
    static const std::vector<int> stickerWrites;   // stickers that carry a writable tag
    static constexpr const char* kParticle = "particles/decorateParticle.plist";
    static constexpr const char* kWriteParticle = "particles/wirteParticle.plist";
    static constexpr const char* kPenBrush = "PNG/hole_stencilsamllpen.png";
    static constexpr const char* kDialogLayout = "ChooseShareEat.csb";
    static constexpr const char* kNoCameraMessage =
        "You have no access to the camera. Please check your device settings and try again";
    static constexpr int kFallingCandies = 20;
    static constexpr float kFallInterval = 0.05f;
    static constexpr float kFlightTime = 0.7f;
    static constexpr int kCameraRequest = 1;
    static constexpr long long kCameraMask = 4;

    static CandyBoxDecoration* create();
    bool init() override;
    // Every entry, also back from a pushed candy decoration: the slot just decorated flies in;
    // the first entry brings in the panel, the title and the first category.
    void onEnterTransitionDidFinish() override;
    std::vector<std::string> picturesToPreload() const override;  // the next screen's
    void onExit() override;   // a permission answer arriving later finds no handler

    void showIcons();                    // next category; nothing when none is left
    // The outline of box `boxIndex` (kept when it has none) and the candies dropped anew.
    void showBox(int boxIndex);
    // A placed or tapped sticker: tags open the writing overlay, others sparkle.
    void showWriteNode(int stickerIndex);
    void playSound();                    // every tenth call a praise voice

    void freeClick(Nubo::EventSprite* item, unsigned index, Nubo::MyScollView* list) override;
    void touchEnd(engine::Widget* widget) override;   // reset, the slots, "btn_next"
    void reset() override;
    std::vector<std::string> getIconPath(const std::string& category) override;

    engine::Node* node(const std::string& name) const;   // layout node, or null
    StudioLayer* getBoxLayout() const { return boxLayout_; }
    StudioLayer* getDialog() const { return dialog_; }   // the finishing dialog once it is up

    engine::ClippingNode* boxClip = nullptr;   // in "cotainer" over the box, its contents and front
    std::string boxPicture;                    // the box picture of the layout
    bool stickerDragged = false;
    ScribbleSauce* penCanvas = nullptr;        // child of boxClip; made on the first pen
    int voiceCounter = 0;

    DYN_DECLARE_CLASS(CandyBoxDecoration)

protected:
    CandyBoxDecoration();

private:
    void land(engine::Sprite* flying, const std::string& category, unsigned index,
              const std::vector<std::string>& pictures, engine::Node* existing);
    void placeSticker(engine::Sprite* flying, unsigned index, engine::Node* existing);
    void placeExtras(engine::Sprite* flying, engine::Node* existing);
    void choosePen(engine::Sprite* flying, unsigned index);
    void penFollow(engine::Touch* touch, int type);
    void stopPenSound();
    void slotFlyIn(engine::Node* slot, const std::string& saveName);
    void stopSlotBlinking();
    void finish();
    void openDialog();
    void dialogClick(StudioLayer* dialog, engine::Widget* widget);
    void permissionAnswer(StudioLayer* dialog, bool granted);
    void writeDone(engine::Node* sticker, engine::Node* written, bool ok);
    void burst(const engine::Vec2& world, const char* particle = kParticle);
    void setLayoutsBlocked(bool blocked);
    static void inputOn(bool on);
    void removeStillMarks();

    StudioLayer* boxLayout_ = nullptr;   // child of studioLayer
    StudioLayer* dialog_ = nullptr;      // the finishing dialog, a child of this screen
    bool finishing_ = false;             // from the last "next" until the dialog goes on to eating
    engine::StillMark* stillStart_ = nullptr;   // in the tree from the last "next" with the dialog
    engine::StillMark* stillEnd_ = nullptr;
};
