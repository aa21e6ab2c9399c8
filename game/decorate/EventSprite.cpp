/*
 * Gives a picture its own touch handling by registering one listener for the sprite and passing
 * events to whatever callbacks are set at that moment. A touch is claimed only if a touch-down
 * callback exists, the sprite is shown, the point lies inside it and the callback agrees, tested
 * in that order.
 */
#include "game/decorate/EventSprite.h"

#include "engine/event/event.h"
#include "engine/event/event_dispatcher.h"
#include "engine/platform/file_utils.h"
#include "engine/render/gl_program.h"
#include "engine/render/texture2d.h"

using namespace engine;

namespace Nubo {

EventSprite* EventSprite::create(const std::string& path) {
    auto* s = new EventSprite();
    if (!s->initItem(path)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

bool EventSprite::initItem(const std::string& path) {
    if (!Sprite::init()) return false;
    if (!path.empty() && FileUtils::getInstance().isFileExist(path)) setTexture(path);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](Touch* t, Event*) {
        if (!touchDown_ || !shownOnScreen() || !containsWorldPoint(t->getLocation())) return false;
        return touchDown_(this, t);
    };
    listener->onTouchEnded = [this](Touch* t, Event*) {
        if (touchUp_) touchUp_(this, t);
    };
    listener->onTouchCancelled = [this](Touch* t, Event*) {
        if (touchCancel_) touchCancel_(this, t);
    };
    if (auto* events = getEventDispatcher()) {
        events->addEventListenerWithSceneGraphPriority(listener, this);
        listener_ = listener;
    }
    return true;
}

EventSprite::~EventSprite() = default;   // the dispatcher drops listeners of destroyed nodes

// A node's visible flag says nothing about its parents, so a hidden panel is found only by walking
// up to the root.
bool EventSprite::shownOnScreen() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool EventSprite::containsWorldPoint(const Vec2& world) const {
    Vec2 p = convertToNodeSpace(world);
    const Size& s = getContentSize();
    // The edges count as inside, so without the size tests an empty item would still match the
    // point (0, 0).
    return p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height && s.width > 0 && s.height > 0;
}

}  // namespace Nubo
