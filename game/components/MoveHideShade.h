#pragma once
// MoveHideShade: a drag that swaps the owner's shadowed look for its "moving" look while it
// is carried. On each movement, when the owner has a child "noshade" or "moving", the owner's
// own picture goes transparent (children keep theirs) and "moving" shows; back at the start,
// the owner fades in again (0.15 s with "noshade") or shows at once with "moving" hidden.

#include "game/components/TouchMoveComponent.h"

class MoveHideShade : public TouchMoveComponent {
    DYN_DECLARE_CLASS(MoveHideShade)
public:
    static MoveHideShade* create();

protected:
    MoveHideShade() = default;
    void addOwnListeners() override;
};
