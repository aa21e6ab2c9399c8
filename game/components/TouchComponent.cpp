/*
 * Routes the engine's touch callbacks to the four overridable handlers. createLis() builds the
 * listener with the stored swallow flag and registers it; a handler runs only while the component
 * has an owner.
 */
#include "game/components/TouchComponent.h"

#include "engine/event/event_listener.h"
#include "engine/scene/node.h"

using namespace engine;

TouchComponent* TouchComponent::create() { return qorvCreate(new TouchComponent()); }

void TouchComponent::createLis() {
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow_);
    // Each handler holds the component: a handler may remove the owner, and with it the
    // last other reference to this component.
    l->onTouchBegan = [this](Touch* t, Event* e) {
        RefPtr<QorvComponent> keep(this);
        // Only a new touch asks isEnabled(): one taken before the component was disabled still
        // gets its moves and its end.
        return getOwner() && isEnabled() && touchBeganLis(t, e);
    };
    l->onTouchMoved = [this](Touch* t, Event* e) {
        RefPtr<QorvComponent> keep(this);
        if (getOwner()) touchMoveLis(t, e);
    };
    l->onTouchEnded = [this](Touch* t, Event* e) {
        RefPtr<QorvComponent> keep(this);
        if (getOwner()) touchEndLis(t, e);
    };
    l->onTouchCancelled = [this](Touch* t, Event* e) {
        RefPtr<QorvComponent> keep(this);
        if (getOwner()) touchCanceLis(t, e);
    };
    registerTouchListener(l);
}

bool TouchComponent::isPointInNode(Node* node, const Vec2& worldPoint) {
    if (!node) return false;
    // Testing in the node's own space lets the box follow the node's rotation and scale.
    Vec2 p = node->convertToNodeSpace(worldPoint);
    const Size& s = node->getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(p);
}

void TouchComponent::setSwallowTouches(bool swallow) {
    swallow_ = swallow;
    // Before a listener exists only the flag is kept, and createLis() passes it on.
    if (touchListener_) touchListener_->setSwallowTouches(swallow);
}
