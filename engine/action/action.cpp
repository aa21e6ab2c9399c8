/*
 * Turns frame time into progress. ActionInterval adds up dt and passes update() a fraction from 0
 * to 1, ActionInstant goes straight to 1, and Speed scales dt before stepping the action it
 * retains. Each run must begin with startWithTarget(), which resets the clock or the done flag.
 */
#include "engine/action/action.h"

#include <algorithm>

namespace engine {

Action* Action::reverse() const { return nullptr; }
void Action::startWithTarget(Node* target) { target_ = originalTarget_ = target; }
void Action::stop() { target_ = nullptr; }
void Action::step(float) {}
void Action::update(float) {}
bool Action::isDone() const { return true; }

FiniteTimeAction* FiniteTimeAction::reverse() const { return nullptr; }

bool ActionInterval::initWithDuration(float seconds) {
    setDuration(seconds);
    elapsed_ = 0;
    firstTick_ = true;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
    // Lets a composite notice a restart made by a call-back, when target_ may look the same as
    // before.
    ++starts_;
}

void ActionInterval::step(float dt) {
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = 0;
    } else {
        elapsed_ += dt;
    }
    // With a duration of 2, three steps of 0.5 give 0, 0.25 and 0.5. Only the fraction is clamped;
    // elapsed_ may pass the duration, and RepeatForever reads that excess.
    update(duration_ > 0 ? std::clamp(elapsed_ / duration_, 0.0f, 1.0f) : 1.0f);
}

ActionInterval* ActionInterval::reverse() const { return nullptr; }

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    // Set before update(), so that a restart from inside it can clear the flag again.
    done_ = true;
    update(1);
}

ActionInstant* ActionInstant::reverse() const { return nullptr; }

Speed* Speed::create(ActionInterval* action, float speed) {
    if (!action) return nullptr;
    auto* s = new Speed();
    action->retain();
    s->inner_ = action;
    s->speed_ = speed;
    return static_cast<Speed*>(s->autorelease());
}

Speed::~Speed() {
    if (inner_) inner_->release();
}

Speed* Speed::clone() const { return create(inner_->clone(), speed_); }

Speed* Speed::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? create(r, speed_) : nullptr;
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void Speed::stop() {
    inner_->stop();
    Action::stop();
}

void Speed::step(float dt) { inner_->step(dt * speed_); }
bool Speed::isDone() const { return inner_->isDone(); }

}  // namespace engine
