/*
 * Builds actions out of other actions. Sequence, Spawn and Repeat receive one progress value in
 * update(), turn it into seconds or a count of runs, and drive their inner actions through
 * startWithTarget(), update() and stop(), without calling step() on them. RepeatForever has no
 * total length, so it steps its inner action with frame time instead. An inner update may run a
 * call-back that stops or restarts the composite, so the first three note starts_ on entry and
 * give up once stillRunning() reports that run as over.
 */
#include "engine/action/action_compose.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace engine {
namespace {

enum : uint8_t { kIdle, kRunning, kFinished };

// Runs a RepeatForever may complete in one long frame (each still fires its call-backs in
// order); the cap keeps a stalled frame from turning into a long loop.
constexpr int kMaxRunsPerStep = 100;

// Keeps the order and drops nulls, so the lists stored in composites hold no null and are used
// without checks.
std::vector<FiniteTimeAction*> retainAll(const std::vector<FiniteTimeAction*>& in) {
    std::vector<FiniteTimeAction*> out;
    out.reserve(in.size());
    for (FiniteTimeAction* a : in) {
        if (!a) continue;
        a->retain();
        out.push_back(a);
    }
    return out;
}

void releaseAll(std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* a : actions) a->release();
    actions.clear();
}

// Null results stay in the list and clear ok, which is never set to true here: the caller must
// pass it in as true.
template <class Make>
std::vector<FiniteTimeAction*> mapActions(const std::vector<FiniteTimeAction*>& in, Make make,
                                          bool& ok) {
    std::vector<FiniteTimeAction*> out;
    out.reserve(in.size());
    for (FiniteTimeAction* a : in) {
        FiniteTimeAction* b = make(a);
        if (!b) ok = false;
        out.push_back(b);
    }
    return out;
}

}  // namespace

// --- Sequence --------------------------------------------------------------------------

Sequence* Sequence::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence();
    s->actions_ = retainAll(actions);
    float t = 0;
    for (FiniteTimeAction* a : s->actions_) {
        t += a->getDuration();
        // Running totals: durations 1, 0 and 2 give ends 1, 1 and 3, so an instant step ends where
        // the one before it does.
        s->end_.push_back(t);
    }
    s->initWithDuration(t);
    s->state_.assign(s->actions_.size(), kIdle);
    return static_cast<Sequence*>(s->autorelease());
}

Sequence::~Sequence() { releaseAll(actions_); }

Sequence* Sequence::clone() const {
    bool ok = true;
    return createWithVector(mapActions(actions_, [](FiniteTimeAction* a) { return a->clone(); }, ok));
}

Sequence* Sequence::reverse() const {
    // Both the order and each step are reversed: A then B becomes B reversed, then A reversed.
    std::vector<FiniteTimeAction*> backwards(actions_.rbegin(), actions_.rend());
    bool ok = true;
    auto reversed = mapActions(backwards, [](FiniteTimeAction* a) { return a->reverse(); }, ok);
    return ok ? createWithVector(reversed) : nullptr;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    std::fill(state_.begin(), state_.end(), kIdle);
    current_ = 0;
}

void Sequence::stop() {
    if (current_ < actions_.size() && state_[current_] == kRunning) {
        // Marked before the call, so a nested stop() does not stop the same step twice.
        state_[current_] = kFinished;
        actions_[current_]->stop();
    }
    ActionInterval::stop();
}

void Sequence::update(float t) {
    const size_t n = actions_.size();
    if (!target_ || n == 0) return;
    const unsigned run = starts_;
    const float now = t * duration_;
    auto start = [&](size_t i) {
        if (state_[i] == kIdle) {
            state_[i] = kRunning;
            actions_[i]->startWithTarget(target_);
        }
    };
    // Completes step i; false when a call-back stopped or restarted this sequence meanwhile.
    auto finish = [&](size_t i) {
        // An instant last step comes through here again on later updates and must not fire twice.
        if (state_[i] == kFinished) return true;
        // A step skipped over within one long frame has not been started yet, and it needs its
        // target before update(1).
        start(i);
        state_[i] = kFinished;
        actions_[i]->update(1);
        // After a restart, current_ and state_ belong to the new run; going on would stop or skip
        // one of its steps.
        if (!stillRunning(run)) return false;
        actions_[i]->stop();
        return true;
    };
    // Steps whose end has passed are completed in order, each exactly once. An ease that
    // swings back (back, elastic) carries the current step a little before its start
    // rather than replaying finished steps.
    while (current_ + 1 < n && now >= end_[current_]) {
        if (!finish(current_)) return;
        ++current_;
    }
    const size_t k = current_;
    FiniteTimeAction* a = actions_[k];
    const float length = a->getDuration();
    // An instant step has no length to divide by, so it is completed instead. The k == 0 case lets
    // a first step fire even when an ease begins below 0.
    if (length <= 0) {
        if (now >= end_[k] || k == 0) finish(k);
        return;
    }
    start(k);
    // The last step gets exactly 1 at the end, whatever rounding the subtraction would leave.
    float local = (k + 1 == n && t == 1) ? 1 : (now - (end_[k] - length)) / length;
    a->update(local);
}

// --- Spawn -----------------------------------------------------------------------------

