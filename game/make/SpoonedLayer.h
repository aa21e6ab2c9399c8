#pragma once
// The spooning step after mixing: the mould tray slides in from the left with its background
// strip, (lollipop sticks fly into the moulds,) the bowl and the spoon fly in. The first
// movement of the empty spoon scoops batter ("inner" in the bowl shrinks by 0.15); moving
// the loaded spoon over an empty mould pours it. Three pours fill the three moulds, then the
// tray grows to the middle under a candy fountain and the game slides on to freezing.
// Layout FoodData::getSpoonedPath(); the kind only chooses pictures and the pour height.

#include <array>

#include "engine/base/ref_ptr.h"
#include "game/components/QorvPolygon.h"
#include "game/framework/BaseStepLayer.h"

class OperateListner;
class QorvComponent;
class TouchMoveComponent;

class SpoonedLayer : public BaseStepLayer {
public:
    static SpoonedLayer* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    std::vector<std::string> picturesToPreload() const override;  // the next screen's

    void get(QorvComponent* component, OperateListner* listener);   // scoop
    void put(QorvComponent* component, OperateListner* listener);   // pour over a mould

    TouchMoveComponent* getSpoonMover() const { return spoonMover_; }
    // Mould i's empty area, or QorvPolygon::ZERO once it is filled.
    QorvPolygon* getMouldArea(int i) const { return mouldAreas_[i].get(); }
    const engine::Vec2& getSlideOffset() const { return slideOffset_; }

    DYN_DECLARE_CLASS(SpoonedLayer)

protected:
    SpoonedLayer() = default;

private:
    engine::Node* node(const std::string& name) const;
    engine::Node* mould(int i) const;
    void intro();
    void flyInSticks();
    void flyInBowl();
    void flyInSpoon();
    void poured();
    void ending();

    TouchMoveComponent* spoonMover_ = nullptr;   // owned by the spoon
    std::array<engine::RefPtr<QorvPolygon>, 3> mouldAreas_;
    engine::Vec2 slideOffset_;
};
