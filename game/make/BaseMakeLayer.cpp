/*
 * Runs the pour and stir stages as a chain of listeners, with two counters deciding when one stage
 * gives way to the next. A container registered through createDraOperate reports its moves to
 * moveToTarget and the end of its pour to fallEnd; the fallEnd that makes pouredCount_ equal
 * ingredientCount_ sends for the spoon. From there showSpoon, spoonArrived and startStirring each
 * set up the next, and the stage timer closes the chain by calling mixEnd. Subclasses should fill
 * stagePictures_, spoonTilt_ and the mix action before the last pour, because these steps read
 * them as they run.
 */
#include "game/make/BaseMakeLayer.h"

#include <algorithm>

#include "engine/action/actions.h"
#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/layout/widget.h"
#include "engine/particles/particle_system.h"
#include "game/audio/SoundPlayer.h"
#include "game/components/DistanceToTarget.h"
#include "game/components/DragFall.h"
#include "game/components/MoveHideShade.h"
#include "game/components/QorvEvents.h"
#include "game/components/QorvPolygon.h"
#include "game/components/TimerChangeComponent.h"
#include "game/framework/ActionHelper.h"
#include "game/framework/FrameStatus.h"
#include "game/framework/NodeHelper.h"
#include "game/framework/StudioLayer.h"

using namespace engine;

BaseMakeLayer::~BaseMakeLayer() = default;

// Kept as a template: stirring runs a clone of it, so this object is never started itself. Null
// leaves the stage timer to work alone.
void BaseMakeLayer::setMixAction(ActionInterval* action) {
    mixAction_ = action;
}

Node* BaseMakeLayer::node(const std::string& name) const {
    return studioLayer ? studioLayer->getNodeByName(name) : nullptr;
}

