#pragma once
// Component: a piece of behaviour attached to one node by name. The node owns (retains)
// its components; they hear the node's lifecycle and, while enabled, its per-frame update.
// Adding a component schedules the owner's update, as components live off that call.

#include <string>

#include "engine/base/ref.h"

namespace engine {

class Node;

class Component : public Ref {
public:
    static Component* create();
    virtual bool init() { return true; }

    Node* getOwner() const { return owner_; }       // null until added
    void setOwner(Node* owner) { owner_ = owner; }  // set by Node; not retained
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }  // before adding: the key in the node
    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }

    virtual void onAdd() {}           // just added to the owner
    virtual void onRemove() {}        // about to leave the owner (owner still set)
    virtual void onEnter() {}         // the owner entered the running scene
    virtual void onExit() {}          // the owner left it
    virtual void update(float dt) {}  // every frame while enabled and the owner updates

protected:
    Component() = default;
    ~Component() override = default;

private:
    Node* owner_ = nullptr;
    std::string name_;
    bool enabled_ = true;
};

}  // namespace engine
