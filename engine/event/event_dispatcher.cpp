/*
 * Keeps the registered listeners, works out the order in which they hear an event, and calls them
 * one after another. Registering and removing change two owning lists, an index from node to
 * listeners and a revision counter. Dispatching asks for a cached order, which is rebuilt when
 * that counter or the tree revision has moved, and rechecks each listener just before calling it.
 * While dispatching_ is above 0 the lists keep every entry, so the raw pointers being walked stay
 * valid; finishDispatch merges and sweeps once the outermost dispatch ends.
 */
#include "engine/event/event_dispatcher.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace engine {

EventDispatcher::EventDispatcher() = default;

// Listeners may be retained elsewhere and outlive the dispatcher, so each is marked unregistered
// and let go of its node, whose listener count drops again.
EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
}

// --- registration ----------------------------------------------------------------------

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || listener->registered_) {
        logWarn("addEventListener: listener missing, node missing or listener already added");
        return;
    }
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    // On a node that is not running yet, the listener starts paused and stays so until
    // resumeEventListenersForTarget clears the flag.
    listener->paused_ = !node->isRunning();
    addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener,
                                                        int fixedPriority) {
    if (!listener || listener->registered_) {
        logWarn("addEventListener: listener missing or already added");
        return;
    }
    listener->node_ = nullptr;
    listener->fixedPriority_ = fixedPriority;
    listener->paused_ = false;
    addListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(
    const std::string& eventName, std::function<void(EventCustom*)> callback) {
    auto* listener = EventListenerCustom::create(eventName, std::move(callback));
    // Priority 1 puts the callback after every node-tied listener. The returned listener is
    // retained by this registration and serves as the handle for removing it.
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::addListener(EventListener* listener) {
    listener->registered_ = true;
    listener->arrival_ = ++nextArrival_;
    // Outdates every cached order, whatever the kind of event; each is rebuilt at its next use.
    ++listenerRevision_;
    if (Node* node = listener->node_) {
        byNode_[node].push_back(listener);
        ++node->eventListenerCount_;
    }
    // The list being walked by a dispatch must not grow; new listeners join after it.
    // One removed and added again before the sweep keeps its entry.
    if (listener->listed_) return;
    // listed_ means an entry in either list, not registration: it stays true after a removal until
    // the sweep drops the entry.
    listener->listed_ = true;
    (dispatching_ > 0 ? toAdd_ : listeners_).push_back(RefPtr<EventListener>(listener));
}

// Ends the registration at once but leaves the owning entry in its list, so callers may loop over
// the lists, or be inside a dispatch, while calling this. A second call for the same listener does
// nothing.
void EventDispatcher::unregister(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    listener->registered_ = false;
    ++listenerRevision_;
    if (Node* node = listener->node_) {
        auto it = byNode_.find(node);
        if (it != byNode_.end()) {
            std::erase(it->second, listener);
            // Empty vectors are dropped, so a key in byNode_ means the node has at least one
            // registered listener; hasEventListenersForTarget relies on that.
            if (it->second.empty()) byNode_.erase(it);
        }
        --node->eventListenerCount_;
        listener->node_ = nullptr;
    }
    needsCleanup_ = true;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    unregister(listener);
    if (dispatching_ == 0) finishDispatch();
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    auto it = byNode_.find(node);
    if (it != byNode_.end()) {
        // Walks a copy, because unregister erases from the node's vector and removes the map entry
        // along with the last listener.
        std::vector<EventListener*> found = it->second;
        for (EventListener* l : found) unregister(l);
    }
    if (recursive)
        for (Node* child : node->getChildren()) removeEventListenersForTarget(child, true);
    if (dispatching_ == 0) finishDispatch();
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    // Both lists are searched, so a listener added earlier in the running dispatch is found as
    // well.
    for (auto* list : {&listeners_, &toAdd_})
        for (auto& l : *list)
            if (matches(l.get(), EventListener::Type::Custom, &eventName)) unregister(l.get());
    if (dispatching_ == 0) finishDispatch();
}

void EventDispatcher::removeAllEventListeners() {
    for (auto* list : {&listeners_, &toAdd_})
        for (auto& l : *list) unregister(l.get());
    if (dispatching_ == 0) finishDispatch();
}

// Changes no revision: the cached orders include paused listeners, and usable() reads the flag
// just before each call, so a pause takes effect even in the middle of a dispatch.
void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    auto it = byNode_.find(node);
    if (it != byNode_.end())
        for (EventListener* l : it->second) l->paused_ = true;
    if (recursive)
        for (Node* child : node->getChildren()) pauseEventListenersForTarget(child, true);
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    auto it = byNode_.find(node);
    if (it != byNode_.end())
        for (EventListener* l : it->second) l->paused_ = false;
    if (recursive)
        for (Node* child : node->getChildren()) resumeEventListenersForTarget(child, true);
}

bool EventDispatcher::hasEventListenersForTarget(const Node* node) const {
    return byNode_.count(node) != 0;
}

// --- ordering --------------------------------------------------------------------------

bool EventDispatcher::matches(const EventListener* l, EventListener::Type type,
                              const std::string* name) {
    if (!l->registered_ || l->type_ != type) return false;
    // The cast needs a listener of type Custom, so a name may be passed only together with that
    // type. A null name accepts every registered listener of the type.
    return !name || static_cast<const EventListenerCustom*>(l)->eventName_ == *name;
}

// Asked before each call and not while the order is built, since an earlier handler in the same
// dispatch may have removed, disabled or paused this listener or stopped its node.
bool EventDispatcher::usable(const EventListener* l) const {
    return l->registered_ && l->enabled_ && !l->paused_ && (!l->node_ || l->node_->isRunning());
}

namespace {
// Nodes that carry listeners, in drawing order: negative z children, the node, the rest.
void walkDrawingOrder(Node* node, std::vector<Node*>& out, unsigned (*count)(const Node*)) {
    const std::vector<Node*>& children = node->getChildren();  // sorted on demand
    size_t i = 0;
    // Relies on the children being sorted by z: the loop stops at the first child that is not
    // negative, and the second loop carries on from there. With children A at -1, B at 0 and C at
    // 1, the result is A, node, B, C.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        walkDrawingOrder(children[i], out, count);
    if (count(node) > 0) out.push_back(node);
    for (; i < children.size(); ++i) walkDrawingOrder(children[i], out, count);
}
}  // namespace

void EventDispatcher::collectSceneGraph(EventListener::Type type, const std::string* customName,
                                        std::vector<EventListener*>& out) {
    if (byNode_.empty()) return;
    // Roots of the trees that hold matching listeners, in order of the listeners' arrival,
    // so the result never depends on hashing.
    std::vector<Node*> roots;
    for (const auto& l : listeners_) {
        // Trees that are not running count too: the order is cached across their entering.
        if (!l->node_ || !matches(l.get(), type, customName)) continue;
        Node* root = l->node_;
        while (root->getParent()) root = root->getParent();
        if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
    }
    std::vector<Node*> order;
    for (Node* root : roots) {
        size_t begin = order.size();
        walkDrawingOrder(root, order, [](const Node* n) { return n->eventListenerCount_; });
        // Reverses only this root's part, so the trees keep their order among themselves. A, node,
        // B, C becomes C, B, node, A.
        std::reverse(order.begin() + begin, order.end());  // front-most first
    }
    for (Node* node : order) {
        auto it = byNode_.find(node);
        if (it == byNode_.end()) continue;
        // The walk picked nodes with listeners of any kind, so the kind and name are checked here.
        // Listeners of one node stay in the order they were added.
        for (EventListener* l : it->second)
            if (matches(l, type, customName)) out.push_back(l);
    }
}

void EventDispatcher::collect(EventListener::Type type, const std::string* customName,
                              std::vector<EventListener*>& out) {
    // Splits the fixed priorities around the node-tied listeners: with -1, 1, -5 and 0, the order
    // is -5, -1, the nodes' listeners, 0, 1.
    std::vector<EventListener*> before, after;
    for (const auto& l : listeners_) {
        if (l->node_ || !matches(l.get(), type, customName)) continue;
        (l->fixedPriority_ < 0 ? before : after).push_back(l.get());
    }
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        // Arrival is compared explicitly because list position can differ from it: a listener
        // removed and added again before the sweep keeps its old place but gets a new, higher
        // arrival number.
        return a->fixedPriority_ != b->fixedPriority_ ? a->fixedPriority_ < b->fixedPriority_
                                                      : a->arrival_ < b->arrival_;
    };
    std::stable_sort(before.begin(), before.end(), byPriority);
    std::stable_sort(after.begin(), after.end(), byPriority);
    out = std::move(before);
    collectSceneGraph(type, customName, out);
    out.insert(out.end(), after.begin(), after.end());
}

