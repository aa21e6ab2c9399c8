#pragma once
// Event listeners. A listener is registered with the EventDispatcher either tied to a node
// (scene-graph priority: the front-most drawn node hears first; paused while the node is
// not running; removed when the node is destroyed, so a node taken out of the tree and put
// back later keeps them) or with a fixed priority (lower first; below 0 before every
// node-tied listener, 0 and above after them). Invisible nodes keep hearing: hit tests
// belong to the listener.
// Listeners are reference counted; the dispatcher retains the ones registered with it.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/event/event.h"

namespace engine {

class EventDispatcher;

class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, Keyboard, Custom };

    Type getType() const { return type_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }  // a disabled listener is skipped
    bool isEnabled() const { return enabled_; }
    bool isPaused() const { return paused_; }
    bool isRegistered() const { return registered_; }  // added and not yet removed
    Node* getAssociatedNode() const { return node_; }  // null for fixed priority
    int getFixedPriority() const { return fixedPriority_; }

protected:
    explicit EventListener(Type type) : type_(type) {}
    ~EventListener() override = default;

private:
    friend class EventDispatcher;
    Type type_;
    bool enabled_ = true;
    bool paused_ = false;
    bool registered_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    unsigned arrival_ = 0;
    bool listed_ = false;  // in the dispatcher's lists (a removed one waits for the sweep)
};

// One finger at a time per listener. A listener whose onTouchBegan returns true claims
// that touch and hears its moves and its end; with swallowing on, a claimed touch goes to
// no listener after it.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

    std::function<bool(Touch*, Event*)> onTouchBegan;  // unset: the touch is not claimed
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

protected:
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}

private:
    friend class EventDispatcher;
    bool swallow_ = false;
    std::vector<int> claimed_;  // ids of the touches this listener claimed
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

protected:
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

// Hears the custom events of one name.
class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName,
                                       std::function<void(EventCustom*)> callback);
    const std::string& getEventName() const { return eventName_; }

protected:
    EventListenerCustom() : EventListener(Type::Custom) {}

private:
    friend class EventDispatcher;
    std::string eventName_;
    std::function<void(EventCustom*)> callback_;
};

}  // namespace engine
