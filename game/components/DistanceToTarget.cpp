/*
 * Measures how far a point on the owner lies from a target rectangle in world space, and sends the
 * progress as MoveDistancePercent. startUpdate repeats this through the scheduler until
 * pauseUpdate.
 */
#include "game/components/DistanceToTarget.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/node.h"

using namespace engine;

namespace {
constexpr char kUpdateKey[] = "distanceUpdate";

// Takes all four corners, since on a rotated node any of them can be the outermost.
Rect worldBoundingBox(Node* node) {
    const Size& s = node->getContentSize();
    Vec2 corners[] = {node->convertToWorldSpace({0, 0}), node->convertToWorldSpace({s.width, 0}),
                      node->convertToWorldSpace({0, s.height}),
                      node->convertToWorldSpace({s.width, s.height})};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}
}  // namespace

DistanceToTarget* DistanceToTarget::create() { return qorvCreate(new DistanceToTarget()); }

void DistanceToTarget::setTargetRect(const Rect& worldRect) {
    targetRect_ = worldRect;
    centre_ = worldRect.center();
    cornerAngle_ = std::atan2(worldRect.size.height, worldRect.size.width);
}

void DistanceToTarget::startUpdate() {
    if (!isScheduled(kUpdateKey)) schedule([this](float) { measure(); }, kUpdateKey);
}

void DistanceToTarget::pauseUpdate() { unSchedule(kUpdateKey); }

float DistanceToTarget::measure() {
    Node* owner = getOwner();
    if (!isEnabled() || !owner) return -1;
    // A target node may move, so its rectangle is taken afresh for each measurement.
    if (targetNode_) setTargetRect(worldBoundingBox(targetNode_));
    const Size& s = owner->getContentSize();
    Vec2 probe = owner->convertToWorldSpace(Vec2(s.width * checkPoint_.x, s.height * checkPoint_.y));
    Vec2 v = probe - centre_;
    float angle = std::atan2(std::fabs(v.y), std::fabs(v.x));
    float halfW = targetRect_.size.width / 2, halfH = targetRect_.size.height / 2;
    // From the centre, the line to the probe leaves through a vertical side while it is
    // flatter than the diagonal, otherwise through a horizontal one.
    float toBorder = angle < cornerAngle_ ? halfW / std::cos(angle) : halfH / std::sin(angle);
    // Measured along the line to the centre, and 0 inside. For a 200 x 100 target, a probe 200 to
    // the right of the centre gives 200 - 100 = 100.
    float d = std::max(0.0f, v.length() - toBorder);
    // The first distance above 0 becomes the scale: after 100, a distance of 50 sends 0.5 and 150
    // sends -0.5. Until there is one, 1 is sent.
    if (!(firstDistance_ > 0) && d > 0) firstDistance_ = d;
    float percent = firstDistance_ > 0 ? 1 - d / firstDistance_ : 1.0f;
    dispatcherEventWithData(MoveDistancePercent, percent);
    return d;
}
