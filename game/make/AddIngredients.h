#pragma once
// The first making screen: the shelf slides in with the background strip carrying the
// ingredient containers (water, sugar, and gelatin or chocolate for the gum drop and the
// chocolate drop); each is dragged over the bowl, pours while its contents appear in the
// bowl, and flies away while hearts rise. After the last pour the chocolate drop goes to
// mixing ("MixLayer"); the lollipop and the gum drop slide their bowl into ChooseFlavor.
// Layout "AddIngredients.csb"; the kind's bowl contents go under its "mixLayer".

#include <string>
#include <vector>

#include "engine/base/math_types.h"
#include "engine/base/ref_ptr.h"
#include "game/make/BaseMakeLayer.h"

namespace engine {
class FiniteTimeAction;
}

class AddIngredients : public BaseMakeLayer {
public:
    static AddIngredients* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    std::vector<std::string> picturesToPreload() const override;  // the next screen's
    void fallEnd(QorvComponent* component, OperateListner* listener) override;
    void stopPrompt() override;  // also hides the hint arrows "down" and "down_2"

    // Makes the container `name` pourable with its bowl action (the delay is unused).
    void showThing(const std::string& name, float delay);
    void gotToNext();

    const std::vector<std::string>& getIngredientNames() const { return names_; }
    const engine::Vec2& getSlideOffset() const { return slideOffset_; }
    engine::Node* getFinger() const { return finger_; }

    DYN_DECLARE_CLASS(AddIngredients)

protected:
    AddIngredients() = default;

private:
    void shelfArrived();
    void thirdIngredient();
    void releaseHearts();
    engine::FiniteTimeAction* bowlAction(const std::string& name, engine::Node* container);

    engine::Node* finger_ = nullptr;
    std::vector<std::string> names_;
    engine::Vec2 slideOffset_;
    engine::RefPtr<engine::Ref> next_;  // the flavour screen while the bowl slides over
};
