/*
 * Builds lists of sprite frames and plays them on a sprite over time. Animate::create works out
 * the duration from frames, delay and loops; startWithTarget then resets the playback state,
 * update turns progress into a frame index, and stop may put the earlier frame back. The action
 * holds a reference to its Animation and reads the frame list at each update.
 */
#include "engine/render/animation.h"

#include <algorithm>

#include "engine/render/sprite.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/texture2d.h"

namespace engine {

Animation* Animation::create() {
    auto* a = new Animation();
    a->autorelease();
    return a;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, unsigned loops) {
    Animation* a = create();
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    a->delay_ = delayPerUnit;
    a->loops_ = loops;
    return a;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame) frames_.emplace_back(frame);
}

void Animation::addSpriteFrameWithFile(const std::string& filename) {
    if (Texture2D* t = TextureCache::getInstance().addImage(filename))
        addSpriteFrame(SpriteFrame::createWithTexture(t, Rect(Vec2::ZERO, t->getContentSize())));
}

Animation* Animation::clone() const {
    Animation* a = create();
    // Copies the list but not the frames: both animations hold references to the same SpriteFrame
    // objects.
    a->frames_ = frames_;
    a->delay_ = delay_;
    a->loops_ = loops_;
    a->restore_ = restore_;
    return a;
}

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    auto* a = new Animate();
    // Four frames at 0.1 s and two loops give 0.8 s; zero loops count as one.
    a->initWithDuration(animation->getDuration() * float(std::max(1u, animation->getLoops())));
    a->animation_ = RefPtr<Animation>(animation);
    a->autorelease();
    return a;
}

Animate* Animate::clone() const {
    return create(animation_->clone());
}

Animate* Animate::reverse() const {
    Animation* back = animation_->clone();
    std::vector<SpriteFrame*> frames;
    for (auto it = animation_->getFrames().rbegin(); it != animation_->getFrames().rend(); ++it)
        frames.push_back(it->get());
    Animation* rev =
        Animation::createWithSpriteFrames(frames, back->getDelayPerUnit(), back->getLoops());
    // createWithSpriteFrames takes no restore flag, so it is carried over separately.
    rev->setRestoreOriginalFrame(back->getRestoreOriginalFrame());
    return create(rev);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No index equals -1, so the first update after a start sets a frame even on a replay.
    shown_ = -1;
    auto* sprite = dynamic_cast<Sprite*>(target);
    original_ = RefPtr<SpriteFrame>(
        sprite && animation_->getRestoreOriginalFrame() ? sprite->getSpriteFrame() : nullptr);
}

void Animate::stop() {
    if (auto* sprite = dynamic_cast<Sprite*>(target_); sprite && original_)
        sprite->setSpriteFrame(original_.get());
    original_.reset();
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->getFrames();
    if (!sprite || frames.empty()) return;
    size_t total = frames.size() * std::max(1u, animation_->getLoops());
    // With 4 frames and 2 loops total is 8: t = 0.6 gives step 4, frame 0 of the second loop. At t
    // = 1 the cap at 7 keeps the last frame instead of wrapping to frame 0.
    size_t step = std::min(size_t(std::max(0.0f, t) * float(total)), total - 1);
    int index = int(step % frames.size());
    if (index == shown_) return;
    shown_ = index;
    sprite->setSpriteFrame(frames[size_t(index)].get());
}

}  // namespace engine
