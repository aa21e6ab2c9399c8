/*
 * Wraps an interval action and reshapes its progress: the wrapper keeps the time, while the inner
 * action is started and stopped with it.
 */
#include "engine/action/action_ease.h"

namespace engine {

ActionEase::~ActionEase() {
    if (inner_) inner_->release();
}

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    initWithDuration(action->getDuration());
    action->retain();
    inner_ = action;
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

// The inner action's own clock is not stepped; it sees only the eased value.
void ActionEase::update(float t) { inner_->update(ease(t)); }

}  // namespace engine
