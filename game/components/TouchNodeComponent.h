#pragma once
// TouchNodeComponent: reports touches that begin inside the owner: "ComponentTouchBegan",
// "ComponentTouchMove" for each movement inside it, then "ComponentTouchEnd" with the touch
// location (engine::Vec2) when released inside, "ComponentTouchCancle" otherwise.
// TouchLineComonent instead reports every movement projected on a direction d:
// (|d.x| t, |d.y| t) with t = (d . m) / (d . d), signed along d; (0, 0) while d is (0, 0).

#include "game/components/TouchComponent.h"

class TouchNodeComponent : public TouchComponent {
    DYN_DECLARE_CLASS(TouchNodeComponent)
public:
    static TouchNodeComponent* create();
    bool touchBeganLis(engine::Touch* touch, engine::Event* event) override;
    void touchMoveLis(engine::Touch* touch, engine::Event* event) override;
    void touchEndLis(engine::Touch* touch, engine::Event* event) override;
    void touchCanceLis(engine::Touch* touch, engine::Event* event) override;

protected:
    TouchNodeComponent() = default;
};

class TouchLineComonent : public TouchNodeComponent {
    DYN_DECLARE_CLASS(TouchLineComonent)
public:
    static TouchLineComonent* create();
    void touchMoveLis(engine::Touch* touch, engine::Event* event) override;
    void setDirection(const engine::Vec2& d) { direction_ = d; }
    const engine::Vec2& getDirection() const { return direction_; }
    // The movement m projected on the direction, as reported.
    engine::Vec2 project(const engine::Vec2& m) const;

protected:
    TouchLineComonent() = default;

private:
    engine::Vec2 direction_;
};