Spawn* Spawn::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Spawn();
    s->actions_ = retainAll(actions);
    float longest = 0;
    for (FiniteTimeAction* a : s->actions_) longest = std::max(longest, a->getDuration());
    s->initWithDuration(longest);
    s->finished_.assign(s->actions_.size(), 0);
    return static_cast<Spawn*>(s->autorelease());
}

Spawn::~Spawn() { releaseAll(actions_); }

Spawn* Spawn::clone() const {
    bool ok = true;
    return createWithVector(mapActions(actions_, [](FiniteTimeAction* a) { return a->clone(); }, ok));
}

Spawn* Spawn::reverse() const {
    bool ok = true;
    auto reversed = mapActions(actions_, [](FiniteTimeAction* a) { return a->reverse(); }, ok);
    return ok ? createWithVector(reversed) : nullptr;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    std::fill(finished_.begin(), finished_.end(), 0);
    // All parts start in the same frame, in list order, so a part sees what earlier ones did on
    // starting.
    for (FiniteTimeAction* a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    // Parts that ended early were already stopped in update(); the longest ones are not marked
    // there and get their stop() here.
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (!finished_[i]) {
            finished_[i] = 1;
            actions_[i]->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    if (!target_) return;
    const unsigned run = starts_;
    const float now = t * duration_;
    for (size_t i = 0; i < actions_.size() && stillRunning(run); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* a = actions_[i];
        const float length = a->getDuration();
        // For parts of 1 s and 2 s at t = 0.75, now is 1.5: the short part gets update(1) and is
        // stopped, the long one gets 0.75. A finished part stays finished even if an ease swings
        // back.
        if (length >= duration_ && length > 0) {
            a->update(t);  // as long as the spawn: follows its progress, overshoot included
        } else if (length <= 0 || now >= length) {
            finished_[i] = 1;
            a->update(1);
            // If a call-back restarted the spawn, this part is already running again and a stop
            // would cut the new run short.
            if (stillRunning(run)) a->stop();
        } else {
            a->update(now / length);
        }
    }
}

// --- Repeat ----------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) return nullptr;
    auto* r = new Repeat();
    action->retain();
    r->inner_ = action;
    r->times_ = times;
    r->initWithDuration(action->getDuration() * float(times));
    return static_cast<Repeat*>(r->autorelease());
}

Repeat::~Repeat() { inner_->release(); }

Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    count_ = 0;
    innerRunning_ = false;
}

void Repeat::stop() {
    if (innerRunning_) {
        innerRunning_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (!target_) return;
    const unsigned run = starts_;
    // Progress counted in runs, not seconds, which also works for an inner action of zero
    // duration.
    const float runs = t * float(times_);
    auto start = [&] {
        if (!innerRunning_) {
            innerRunning_ = true;
            inner_->startWithTarget(target_);
        }
    };
    // Every run that ended since the last frame is completed, so its call-backs happen.
    while (count_ < times_ && (runs >= float(count_ + 1) || t >= 1)) {
        start();
        inner_->update(1);
        // Leaves count_ and innerRunning_ alone, since a restart has already reset them for the
        // new run.
        if (!stillRunning(run)) return;
        inner_->stop();
        innerRunning_ = false;
        ++count_;
    }
    if (count_ < times_) {
        start();
        inner_->update(runs - float(count_));
    }
}

// --- RepeatForever ---------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    auto* r = new RepeatForever();
    action->retain();
    r->inner_ = action;
    return static_cast<RepeatForever*>(r->autorelease());
}

RepeatForever::~RepeatForever() { inner_->release(); }

RepeatForever* RepeatForever::clone() const { return create(inner_->clone()); }

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? create(r) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!target_) return;
    inner_->step(dt);
    // Checks target_ on each pass because a call-back in the inner step may have stopped this
    // action. If the cap is hit, the surplus stays in the inner elapsed time and is worked off in
    // the next frame.
    for (int runs = 0; runs < kMaxRunsPerStep && target_ && inner_->isDone(); ++runs) {
        // Must be read before the restart below, which resets the elapsed time. A 1 s run that
        // reached 1.25 passes 0.25 on to the next.
        const float overshoot = std::max(0.0f, inner_->getElapsed() - inner_->getDuration());
        inner_->stop();
        inner_->startWithTarget(target_);
        if (inner_->getDuration() <= 0) break;  // a run without length: one run per frame
        // Uses up the first tick, which ignores its dt; without it the overshoot would be lost.
        inner_->step(0);                        // the new run's first frame, at its start
        inner_->step(overshoot);
    }
}

// --- TargetedAction --------------------------------------------------------------------

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    if (!target || !action) return nullptr;
    auto* a = new TargetedAction();
    target->retain();
    action->retain();
    a->forced_ = target;
    a->inner_ = action;
    a->initWithDuration(action->getDuration());
    return static_cast<TargetedAction*>(a->autorelease());
}

TargetedAction::~TargetedAction() {
    inner_->release();
    forced_->release();
}

// The copy acts on the same node through its own copy of the action. With no reverse() override
// the base answers null, so a Sequence or Spawn containing one cannot be reversed either.
TargetedAction* TargetedAction::clone() const { return create(forced_, inner_->clone()); }

void TargetedAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The base keeps the node this action runs on as target_, which marks it as running, while the
    // inner action gets only the forced node.
    inner_->startWithTarget(forced_);
}

void TargetedAction::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void TargetedAction::update(float t) {
    if (target_) inner_->update(t);
}

}  // namespace engine