Rect BaseMakeLayer::worldBox(Node* node) {
    if (!node) return Rect::ZERO;
    Rect box = node->getBoundingBox();
    Node* parent = node->getParent();
    if (!parent) return box;
    Vec2 corners[4] = {parent->convertToWorldSpace({box.getMinX(), box.getMinY()}),
                       parent->convertToWorldSpace({box.getMaxX(), box.getMinY()}),
                       parent->convertToWorldSpace({box.getMinX(), box.getMaxY()}),
                       parent->convertToWorldSpace({box.getMaxX(), box.getMaxY()})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// The dispatcher belongs to the director, not to this layer, so false stays in force until some
// code passes true. Here moveToTarget switches input off and fallEnd switches it back on; an
// override of either has to keep that pair.
void BaseMakeLayer::setAllTouches(bool enabled) {
    Director::getInstance()->getEventDispatcher()->setEnabled(enabled);
}

// The pose is looked up by node name in the layout's own timeline, so the names in code and layout
// must agree. A false return means that no action was started.
bool BaseMakeLayer::moveToPose(const std::string& name, const std::string& animation,
                               float duration) {
    Node* target = node(name);
    if (!target || !studioLayer->getAction()) return false;
    RefPtr<FrameStatus> pose = FrameStatus::create(name);
    pose->setSearchAction(studioLayer->getAction());
    FiniteTimeAction* move = pose->createAction(duration, animation);
    if (!move) return false;
    target->runAction(move);
    return true;
}

void BaseMakeLayer::onEnter() {
    BaseStepLayer::onEnter();
    // Particles of the layout only play when a step restarts them.
    if (studioLayer)
        NodeHelper::visitAllNode(studioLayer, [](Node* n) {
            if (auto* particles = dynamic_cast<ParticleSystem*>(n)) particles->stopSystem();
        });
}

void BaseMakeLayer::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
}

void BaseMakeLayer::touchEnd(Widget* widget) {
    if (!widget || widget->getName().find("rote") == std::string::npos) return;
    // Drop a wobble still running and straighten the button first, or quick taps would start the
    // next wobble from a tilted angle.
    widget->stopAllActions();
    widget->setRotation(0);
    widget->runAction(ActionHelper::createRoteAction(10, 0.22f));
}

// Wires one container into the pour chain. The "limit" box is measured once, here, so the layout
// must already stand where it will be during the drag. Registration raises ingredientCount_, so a
// container added after the pours have caught up with the count comes too late to hold back the
// spoon.
DragFall* BaseMakeLayer::createDraOperate(Node* item) {
    if (!item) return nullptr;
    DragFall* fall = DragFall::create();
    fall->addListners(FallThingfallEnd,
                      [this](QorvComponent* c, OperateListner* l) { fallEnd(c, l); });
    fall->setTargetRect(worldBox(node("limit")));
    if (MoveHideShade* drag = fall->getMoveComponent()) {
        drag->addListners(ComponentTouchMove, [this, drag](QorvComponent* c, OperateListner* l) {
            // This runs on every movement of the drag; nothing happens until the container is
            // inside the limit.
            if (!drag->checkInlimit()) return;
            stopPrompt();
            moveToTarget(c, l);
        });
    }
    ++ingredientCount_;
    RefPtr<FrameStatus> frames = FrameStatus::create(item->getName());
    if (studioLayer) frames->setSearchAction(studioLayer->getAction());
    fall->setFrameStatus(frames.get());
    item->addComponent(fall);
    return fall;
}

void BaseMakeLayer::moveToTarget(QorvComponent*, OperateListner*) {
    // Further movements inside the limit end here, so input is switched off and the bowl leans
    // once per pour. fallEnd clears the flag for the next container.
    if (moving_) return;
    setAllTouches(false);
    moving_ = true;
    layerScale();
}

void BaseMakeLayer::layerScale() {
    moveToPose("bowl", "pouring", 0.6f);
}

void BaseMakeLayer::layerScaleBack() {
    moveToPose("bowl", "start", 0.6f);
}

// Closes what moveToTarget opened: input and moving_ are restored at once, while the bowl waits
// 1.0 s before it leans back. An override that does not call this one must do the same and also
// count the pour.
void BaseMakeLayer::fallEnd(QorvComponent*, OperateListner*) {
    ActionHelper::delayFunc(1.0f, this, [this] { layerScaleBack(); });
    setAllTouches(true);
    moving_ = false;
    stopPrompt();
    ++pouredCount_;
    if (studioLayer) studioLayer->playNodeSound("bowl");
    for (const char* name : {"bowl", "bowlUp"})
        if (Node* n = node(name))
            n->runAction(
                Sequence::create(ScaleTo::create(0.17f, 1.05f), ScaleTo::create(0.17f, 1.0f)));
    // With three containers registered, the first two pours give 1 and 2 and stop here; the third
    // gives 3 == 3 and starts the mixing stage. The 0.4 s delay outlasts the bounce above, which
    // takes 0.17 + 0.17 = 0.34 s.
    if (pouredCount_ == ingredientCount_) {
        ActionHelper::delayFunc(0.4f, this, [this] {
            moveToPose("bowl", "mixPos", 0.8f);
            moveToPose("bowlUp", "mixPos", 0.8f);
            showSpoon();
        });
    }
}

void BaseMakeLayer::showSpoon() {
    Node* spoon = node("spoon");
    if (!spoon) return;
    // The timer is built once and takes stagePictures_ as they are now; later changes to the
    // vector do not reach it. Its end event goes through the virtual mixEnd, so a subclass's
    // override is the one that runs.
    if (!stageTimer_) {
        stageTimer_ = TimerChangeComponent::create();
        stageTimer_->setFrameFile(stagePictures_);
        stageTimer_->setDelayPerUnit(1.5f);
        if (Node* holder = node("mixLayer")) holder->addComponent(stageTimer_.get());
        stageTimer_->addListners(FrameChangeeEnd,
                                 [this](QorvComponent* c, OperateListner* l) { mixEnd(c, l); });
    }
    SoundPlayer::getInstance()->playEffect("sound/general/ingredients_fly_in.mp3");
    // A copy: the fly-in moves the spoon before it reads its target.
    const Vec2 place = spoon->getPosition();
    ActionHelper::showBackInOut(
        spoon, place, ActionHelper::kRight, [this] { spoonArrived(); }, 0.75f);
    // Shown after the fly-in has moved the spoon to its starting point, so it does not flash at
    // its final place.
    spoon->setVisible(true);
}

void BaseMakeLayer::spoonArrived() {
    Node* spoon = node("spoon");
    Node* area = node("spoonLImit");
    if (!spoon) return;
    if (Node* prompt = node("mixPrompt")) {
        prompt->setVisible(true);
        prompt->runAction(RepeatForever::create(RotateBy::create(1.0f, 90)));
    }
    DistanceToTarget* distance = DistanceToTarget::create();
    distance->setCheckPoint(spoonCheckPoint_);
    distance->setTargetRect(worldBox(area));
    // Copied into the listener, which turns the spoon in proportion to the reported share: with a
    // tilt of 30, a share of 0.5 gives 15 degrees, and 1.4 is clamped to 1 and gives 30.
    float tilt = spoonTilt_;
    distance->addListners(MoveDistancePercent, [spoon, tilt](QorvComponent*, OperateListner* l) {
        float p = std::clamp(l->getData().get<float>(), 0.0f, 1.0f);
        spoon->setRotation(p * tilt);
    });
    spoon->addComponent(distance);
    spoonMover_ = MoveHideShade::create();
    spoonMover_->setTarget(QorvRect::create(worldBox(area)));
    spoonMover_->setCheckPoint(spoonCheckPoint_);
    spoonMover_->setMoveType(0);
    spoon->addComponent(spoonMover_.get());
    spoonMover_->addListners(ComponentTouchMove,
                             [this, spoon, distance](QorvComponent*, OperateListner* l) {
                                 if (!spoonMover_->checkInlimit()) {
                                     distance->startUpdate();
                                     return;
                                 }
                                 // This listener switches itself off before startStirring adds
                                 // another for the same event, so the change to stirring happens
                                 // once.
                                 l->setEnable(false);
                                 startStirring(spoon, distance);
                             });
}

void BaseMakeLayer::startStirring(Node* spoon, DistanceToTarget* distance) {
    if (Node* look = spoon->getChildByName("mixing")) {
        look->setVisible(true);
        // Without this the zero opacity set on the spoon would also hide its "mixing" child, which
        // now stands in for it.
        spoon->setCascadeOpacityEnabled(false);
        spoon->setOpacity(0);
    }
    if (Node* mixing = node("mixing")) mixing->setVisible(true);
    if (Node* mixing0 = node("mixing0")) {
        mixing0->setOpacity(0);
        mixing0->setVisible(true);
        mixing0->runAction(Sequence::create(DelayTime::create(0.2f), FadeTo::create(0.2f, 255)));
    }
    // Both the distance listener and the action below set the spoon's rotation, so the first is
    // paused before the spoon settles at its full tilt.
    distance->pauseUpdate();
    spoon->runAction(RotateTo::create(0.2f, spoonTilt_));
    if (Node* rim = node("bowlUp"))
        if (rim->getParent()) rim->getParent()->reorderChild(rim, 501);
    spoonMover_->setBrintTop(false);
    if (spoon->getParent()) spoon->getParent()->reorderChild(spoon, 0);
    spoonMover_->setMoveType(1);
    // Each movement restarts what lifting the finger stopped. The mix action is run as a tagged
    // clone the first time and merely resumed afterwards, so it continues from where it was paused
    // instead of stacking up copies.
    spoonMover_->addListners(ComponentTouchMove, [this](QorvComponent*, OperateListner*) {
        spoonMover_->playSound();
        if (stageTimer_) {
            stageTimer_->start();
            if (Node* owner = stageTimer_->getOwner(); owner && mixAction_) {
                if (!stirStarted_) {
                    stirStarted_ = true;
                    Action* action = mixAction_->clone();
                    action->setTag(mixActionTag);
                    owner->runAction(action);
                } else {
                    owner->getActionManager()->resumeTarget(owner);
                }
            }
        }
        scaleBowl();
        if (Node* prompt = node("mixPrompt")) prompt->setVisible(false);
    });
    // Shared by touch end and touch cancel, so an interrupted touch also stops the timer and the
    // sound. pauseTarget holds every action on the timer's owner, not just the mix action.
    auto lifted = [this, distance](QorvComponent*, OperateListner*) {
        distance->pauseUpdate();
        spoonMover_->stopSound();
        if (stageTimer_) stageTimer_->stop();
        scaleBackBowl();
        if (mixAction_ && stageTimer_ && stageTimer_->getOwner())
            stageTimer_->getOwner()->getActionManager()->pauseTarget(stageTimer_->getOwner());
    };
    spoonMover_->addListners(ComponentTouchEnd, lifted);
    spoonMover_->addListners(ComponentTouchCancle, lifted);
}

void BaseMakeLayer::mixEnd(QorvComponent*, OperateListner*) {
    // Disabled first, so that a finger still on the spoon does not go on stirring a finished
    // mixture.
    if (spoonMover_) spoonMover_->setEnabled(false);
    moveToPose("bowl", "addPos", 0.6f);
    moveToPose("bowlUp", "addPos", 0.6f);
    if (studioLayer) {
        if (auto* particles = dynamic_cast<ParticleSystem*>(node("mixEndPraticle"))) {
            particles->resetSystem();
            studioLayer->playNodeSound("mixEndPraticle");
        }
    }
    if (Node* spoon = node("spoon")) ActionHelper::hide(spoon, ActionHelper::kRight);
}
