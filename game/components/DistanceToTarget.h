#pragma once
// DistanceToTarget: while started, measures every frame how far a check point of the owner is
// from the border of a target rectangle (along the line to the rectangle's centre; 0 inside)
// and sends "MoveDistancePercent" with 1 - d / d0 (float): 0 at the first measurement, 1 on
// arrival, below 0 when farther away than at first. d0 is the first distance above 0, so a
// probe that starts inside reports 1 until it has been outside.

#include "engine/base/math_types.h"
#include "game/components/QorvComponent.h"

class DistanceToTarget : public QorvComponent {
    DYN_DECLARE_CLASS(DistanceToTarget)
public:
    static DistanceToTarget* create();

    void setTargetRect(const engine::Rect& worldRect);
    void setCheckPoint(const engine::Vec2& p) { checkPoint_ = p; }   // fractions of the content size
    // The rectangle then follows the node's world bounding box. Not retained.
    void setTargetNode(engine::Node* node) { targetNode_ = node; }
    void startUpdate();
    void pauseUpdate();
    // One measurement now (what each frame does); the distance, or -1 when not measured.
    float measure();
    float getFirstDistance() const { return firstDistance_; }

protected:
    DistanceToTarget() = default;

private:
    engine::Rect targetRect_;
    float firstDistance_ = -1;
    engine::Vec2 checkPoint_{0.5f, 0.5f};
    engine::Vec2 centre_;
    float cornerAngle_ = 0;
    engine::Node* targetNode_ = nullptr;
};
