#pragma once
// QorvComponent: the base of every behaviour component. A component is attached to a node
// (engine::Node::addComponent) and turns touches, timers or distances into named events
// (QorvEvents.h) that screens listen to with addListners.
//
// Attaching adds a hidden lifecycle node under the owner: its enter and exit tell the
// component (onResume / onPause) when the owner enters or leaves the running scene, and the
// touch listener is tied to it, so the owner's drawing order decides which component hears
// a touch first. Listeners are called in registration order, once per event. Detaching
// drops every listener (a component attached again needs its listeners anew), stops its
// sound and scheduled callbacks and detaches its sub-components.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/scene/component.h"
#include "game/components/DynAny.h"
#include "game/components/OperateListner.h"
#include "game/components/QorvEvents.h"
#include "game/framework/DynObject.h"

namespace engine {
class AudioComponent;
class EventDispatcher;
class EventListenerTouchOneByOne;
class Node;
class Scheduler;
}  // namespace engine

class QorvComponent : public engine::Component, public DynObject {
    DYN_DECLARE_CLASS(QorvComponent)
public:
    static QorvComponent* create();
    bool init() override;                 // name = class name; makes the lifecycle node
    void onAdd() override;
    void onRemove() override;
    void setEnabled(bool enabled) override;   // also the touch listener and sub-components

    virtual void onResume() {}            // the owner entered the running scene
    virtual void onPause() {}             // the owner left it
    // Re-registers the touch listener with a fixed priority instead of the owner's place.
    virtual void setTouchPorit(int priority);
    // Appends a listener for `key`; returns it (owned by this component).
    virtual OperateListner* addListners(const std::string& key, OperateListner::CallBack callBack);
    virtual void addListners(OperateListner* listener);
    // Remove by identity / every listener of `key`. With `disable` the removed listeners are
    // also disabled, so a dispatch already under way skips them too.
    virtual void removeListner(OperateListner* listener, bool disable);
    virtual void removeListner(const std::string& key, bool disable);
    // Calls every enabled listener of `key`, in registration order; nothing while disabled.
    virtual void dispatcherEvent(const std::string& key);
    virtual void dispatcherEventWithData(const std::string& key, const DynAny& data);
    // Makes the touch listener (components that take no touches make none).
    virtual void createLis() {}

    // Sub-components are attached to the same owner; anything not a QorvComponent is ignored.
    void addComponent(engine::Component* component);
    QorvComponent* getComponent(const std::string& name) const;

    // The owner's layout sound (the "Audio" component of the first node named "Audio").
    void playSound();
    void pauseSound();
    void stopSound();
    void changeSound(const std::string& path);

    // Callbacks of this component through the scheduler, by key (skipped without an owner).
    using Callback = std::function<void(float)>;
    void schedule(const Callback& callback, const std::string& key, float interval = 0,
                  unsigned repeat = ~0u - 1, float delay = 0);
    void scheduleOnce(const Callback& callback, const std::string& key, float delay);
    void unSchedule(const std::string& key);
    bool isScheduled(const std::string& key) const;

    engine::Node* getLifecycleNode() const { return lifecycleNode_.get(); }
    engine::EventListenerTouchOneByOne* getTouchListener() const { return touchListener_.get(); }
    size_t getListenerCount() const { return listeners_.size(); }

protected:
    QorvComponent();
    ~QorvComponent() override;
    // Listeners a component sets on itself (or its sub-components); called by init and again
    // when a detached component is attached anew, since detaching dropped them.
    virtual void addOwnListeners() {}
    // Registers `listener` as this component's touch listener, at the lifecycle node's place
    // or at the fixed priority set by setTouchPorit.
    void registerTouchListener(engine::EventListenerTouchOneByOne* listener);

    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener_;
    engine::EventDispatcher* dispatcher_ = nullptr;
    engine::Scheduler* scheduler_ = nullptr;
    engine::RefPtr<engine::Node> lifecycleNode_;
    std::map<std::string, engine::RefPtr<QorvComponent>> components_;
    std::vector<engine::RefPtr<OperateListner>> listeners_;
    bool soundOn_ = false;
    engine::RefPtr<engine::AudioComponent> audio_;
    int soundId_ = -1;

private:
    void dispatch(const std::string& key, const DynAny* data);
    bool hasFixedPriority_ = false;
    int fixedPriority_ = 0;
    bool listenersDropped_ = false;
};

// The usual create(): construct, init, autorelease; null when init fails.
template <class T>
T* qorvCreate(T* component) {
    if (!component->init()) {
        component->release();
        return nullptr;
    }
    component->autorelease();
    return component;
}
