#pragma once
// EventDispatcher: hands touches, keys and custom events to listeners, owned by the Director.
//
// Order for every event: fixed priorities below 0 (lower first), then listeners tied to
// nodes, front-most drawn node first (the reverse of drawing order, worked out from the
// node tree at dispatch time, so it holds whether or not frames are drawn), then fixed
// priorities of 0 and above. Ties keep the order of registration.
// Listeners added during a dispatch hear the next event; listeners removed during a
// dispatch hear nothing more, at once. With the dispatcher disabled no event is handed out.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/event/event_listener.h"

namespace engine {

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();

    // --- registration (the dispatcher retains the listener) ------------------------------
    // Ties the listener to `node`; a listener can be registered once.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    // A fixed-priority (1) listener for the custom events named `eventName`.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                std::function<void(EventCustom*)> callback);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);
    // Whether any listener is still registered for this node.
    bool hasEventListenersForTarget(const Node* node) const;

    // --- the global switch ---------------------------------------------------------------
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // --- dispatching ---------------------------------------------------------------------
    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);
    // Host input: one touch (by id) in world points. A move or end of a touch that never
    // began is ignored; a new began of a live id cancels the old touch first.
    void dispatchTouch(TouchPhase phase, int id, Vec2 worldPoint);
    void dispatchKeyPressed(KeyCode key);
    void dispatchKeyReleased(KeyCode key);
    // Cancels every live touch (e.g. when the app goes to the background).
    void cancelAllTouches();

private:
    void addListener(EventListener* listener);
    void unregister(EventListener* listener);
    bool usable(const EventListener* listener) const;
    // Listeners of one kind (and custom name) in dispatch order, into `out`.
    void collect(EventListener::Type type, const std::string* customName,
                 std::vector<EventListener*>& out);
    // collect(), remembered until a tree or a registration changes.
    void ordered(EventListener::Type type, const std::string* customName,
                 std::vector<EventListener*>& out);
    void collectSceneGraph(EventListener::Type type, const std::string* customName,
                           std::vector<EventListener*>& out);
    static bool matches(const EventListener* l, EventListener::Type type, const std::string* name);
    void dispatchTouchEvent(EventTouch& event);
    void dispatchKeyboardEvent(EventKeyboard& event);
    void dispatchCustom(EventCustom& event);
    void finishDispatch();

    bool enabled_ = true;
    int dispatching_ = 0;
    unsigned nextArrival_ = 0;
    std::vector<RefPtr<EventListener>> listeners_;  // registered, in order of arrival
    std::vector<RefPtr<EventListener>> toAdd_;      // registered during a dispatch
    bool needsCleanup_ = false;
    std::unordered_map<const Node*, std::vector<EventListener*>> byNode_;
    std::vector<std::shared_ptr<Touch>> touches_;  // live touches

    struct OrderCache {
        uint64_t treeRevision = ~uint64_t(0);
        uint64_t listenerRevision = ~uint64_t(0);
        std::vector<EventListener*> order;
    };
    uint64_t listenerRevision_ = 0;
    OrderCache touchOrder_, keyOrder_;
    std::unordered_map<std::string, OrderCache> customOrder_;
};

}  // namespace engine
