/*
 * Configures the inherited drag once the base init has succeeded; the visible area is read just
 * then, so later view changes leave the limit as it was.
 */
#include "game/components/MoveInVisibleRectComponent.h"

#include "engine/director/director.h"

using namespace engine;

MoveInVisibleRectComponent* MoveInVisibleRectComponent::create() {
    return qorvCreate(new MoveInVisibleRectComponent());
}

bool MoveInVisibleRectComponent::init() {
    if (!TouchMoveComponent::init()) return false;
    Director* d = Director::getInstance();
    setMoveType(1);
    setTarget(QorvRect::create(Rect(d->getVisibleOrigin(), d->getVisibleSize())));
    setSwallowTouches(true);
    return true;
}
