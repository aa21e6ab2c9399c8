/*
 * Ties a behaviour to a node and carries its events, sub-components, sound and timers. init
 * prepares the name, the lifecycle node and the own listeners; onAdd then hooks everything to the
 * owner, and onRemove undoes this but keeps the touch listener and the sub-component map for a
 * later attach. Events go from dispatcherEvent through dispatch to the matching listeners. The
 * lifecycle node points back without owning, so the destructor must cut that link.
 */
#include "game/components/QorvComponent.h"

#include "engine/audio/audio_engine.h"
#include "engine/director/director.h"
#include "engine/director/scheduler.h"
#include "engine/event/event_dispatcher.h"
#include "engine/layout/audio_component.h"
#include "engine/scene/node.h"

using namespace engine;

namespace {

// Tells its component when the owner enters or leaves the running scene.
class LifecycleNode : public Node {
public:
    static LifecycleNode* create(QorvComponent* component) {
        auto* n = new LifecycleNode();
        n->init();
        n->component_ = component;
        return static_cast<LifecycleNode*>(n->autorelease());
    }
    void forget() { component_ = nullptr; }
    void onEnter() override {
        Node::onEnter();
        if (component_) component_->onResume();
    }
    void onExit() override {
        if (component_) component_->onPause();
        Node::onExit();
    }

private:
    QorvComponent* component_ = nullptr;   // the component owns this node
};

Node* findAudioNode(Node* node) {
    for (Node* child : node->getChildren()) {
        // The search is depth first: an "Audio" node without the sound component is no match, but
        // its children are still searched.
        if (child->getName() == "Audio" && child->getComponent(AudioComponent::kName)) return child;
        if (Node* found = findAudioNode(child)) return found;
    }
    return nullptr;
}

}  // namespace

QorvComponent::QorvComponent()
    : dispatcher_(Director::getInstance()->getEventDispatcher()),
      scheduler_(Director::getInstance()->getScheduler()) {}

QorvComponent::~QorvComponent() {
    // Scheduled callbacks hold a plain pointer to this component, so they must go before it does.
    scheduler_->unscheduleAllForTarget(this);
    if (touchListener_) dispatcher_->removeEventListener(touchListener_.get());
    if (lifecycleNode_) {
        // Removing the node can trigger onExit, which must not call back into a component being
        // destroyed.
        static_cast<LifecycleNode*>(lifecycleNode_.get())->forget();
        lifecycleNode_->removeFromParentAndCleanup(true);
    }
}

QorvComponent* QorvComponent::create() { return qorvCreate(new QorvComponent()); }

bool QorvComponent::init() {
    setName(getClassInfo()->getClassName());
    lifecycleNode_ = LifecycleNode::create(this);
    // This call is virtual: a subclass whose listeners need a sub-component must add it before
    // calling this init, as DragFall does.
    addOwnListeners();
    return true;
}

void QorvComponent::onAdd() {
    Node* owner = getOwner();
    if (Node* audioNode = findAudioNode(owner))
        audio_ = dynamic_cast<AudioComponent*>(audioNode->getComponent(AudioComponent::kName));
    if (!lifecycleNode_->getParent()) owner->addChild(lifecycleNode_.get());
    if (!touchListener_) {
        createLis();
        if (touchListener_) touchListener_->setEnabled(isEnabled());
    }
    // Set only by onRemove, so the first attach does not register the listeners from init a second
    // time.
    if (listenersDropped_) {
        listenersDropped_ = false;
        addOwnListeners();
    }
    for (auto& [name, sub] : components_)
        if (!sub->getOwner()) owner->addComponent(sub.get());
}

void QorvComponent::onRemove() {
    // Cleared first, so events sent by the steps below reach nobody.
    listeners_.clear();
    listenersDropped_ = true;
    stopSound();
    scheduler_->unscheduleAllForTarget(this);
    dispatcher_->pauseEventListenersForTarget(lifecycleNode_.get());
    lifecycleNode_->removeFromParentAndCleanup(true);
    Node* owner = getOwner();
    // A sub-component attached elsewhere is left alone; the map keeps the others for the next
    // onAdd.
    for (auto& [name, sub] : components_)
        if (sub->getOwner() == owner) owner->removeComponent(sub.get());
}

void QorvComponent::setEnabled(bool enabled) {
    Component::setEnabled(enabled);
    if (touchListener_) touchListener_->setEnabled(enabled);
    // Enabling this component also enables a sub-component that had been disabled on its own.
    for (auto& [name, sub] : components_) sub->setEnabled(enabled);
}

void QorvComponent::registerTouchListener(EventListenerTouchOneByOne* listener) {
    // The old listener leaves the dispatcher before the new one takes its place, so a touch is not
    // handled twice; null just unregisters.
    if (touchListener_) dispatcher_->removeEventListener(touchListener_.get());
    touchListener_ = listener;
    if (!listener) return;
    listener->setEnabled(isEnabled());
    if (hasFixedPriority_) dispatcher_->addEventListenerWithFixedPriority(listener, fixedPriority_);
    else dispatcher_->addEventListenerWithSceneGraphPriority(listener, lifecycleNode_.get());
}

