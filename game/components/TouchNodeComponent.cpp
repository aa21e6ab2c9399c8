/*
 * Reports touches without moving the owner. TouchNodeComponent chooses its events by whether the
 * finger is over the owner's content box, and TouchLineComonent reports movement measured along
 * direction_.
 */
#include "game/components/TouchNodeComponent.h"

#include <cmath>

#include "engine/event/event.h"

using namespace engine;

TouchNodeComponent* TouchNodeComponent::create() { return qorvCreate(new TouchNodeComponent()); }

bool TouchNodeComponent::touchBeganLis(Touch* touch, Event*) {
    if (!isPointInNode(getOwner(), touch->getLocation())) return false;
    dispatcherEvent(ComponentTouchBegan);
    return true;
}

void TouchNodeComponent::touchMoveLis(Touch* touch, Event*) {
    // Outside the box the touch is still followed, so the reports go on once the finger returns.
    if (isPointInNode(getOwner(), touch->getLocation())) dispatcherEvent(ComponentTouchMove);
}

void TouchNodeComponent::touchEndLis(Touch* touch, Event*) {
    if (isPointInNode(getOwner(), touch->getLocation()))
        dispatcherEventWithData(ComponentTouchEnd, touch->getLocation());
    else
        dispatcherEvent(ComponentTouchCancle);
}

void TouchNodeComponent::touchCanceLis(Touch*, Event*) { dispatcherEvent(ComponentTouchCancle); }

TouchLineComonent* TouchLineComonent::create() { return qorvCreate(new TouchLineComonent()); }

Vec2 TouchLineComonent::project(const Vec2& m) const {
    float dd = direction_.dot(direction_);
    if (dd == 0) return Vec2::ZERO;   // no direction: nothing to measure along
    // Dividing by dd makes the length of direction_ irrelevant: for m = (5, 0), both (3, 4) and
    // (6, 8) give (1.8, 2.4).
    float t = direction_.dot(m) / dd;
    // The absolute values leave the sign to t: both parts are positive or zero along the
    // direction, negative or zero against it.
    return Vec2(std::fabs(direction_.x) * t, std::fabs(direction_.y) * t);
}

void TouchLineComonent::touchMoveLis(Touch* touch, Event*) {
    dispatcherEventWithData(ComponentTouchMove, project(touch->getDelta()));
}
