/*
 * Switches one per-frame function between two jobs: while stirring it only adds up time, after
 * stopInvoke it coasts. Invoke turns the amount and that time into a speed through a ring of
 * samples, and coasting starts from the last speed, which stopInvoke leaves untouched.
 */
#include "game/components/InertiaComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/action/action.h"
#include "engine/scene/node.h"

using namespace engine;

namespace { constexpr char kStepKey[] = "inertiaStep"; }

InertiaComponent* InertiaComponent::create() { return qorvCreate(new InertiaComponent()); }

InertiaComponent::~InertiaComponent() = default;

void InertiaComponent::onAdd() {
    QorvComponent::onAdd();
    schedule([this](float dt) {
        // A copy: the step may replace or drop the per-frame function while it runs.
        if (auto step = perFrame_) step(dt);
    }, kStepKey);
}

void InertiaComponent::setInvokeAction(ActionInterval* action) { invokeAction_ = action; }

void InertiaComponent::applyAction(float value) {
    // Restarting before each update makes the value count from the owner's present state, so
    // successive relative turns add up.
    invokeAction_->startWithTarget(getOwner());
    invokeAction_->update(value);
}

void InertiaComponent::Invoke(float amount) {
    if (!isEnabled() || !invokeAction_ || !getOwner()) return;
    invoking_ = true;
    perFrame_ = [this](float dt) { elapsed_ += dt; };
    if (!(elapsed_ > 0)) return;   // the clock starts now
    ringIndex_ = (ringIndex_ + 1) % cacheCount;
    samples_[ringIndex_] = amount / elapsed_;
    float mean = 0;
    for (float s : samples_) mean += s;
    mean /= cacheCount;
    // Example: fifteen samples of 10 and one of 170 have mean 20; the six nearest are all 10, so
    // the spike is left out and speed_ is 10.
    std::array<float, cacheCount> sorted = samples_;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [mean](float a, float b) { return std::fabs(a - mean) < std::fabs(b - mean); });
    float sum = 0;
    for (int i = 0; i < kNearest; ++i) sum += sorted[i];
    speed_ = sum / kNearest;
    float value = speed_ * elapsed_;
    dispatcherEventWithData(InertiaInvoking, value);
    // A listener may have detached the component, so the owner is looked up again.
    if (getOwner()) applyAction(value);
    elapsed_ = 0;
}

void InertiaComponent::stopInvoke() {
    elapsed_ = 0;
    invoking_ = false;
    ringIndex_ = 0;
    samples_.fill(0);
    perFrame_ = [this](float dt) { coast(dt); };
}

void InertiaComponent::coast(float dt) {
    if (std::fabs(speed_ * dt) > 0.01f) {
        speed_ *= 0.98f;
        if (invokeAction_) applyAction(speed_ * dt);
        dispatcherEventWithData(Inertiaing, speed_ * dt);
    } else {
        // Cleared before the event, so a listener that calls Invoke keeps the clock function it
        // sets.
        perFrame_ = nullptr;
        dispatcherEvent(InertiaStop);
    }
}
