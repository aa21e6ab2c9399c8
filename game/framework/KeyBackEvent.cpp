/*
 * Relays a released back or escape key to the registered handlers as a custom event. Each handler
 * is wrapped in a listener bound to its node, and the shared flag onBackFalag carries the answer
 * from one listener to the next within a single key press. The handlers_ map remembers the
 * listeners per node so that removeEvent can unregister them.
 */
#include "game/framework/KeyBackEvent.h"

#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/event/event_listener.h"

using engine::Director;

bool KeyBackEvent::onBackFalag = false;
const char* const KeyBackEvent::eventName = "onBack";

KeyBackEvent* KeyBackEvent::getInstance() {
    static KeyBackEvent* instance = new KeyBackEvent();   // lives until the program ends
    return instance;
}

KeyBackEvent::KeyBackEvent() {
    keyListener_ = engine::EventListenerKeyboard::create();
    keyListener_->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) {
        onKeyReleased(key, event);
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
        keyListener_.get(), 1);
}

void KeyBackEvent::addBackEvent(std::function<bool()> handler, engine::Node* node) {
    if (!node || !handler) return;
    auto* listener = engine::EventListenerCustom::create(
        eventName, [handler](engine::EventCustom*) {
            // Later listeners skip their handler once the flag is true, so one key press cannot
            // close two screens.
            if (!onBackFalag) onBackFalag = handler();
        });
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                          node);
    // The key is a plain pointer, so a new node may get the address of a dead one and find its old
    // list here.
    auto& list = handlers_[node];
    // Listeners of nodes that are gone were removed by the dispatcher; forget them here too.
    std::erase_if(list, [](const auto& l) { return !l->isRegistered(); });
    // One node may hold several handlers; a further call adds to them and replaces none.
    list.emplace_back(listener);
}

void KeyBackEvent::removeEvent(engine::Node* node) {
    auto it = handlers_.find(node);
    if (it == handlers_.end()) return;
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    for (auto& listener : it->second) dispatcher->removeEventListener(listener.get());
    handlers_.erase(it);
}

void KeyBackEvent::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key != engine::KeyCode::BACK && key != engine::KeyCode::ESCAPE) return;
    // Must come before the dispatch: a flag left true by the previous press would silence every
    // handler.
    onBackFalag = false;
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(eventName);
}
