/*
 * Turns the keyframes stored for one named node into either an immediate pose or a set of
 * simultaneous actions. Both ways read the frames through searchFrame, so setSearchAction has to
 * come first: without a timeline the search is empty and no node is found. The keyframes are read
 * anew on each call, so they must be used before remove() deletes them from the timeline.
 */
#include "game/framework/FrameStatus.h"

#include <cmath>

#include "engine/action/actions.h"
#include "engine/scene/node.h"

using namespace engine;

FrameStatus* FrameStatus::create(const std::string& nodeName) {
    auto* status = new FrameStatus();
    status->nodeName_ = nodeName;
    return static_cast<FrameStatus*>(status->autorelease());
}

std::vector<Timeline::Keyframe> FrameStatus::searchFrame(const std::string& animationName) {
    if (!timeline_ || !timeline_->isAnimationInfoExists(animationName)) return {};
    // Only the animation's start index is used, so a property without a keyframe there is missing
    // from the result and stays as it is on the node.
    int first = timeline_->getAnimationInfo(animationName).startIndex;
    return timeline_->getKeyframes(nodeName_, first);
}

// Searches depth first, a parent before its children; when several nodes share a name, the first
// one met wins.
static Node* findByName(Node* node, const std::string& name) {
    if (!node) return nullptr;
    if (node->getName() == name) return node;
    for (Node* child : node->getChildren())
        if (Node* found = findByName(child, name)) return found;
    return nullptr;
}

Node* FrameStatus::findNode() const {
    return timeline_ ? findByName(timeline_->getOriginalTarget(), nodeName_) : nullptr;
}

// Skews that are (almost) equal on both axes are how the editor stores a rotation.
static bool skewIsRotation(const Vec2& skew) { return std::fabs(skew.x - skew.y) < 0.01f; }

void FrameStatus::applayAnimation(const std::string& animationName) {
    Node* node = findNode();
    if (!node) return;
    for (const auto& k : searchFrame(animationName)) {
        switch (k.property) {
            case TrackProperty::Position: node->setPosition(k.value.vec); break;
            case TrackProperty::Rotation: node->setRotation(k.value.number); break;
            case TrackProperty::Scale: node->setScale(k.value.vec.x, k.value.vec.y); break;
            case TrackProperty::Skew:
                // A skew of (30, 30.005) differs by less than 0.01 and becomes a rotation of 30;
                // (30, 0) stays a skew.
                if (skewIsRotation(k.value.vec)) node->setRotation(k.value.vec.x);
                else { node->setSkewX(k.value.vec.x); node->setSkewY(k.value.vec.y); }
                break;
            default: break;
        }
    }
}

// Does not look the node up: the actions affect whichever node runs them, so the caller has to run
// the result on the right one.
FiniteTimeAction* FrameStatus::createAction(float duration, const std::string& animationName) {
    std::vector<FiniteTimeAction*> moves;
    for (const auto& k : searchFrame(animationName)) {
        switch (k.property) {
            case TrackProperty::Position: moves.push_back(MoveTo::create(duration, k.value.vec)); break;
            case TrackProperty::Rotation:
                moves.push_back(RotateTo::create(duration, k.value.number));
                break;
            case TrackProperty::Scale:
                moves.push_back(ScaleTo::create(duration, k.value.vec.x, k.value.vec.y));
                break;
            case TrackProperty::Skew:
                // The cast gives both branches of the conditional one common pointer type.
                moves.push_back(skewIsRotation(k.value.vec)
                                    ? static_cast<FiniteTimeAction*>(RotateTo::create(duration, k.value.vec.x))
                                    : SkewTo::create(duration, k.value.vec.x, k.value.vec.y));
                break;
            default: break;
        }
    }
    // Callers must check for null before running the result; an unknown animation ends here too.
    if (moves.empty()) return nullptr;
    // The moves run side by side, so the whole pose takes `duration`, not the sum of its parts.
    return Spawn::createWithVector(moves);
}

void FrameStatus::remove() {
    if (timeline_) timeline_->removeKeyframesOfNode(nodeName_);
}
