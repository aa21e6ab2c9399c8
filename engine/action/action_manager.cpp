/*
 * Steps the running actions of many nodes once per update(). Each node with actions has one
 * Element, listed in elements_ for ordered stepping and in byTarget_ for lookup, and the manager
 * holds a reference to the node and to each listed action. Actions may add or remove actions while
 * being stepped, so a removal only empties a slot and queues the release; update() compacts the
 * lists and flushes the queue once the stepping is over. Removals go through removeSlot(), which
 * keeps live, dirty_ and the queue in step.
 */
#include "engine/action/action_manager.h"

#include <algorithm>

#include "engine/action/action.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace engine {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
    compact();
    flushReleases();
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

// paused counts only when the node gets a new Element; further actions share that Element's
// present state.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        logWarn("ActionManager: ignoring an action without %s", action ? "target" : "action");
        return;
    }
    // An action keeps one target's state; running it twice would step it twice a frame.
    if (Element* owner = find(action->getOriginalTarget())) {
        if (std::find(owner->actions.begin(), owner->actions.end(), action) != owner->actions.end()) {
            logWarn("ActionManager: the action is already running; run a clone instead");
            return;
        }
    }
    Element* e = find(target);
    if (!e) {
        // Elements are allocated one by one so that an Element* held by update() survives
        // elements_ growing.
        elements_.push_back(std::make_unique<Element>());
        e = elements_.back().get();
        e->target = target;
        e->paused = paused;
        target->retain();
        byTarget_[target] = e;
    }
    action->retain();
    e->actions.push_back(action);
    ++e->live;
    // Restarted from inside its own step: the new run must not be stopped afterwards.
    if (action == stepping_) steppingRemoved_ = false;
    action->startWithTarget(target);
}

// The slot is set to null, not erased, so indexes held by loops further up the call stack stay
// valid. killIfEmpty() comes last: if stop() started another action on this node, live is above 0
// and the Element is kept.
void ActionManager::removeSlot(Element* e, size_t index, bool stop) {
    Action* a = e->actions[index];
    e->actions[index] = nullptr;
    --e->live;
    dirty_ = true;
    if (a == stepping_) {
        steppingRemoved_ = true;  // stopped by update() once its step has returned
    } else if (stop) {
        a->stop();
    }
    releaseLater(a);
    killIfEmpty(e);
}

void ActionManager::killIfEmpty(Element* e) {
    // A null target means a nested removal already retired this Element; going on would release
    // the node twice.
    if (e->live > 0 || !e->target) return;
    Node* target = e->target;
    byTarget_.erase(target);
    e->target = nullptr;
    dirty_ = true;
    releaseLater(target);
}

void ActionManager::releaseLater(Ref* object) { pendingRelease_.push_back(object); }

void ActionManager::flushReleases() {
    if (updating_) return;
    // A release may destroy a node whose destructor calls back in here.
    while (!pendingRelease_.empty()) {
        // Swapped out first, because a release may push to pendingRelease_ and invalidate the
        // loop's iterators.
        std::vector<Ref*> batch;
        batch.swap(pendingRelease_);
        for (Ref* r : batch) r->release();
    }
}

void ActionManager::compact() {
    if (!dirty_ || updating_) return;
    dirty_ = false;
    std::erase_if(elements_, [](const std::unique_ptr<Element>& e) { return !e->target; });
    for (auto& e : elements_) {
        // live counts the slots that are not null: 3 slots with live 2 means one to erase. The
        // order of the rest is kept.
        if (e->live != e->actions.size()) std::erase(e->actions, nullptr);
    }
}

void ActionManager::removeAllActions() {
    // The size is read anew on each pass, so targets added by a stop() are cleared as well.
    for (size_t i = 0; i < elements_.size(); ++i) {
        if (Node* t = elements_[i]->target) removeAllActionsFromTarget(t);
    }
    flushReleases();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (Element* e = find(target)) {
        for (size_t j = 0; j < e->actions.size() && e->target; ++j) {
            if (e->actions[j]) removeSlot(e, j, true);
        }
    }
    flushReleases();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    if (Element* e = find(action->getOriginalTarget())) {
        auto it = std::find(e->actions.begin(), e->actions.end(), action);
        if (it != e->actions.end()) removeSlot(e, size_t(it - e->actions.begin()), true);
    }
    flushReleases();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Element* e = find(target)) {
        for (size_t j = 0; j < e->actions.size(); ++j) {
            if (e->actions[j] && e->actions[j]->getTag() == tag) {
                removeSlot(e, j, true);
                break;
            }
        }
    }
    flushReleases();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    if (Element* e = find(target)) {
        for (size_t j = 0; j < e->actions.size() && e->target; ++j) {
            if (e->actions[j] && e->actions[j]->getTag() == tag) removeSlot(e, j, true);
        }
    }
    flushReleases();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (Element* e = find(target)) {
        for (Action* a : e->actions) {
            if (a && a->getTag() == tag) return a;
        }
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* e = find(target);
    return e ? e->live : 0;
}

void ActionManager::pauseTarget(Node* target) {
    // A node without actions has no Element, so its pause is not remembered here.
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

void ActionManager::update(float dt) {
    if (updating_) {
        logWarn("ActionManager: update() called from inside an action; ignored");
        return;
    }
    updating_ = true;
    // Targets and actions added meanwhile are appended and wait for the next frame.
    const size_t targets = elements_.size();
    for (size_t i = 0; i < targets; ++i) {
        Element* e = elements_[i].get();
        const size_t count = e->actions.size();
        for (size_t j = 0; j < count; ++j) {
            // Checked before each action, so pausing the node from one action holds back the rest
            // in this same frame.
            if (!e->target || e->paused) break;
            Action* a = e->actions[j];
            if (!a) continue;
            stepping_ = a;
            steppingRemoved_ = false;
            a->step(dt);
            stepping_ = nullptr;
            if (e->actions[j] != a) {  // removed during its own step
                // The action is still alive here because queued releases wait until updating_ is
                // false.
                if (steppingRemoved_) a->stop();
                continue;
            }
            if (a->isDone()) {
                a->stop();
                // stop() may have removed the action already; a second removeSlot() on the emptied
                // slot would lower live again.
                if (e->actions[j] == a) removeSlot(e, j, false);
            }
        }
    }
    // Cleared first, since compact() and flushReleases() return at once while it is set.
    updating_ = false;
    compact();
    flushReleases();
}

}  // namespace engine
