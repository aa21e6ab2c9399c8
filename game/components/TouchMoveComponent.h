#pragma once
// TouchMoveComponent: drags the owner, with target areas tested at a check point of the owner.
//   move type 0: follows the finger; released with the check point in no target, the owner
//                springs back to where it was first moved from (elastic, 0.2 s) and sends
//                "ComponentTouchCancle" on arrival; inside target k it stays and sends
//                "ComponentTouchEnd" with k.
//   move type 1: the owner's anchor sits under the finger, but only where the check point lies
//                in a target; "ComponentTouchMoveALL" reports every movement anyway.
//   move type 2 (default): follows the finger freely.
// While dragged the owner is raised to z-order 500 (brintTop). Movements carry the finger's
// movement (engine::Vec2) as data.

#include <optional>
#include <vector>

#include "game/components/QorvPolygon.h"
#include "game/components/TouchComponent.h"

using MoveComponentType = int;

class TouchMoveComponent : public TouchComponent {
    DYN_DECLARE_CLASS(TouchMoveComponent)
public:
    static constexpr int backActionTag = 999;
    static constexpr int raisedZOrder = 500;

    static TouchMoveComponent* create();

    bool isCotain(engine::Touch* touch) override;
    bool touchBeganLis(engine::Touch* touch, engine::Event* event) override;
    void touchMoveLis(engine::Touch* touch, engine::Event* event) override;
    void touchEndLis(engine::Touch* touch, engine::Event* event) override;
    void touchCanceLis(engine::Touch* touch, engine::Event* event) override;

    void setTarget(QorvPolygon* shape);                       // replaces all targets by one
    void setTargets(const std::vector<QorvPolygon*>& shapes);
    void removeTargets(int index);
    void removeTargets(QorvPolygon* shape);
    const std::vector<engine::RefPtr<QorvPolygon>>& getTargets() const { return targets_; }
    int getTargetIndex(const engine::Vec2& worldPoint) const;  // first target holding it, or -1
    bool checkInlimit();                                       // check point now in a target
    // World check point were the owner at `ownerPosition` (its parent's space).
    engine::Vec2 getCheckPointInPoints(const engine::Vec2& ownerPosition);
    void backToStart();                                        // only once a start is known
    // A per-frame return to the start, for a caller to schedule; stops once there.
    void moveBackSchedle(float dt);

    void setOrnagnalPos(const engine::Vec2& p) { ornagnalPos_ = p; }
    engine::Vec2 getOrnagnalPos() const { return ornagnalPos_.value_or(engine::Vec2::ZERO); }
    int getOldZorder() const { return oldZOrder_.value_or(0); }
    void setBrintTop(bool b) { brintTop_ = b; }
    bool getBrintTop() const { return brintTop_; }
    void setMoveType(MoveComponentType t) { moveType_ = t; }
    MoveComponentType getMoveType() const { return moveType_; }
    void setCheckPoint(const engine::Vec2& p) { checkPoint_ = p; }   // fractions of the content size
    const engine::Vec2& getCheckPoint() const { return checkPoint_; }
    bool isDragging() const { return dragging_; }

protected:
    TouchMoveComponent() = default;
    void beginDrag(bool report);       // marks dragging; raises and reports when `report`
    void rememberStart();
    void raise();
    void restoreZOrder();

    bool brintTop_ = true;
    MoveComponentType moveType_ = 2;
    engine::Vec2 checkPoint_{0.5f, 0.5f};
    std::optional<int> oldZOrder_;
    std::optional<engine::Vec2> ornagnalPos_;
    bool dragging_ = false;
    float backTime_ = 0;
    engine::Vec2 sparePoint_;
    std::vector<engine::RefPtr<QorvPolygon>> targets_;
};
