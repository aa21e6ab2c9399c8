/*
 * Turns finger movement into owner movement and settles where the owner ends up. A touch runs
 * through began and move to end or cancel: began saves the z-order, the first move the start
 * position, and the release uses or drops them. Target tests join getCheckPointInPoints() with
 * getTargetIndex(). There are two ways back to the start, the tagged elastic action and
 * moveBackSchedle(); both restore the z-order, set the exact start and send ComponentTouchCancle.
 */
#include "game/components/TouchMoveComponent.h"

#include "engine/action/actions.h"
#include "engine/director/director.h"
#include "engine/event/event.h"
#include "engine/scene/node.h"

using namespace engine;

namespace { constexpr char kMoveBackKey[] = "moveBackSchedle"; }

TouchMoveComponent* TouchMoveComponent::create() { return qorvCreate(new TouchMoveComponent()); }

bool TouchMoveComponent::isCotain(Touch* touch) {
    return isPointInNode(getOwner(), touch->getLocation());
}

void TouchMoveComponent::raise() {
    Node* owner = getOwner();
    // Saved only once: if the owner is grabbed again while still springing back, its z-order is
    // already 500 and saving that would lose the real one.
    if (!oldZOrder_) oldZOrder_ = owner->getLocalZOrder();
    owner->setLocalZOrder(raisedZOrder);
}

void TouchMoveComponent::restoreZOrder() {
    if (oldZOrder_) getOwner()->setLocalZOrder(*oldZOrder_);
    oldZOrder_.reset();
}

void TouchMoveComponent::beginDrag(bool report) {
    // moveBackSchedle() builds its fraction from this time, so a new drag must start it from zero.
    backTime_ = 0;
    dragging_ = true;
    if (!report) return;
    if (brintTop_) raise();
    dispatcherEvent(ComponentTouchBegan);
}

void TouchMoveComponent::rememberStart() {
    // Must run before the owner is moved. The value is kept across drags, so a later miss returns
    // to this first place, not to the last target.
    if (!ornagnalPos_) ornagnalPos_ = getOwner()->getPosition();
}

bool TouchMoveComponent::touchBeganLis(Touch* touch, Event*) {
    if (!isCotain(touch)) return false;
    beginDrag(true);
    return true;
}

void TouchMoveComponent::touchMoveLis(Touch* touch, Event*) {
    Node* owner = getOwner();
    rememberStart();
    Vec2 movement = touch->getDelta();
    if (moveType_ == 1) {
        Node* parent = owner->getParent();
        Vec2 to = parent ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
        // The check point is worked out for the new position before the owner goes there, so a
        // refused move leaves it untouched.
        if (getTargetIndex(getCheckPointInPoints(to)) != -1) {
            owner->setPosition(to);
            dispatcherEventWithData(ComponentTouchMove, movement);
        }
        dispatcherEventWithData(ComponentTouchMoveALL, movement);
        return;
    }
    if (brintTop_ && owner->getLocalZOrder() != raisedZOrder) owner->setLocalZOrder(raisedZOrder);
    owner->setPosition(owner->getPosition() + movement);
    dispatcherEventWithData(ComponentTouchMove, movement);
}

void TouchMoveComponent::touchEndLis(Touch*, Event*) {
    dragging_ = false;
    if (moveType_ == 0) {
        int index = getTargetIndex(getCheckPointInPoints(getOwner()->getPosition()));
        if (index == -1) {
            backToStart();
            return;
        }
        oldZOrder_.reset();   // the owner stays on top where it was put
        dispatcherEventWithData(ComponentTouchEnd, index);
        return;
    }
    oldZOrder_.reset();
    dispatcherEvent(ComponentTouchEnd);
}

void TouchMoveComponent::touchCanceLis(Touch*, Event*) {
    dragging_ = false;
    // The same way back as a missed release, so the cancel event waits for the arrival; the other
    // types stay where they are and report at once.
    if (moveType_ == 0) {
        backToStart();
        return;
    }
    restoreZOrder();
    dispatcherEvent(ComponentTouchCancle);
}

