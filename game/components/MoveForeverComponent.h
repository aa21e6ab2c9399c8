#pragma once
// Endless movement: kept under its registry name; no screen attaches it, and it has no
// behaviour of its own (it sends nothing).

#include "game/components/QorvComponent.h"

class MoveForeverComponent : public QorvComponent {
    DYN_DECLARE_CLASS(MoveForeverComponent)
public:
    static MoveForeverComponent* create() { return qorvCreate(new MoveForeverComponent()); }

protected:
    MoveForeverComponent() = default;
};
