#pragma once
// ActionManager: runs the actions of every node, once per frame.
//
// The director owns one manager and calls update(dt) every frame; Node::runAction and
// friends forward here. Targets are stepped in the order they got their first action,
// and each target's actions in the order they were added, so a replay is repeatable.
//
// Ownership: a running action is retained by the manager, and so is its target, until the
// action finishes or is removed. A finished action is stopped, removed and released.
// Re-entrancy: any call may be made from inside an action's step (a CallFunc that stops
// its own node, removes it from the tree, or starts new actions): removal takes effect at
// once (the action is not stepped again), but objects are only released after update()
// returns, so nothing on the call stack is destroyed. Actions added during update() are
// first stepped on the next update().

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;
class Ref;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();  // releases every action and target still held
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target` (startWithTarget) and retains both. `paused` applies only
    // when the target has no running actions yet; otherwise the target keeps its state.
    // Null arguments, or an action that is already running (on any target), are ignored.
    void addAction(Action* action, Node* target, bool paused);

    // Removal stops the action (Action::stop) and releases it; nothing is stepped afterwards.
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);      // the first one with that tag
    void removeAllActionsByTag(int tag, Node* target);

    Action* getActionByTag(int tag, const Node* target) const;  // first with that tag, or null
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    // A paused target's actions keep their state and are not stepped until resumed.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Steps every running action of every unpaused target by dt seconds.
    void update(float dt);

private:
    struct Element {
        Node* target = nullptr;        // null once the element is dead (awaits compaction)
        std::vector<Action*> actions;  // null slots are removed actions (awaiting compaction)
        size_t live = 0;               // non-null slots
        bool paused = false;
    };

    Element* find(const Node* target) const;
    void removeSlot(Element* e, size_t index, bool stop);
    void killIfEmpty(Element* e);
    void releaseLater(Ref* object);
    void compact();
    void flushReleases();

    std::vector<std::unique_ptr<Element>> elements_;  // order of the first action
    std::unordered_map<const Node*, Element*> byTarget_;
    std::vector<Ref*> pendingRelease_;
    bool updating_ = false;
    bool dirty_ = false;
    Action* stepping_ = nullptr;   // the action inside step() right now
    bool steppingRemoved_ = false; // it was removed during its own step
};

}  // namespace engine
