/*
 * Wraps an inner interval action and forwards start, stop and update to it, reading the node's
 * position around each update to report the displacement.
 */
#include "game/components/PositionChange.h"

#include "engine/scene/node.h"

using namespace engine;

PositionChange* PositionChange::create(ActionInterval* innerAction) {
    if (!innerAction) return nullptr;
    auto* a = new PositionChange();
    a->initWithDuration(innerAction->getDuration());
    innerAction->retain();
    a->inner_ = innerAction;
    return static_cast<PositionChange*>(a->autorelease());
}

PositionChange::~PositionChange() {
    if (inner_) inner_->release();
}

PositionChange* PositionChange::clone() const {
    // The inner action is cloned too, since each run needs its own progress; the callback is
    // copied.
    PositionChange* copy = create(inner_->clone());
    copy->callBack_ = callBack_;
    return copy;
}

void PositionChange::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void PositionChange::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void PositionChange::update(float t) {
    Node* node = getTarget();
    if (!node) return;
    Vec2 before = node->getPosition();
    // The inner update may end or restart this run; the count taken here lets the check below skip
    // the callback then.
    unsigned run = starts_;
    inner_->update(t);
    if (!stillRunning(run)) return;
    if (callBack_) callBack_(node, before, node->getPosition());
}
