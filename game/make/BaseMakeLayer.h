#pragma once
// The base of the screens where ingredients are poured into the bowl and then stirred.
// Each ingredient gets a DragFall (createDraOperate); while one travels into the bowl the
// whole application's input is off, the bowl leans into its "pouring" pose and comes back
// to "start" after the pour, bouncing once. When the last one is in, the bowl moves to
// "mixPos" and, if the layout has a "spoon", the spoon flies in: moved into "spoonLImit"
// it stirs, and the stage timer on "mixLayer" advances only while the spoon moves there.
// Layout nodes: "bowl", "bowlUp", "limit", "mixLayer", "spoon", "spoonLImit", "mixPrompt",
// "mixing", "mixing0", "mixEndPraticle"; a missing one skips the step that needs it.

#include <string>
#include <vector>

#include "engine/base/math_types.h"
#include "engine/base/ref_ptr.h"
#include "game/components/MoveHideShade.h"
#include "game/components/TimerChangeComponent.h"
#include "game/framework/BaseStepLayer.h"

namespace engine {
class ActionInterval;
class Node;
}  // namespace engine
class DragFall;
class DistanceToTarget;
class OperateListner;
class QorvComponent;

class BaseMakeLayer : public BaseStepLayer {
public:
    // Stirring look run on the stage timer's owner (tag 2222) while the spoon stirs.
    virtual engine::ActionInterval* getMixAction() const { return mixAction_.get(); }
    virtual void setMixAction(engine::ActionInterval* action);  // retained
    virtual void mixEnd(QorvComponent* component, OperateListner* listener);
    virtual void fallEnd(QorvComponent* component, OperateListner* listener);
    virtual void moveToTarget(QorvComponent* component, OperateListner* listener);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void touchEnd(engine::Widget* widget) override;  // "rote" buttons wobble

    // Makes `node` draggable over "limit" and pourable; counts it as an ingredient.
    DragFall* createDraOperate(engine::Node* node);
    void showSpoon();
    void layerScale();      // "bowl" to its "pouring" pose in 0.6 s
    void layerScaleBack();  // "bowl" to its "start" pose in 0.6 s
    virtual void scaleBowl() {}
    virtual void scaleBackBowl() {}

    int getPouredCount() const { return pouredCount_; }
    int getIngredientCount() const { return ingredientCount_; }
    bool isMoving() const { return moving_; }

    static constexpr int mixActionTag = 2222;

protected:
    BaseMakeLayer() = default;
    ~BaseMakeLayer() override;

    engine::Node* node(const std::string& name) const;  // in the layout; null if absent
    // Moves the layout node `name` to its pose of `animation` in `duration`; false when the
    // node or its pose is missing.
    bool moveToPose(const std::string& name, const std::string& animation, float duration);
    static engine::Rect worldBox(engine::Node* node);  // bounding box in world space
    static void setAllTouches(bool enabled);

    engine::RefPtr<engine::ActionInterval> mixAction_;
    engine::RefPtr<MoveHideShade> spoonMover_;
    engine::RefPtr<TimerChangeComponent> stageTimer_;
    engine::Vec2 spoonCheckPoint_{0.2f, 0.2f};
    float spoonTilt_ = 0;
    std::vector<std::string> stagePictures_;
    bool moving_ = false;
    int pouredCount_ = 0;
    int ingredientCount_ = 0;

private:
    void spoonArrived();
    void startStirring(engine::Node* spoon, DistanceToTarget* distance);
    bool stirStarted_ = false;  // the mix action has been run once
};
