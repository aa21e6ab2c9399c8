/*
 * Tweens a node's properties over a duration. create() stores the wanted change in a new
 * autoreleased object, startWithTarget() reads the node's present state, and update(t) sets the
 * value for progress t, so startWithTarget() must come before update(). The move, jump and curve
 * tweens keep start_ and previous_ to absorb position changes made by others, while scale,
 * rotation, skew, opacity and colour are computed from the values read at the start and overwrite
 * whatever was set since. clone() and reverse() build fresh actions from the create() arguments,
 * not from the progress made.
 */
#include "engine/action/action_interval.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/node.h"

namespace engine {
namespace {

template <class T>
T* autoreleased(T* a) {
    return static_cast<T*>(a->autorelease());
}

// Rounds to nearest, then clamps, since an ease that overshoots gives t outside 0..1 and a plain
// cast would not saturate: 260.2 becomes 255 and -3.7 becomes 0.
uint8_t toByte(float v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

// Cubic Bezier for one axis by its Bernstein weights, which add up to 1; at t = 0.5 they are 1/8,
// 3/8, 3/8 and 1/8.
float cubic(float a, float b, float c, float d, float t) {
    float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}

}  // namespace

// --- MoveBy / MoveTo -------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new MoveBy();
    a->initWithDuration(duration);
    a->delta_ = delta;
    return autoreleased(a);
}

MoveBy* MoveBy::clone() const { return create(duration_, delta_); }
MoveBy* MoveBy::reverse() const { return create(duration_, -delta_); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // previous_ must equal the node's position here, or the first update() would take the
    // difference for an outside push.
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever else moved the node since our last step stays applied.
    start_ += target_->getPosition() - previous_;
    // Example with delta 100 from x = 0: after t = 0.5 previous_ is 50; if something pushes the
    // node to 53, start_ becomes 3 and t = 0.6 gives 63 instead of 60.
    previous_ = start_ + delta_ * t;
    target_->setPosition(previous_);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new MoveTo();
    a->initWithDuration(duration);
    a->end_ = position;
    return autoreleased(a);
}

MoveTo* MoveTo::clone() const { return create(duration_, end_); }

// The base call sets start_ and previous_; delta_ is then derived anew at each start, so the same
// end_ works from any position. An outside push during the run still counts: the node then
// finishes at end_ plus that push.
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    delta_ = end_ - target->getPosition();
}

// --- JumpBy / JumpTo -------------------------------------------------------------------

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    auto* a = new JumpBy();
    a->initWithDuration(duration);
    a->delta_ = delta;
    a->height_ = height;
    // With 0 jumps the phase stays 0 and the node slides in a straight line; negative counts are
    // treated the same.
    a->jumps_ = std::max(jumps, 0);
    return autoreleased(a);
}

JumpBy* JumpBy::clone() const { return create(duration_, delta_, height_, jumps_); }
// Only the travel is negated; the hops keep their height_ on the way back.
JumpBy* JumpBy::reverse() const { return create(duration_, -delta_, height_, jumps_); }

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (!target_) return;
    // The fractional part of t * jumps_ is the place within the current hop. With 2 jumps and
    // height 50, t = 0.25 gives phase 0.5 and 50 * 4 * 0.5 * 0.5 = 50, the top; at t = 1 the phase
    // is 0, so no hop is left over at the end.
    float phase = std::fmod(t * float(jumps_), 1.0f);
    // An ease may pass a negative t, and fmod keeps the sign, so -0.2 is moved to 0.8 to stay
    // within the arc.
    if (phase < 0) phase += 1;
    float hop = height_ * 4 * phase * (1 - phase);
    start_ += target_->getPosition() - previous_;
    previous_ = start_ + Vec2{delta_.x * t, delta_.y * t + hop};
    target_->setPosition(previous_);
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    auto* a = new JumpTo();
    a->initWithDuration(duration);
    a->end_ = position;
    a->height_ = height;
    a->jumps_ = std::max(jumps, 0);
    return autoreleased(a);
}

JumpTo* JumpTo::clone() const { return create(duration_, end_, height_, jumps_); }

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    delta_ = end_ - target->getPosition();
}

// --- BezierBy / BezierTo ---------------------------------------------------------------

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    auto* a = new BezierBy();
    a->initWithDuration(duration);
    a->config_ = config;
    return autoreleased(a);
}

BezierBy* BezierBy::clone() const { return create(duration_, config_); }

