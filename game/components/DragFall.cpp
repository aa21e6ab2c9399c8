/*
 * Runs a drag-and-pour in stages linked by callbacks. Touch moves reported by the drag
 * sub-component are tested against the pouring area; a hit disables the drag and queues the move
 * to the pouring pose, whose end calls pouring. That starts look, particle, sound and bowl action
 * together, and the end of the bowl action calls fallEnd.
 */
#include "game/components/DragFall.h"

#include "engine/action/actions.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/node.h"
#include "game/components/MoveHideShade.h"
#include "game/framework/FrameStatus.h"

using namespace engine;

DragFall* DragFall::create() { return qorvCreate(new DragFall()); }

DragFall::~DragFall() = default;

bool DragFall::init() {
    MoveHideShade* drag = MoveHideShade::create();
    drag->setMoveType(0);
    // There is no owner yet, so the drag is only stored here; the base onAdd attaches it to the
    // owner later.
    addComponent(drag);
    return QorvComponent::init();   // then addOwnListeners, with the drag in place
}

MoveHideShade* DragFall::getMoveComponent() const {
    return static_cast<MoveHideShade*>(getComponent("MoveHideShade"));
}

void DragFall::addOwnListeners() {
    if (MoveHideShade* drag = getMoveComponent())
        drag->addListners(ComponentTouchMove, [this](QorvComponent*, OperateListner*) { onDragMove(); });
}

void DragFall::onAdd() {
    QorvComponent::onAdd();
    if (!frameStatus_) frameStatus_ = FrameStatus::create(getOwner()->getName());
}

void DragFall::onPause() {
    if (frameStatus_) frameStatus_->remove();
}

void DragFall::setTargetRect(const Rect& worldRect) {
    if (MoveHideShade* drag = getMoveComponent()) drag->setTarget(QorvRect::create(worldRect));
}

void DragFall::setCheckPoint(const Vec2& point) {
    if (MoveHideShade* drag = getMoveComponent()) drag->setCheckPoint(point);
}

// Both are retained and replace the earlier pair; pouring needs both to play the bowl action and
// to reach fallEnd by itself.
void DragFall::setInbow(Node* bowlNode, FiniteTimeAction* bowlAction) {
    bowlNode_ = bowlNode;
    bowlAction_ = bowlAction;
}

void DragFall::setFrameStatus(FrameStatus* status) { frameStatus_ = status; }

void DragFall::onDragMove() {
    MoveHideShade* drag = getMoveComponent();
    Node* owner = getOwner();
    if (!owner || !drag || !drag->checkInlimit()) return;
    // Disabling the drag keeps later moves of the same touch from starting a second pour; the
    // owner's running actions are stopped so that none competes with the move to the pose.
    drag->setEnabled(false);
    owner->stopAllActions();
    FiniteTimeAction* toPose =
        frameStatus_ ? frameStatus_->createAction(moveToTargetTime_, fallingAnimation) : nullptr;
    // The reference held by the lambda keeps the component alive until the action is done or
    // dropped.
    RefPtr<QorvComponent> self(this);
    auto* pour = CallFunc::create([self] { static_cast<DragFall*>(self.get())->pouring(); });
    owner->runAction(toPose ? static_cast<Action*>(Sequence::create(toPose, pour))
                            : static_cast<Action*>(Sequence::create(pour)));
}

void DragFall::pouring() {
    Node* owner = getOwner();
    if (!owner) return;
    showPouring();
    if (Node* inner = owner->getChildByName("inner")) inner->runAction(ScaleTo::create(1.0f, 0.7f, 0.5f));
    if (bowlNode_ && bowlAction_) {
        RefPtr<QorvComponent> self(this);
        bowlNode_->runAction(Sequence::create(
            Show::create(), bowlAction_->clone(),
            CallFunc::create([self] { static_cast<DragFall*>(self.get())->fallEnd(); })));
    }
    playSound();
    if (auto* particle = dynamic_cast<ParticleSystem*>(owner->getChildByName("particle")))
        if (!particle->isActive()) particle->resetSystem();
    // Sent last, so listeners find the pour already under way.
    dispatcherEvent(FallThingstartFall);
}

// The resting look: "noshade", else "moving", else the owner's own picture.
static Node* restingLook(Node* owner) {
    if (Node* n = owner->getChildByName("noshade")) return n;
    if (Node* n = owner->getChildByName("moving")) return n;
    // With no separate resting child the owner itself is faded, so cascading is switched off, or
    // its opacity of 0 would hide the "pouring" child too.
    owner->setCascadeOpacityEnabled(false);
    return owner;
}

void DragFall::showPouring() {
    Node* owner = getOwner();
    if (!owner) return;
    if (Node* p = owner->getChildByName("pouring")) p->setOpacity(255);
    restingLook(owner)->setOpacity(0);
}

void DragFall::hidePouring() {
    Node* owner = getOwner();
    if (!owner) return;
    if (Node* p = owner->getChildByName("pouring")) p->setOpacity(0);
    restingLook(owner)->setOpacity(255);
}

// Stops the flow and the sound before telling the listeners; the pouring look stays until
// hidePouring is called.
void DragFall::fallEnd() {
    if (Node* owner = getOwner())
        if (auto* particle = dynamic_cast<ParticleSystem*>(owner->getChildByName("particle")))
            if (particle->isActive()) particle->stopSystem();
    stopSound();
    dispatcherEvent(FallThingfallEnd);
}
