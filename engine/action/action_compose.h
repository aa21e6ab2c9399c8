#pragma once
// Actions built from other actions: one after another (Sequence), together (Spawn),
// a number of times (Repeat), without end (RepeatForever), or on another node
// (TargetedAction). Composites retain the actions they are built from; null entries are
// skipped, so Sequence::create(a, b, nullptr) works too.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/action/action.h"

namespace engine {

// Runs its actions one after another; each starts when the one before has ended, so a
// MoveTo measures its distance from wherever the previous step left the node.
class Sequence : public ActionInterval {
public:
    template <class... A>
        requires(std::is_convertible_v<A, FiniteTimeAction*> && ...)
    static Sequence* create(A... actions) {
        return createWithVector({static_cast<FiniteTimeAction*>(actions)...});
    }
    static Sequence* createWithVector(const std::vector<FiniteTimeAction*>& actions);

    const std::vector<FiniteTimeAction*>& getActions() const { return actions_; }

    Sequence* clone() const override;
    Sequence* reverse() const override;  // null when a step has no reverse
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    ~Sequence() override;

private:
    std::vector<FiniteTimeAction*> actions_;  // retained
    std::vector<float> end_;                  // end time of each step (s)
    std::vector<uint8_t> state_;              // per step: idle, running, finished
    size_t current_ = 0;                      // steps only go forward
};

// Runs its actions together; it lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    template <class... A>
        requires(std::is_convertible_v<A, FiniteTimeAction*> && ...)
    static Spawn* create(A... actions) {
        return createWithVector({static_cast<FiniteTimeAction*>(actions)...});
    }
    static Spawn* createWithVector(const std::vector<FiniteTimeAction*>& actions);

    const std::vector<FiniteTimeAction*>& getActions() const { return actions_; }

    Spawn* clone() const override;
    Spawn* reverse() const override;  // null when a part has no reverse
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    ~Spawn() override;

private:
    std::vector<FiniteTimeAction*> actions_;  // retained
    std::vector<uint8_t> finished_;           // parts shorter than the spawn, once ended
};

// Runs `action` `times` times in a row, restarting it on the target each time.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);  // null when action is null

    FiniteTimeAction* getInnerAction() const { return inner_; }
    unsigned getTimes() const { return times_; }

    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    ~Repeat() override;

private:
    FiniteTimeAction* inner_ = nullptr;  // retained
    unsigned times_ = 1;
    unsigned count_ = 0;   // runs completed
    bool innerRunning_ = false;
};

// Runs `action` again and again; time left over at the end of a run carries into the next,
// so the n-th run always begins exactly n durations after the first.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);  // null when action is null

    ActionInterval* getInnerAction() const { return inner_; }

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

protected:
    ~RepeatForever() override;

private:
    ActionInterval* inner_ = nullptr;  // retained
};

// Runs `action` on `target` instead of the node this action runs on. The target is
// retained for as long as this action exists.
class TargetedAction : public ActionInterval {
public:
    static TargetedAction* create(Node* target, FiniteTimeAction* action);  // null on null

    Node* getForcedTarget() const { return forced_; }

    TargetedAction* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    ~TargetedAction() override;

private:
    Node* forced_ = nullptr;             // retained
    FiniteTimeAction* inner_ = nullptr;  // retained
};

}  // namespace engine