void TouchMoveComponent::backToStart() {
    Node* owner = getOwner();
    if (!owner || !ornagnalPos_) return;
    Vec2 start = *ornagnalPos_;
    // Stops a return still under way, so that two moves do not pull at the owner together.
    owner->stopActionByTag(backActionTag);
    auto* back = Sequence::create(
        EaseElasticOut::create(MoveTo::create(0.2f, start)), CallFunc::create([this, start] {
            // A listener may remove the owner during the event, and with it the last other
            // reference to this component.
            RefPtr<QorvComponent> keep(this);
            if (!getOwner()) return;
            restoreZOrder();
            Director::getInstance()->requestDraw();
            getOwner()->setPosition(start);
            dispatcherEvent(ComponentTouchCancle);
        }));
    back->setTag(backActionTag);
    owner->runAction(back);
}

void TouchMoveComponent::moveBackSchedle(float dt) {
    Node* owner = getOwner();
    if (!owner || !ornagnalPos_ || dragging_) {
        // The stop works by this key, so a caller must schedule the method under the same one.
        unSchedule(kMoveBackKey);
        return;
    }
    backTime_ += dt;
    Vec2 start = *ornagnalPos_;
    // The share of the remaining gap grows with time: at 0.05 s a frame it is 1/4, 1/2, 3/4 and 1,
    // so a gap of 100 shrinks to 75, 37.5, 9.375 and 0.
    owner->setPosition(owner->getPosition() + (start - owner->getPosition()) * (backTime_ / 0.2f));
    if (owner->getPosition().distance(start) < 1) {
        unSchedule(kMoveBackKey);
        restoreZOrder();
        owner->setPosition(start);
        dispatcherEvent(ComponentTouchCancle);
    }
}

// --- targets -----------------------------------------------------------------------------

void TouchMoveComponent::setTarget(QorvPolygon* shape) {
    targets_.clear();
    if (shape) targets_.emplace_back(shape);
}

void TouchMoveComponent::setTargets(const std::vector<QorvPolygon*>& shapes) {
    targets_.clear();
    for (QorvPolygon* s : shapes)
        if (s) targets_.emplace_back(s);
}

void TouchMoveComponent::removeTargets(int index) {
    // Later targets move down by one, and so does the index ComponentTouchEnd reports for them:
    // removing 0 turns target 2 into target 1.
    if (index >= 0 && index < static_cast<int>(targets_.size())) targets_.erase(targets_.begin() + index);
}

void TouchMoveComponent::removeTargets(QorvPolygon* shape) {
    // Compares by identity and drops each entry of that shape, should it be listed twice.
    std::erase_if(targets_, [shape](const RefPtr<QorvPolygon>& t) { return t.get() == shape; });
}

int TouchMoveComponent::getTargetIndex(const Vec2& worldPoint) const {
    for (size_t i = 0; i < targets_.size(); ++i)
        if (targets_[i]->containsPoint(worldPoint)) return static_cast<int>(i);
    return -1;
}

bool TouchMoveComponent::checkInlimit() {
    return getOwner() && getTargetIndex(getCheckPointInPoints(getOwner()->getPosition())) != -1;
}

Vec2 TouchMoveComponent::getCheckPointInPoints(const Vec2& ownerPosition) {
    Node* owner = getOwner();
    if (!owner) return Vec2::ZERO;
    const Size& s = owner->getContentSize();
    Vec2 world = owner->convertToWorldSpace(Vec2(s.width * checkPoint_.x, s.height * checkPoint_.y));
    // Shifts the present check point by the planned move: for an owner at (100, 100) asked about
    // (110, 100) it adds (10, 0).
    return world + (ownerPosition - owner->getPosition());
}
