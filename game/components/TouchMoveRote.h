#pragma once
// TouchMoveRote: a touch near the owner's centre drags it; a touch nearer its edge first
// watches ten finger positions: a roughly straight path drags, a curved one turns the owner
// with the finger around its centre. Every movement ends with one "ComponentTouchMove"
// (the finger's movement), whatever the mode; with move type 1 "ComponentTouchMoveALL"
// comes before it while dragging. Release and cancel are those of TouchMoveComponent.

#include <vector>

#include "game/components/TouchMoveComponent.h"

class TouchMoveRote : public TouchMoveComponent {
    DYN_DECLARE_CLASS(TouchMoveRote)
public:
    enum Mode { kUndecided, kMove, kRotate };
    static constexpr int kSampleCount = 10;

    static TouchMoveRote* create();
    bool touchBeganLis(engine::Touch* touch, engine::Event* event) override;
    void touchMoveLis(engine::Touch* touch, engine::Event* event) override;
    Mode getMode() const { return mode_; }

protected:
    TouchMoveRote() = default;

private:
    engine::Vec2 ownerCentre() const;
    float halfDiagonal() const;
    Mode mode_ = kUndecided;
    std::vector<engine::Vec2> samples_;
};
