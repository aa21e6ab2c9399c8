#pragma once
// MoveInVisibleRectComponent: the owner follows the finger (move type 1) but its check point
// never leaves the area of the screen that was visible when the component was made.

#include "game/components/TouchMoveComponent.h"

class MoveInVisibleRectComponent : public TouchMoveComponent {
    DYN_DECLARE_CLASS(MoveInVisibleRectComponent)
public:
    static MoveInVisibleRectComponent* create();
    bool init() override;

protected:
    MoveInVisibleRectComponent() = default;
};
