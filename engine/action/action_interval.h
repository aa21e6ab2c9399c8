#pragma once
// Timed tweens of a node's state: position, scale, rotation, skew, opacity, colour,
// visibility, and the plain wait.
//
// Position tweens compose: each step applies only the change since its previous step to
// wherever the node is now, so two moves in a Spawn add up, and a move keeps its course
// when something else nudges the node. "By" actions are relative to the state at start;
// "To" actions measure their distance at start. Angles in degrees, clockwise positive.

#include "engine/action/action.h"
#include "engine/base/math_types.h"

namespace engine {

// Moves by `delta` points over `duration` seconds.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 delta_, start_, previous_;
};

// Moves to `position`; the distance is measured when it starts.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    MoveTo* clone() const override;
    MoveTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

private:
    Vec2 end_;
};

// Travels by `delta` while hopping `jumps` times, each arc `height` points high.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    JumpBy* clone() const override;
    JumpBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 delta_, start_, previous_;
    float height_ = 0;
    int jumps_ = 1;
};

// Jumps to `position`.
class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    JumpTo* clone() const override;
    JumpTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

private:
    Vec2 end_;
};

// A cubic Bezier curve from the start through two control points to the end.
struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

// Follows the curve with every point relative to the starting position.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    BezierBy* clone() const override;
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    BezierConfig config_;  // relative to start_
    Vec2 start_, previous_;
};

// Follows the curve with its points given in the parent's space.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    BezierTo* clone() const override;
    BezierTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

private:
    BezierConfig absolute_;
};

// Scales to (sx, sy).
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float sx, float sy);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1, deltaX_ = 0, deltaY_ = 0;
};

// Multiplies the scale by (sx, sy).
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleBy* create(float duration, float sx, float sy);
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;  // null when a factor is 0
    void startWithTarget(Node* target) override;
};

// Turns to `degrees` the short way round (at most 180 degrees either way).
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float end_ = 0, start_ = 0, delta_ = 0;
};

// Turns by `degrees` (clockwise positive; may exceed a full turn).
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float delta_ = 0, start_ = 0;
};

// Skews to (x, y) degrees.
class SkewTo : public ActionInterval {
public:
    static SkewTo* create(float duration, float skewX, float skewY);
    SkewTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float startX_ = 0, startY_ = 0, endX_ = 0, endY_ = 0, deltaX_ = 0, deltaY_ = 0;
};

// Skews by (x, y) degrees.
class SkewBy : public SkewTo {
public:
    static SkewBy* create(float duration, float deltaX, float deltaY);
    SkewBy* clone() const override;
    SkewBy* reverse() const override;
    void startWithTarget(Node* target) override;
};

// Fades the node's own opacity to `opacity` (0..255).
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t start_ = 255, end_ = 255;
};

// Fades to fully opaque; reversed, a FadeOut.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;
};

// Fades to fully transparent; reversed, a FadeIn.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
};

// Tints the node's colour to (r, g, b).
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    static TintTo* create(float duration, const Color3B& color) {
        return create(duration, color.r, color.g, color.b);
    }
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B start_, end_;
};

// Shifts the node's colour by (dr, dg, db), each channel kept within 0..255.
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t dr, int16_t dg, int16_t db);
    TintBy* clone() const override;
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    int16_t dr_ = 0, dg_ = 0, db_ = 0;
    Color3B start_;
};

// Waits.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
};

// Blinks `times` times (hidden, then shown, each blink); restores visibility when stopped.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int times);
    Blink* clone() const override;
    Blink* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    int times_ = 1;
    bool originalVisible_ = true;
};

}  // namespace engine
