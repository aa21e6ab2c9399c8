#pragma once
// The freezing step after spooning: the refrigerator opens by itself, the filled mould
// slides in and the door closes; a tap on the timer button ("time") drops the progress bar
// in and the candy sets through its freezing pictures in 4.8 s; then the child drags the
// door handle ("openNode") to the left to open it (more than 30 door frames of net leftward
// movement, at most 6 frames per finger movement). The mould comes out enlarged to the
// middle, the reward gift (or praise once the kind's reward is collected) is shown, and the
// game slides on: the gum drop to dipping ("GumdorpDipLayer", in a physics scene), the
// other kinds to candy decoration ("CandyDecoration"). Layout "FrozenLayer.csb"; the door
// is the nested "refrigerator.csb" with the animations "open" and "close".

#include "engine/base/ref_ptr.h"
#include "engine/layout/timeline.h"
#include "game/framework/BaseStepLayer.h"

class OperateListner;
class QorvComponent;
class TouchLineComonent;

class FrozenLayer : public BaseStepLayer {
public:
    static FrozenLayer* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    std::vector<std::string> picturesToPreload() const override;  // its later ones, the next screen's
    void touchEnd(engine::Widget* widget) override;   // only "time" starts the freezing

    void timeEnd(QorvComponent* component, OperateListner* listener);   // both may be null
    void open(QorvComponent* component, OperateListner* listener);      // one door drag step

    // The door's timeline (null until the screen has entered) and its frame while dragged.
    engine::Timeline* getDoorTimeline() const { return doorTimeline_.get(); }
    int getDoorFrame() const { return doorFrame_; }
    TouchLineComonent* getHandle() const { return handle_; }
    // Creates the next screen by its registered name and slides to it; logs when unknown.
    void next();

    DYN_DECLARE_CLASS(FrozenLayer)

protected:
    FrozenLayer() = default;

private:
    engine::Node* node(const std::string& name) const;
    void mouldArrived();
    void mouldInside();
    void startFreezing();
    void takeOut();
    void reward();

    engine::RefPtr<engine::Timeline> doorTimeline_;
    engine::Node* loadingBar_ = nullptr;
    TouchLineComonent* handle_ = nullptr;   // owned by "openNode"
    int doorFrame_ = 0;
    bool leaving_ = false;
};
