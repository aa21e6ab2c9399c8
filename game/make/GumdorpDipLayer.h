#pragma once
// The gum drop's last making step: the plate of sugar slides in with its table strip, three
// drops ("gumDrop_0".."gumDrop_2") fall onto it, and the child rubs one drop at a time
// around the plate until its sugar coat ("powder") is full: every finger movement of a held
// drop adds 1 to the coat's opacity, wherever the drop goes. A held drop hangs on a pin
// under the finger in the scene's physics world, bumps into the drops already let go and
// stays inside the plate's walls. When all three are coated they move to their "endPos"
// places, the candy fountain plays and, under a white flash, the candy decoration screen
// ("CandyDecoration") takes this layer's place in the same scene.
//
// Layout "GumdorpDipLayer.csb". The scene holding the layer must have a physics world;
// without one the drops are still coated but do not follow the finger.

#include <map>

#include "engine/base/math_types.h"
#include "engine/base/ref_ptr.h"
#include "game/framework/BaseStepLayer.h"

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Touch;
}  // namespace engine

class GumdorpDipLayer : public BaseStepLayer {
public:
    static constexpr int kDropCount = 3;
    static constexpr int kFingerHintTag = 10;   // the finger showing the way onto the plate
    static constexpr int kHintDoneTag = 20;     // the 1.5 s wait that ends the finger hints

    static GumdorpDipLayer* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    std::vector<std::string> picturesToPreload() const override;  // the next screen's

    // The drop touch handlers, bound to this layer's touch listener once the drops have
    // landed. A touch is taken when it begins on a drop that still has its body (the lowest
    // index wins) and no other finger holds a drop.
    bool onTouchBega(engine::Touch* touch, engine::Event* event);
    void onTouchMove(engine::Touch* touch, engine::Event* event);
    void onTouchEnd(engine::Touch* touch, engine::Event* event);   // also for a cancelled touch

    engine::Node* getDrop(int index) const;       // "gumDrop_<index>", or null
    engine::Node* getHeldDrop() const { return heldDrop_; }
    engine::Node* getMouse() const { return mouse_.get(); }   // the pinned finger node, or null
    int getCoatedCount() const { return coatedCount_; }
    bool isHintDone() const { return hintDone_; }
    engine::Vec2 getSlideOffset() const { return slideOffset_; }
    // Each drop's layout position, recorded as it starts falling in.
    const std::map<engine::Node*, engine::Vec2>& getStartPositions() const { return startPositions_; }
    engine::EventListenerTouchOneByOne* getTouchListener() const { return touchListener_; }

    DYN_DECLARE_CLASS(GumdorpDipLayer)

protected:
    GumdorpDipLayer() = default;

private:
    engine::Node* node(const std::string& name) const;
    void plateArrived();
    void dropsLanded();
    void startFingerHint();
    void startRubbingHint();
    void coatOneMore(engine::Node* drop);
    void coated(engine::Node* drop);
    void allCoated();
    void whiteFlash();
    void handOver();

    engine::Node* finger_ = nullptr;
    engine::Node* heldDrop_ = nullptr;
    engine::RefPtr<engine::Node> mouse_;
    std::map<engine::Node*, engine::Vec2> startPositions_;
    int32_t coatedCount_ = 0;
    engine::Vec2 slideOffset_;
    bool hintDone_ = false;
    engine::EventListenerTouchOneByOne* touchListener_ = nullptr;   // kept by the dispatcher
};
