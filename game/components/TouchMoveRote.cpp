/*
 * Decides from where a touch starts, and if need be from its path, whether it drags or turns the
 * owner. touchBeganLis() sets the mode or leaves it undecided; touchMoveLis() then collects
 * samples, turns or drags. The owner stands still until the mode is settled, and the mode holds
 * until the next touch begins.
 */
#include "game/components/TouchMoveRote.h"

#include <cmath>

#include "engine/event/event.h"
#include "engine/scene/node.h"

using namespace engine;

namespace {
constexpr float kDegreesPerRadian = 57.29578f;
// Signed angle from a to b, radians, counter-clockwise positive.
float angleBetween(Vec2 a, Vec2 b) { return std::atan2(a.cross(b), a.dot(b)); }
}  // namespace

TouchMoveRote* TouchMoveRote::create() { return qorvCreate(new TouchMoveRote()); }

Vec2 TouchMoveRote::ownerCentre() const {
    const Size& s = getOwner()->getContentSize();
    return getOwner()->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
}

float TouchMoveRote::halfDiagonal() const {
    const Size& s = getOwner()->getContentSize();
    return std::sqrt(s.width * s.width + s.height * s.height) / 2;
}

bool TouchMoveRote::touchBeganLis(Touch* touch, Event*) {
    float r = halfDiagonal();
    float d = touch->getLocation().distance(ownerCentre());
    // With content of 60 by 80, r is 50: touches up to 55 from the centre are taken, and those up
    // to 10 drag at once.
    if (d > 1.1f * r) return false;
    samples_.clear();
    mode_ = d <= 0.2f * r ? kMove : kUndecided;
    beginDrag(mode_ == kMove);
    return true;
}

void TouchMoveRote::touchMoveLis(Touch* touch, Event*) {
    Node* owner = getOwner();
    rememberStart();
    Vec2 movement = touch->getDelta();
    if (mode_ == kUndecided) {
        samples_.push_back(touch->getLocation());
        if (static_cast<int>(samples_.size()) >= kSampleCount) {
            float turn = 0;
            // Ten positions give eight turns between successive steps. They are signed, so a
            // wobble cancels out while a steady curve adds up: eight turns of 0.06 make 0.48, over
            // the limit of 0.4, and mean rotation.
            for (size_t i = 2; i < samples_.size(); ++i)
                turn += angleBetween(samples_[i - 1] - samples_[i - 2], samples_[i] - samples_[i - 1]);
            mode_ = std::fabs(turn) < 0.4f ? kMove : kRotate;
        }
    } else if (mode_ == kRotate) {
        Vec2 c = ownerCentre();
        float a = angleBetween(touch->getPreviousLocation() - c, touch->getLocation() - c);
        // a is positive counter-clockwise and the node's rotation counts the other way, hence the
        // minus.
        owner->setRotation(owner->getRotation() - a * kDegreesPerRadian);
    } else {
        Vec2 to = owner->getPosition() + movement;
        if (moveType_ == 1) {
            if (getTargetIndex(getCheckPointInPoints(to)) != -1) owner->setPosition(to);
            dispatcherEventWithData(ComponentTouchMoveALL, movement);
        } else {
            if (brintTop_ && owner->getLocalZOrder() != raisedZOrder) owner->setLocalZOrder(raisedZOrder);
            owner->setPosition(to);
        }
    }
    dispatcherEventWithData(ComponentTouchMove, movement);
}