// The same curve walked backwards and measured from its end: the control points swap and
// endPosition is subtracted. Points (0,100), (100,100), (100,0) become (0,100), (-100,100),
// (-100,0).
BezierBy* BezierBy::reverse() const {
    const BezierConfig& c = config_;
    return create(duration_, {c.controlPoint2 - c.endPosition, c.controlPoint1 - c.endPosition,
                              -c.endPosition});
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void BezierBy::update(float t) {
    if (!target_) return;
    const BezierConfig& c = config_;
    // The first point is 0 because the offset is taken from start_.
    Vec2 offset{cubic(0, c.controlPoint1.x, c.controlPoint2.x, c.endPosition.x, t),
                cubic(0, c.controlPoint1.y, c.controlPoint2.y, c.endPosition.y, t)};
    start_ += target_->getPosition() - previous_;
    previous_ = start_ + offset;
    target_->setPosition(previous_);
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    auto* a = new BezierTo();
    a->initWithDuration(duration);
    a->absolute_ = config;
    return autoreleased(a);
}

BezierTo* BezierTo::clone() const { return create(duration_, absolute_); }

// config_ is rebuilt from absolute_ at each start, as the base update() expects offsets. clone()
// copies absolute_, so a clone of a running action does not inherit offsets measured from this
// node.
void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    Vec2 p = target->getPosition();
    config_ = {absolute_.controlPoint1 - p, absolute_.controlPoint2 - p, absolute_.endPosition - p};
}

// --- ScaleTo / ScaleBy -----------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    auto* a = new ScaleTo();
    a->initWithDuration(duration);
    a->endX_ = sx;
    a->endY_ = sy;
    return autoreleased(a);
}

ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(startX_ + deltaX_ * t);
    target_->setScaleY(startY_ + deltaY_ * t);
}

ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
    auto* a = new ScaleBy();
    a->initWithDuration(duration);
    a->endX_ = sx;  // factors until started
    a->endY_ = sy;
    return autoreleased(a);
}

ScaleBy* ScaleBy::clone() const { return create(duration_, endX_, endY_); }

// A factor of 0 has no inverse, so there is no reverse; factors 2 and 4 reverse to 0.5 and 0.25.
ScaleBy* ScaleBy::reverse() const {
    if (endX_ == 0 || endY_ == 0) return nullptr;
    return create(duration_, 1 / endX_, 1 / endY_);
}

// Bypasses ScaleTo::startWithTarget(), which would treat the factors as final scales. Scale 2 with
// factor 1.5 gives a delta of 2 * 1.5 - 2 = 1, so the tween ends at 3. endX_ and endY_ are not
// changed here, so clone() and reverse() of a running action still copy factors.
void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    deltaX_ = startX_ * endX_ - startX_;
    deltaY_ = startY_ * endY_ - startY_;
}

// --- RotateTo / RotateBy ---------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo();
    a->initWithDuration(duration);
    a->end_ = degrees;
    return autoreleased(a);
}

RotateTo* RotateTo::clone() const { return create(duration_, end_); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Whole turns already made do not count: 370 degrees rotating to 0 turns back by 10.
    start_ = std::fmod(target->getRotation(), 360.0f);
    // Picks the short way: from 350 to 10 the difference -340 becomes +20, so the node ends at
    // 370, which looks the same as 10. A difference of exactly 180 or -180 keeps its sign.
    delta_ = std::fmod(end_ - start_, 360.0f);
    if (delta_ > 180) delta_ -= 360;
    if (delta_ < -180) delta_ += 360;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* a = new RotateBy();
    a->initWithDuration(duration);
    a->delta_ = degrees;
    return autoreleased(a);
}

RotateBy* RotateBy::clone() const { return create(duration_, delta_); }
RotateBy* RotateBy::reverse() const { return create(duration_, -delta_); }

// The rotation is read unwrapped and delta_ is not reduced, so 720 degrees makes two full turns.
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

// --- SkewTo / SkewBy -------------------------------------------------------------------

SkewTo* SkewTo::create(float duration, float skewX, float skewY) {
    auto* a = new SkewTo();
    a->initWithDuration(duration);
    a->endX_ = skewX;
    a->endY_ = skewY;
    return autoreleased(a);
}

SkewTo* SkewTo::clone() const { return create(duration_, endX_, endY_); }

void SkewTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getSkewX();
    startY_ = target->getSkewY();
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}

void SkewTo::update(float t) {
    if (!target_) return;
    target_->setSkewX(startX_ + deltaX_ * t);
    target_->setSkewY(startY_ + deltaY_ * t);
}