void QorvComponent::setTouchPorit(int priority) {
    // Stored even without a listener, so one registered later gets this priority.
    hasFixedPriority_ = true;
    fixedPriority_ = priority;
    // A listener is registered once; a fresh one takes the new place.
    if (touchListener_) createLis();
}

// --- listeners ---------------------------------------------------------------------------

OperateListner* QorvComponent::addListners(const std::string& key, OperateListner::CallBack cb) {
    OperateListner* l = OperateListner::create(key, std::move(cb));
    addListners(l);
    return l;
}

void QorvComponent::addListners(OperateListner* listener) {
    // Duplicates are not filtered: a listener added twice can be called twice per event.
    if (listener) listeners_.emplace_back(listener);
}

void QorvComponent::removeListner(OperateListner* listener, bool disable) {
    std::erase_if(listeners_, [&](const RefPtr<OperateListner>& l) {
        if (l.get() != listener) return false;
        if (disable) l->setEnable(false);
        return true;
    });
}

void QorvComponent::removeListner(const std::string& key, bool disable) {
    std::erase_if(listeners_, [&](const RefPtr<OperateListner>& l) {
        if (l->getKey() != key) return false;
        if (disable) l->setEnable(false);
        return true;
    });
}

void QorvComponent::dispatch(const std::string& key, const DynAny* data) {
    // The enabled state is read once: a handler that disables the component does not stop the
    // calls still due for this event.
    if (!isEnabled() || listeners_.empty()) return;
    // The copy keeps the walk valid while handlers add or remove listeners, and keeps this
    // component alive when a handler removes its owner.
    std::vector<RefPtr<OperateListner>> copy = listeners_;
    RefPtr<QorvComponent> keep(this);
    for (const auto& l : copy) {
        if (!l->getEnable() || l->getKey() != key) continue;
        // Without data the listener keeps what an earlier event stored.
        if (data) l->setData(*data);
        if (l->getCallBack()) l->getCallBack()(this, l.get());
    }
}

void QorvComponent::dispatcherEvent(const std::string& key) { dispatch(key, nullptr); }

void QorvComponent::dispatcherEventWithData(const std::string& key, const DynAny& data) {
    dispatch(key, &data);
}

// --- sub-components ----------------------------------------------------------------------

void QorvComponent::addComponent(Component* component) {
    auto* sub = dynamic_cast<QorvComponent*>(component);
    if (!sub || sub == this) return;
    RefPtr<QorvComponent> keep(sub);
    auto it = components_.find(sub->getName());
    // There is one sub-component per name, and init sets the class name: adding a second
    // MoveHideShade detaches the first.
    if (it != components_.end() && it->second.get() != sub) {
        QorvComponent* old = it->second.get();
        if (old->getOwner()) old->getOwner()->removeComponent(old);
    }
    components_[sub->getName()] = keep;
    // With no owner yet, onAdd attaches it later.
    if (getOwner() && !sub->getOwner()) getOwner()->addComponent(sub);
}

QorvComponent* QorvComponent::getComponent(const std::string& name) const {
    auto it = components_.find(name);
    return it == components_.end() ? nullptr : it->second.get();
}

// --- sound -------------------------------------------------------------------------------

void QorvComponent::playSound() {
    if (!audio_ || soundOn_) return;
    // Only a looping sound sets soundOn_, so repeated calls, such as one per progress step, leave
    // it playing; a one-shot sound starts again on each call.
    if (audio_->isLoop()) {
        soundOn_ = true;
        if (soundId_ != -1) AudioEngine::resumeEffect(soundId_);
        else soundId_ = audio_->play();
    } else {
        soundId_ = audio_->play();
    }
}

void QorvComponent::pauseSound() {
    // One-shot sounds are not marked as on, so this pauses loops only; the id is kept for
    // playSound to resume.
    if (!soundOn_) return;
    soundOn_ = false;
    if (soundId_ != -1) AudioEngine::pauseEffect(soundId_);
}

void QorvComponent::stopSound() {
    soundOn_ = false;
    if (soundId_ != -1) AudioEngine::stopEffect(soundId_);
    soundId_ = -1;
}

void QorvComponent::changeSound(const std::string& path) {
    if (!audio_) return;
    // soundId_ belongs to the old file; stopping resets it, so the next playSound starts the new
    // one.
    stopSound();
    audio_->setFile(path);
}

// --- scheduling --------------------------------------------------------------------------

void QorvComponent::schedule(const Callback& callback, const std::string& key, float interval,
                             unsigned repeat, float delay) {
    // Passing this component as the target lets onRemove and the destructor cancel its callbacks
    // at once.
    scheduler_->schedule(
        [this, callback](float dt) {
            if (getOwner()) callback(dt);
        },
        this, interval, repeat, delay, false, key);
}

void QorvComponent::scheduleOnce(const Callback& callback, const std::string& key, float delay) {
    schedule(callback, key, 0, 0, delay);
}

void QorvComponent::unSchedule(const std::string& key) { scheduler_->unschedule(key, this); }

bool QorvComponent::isScheduled(const std::string& key) const {
    return scheduler_->isScheduled(key, this);
}
