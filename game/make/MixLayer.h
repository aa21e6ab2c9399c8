#pragma once
// MixLayer: the stirring screen. The child drags the spoon or the mixer into the bowl and
// stirs in circles; stirring fills the bar and cross-fades the mix through its stirring
// pictures while the mix turns with the tool and coasts on after the finger stops.
// Stirring too fast for too long shakes the bowl, then shakes it harder with a spoken
// warning, and finally spills it: the screen starts over. A full bar moves the bowl to the
// centre, shows the kind's first reward gift (or the praise once the reward is collected)
// and hands over to the spooning screen ("SpoonedLayer" in the class registry).
//
// Shaking: each one-shot timer starts only when it is not already pending; a calm step
// (below 0.2) cancels all three and forgives the shaking, lifting the finger cancels only
// the spill. Nothing shakes or spills once the bar is full.

#include <string>

#include "engine/base/math_types.h"
#include "engine/base/ref_ptr.h"
#include "game/framework/BaseStepLayer.h"

namespace engine { class LoadingBar; }
class InertiaComponent;
class MixPoint;
class MoveHideShade;
class OperateListner;
class PercentChangeComponent;
class QorvComponent;

class MixLayer : public BaseStepLayer {
    DYN_DECLARE_CLASS(MixLayer)
public:
    static constexpr int shakeAction = 101010101;   // the bowl's shake
    static constexpr int toolActionTag = 20;        // the mixer's whisks, the tool's working look
    static constexpr const char* mixPointName = "mixPointName";
    static constexpr const char* shakeTimer = "caculateShake";
    static constexpr const char* fastShakeTimer = "caculateFastShake";
    static constexpr const char* spillTimer = "caculateShakeBad";

    static MixLayer* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    std::vector<std::string> picturesToPreload() const override;  // its stages, the gift, the next screen
    void stopPrompt() override;   // also stops the spinning stirring hint

    void initData();       // the tools become usable (after the spoon has flown in)
    void moveInTarget();   // stirring set-up once a tool is in the bowl
    void inertiaInvoking(QorvComponent* component, OperateListner* listener);
    void inertiaing(QorvComponent* component, OperateListner* listener);
    void finish(QorvComponent* component, OperateListner* listener);
    void shake(float distance, float time);
    void caculateShake(float dt);
    void caculateFastShake(float dt);
    void caculateShakeBad(float dt);

    // The physical screen diagonal in inches: asked from the platform once, 4.5 without an
    // answer, clamped to [5, 7.9].
    static float screenDiagonal();
    static void resetScreenDiagonal();   // asks the platform again on the next call
    // How much one finger movement of `movement` points stirs, for a diagonal in inches.
    static float stirAmount(const engine::Vec2& movement, float diagonal);
    static int rewardTypeForKind(int kind);   // the gift the mixing screen hands out

    engine::Node* mixPrompt = nullptr;
    bool warned = false;
    bool shaking = false;
    bool shakingHard = false;
    bool done = false;
    engine::Vec2 bowlRestPosition;
    MoveHideShade* activeTool = nullptr;

    engine::Node* getBowl() const { return bowl_; }
    engine::Node* getMixNode() const { return mixNode_; }
    engine::Node* getSpoon() const { return spoon_.get(); }
    engine::Node* getBlender() const { return blender_.get(); }
    engine::LoadingBar* getBar() const { return bar_; }
    MoveHideShade* getSpoonMover() const { return spoonMover_.get(); }
    MoveHideShade* getBlenderMover() const { return blenderMover_.get(); }
    InertiaComponent* getInertia() const { return inertia_; }
    PercentChangeComponent* getStages() const { return stages_; }
    engine::Node* activeToolNode() const;
    bool isBlenderActive() const;
    bool isSpilling() const { return spilling_; }

protected:
    MixLayer() = default;

private:
    engine::Node* node(const std::string& name) const;
    void setUpMover(MoveHideShade* mover, engine::Node* tool);
    void chooseTool(MoveHideShade* mover, OperateListner* listener);
    void stir(const engine::Vec2& movement);
    void release();
    void sendToolAway();
    void next();

    engine::Node* bowl_ = nullptr;
    engine::Node* mixNode_ = nullptr;
    // The tools leave the tree when sent away; the screen keeps them until it goes.
    engine::RefPtr<engine::Node> spoon_;
    engine::RefPtr<engine::Node> blender_;
    engine::LoadingBar* bar_ = nullptr;
    engine::RefPtr<MoveHideShade> spoonMover_;
    engine::RefPtr<MoveHideShade> blenderMover_;
    InertiaComponent* inertia_ = nullptr;
    PercentChangeComponent* stages_ = nullptr;
    bool spilling_ = false;
    bool leaving_ = false;
};