SkewBy* SkewBy::create(float duration, float deltaX, float deltaY) {
    auto* a = new SkewBy();
    a->initWithDuration(duration);
    a->deltaX_ = deltaX;
    a->deltaY_ = deltaY;
    return autoreleased(a);
}

SkewBy* SkewBy::clone() const { return create(duration_, deltaX_, deltaY_); }
SkewBy* SkewBy::reverse() const { return create(duration_, -deltaX_, -deltaY_); }

// deltaX_ and deltaY_ already hold the create() arguments; calling SkewTo::startWithTarget() here
// would overwrite them with the distance to endX_ and endY_, which create() leaves at 0.
void SkewBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getSkewX();
    startY_ = target->getSkewY();
}

// --- FadeTo / FadeIn / FadeOut ---------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new FadeTo();
    a->initWithDuration(duration);
    a->end_ = opacity;
    return autoreleased(a);
}

FadeTo* FadeTo::clone() const { return create(duration_, end_); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    // Works in either direction: from 200 down to 100, t = 0.25 gives 200 - 100 * 0.25 = 175.
    if (target_) target_->setOpacity(toByte(start_ + (float(end_) - float(start_)) * t));
}

// Only the end is fixed; the fade begins at the opacity the node has when started, so an already
// opaque node shows no change.
FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn();
    a->initWithDuration(duration);
    a->end_ = 255;
    return autoreleased(a);
}

FadeIn* FadeIn::clone() const { return create(duration_); }
// Fades to 0, not back to the opacity the node had before the fade in.
FadeTo* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    a->initWithDuration(duration);
    a->end_ = 0;
    return autoreleased(a);
}

FadeOut* FadeOut::clone() const { return create(duration_); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(duration_); }

// --- TintTo / TintBy -------------------------------------------------------------------

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    auto* a = new TintTo();
    a->initWithDuration(duration);
    a->end_ = {r, g, b};
    return autoreleased(a);
}

TintTo* TintTo::clone() const { return create(duration_, end_.r, end_.g, end_.b); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    auto mix = [t](uint8_t a, uint8_t b) { return toByte(a + (float(b) - float(a)) * t); };
    target_->setColor({mix(start_.r, end_.r), mix(start_.g, end_.g), mix(start_.b, end_.b)});
}

TintBy* TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
    auto* a = new TintBy();
    a->initWithDuration(duration);
    a->dr_ = dr;
    a->dg_ = dg;
    a->db_ = db;
    return autoreleased(a);
}

TintBy* TintBy::clone() const { return create(duration_, dr_, dg_, db_); }
TintBy* TintBy::reverse() const {
    return create(duration_, int16_t(-dr_), int16_t(-dg_), int16_t(-db_));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

// Shifts from the colour read at the start, so clamping does not build up between steps: red 200
// with dr_ 100 gives 250 at t = 0.5 and 255 at t = 1. A reverse run from there ends at 155, not
// 200, since it starts from the clamped colour.
void TintBy::update(float t) {
    if (!target_) return;
    auto shift = [t](uint8_t a, int16_t d) { return toByte(a + d * t); };
    target_->setColor({shift(start_.r, dr_), shift(start_.g, dg_), shift(start_.b, db_)});
}

// --- DelayTime / Blink -----------------------------------------------------------------

DelayTime* DelayTime::create(float duration) {
    auto* a = new DelayTime();
    a->initWithDuration(duration);
    return autoreleased(a);
}

DelayTime* DelayTime::clone() const { return create(duration_); }
// There is no node state to undo, so the reverse is a wait of the same length.
DelayTime* DelayTime::reverse() const { return create(duration_); }

Blink* Blink::create(float duration, int times) {
    auto* a = new Blink();
    a->initWithDuration(duration);
    // At least 1, as update() divides by times_.
    a->times_ = std::max(times, 1);
    return autoreleased(a);
}

Blink* Blink::clone() const { return create(duration_, times_); }
Blink* Blink::reverse() const { return create(duration_, times_); }

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

// The node may be hidden in mid-blink when this is called. Visibility is restored before the base
// stop(), so it does not depend on what that does with target_.
void Blink::stop() {
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

void Blink::update(float t) {
    if (!target_ || isDone()) return;
    // Each blink takes 1 / times_ of the progress and is hidden for its first half. With 2 blinks
    // the slice is 0.5: t = 0.2 hides, t = 0.3 shows, and t = 0.6 leaves m = 0.1 and hides again.
    float slice = 1.0f / float(times_);
    float m = std::fmod(t, slice);
    target_->setVisible(m > slice / 2);
}

}  // namespace engine
