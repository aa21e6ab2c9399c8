#pragma once
// Interval actions filling a progress bar (a layout loading bar) from a start percent to
// an end percent; every step is clamped to 0..100.

#include "engine/action/action.h"

class LoadingFromTo : public engine::ActionInterval {
public:
    static LoadingFromTo* create(float duration, float from, float to);
    LoadingFromTo* clone() const override;
    void update(float t) override;

protected:
    float from_ = 0, to_ = 0;
};

// Starts from whatever the bar shows when the action starts.
class LoadingTo : public LoadingFromTo {
public:
    static LoadingTo* create(float duration, float percent);
    LoadingTo* clone() const override;
    void startWithTarget(engine::Node* target) override;
};
