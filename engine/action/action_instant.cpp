/*
 * Builds and runs the actions that do their work on a node in a single update() call. Each
 * create() returns a new autoreleased object, clone() calls create() again with the stored
 * arguments, and update() ignores its progress argument and acts at once. No update() records that
 * it has run, so acting only once depends on the caller.
 */
#include "engine/action/action_instant.h"

#include "engine/base/ref_ptr.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

// Keeps the concrete type through autorelease(); a caller that wants to hold the action for longer
// must retain it.
template <class T>
T* autoreleased(T* a) {
    return static_cast<T*>(a->autorelease());
}

}  // namespace

CallFunc* CallFunc::create(std::function<void()> func) {
    auto* a = new CallFunc();
    a->func_ = std::move(func);
    return autoreleased(a);
}

CallFunc* CallFunc::clone() const { return create(func_); }

void CallFunc::update(float) {
    if (!func_) return;
    // The call may drop the last other owner of this action (a Sequence holding it, say).
    RefPtr<CallFunc> keep(this);
    func_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> func) {
    auto* a = new CallFuncN();
    a->func_ = std::move(func);
    return autoreleased(a);
}

CallFuncN* CallFuncN::clone() const { return create(func_); }

void CallFuncN::update(float) {
    if (!func_ || !target_) return;
    RefPtr<CallFuncN> keep(this);
    // A separate hold on the node keeps the pointer handed to func_ valid even if the call removes
    // the node or ends this action's run.
    RefPtr<Node> node(target_);
    func_(node.get());
}

Show* Show::create() { return autoreleased(new Show()); }
Show* Show::clone() const { return create(); }
ActionInstant* Show::reverse() const { return Hide::create(); }
void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return autoreleased(new Hide()); }
Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return autoreleased(new ToggleVisibility()); }
ToggleVisibility* ToggleVisibility::clone() const { return create(); }
void ToggleVisibility::update(float) {
    if (target_) target_->setVisible(!target_->isVisible());
}

Place* Place::create(const Vec2& position) {
    auto* a = new Place();
    a->position_ = position;
    return autoreleased(a);
}

Place* Place::clone() const { return create(position_); }
void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf();
    a->cleanup_ = cleanup;
    return autoreleased(a);
}

RemoveSelf* RemoveSelf::clone() const { return create(cleanup_); }
void RemoveSelf::update(float) {
    if (!target_) return;
    RefPtr<Node> node(target_);  // the parent may hold the last reference
    // cleanup_ is read before the call and no member is touched after it, so the removal may end
    // this action too.
    node->removeFromParentAndCleanup(cleanup_);
}

}  // namespace engine
