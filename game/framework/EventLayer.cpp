/*
 * Dims the visible area and passes finished touches to a callback. The two touch flags live in the
 * layer's fields, because the listener exists only part of the time: a new listener is set up from
 * them, and the setters update both the fields and a live listener.
 */
#include "game/framework/EventLayer.h"

#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/event/event_listener.h"

using namespace engine;

EventLayer* EventLayer::create() {
    auto* layer = new EventLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    return static_cast<EventLayer*>(layer->autorelease());
}

bool EventLayer::init() {
    Size visible = Director::getInstance()->getVisibleSize();
    if (!initWithColor(Color4B{0, 0, 0, 125}, visible.width, visible.height)) return false;
    // init resets the callback and both flags, so set them after create().
    touchEndCallback = nullptr;
    touchEnabled = true;
    swallowTouches = true;
    return true;
}

void EventLayer::onEnterTransitionDidFinish() {
    LayerColor::onEnterTransitionDidFinish();
    // Keeps a repeated call from registering a second listener, which would report each touch
    // twice.
    if (listener_) return;
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(swallowTouches);
    listener_->setEnabled(touchEnabled);
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return touchBegine(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { touchEnd(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { touchCancle(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener_.get(), this);
}

void EventLayer::onExitTransitionDidStart() {
    if (listener_) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
        // Clearing the pointer lets the next enter transition build a fresh listener.
        listener_ = nullptr;
    }
    LayerColor::onExitTransitionDidStart();
}

void EventLayer::setTouchEnable(bool enabled) {
    touchEnabled = enabled;
    // Before the transition ends there is no listener; the stored flag is applied when one is
    // made.
    if (listener_) listener_->setEnabled(enabled);
}

void EventLayer::setSwallowTouche(bool swallow) {
    swallowTouches = swallow;
    if (listener_) listener_->setSwallowTouches(swallow);
}

bool EventLayer::touchBegine(Touch* touch, Event*) {
    // Returning false declines the touch, so a hidden layer neither swallows it nor gets its end.
    if (!isVisible()) return false;
    // The touch is converted to the layer's own space, so the test against a rectangle from (0, 0)
    // holds wherever the layer is moved or scaled.
    Vec2 p = convertToNodeSpace(touch->getLocation());
    Size s = getContentSize();
    return Rect{0, 0, s.width, s.height}.containsPoint(p);
}

void EventLayer::touchEnd(Touch* touch, Event*) {
    // Only the start of a touch is tested against the bounds; one that ends outside the layer is
    // still reported.
    if (touchEndCallback) touchEndCallback(this, getTag(), touch);
}
