#pragma once
// The back key. One keyboard listener (fixed priority 1) turns a released back key into
// the custom event "onBack"; screens and dialogs register handlers tied to their node,
// so the front-most registered node hears first. The first handler that returns true
// consumes the key and the others stay silent. Made on first use, kept until exit.

#include <functional>
#include <map>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/ref_ptr.h"
#include "engine/event/event.h"

namespace engine {
class EventListenerCustom;
class EventListenerKeyboard;
class Node;
}  // namespace engine

class KeyBackEvent : public engine::Ref {
public:
    static KeyBackEvent* getInstance();

    // `handler` runs while no earlier handler consumed this key press.
    void addBackEvent(std::function<bool()> handler, engine::Node* node);
    void removeEvent(engine::Node* node);              // every handler of `node`
    void onKeyReleased(engine::KeyCode key, engine::Event* event);

    static bool onBackFalag;                           // true once a handler consumed the key
    static const char* const eventName;                // "onBack"

private:
    KeyBackEvent();
    engine::RefPtr<engine::EventListenerKeyboard> keyListener_;
    std::map<engine::Node*, std::vector<engine::RefPtr<engine::EventListenerCustom>>> handlers_;
};
