#pragma once
// Tilt-driven components kept under their registry names. The engine reports no device tilt,
// so they carry no behaviour of their own: they attach, take listeners and forward
// enabling like any QorvComponent, and send nothing.

#include "game/components/QorvComponent.h"

class AccleComponent : public QorvComponent {
    DYN_DECLARE_CLASS(AccleComponent)
public:
    static AccleComponent* create() { return qorvCreate(new AccleComponent()); }

protected:
    AccleComponent() = default;
};

class AccleMoveComponent : public AccleComponent {
    DYN_DECLARE_CLASS(AccleMoveComponent)
public:
    static AccleMoveComponent* create() { return qorvCreate(new AccleMoveComponent()); }

protected:
    AccleMoveComponent() = default;
};

class AccleRoteComponent : public AccleComponent {
    DYN_DECLARE_CLASS(AccleRoteComponent)
public:
    static AccleRoteComponent* create() { return qorvCreate(new AccleRoteComponent()); }

protected:
    AccleRoteComponent() = default;
};

class TouchAccleRoteComponent : public AccleRoteComponent {
    DYN_DECLARE_CLASS(TouchAccleRoteComponent)
public:
    static TouchAccleRoteComponent* create() { return qorvCreate(new TouchAccleRoteComponent()); }

protected:
    TouchAccleRoteComponent() = default;
};
