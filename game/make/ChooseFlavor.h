#pragma once
// The flavour screen between adding the ingredients and mixing (lollipop and gum drop):
// the bowl arrives from the previous screen, the flavour bottle ("choose") flies in, a tap
// on it brings the panel of eight flavours ("flavor_0".."flavor_7"); a tap on one records
// it in FoodData at once, pours it into the bowl with fruit falling from above and moves
// on to mixing ("MixLayer"). Layout "ChooseFlavor.csb"; a flavour is chosen only once.

#include "game/framework/BaseStepLayer.h"

class ChooseFlavor : public BaseStepLayer {
public:
    static ChooseFlavor* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    std::vector<std::string> picturesToPreload() const override;  // the next screen's
    void touchEnd(engine::Widget* widget) override;
    void gotToNext();

    engine::Node* getFinger() const { return finger_; }
    float getPanelOffset() const { return panelOffset_; }

    DYN_DECLARE_CLASS(ChooseFlavor)

protected:
    ChooseFlavor() = default;

private:
    engine::Node* node(const std::string& name) const;
    void moveBowlToPose(const std::string& animation, float duration);
    void bottleTapped(engine::Widget* bottle);
    void flavourTapped(unsigned index);
    void pour();

    engine::Node* finger_ = nullptr;
    float panelOffset_ = 400;
};
