#pragma once
// DragFall: drag an ingredient container over the bowl and pour it. The drag is a
// MoveHideShade sub-component (move type 0: dropped outside the pouring area the container
// goes back). Once its check point reaches the pouring area the drag stops, the container
// moves to its "pouring" pose of the layout timeline (when the layout has one) and pours:
// "pouring" look, "inner" shrinks, the "particle" child flows, the bowl action plays, then
// "FallThingfallEnd". "FallThingstartFall" marks the start of the pour.

#include <string>

#include "engine/base/math_types.h"
#include "game/components/QorvComponent.h"

namespace engine { class FiniteTimeAction; }
class FrameStatus;
class MoveHideShade;

class DragFall : public QorvComponent {
    DYN_DECLARE_CLASS(DragFall)
public:
    static constexpr const char* fallingAnimation = "pouring";

    static DragFall* create();
    bool init() override;
    void onAdd() override;     // makes the frame player for the owner's name if none is set
    void onPause() override;   // the frame player stops driving the owner

    void setTargetRect(const engine::Rect& worldRect);
    void setCheckPoint(const engine::Vec2& point);
    void setInbow(engine::Node* bowlNode, engine::FiniteTimeAction* bowlAction);
    void setFrameStatus(FrameStatus* status);
    FrameStatus* getFrameStatus() const { return frameStatus_.get(); }
    void setMoveToTargetTime(float seconds) { moveToTargetTime_ = seconds; }
    MoveHideShade* getMoveComponent() const;

    void pouring();
    void showPouring();
    void hidePouring();
    void fallEnd();

protected:
    DragFall() = default;
    ~DragFall() override;
    void addOwnListeners() override;

private:
    void onDragMove();

    engine::RefPtr<FrameStatus> frameStatus_;
    float moveToTargetTime_ = 0.8f;
    engine::RefPtr<engine::Node> bowlNode_;
    engine::RefPtr<engine::FiniteTimeAction> bowlAction_;
};
