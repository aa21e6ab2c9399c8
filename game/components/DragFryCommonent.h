#pragma once
// Frying with a loading bar: kept under its registry name for layouts and scripts that
// name it; no screen attaches it, and it has no behaviour of its own (it sends nothing).

#include "game/components/QorvComponent.h"

class DragFryCommonent : public QorvComponent {
    DYN_DECLARE_CLASS(DragFryCommonent)
public:
    static DragFryCommonent* create() { return qorvCreate(new DragFryCommonent()); }

protected:
    DragFryCommonent() = default;
};
