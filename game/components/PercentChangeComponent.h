#pragma once
// PercentChangeComponent: cross-fades the owner through picture stages by a progress value.
// invoking(p), p clamped to 0..1: with n stages, stage i = floor(n p) fades in over stage
// i - 1 (the owner's own look for stage 0) by the fraction within it; "FrameChange" (int i)
// when a stage is fully in. At 1 the owner takes the last picture, the stages go and
// "FrameChangeeEnd" is sent (once per call that reaches 1).

#include <string>
#include <vector>

#include "game/components/QorvComponent.h"
#include "game/components/StageSprites.h"

class PercentChangeComponent : public QorvComponent {
    DYN_DECLARE_CLASS(PercentChangeComponent)
public:
    static PercentChangeComponent* create();

    void setFrameFile(const std::vector<std::string>& paths) { paths_ = paths; }
    void invoking(float progress);
    float getCurrentPercent() const { return percent_; }
    int getCurrentIndex() const { return index_; }
    void stop() {}

protected:
    PercentChangeComponent() = default;

private:
    StageSprites stages_;
    bool created_ = false;
    std::vector<std::string> paths_;
    int index_ = -1;
    float percent_ = 0;
};