void EventDispatcher::ordered(EventListener::Type type, const std::string* customName,
                              std::vector<EventListener*>& out) {
    // customName may be null for touches and keys but must be set for custom events, where it is
    // the cache key.
    OrderCache& cache = type == EventListener::Type::TouchOneByOne ? touchOrder_
                        : type == EventListener::Type::Keyboard    ? keyOrder_
                                                                   : customOrder_[*customName];
    uint64_t tree = Node::getTreeRevision();
    if (cache.treeRevision != tree || cache.listenerRevision != listenerRevision_) {
        collect(type, customName, cache.order);
        cache.treeRevision = tree;
        cache.listenerRevision = listenerRevision_;
    }
    // A copy: a nested dispatch may rebuild the cache while this one walks its list.
    out = cache.order;
}

void EventDispatcher::finishDispatch() {
    if (dispatching_ > 0) return;
    // A nested dispatch may have cached an order after the listener was added but while it was
    // still in toAdd_. If adding raised the revision to 8 and such an order was stored under 8,
    // going to 9 here forces a rebuild that includes the newcomer.
    if (!toAdd_.empty()) ++listenerRevision_;
    auto sweep = [](const RefPtr<EventListener>& l) {
        if (l->registered_) return false;
        l->listed_ = false;
        return true;
    };
    // Sweeping toAdd_ before the merge keeps out a listener that was added and removed within the
    // same dispatch. Clearing listed_ lets it be listed anew if it is registered later.
    std::erase_if(toAdd_, sweep);
    for (auto& l : toAdd_) listeners_.push_back(std::move(l));
    toAdd_.clear();
    if (needsCleanup_) {
        needsCleanup_ = false;
        std::erase_if(listeners_, sweep);
    }
}

