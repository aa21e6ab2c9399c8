/*
 * Maps a progress value to opacities: the previous look fades out while the current stage fades
 * in. The stage sprites are made on the first call that finds the component enabled with an owner,
 * so setFrameFile must come before it.
 */
#include "game/components/PercentChangeComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/render/sprite.h"

using namespace engine;

PercentChangeComponent* PercentChangeComponent::create() {
    return qorvCreate(new PercentChangeComponent());
}

static uint8_t opacityOf(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f)); }

void PercentChangeComponent::invoking(float progress) {
    Node* owner = getOwner();
    if (!isEnabled() || !owner) return;
    float p = std::clamp(progress, 0.0f, 1.0f);
    percent_ = p;
    if (!created_) {
        created_ = true;
        stages_.create(owner, paths_);
    }
    int n = static_cast<int>(paths_.size());
    int i = static_cast<int>(std::floor(n * p));
    // Example with 4 stages and p = 0.6: n p = 2.4, so i = 2 and f = 0.4; stage 1 drops to 153 and
    // stage 2 rises to 162.
    float f = n > 0 ? (p - static_cast<float>(i) / n) * n : 0;
    playSound();
    owner->setCascadeOpacityEnabled(false);
    auto ownLook = [owner](uint8_t opacity, bool cascade) {
        for (Node* child : owner->getChildren()) {
            if (child->getName() == StageSprites::kName) continue;
            if (cascade) child->setCascadeOpacityEnabled(true);
            child->setOpacity(opacity);
        }
    };
    if (i == 0) {
        ownLook(opacityOf((1 - f) * 255), true);
        owner->setOpacity(opacityOf((1 - f) * 255));
    } else if (Sprite* before = stages_.at(i - 1)) {
        before->setOpacity(opacityOf((1 - f) * 255));
    }
    // At p = 1, i equals n and no stage is left to fade in.
    if (i < n)
        if (Sprite* stage = stages_.at(i)) stage->setOpacity(opacityOf(100 + f * 155));
    // True on each call within the last hundredth of a stage, so the event can repeat, and a jump
    // past that range skips it.
    if (std::fabs(1 - f) < 0.01f) {
        ownLook(0, false);
        for (int k = 0; k < i; ++k)
            if (Sprite* s = stages_.at(k)) s->setOpacity(0);
        if (Sprite* stage = stages_.at(i)) stage->setOpacity(255);
        index_ = i;
        dispatcherEventWithData(FrameChange, i);
    }
    if (p >= 1) {
        owner->stopAllActions();
        stages_.finish(owner);
        owner->setOpacity(255);
        stopSound();
        index_ = n - 1;
        dispatcherEvent(FrameChangeeEnd);
    }
}
