/*
 * Runs the picture stages on a timer: start() builds them once and schedules step(), each step
 * moves index_ on by one, and the fade of the last stage calls finish(). index_ is -1 before the
 * first step, and finished_ keeps start() from running again. stop() only pauses, so a later
 * start() goes on from the same index.
 */
#include "game/components/TimerChangeComponent.h"

#include "engine/action/actions.h"
#include "engine/director/scheduler.h"
#include "engine/render/sprite.h"
#include "game/audio/SoundPlayer.h"

using namespace engine;

namespace { constexpr char kStepKey[] = "stageStep"; }

TimerChangeComponent* TimerChangeComponent::create() {
    return qorvCreate(new TimerChangeComponent());
}

void TimerChangeComponent::start() {
    Node* owner = getOwner();
    int n = static_cast<int>(paths_.size());
    // An empty list ends here too: n is 0, so index_ -1 >= -1 holds.
    if (!isEnabled() || !owner || finished_ || index_ >= n - 1) return;
    if (!created_) {
        created_ = true;
        stages_.create(owner, paths_);
    }
    playSound();
    // stop() leaves the step scheduled but paused, so going on means resuming it, not scheduling a
    // second one.
    if (isScheduled(kStepKey)) scheduler_->resumeTarget(this);
    else schedule([this](float) { step(); }, kStepKey, delayPerUnit_);
    owner->getActionManager()->resumeTarget(owner);
    if (!soundPath_.empty() && !loopOn_) {
        loopOn_ = true;
        loopId_ = SoundPlayer::getInstance()->playEffectLoop(soundPath_);
    }
}

void TimerChangeComponent::stop() {
    pauseSound();
    scheduler_->pauseTarget(this);
    if (Node* owner = getOwner()) owner->getActionManager()->pauseTarget(owner);
    if (loopOn_) SoundPlayer::getInstance()->stopEffectLoop(loopId_);
    loopOn_ = false;
    loopId_ = -1;
}

void TimerChangeComponent::step() {
    Node* owner = getOwner();
    int n = static_cast<int>(paths_.size());
    if (index_ >= n - 1) return;   // the last stage is fading in; finish() follows
    // Otherwise the owner's fade to 0 on the first step would take the stages, its children, with
    // it.
    owner->setCascadeOpacityEnabled(false);
    ++index_;
    Sprite* stage = stages_.at(index_);
    if (index_ == 0) {
        // With cascading off, the owner's own children need a fade of their own; the stages are
        // skipped by name.
        for (Node* child : owner->getChildren())
            if (child->getName() != StageSprites::kName) child->runAction(FadeTo::create(0.2f, 0));
        owner->runAction(FadeTo::create(0.2f, 0));
    } else if (Sprite* before = stages_.at(index_ - 1)) {
        before->runAction(FadeTo::create(0.2f, 0));
    }
    if (stage) {
        stage->setOpacity(100);
        // The end rides on the stage's own fade, so pausing the owner cannot hold it up.
        RefPtr<QorvComponent> self(this);
        stage->runAction(index_ == n - 1
                             ? static_cast<Action*>(Sequence::create(
                                   FadeTo::create(0.2f, 255), CallFunc::create([self] {
                                       static_cast<TimerChangeComponent*>(self.get())->finish();
                                   })))
                             : static_cast<Action*>(FadeTo::create(0.2f, 255)));
    }
    dispatcherEventWithData(FrameChange, index_);
}

void TimerChangeComponent::finish() {
    Node* owner = getOwner();
    // The callback's reference keeps this component alive, but not attached, so the owner may be
    // gone by now.
    if (!owner || finished_) return;
    finished_ = true;
    // With a single picture the owner's fade to 0 runs beside the last stage's fade; it must be
    // stopped before the opacity is set to 255 below.
    owner->stopAllActions();
    unSchedule(kStepKey);
    if (loopOn_) SoundPlayer::getInstance()->stopEffectLoop(loopId_);
    loopOn_ = false;
    loopId_ = -1;
    stages_.finish(owner);
    owner->setOpacity(255);
    stopSound();
    dispatcherEvent(FrameChangeeEnd);
}
