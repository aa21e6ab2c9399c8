/*
 * Connects a one-touch listener to the painting inherited from the reveal canvas. Touch-down
 * decides whether a touch is taken, and each later phase checks its own switch before painting and
 * then calling back. The listener captures the node by raw pointer, so registration in init and
 * removal in the destructor belong together.
 */
#include "game/decorate/ScribbleWithCallBack.h"

#include "engine/director/director.h"
#include "engine/render/gl_program.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/event/event.h"
#include "engine/event/event_dispatcher.h"

using namespace engine;

ScribbleWithCallBack* ScribbleWithCallBack::create(const Size& size) {
    auto* node = new ScribbleWithCallBack();
    if (!node->init(size)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool ScribbleWithCallBack::init(const Size& size) {
    // The base init must succeed first, since it creates the canvas and painter that the handlers
    // use.
    if (!ScribbleNode::init(size)) return false;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event*) {
        // The only place `enabled` is read: a touch already taken goes on painting after it is
        // switched off.
        if (!enabled) return false;
        if (paintOnBegan) {
            paint(t->getLocation());
            if (callback) callback(t, kBegan);
        }
        // Taken even when paintOnBegan is off, so that moves and the release still arrive.
        return true;
    };
    listener->onTouchMoved = [this](Touch* t, Event*) {
        if (!paintOnMoved) return;
        // Runs backwards because a stroke leaves out its end point. The new location is thus
        // painted at once and the previous one, normally covered by the phase before, is not
        // repeated.
        paint(t->getLocation(), t->getPreviousLocation());
        if (callback) callback(t, kMoved);
    };
    listener->onTouchEnded = [this](Touch* t, Event*) {
        if (!paintOnEnded) return;
        paint(t->getLocation());
        if (callback) callback(t, kEnded);
    };
    if (auto* events = Director::getInstance()->getEventDispatcher()) {
        events->addEventListenerWithFixedPriority(listener, 1);
        listener_ = listener;
    }
    return true;
}

ScribbleWithCallBack::~ScribbleWithCallBack() {
    // A fixed-priority listener outlives its node unless taken away.
    if (listener_)
        if (auto* events = Director::getInstance()->getEventDispatcher())
            events->removeEventListener(listener_);
}
