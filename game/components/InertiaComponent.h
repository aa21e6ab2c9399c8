#pragma once
// InertiaComponent: turns stirring amounts into a smoothed speed, then coasts. Each
// Invoke(amount) measures amount per second since the previous call, keeps the last 16 such
// speeds and takes the mean of the 6 nearest their average; it sends "InertiaInvoking" with
// speed x elapsed (float) and applies the invoke action to the owner at that value (a
// rotate-by of A degrees turns the owner by A x value). The first Invoke after creation or
// after stopInvoke only starts the clock. After stopInvoke the speed decays by 2 % a frame,
// sending "Inertiaing" (speed x dt) each frame, until |speed x dt| <= 0.01: "InertiaStop".

#include <array>
#include <functional>

#include "game/components/QorvComponent.h"

namespace engine { class ActionInterval; }

class InertiaComponent : public QorvComponent {
    DYN_DECLARE_CLASS(InertiaComponent)
public:
    static constexpr int cacheCount = 16;
    static constexpr int kNearest = 6;

    static InertiaComponent* create();
    void onAdd() override;   // schedules the per-frame step

    void setInvokeAction(engine::ActionInterval* action);
    void Invoke(float amount);
    void stopInvoke();

    bool isInvoking() const { return invoking_; }
    bool isCoasting() const { return perFrame_ && !invoking_; }
    float getSpeed() const { return speed_; }

protected:
    InertiaComponent() = default;
    ~InertiaComponent() override;

private:
    void applyAction(float value);
    void coast(float dt);

    engine::RefPtr<engine::ActionInterval> invokeAction_;
    bool invoking_ = false;
    float elapsed_ = 0;
    float speed_ = 0;
    std::array<float, cacheCount> samples_{};
    int ringIndex_ = 0;
    std::function<void(float)> perFrame_;
};
