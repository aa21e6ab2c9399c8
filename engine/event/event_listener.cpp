/*
 * Creates each kind of listener on the heap and autoreleases it, so the caller owns nothing: a
 * listener neither registered nor retained is gone once the autorelease pool is drained.
 */
#include "engine/event/event_listener.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new EventListenerTouchOneByOne();
    l->autorelease();
    return l;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* l = new EventListenerKeyboard();
    l->autorelease();
    return l;
}

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 std::function<void(EventCustom*)> callback) {
    auto* l = new EventListenerCustom();
    l->eventName_ = eventName;
    l->callback_ = std::move(callback);
    l->autorelease();
    return l;
}

}  // namespace engine