// --- dispatching -----------------------------------------------------------------------

void EventDispatcher::dispatchEvent(Event* event) {
    if (!enabled_ || !event) return;
    // The casts go by the type tag alone, so an event must really be an object of the class its
    // type names.
    switch (event->getType()) {
        case Event::Type::Touch:
            dispatchTouchEvent(*static_cast<EventTouch*>(event));
            break;
        case Event::Type::Keyboard:
            dispatchKeyboardEvent(*static_cast<EventKeyboard*>(event));
            break;
        case Event::Type::Custom:
            dispatchCustom(*static_cast<EventCustom*>(event));
            break;
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    EventCustom event(eventName, userData);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchKeyPressed(KeyCode key) {
    EventKeyboard event(key, true);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchKeyReleased(KeyCode key) {
    EventKeyboard event(key, false);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int id, Vec2 worldPoint) {
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [id](const auto& t) { return t->getId() == id; });
    if (phase == TouchPhase::Began) {
        // The nested cancel erases the old touch, which invalidates the iterator; it is set again
        // after the push.
        if (it != touches_.end()) dispatchTouch(TouchPhase::Cancelled, id, (*it)->getLocation());
        touches_.push_back(std::make_shared<Touch>(id, worldPoint));
        it = touches_.end() - 1;
    } else {
        if (it == touches_.end()) return;  // a move or end without a beginning
        (*it)->moveTo(worldPoint);
    }
    // Held here, so the touch outlives a listener that injects or ends touches itself.
    std::shared_ptr<Touch> touch = *it;
    bool last = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
    // Erased before the listeners are called, so a listener that begins a touch with the same id
    // from its handler starts a new one instead of cancelling this one.
    if (last) touches_.erase(it);
    EventTouch event(phase, touch.get());
    dispatchEvent(&event);
    if (last) {
        // Nobody holds an ended touch any more, not even a listener that was paused meanwhile.
        for (auto* list : {&listeners_, &toAdd_})
            for (auto& l : *list)
                if (l->type_ == EventListener::Type::TouchOneByOne)
                    std::erase(static_cast<EventListenerTouchOneByOne*>(l.get())->claimed_, id);
    }
}

void EventDispatcher::cancelAllTouches() {
    // The list shrinks even with the dispatcher disabled, because dispatchTouch erases the touch
    // before dispatchEvent checks the switch.
    while (!touches_.empty()) {
        Touch* t = touches_.back().get();
        dispatchTouch(TouchPhase::Cancelled, t->getId(), t->getLocation());
    }
}

void EventDispatcher::dispatchTouchEvent(EventTouch& event) {
    // Nested dispatches count up further, for example 1, 2, 1, 0, and only the return to 0 lets
    // finishDispatch release removed listeners.
    ++dispatching_;
    std::vector<EventListener*> list;
    ordered(EventListener::Type::TouchOneByOne, nullptr, list);
    Touch* touch = event.getTouch();
    int id = touch->getId();
    TouchPhase phase = event.getPhase();
    for (EventListener* base : list) {
        if (!usable(base)) continue;
        auto* l = static_cast<EventListenerTouchOneByOne*>(base);
        event.setCurrentTarget(l->node_);
        if (phase == TouchPhase::Began) {
            // A stale claim (an end this listener missed while paused) is dropped first.
            std::erase(l->claimed_, id);
            if (!l->onTouchBegan) continue;
            bool claimed = l->onTouchBegan(touch, &event);
            // A listener that removed itself inside onTouchBegan records no claim, even when it
            // returned true.
            if (claimed && l->registered_) {
                l->claimed_.push_back(id);
                // Later listeners never see this beginning, so they hold no claim and the check
                // below skips them for its moves and end.
                if (l->swallow_) break;
            }
        } else {
            if (std::find(l->claimed_.begin(), l->claimed_.end(), id) == l->claimed_.end())
                continue;
            const auto& handler = phase == TouchPhase::Moved   ? l->onTouchMoved
                                  : phase == TouchPhase::Ended ? l->onTouchEnded
                                                               : l->onTouchCancelled;
            // The claim goes before the handler runs, so a nested event for the same id no longer
            // finds it.
            if (phase != TouchPhase::Moved) std::erase(l->claimed_, id);
            if (handler) handler(touch, &event);
            if (l->swallow_) break;
        }
        if (event.isStopped()) break;
    }
    --dispatching_;
    finishDispatch();
}

void EventDispatcher::dispatchKeyboardEvent(EventKeyboard& event) {
    ++dispatching_;
    std::vector<EventListener*> list;
    ordered(EventListener::Type::Keyboard, nullptr, list);
    for (EventListener* base : list) {
        if (!usable(base)) continue;
        auto* l = static_cast<EventListenerKeyboard*>(base);
        event.setCurrentTarget(l->getAssociatedNode());
        const auto& handler = event.isPressed() ? l->onKeyPressed : l->onKeyReleased;
        if (handler) handler(event.getKeyCode(), &event);
        if (event.isStopped()) break;
    }
    --dispatching_;
    finishDispatch();
}

void EventDispatcher::dispatchCustom(EventCustom& event) {
    ++dispatching_;
    std::vector<EventListener*> list;
    ordered(EventListener::Type::Custom, &event.getEventName(), list);
    for (EventListener* base : list) {
        if (!usable(base)) continue;
        auto* l = static_cast<EventListenerCustom*>(base);
        event.setCurrentTarget(l->getAssociatedNode());
        // The callback may dispatch further events, which run to their end before the next
        // listener here is called.
        if (l->callback_) l->callback_(&event);
        if (event.isStopped()) break;
    }
    --dispatching_;
    finishDispatch();
}

}  // namespace engine
