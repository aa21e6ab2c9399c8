#pragma once
// Frame animation: an Animation is a list of sprite frames with a delay per frame and a
// loop count; Animate is the action that plays it on a Sprite, showing frame i during
// [i, i + 1) of its share of the duration and the last frame at the end.

#include <string>
#include <vector>

#include "engine/action/action.h"
#include "engine/base/ref_ptr.h"

namespace engine {

class SpriteFrame;

class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit = 0, unsigned loops = 1);
    void addSpriteFrame(SpriteFrame* frame);                   // null is skipped
    void addSpriteFrameWithFile(const std::string& filename);  // a whole picture; missing: skipped
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }

    void setDelayPerUnit(float seconds) { delay_ = seconds; }
    float getDelayPerUnit() const { return delay_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    unsigned getLoops() const { return loops_; }
    float getDuration() const { return delay_ * float(frames_.size()); }  // one loop
    // Whether the sprite gets back the frame it showed before, once the animation ends.
    void setRestoreOriginalFrame(bool restore) { restore_ = restore; }
    bool getRestoreOriginalFrame() const { return restore_; }
    Animation* clone() const;

protected:
    Animation() = default;

private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
    bool restore_ = false;
};

class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);  // null for a null animation
    Animation* getAnimation() const { return animation_.get(); }

    Animate* clone() const override;
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;  // the target must be a Sprite
    void stop() override;
    void update(float t) override;

protected:
    Animate() = default;

private:
    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> original_;
    int shown_ = -1;
};

}  // namespace engine
