#pragma once
// Actions: behaviour over time run on a node (moves, fades, sequences, call-backs...).
//
// An action is started on a target by the ActionManager (Node::runAction), stepped once per
// frame with the frame's dt, and stopped when it is done or removed. Creating: every action
// has a static create(...) returning an autoreleased object (construct, init, autorelease);
// running it retains it. An action runs on one target at a time; clone() gives a fresh copy
// to run elsewhere. reverse() gives the action played backwards where that is natural, or
// null where it is not.
//
// Writing a custom interval action (an ellipse path, a progress-bar fill, a wrapper):
//   class Orbit : public engine::ActionInterval {
//   public:
//       static Orbit* create(float duration, float radius) {
//           auto* a = new Orbit();
//           a->initWithDuration(duration);
//           a->radius_ = radius;
//           return static_cast<Orbit*>(a->autorelease());
//       }
//       Orbit* clone() const override { return create(getDuration(), radius_); }
//       // Read the target's starting state here; always call the base first.
//       void startWithTarget(engine::Node* target) override {
//           ActionInterval::startWithTarget(target);
//           centre_ = target->getPosition();
//       }
//       // t is the progress, 0 at the start and 1 at the end (eases may pass values a little
//       // outside 0..1). Set the target's state for t; do not keep time yourself.
//       void update(float t) override { getTarget()->setPosition(centre_ + ...); }
//   private:
//       float radius_ = 0; engine::Vec2 centre_;
//   };
// Override stop() only to release what startWithTarget acquired; call the base.
// A wrapper around another action retains it, starts it on the same target in its own
// startWithTarget, forwards update(t) and stops it in stop() (see ActionEase).

#include "engine/base/ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual Action* clone() const = 0;         // autoreleased copy, not running
    virtual Action* reverse() const;           // autoreleased; null when there is no natural reverse

    virtual void startWithTarget(Node* target);  // sets target and original target
    virtual void stop();                       // clears the target; called once when it ends
    virtual void step(float dt);               // called once per frame with the frame's dt (s)
    virtual void update(float t);              // progress 0..1; the base does nothing
    virtual bool isDone() const;               // the base is done at once

    Node* getTarget() const { return target_; }
    void setTarget(Node* target) { target_ = target; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setOriginalTarget(Node* target) { originalTarget_ = target; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    ~Action() override = default;

    Node* target_ = nullptr;          // not retained here: the manager retains it while running
    Node* originalTarget_ = nullptr;
    int tag_ = INVALID_TAG;
};

// An action with a duration in seconds (instant actions have 0).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float seconds) { duration_ = seconds > 0 ? seconds : 0; }

    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override;

protected:
    float duration_ = 0;
};

// The base of every timed action. The first step after start shows the starting state
// (progress 0) without consuming the frame's dt, since that dt elapsed before the action
// began; each later step advances the elapsed time by dt and calls update(elapsed /
// duration), clamped to 0..1. A duration of 0 goes straight to update(1).
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float seconds);     // call from create(); returns true

    float getElapsed() const { return elapsed_; }
    bool isDone() const override { return !firstTick_ && elapsed_ >= duration_; }
    void startWithTarget(Node* target) override;  // resets the elapsed time
    void step(float dt) override;

    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override;

protected:
    // True while the run that began as `run` (a value of starts_) is still going: a
    // composite checks this after each inner call, since a call-back may have stopped or
    // restarted it.
    bool stillRunning(unsigned run) const { return target_ && starts_ == run; }

    float elapsed_ = 0;
    bool firstTick_ = true;
    unsigned starts_ = 0;  // counts startWithTarget calls
};

// An action that happens at once: its step calls update(1) and it is then done.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override;

private:
    bool done_ = false;
};

// Plays an interval action faster (speed > 1) or slower (< 1): its dt is scaled.
class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);  // null when action is null

    float getSpeed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }
    ActionInterval* getInnerAction() const { return inner_; }

    Speed* clone() const override;
    Speed* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;

protected:
    ~Speed() override;

private:
    ActionInterval* inner_ = nullptr;  // retained
    float speed_ = 1;
};

}  // namespace engine
