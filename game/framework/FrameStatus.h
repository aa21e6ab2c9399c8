#pragma once
// Reads the pose of one named node from a layout timeline and turns it into actions:
// searchFrame(animation) collects the node's keyframes at the animation's first frame;
// createAction(duration, animation) moves, rotates, scales and skews the node to that
// pose in `duration`; applayAnimation(animation) puts it there at once; remove() stops
// the timeline from driving the node.

#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/ref_ptr.h"
#include "engine/layout/timeline.h"

namespace engine { class FiniteTimeAction; class Node; }

class FrameStatus : public engine::Ref {
public:
    static FrameStatus* create(const std::string& nodeName);

    void setSearchAction(engine::Timeline* timeline) { timeline_ = timeline; }   // retained
    engine::Timeline* getSearchAction() const { return timeline_.get(); }

    // The node's keyframes at the first frame of `animationName` (empty when unknown).
    std::vector<engine::Timeline::Keyframe> searchFrame(const std::string& animationName);
    void applayAnimation(const std::string& animationName);
    // All moves of the pose together, or null when there is no keyframe.
    engine::FiniteTimeAction* createAction(float duration, const std::string& animationName);
    void remove();

    const std::string& getNodeName() const { return nodeName_; }

private:
    engine::Node* findNode() const;   // under the node the timeline runs on

    std::string nodeName_;
    engine::RefPtr<engine::Timeline> timeline_;
};
