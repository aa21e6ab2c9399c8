/*
 * Sets a loading bar's percent from the action's progress. LoadingTo reuses the update of
 * LoadingFromTo and only supplies the start value when it begins; on a target that is not a
 * loading bar both do nothing.
 */
#include "game/framework/LoadingTo.h"

#include <algorithm>

#include "engine/layout/loading_bar.h"

LoadingFromTo* LoadingFromTo::create(float duration, float from, float to) {
    auto* a = new LoadingFromTo();
    a->initWithDuration(duration);
    a->from_ = from;
    a->to_ = to;
    return static_cast<LoadingFromTo*>(a->autorelease());
}

LoadingFromTo* LoadingFromTo::clone() const { return create(getDuration(), from_, to_); }

void LoadingFromTo::update(float t) {
    if (auto* bar = dynamic_cast<engine::LoadingBar*>(getTarget()))
        bar->setPercent(std::clamp(from_ + (to_ - from_) * t, 0.0f, 100.0f));
}

LoadingTo* LoadingTo::create(float duration, float percent) {
    auto* a = new LoadingTo();
    a->initWithDuration(duration);
    a->to_ = percent;
    return static_cast<LoadingTo*>(a->autorelease());
}

// from_ is not copied, because startWithTarget reads it afresh.
LoadingTo* LoadingTo::clone() const { return create(getDuration(), to_); }

void LoadingTo::startWithTarget(engine::Node* target) {
    LoadingFromTo::startWithTarget(target);
    // Read at the start rather than in create(), so in a sequence it continues from where an
    // earlier action left the bar.
    if (auto* bar = dynamic_cast<engine::LoadingBar*>(target)) from_ = bar->getPercent();
}
