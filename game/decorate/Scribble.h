#pragma once
// Scribble: the reveal brush of a ScribbleNode. Every dab of the brush copies the part of the
// target picture that lies under the brush into the canvas, through a brush shader program of
// this painter's own (so two painters' uniforms never mix). The brush type picks the blend
// function of a dab with the canvas:
//   0 paint (one, zero) - anti-aliased: (one, one minus source alpha)
//   1 paint over (one, one minus source alpha)
//   2 alpha blend (source alpha, one minus source alpha)
//   3 keep the canvas only where the brush is opaque (zero, source alpha)
//   4 erase (zero, zero)
// The type takes effect when set: switch anti-aliasing on before choosing a type-0 brush.
// Needs a GL renderer for drawing; without one, brush and target are kept but nothing draws.

#include <string>

#include "engine/base/math_types.h"
#include "engine/base/ref_ptr.h"
#include "engine/render/renderer.h"

namespace engine {
class GLProgramState;
class Sprite;
}  // namespace engine

class Scribble {
public:
    enum BrushType { kPaint = 0, kPaintOver = 1, kAlphaBlend = 2, kKeepInside = 3, kErase = 4 };
    static const char* const kShaderName;   // "kScribbleShaderName", the program cache prefix

    explicit Scribble(engine::Sprite* brush = nullptr);
    ~Scribble();
    Scribble(const Scribble&) = delete;
    Scribble& operator=(const Scribble&) = delete;

    void setBrush(engine::Sprite* brush);           // retained; draws through the brush program
    engine::Sprite* getBrush() const { return brush_.get(); }
    void setBrushType(BrushType type);              // applies the blend now
    BrushType getBrushType() const { return type_; }
    // Replaces the target only when the new one shows a different texture.
    void setTarget(engine::Sprite* target);
    engine::Sprite* getTarget() const { return target_.get(); }
    void setAntiAliasingBrush(bool on);
    bool isAntiAliasingBrush() const { return antiAliasing_; }
    void setBrushSolid(bool solid, float rate);
    void setBrushAlphaTestValue(float value);       // brush alpha must be above it
    void setTargetAlphaTestValue(float value);      // target alpha must reach it
    // Pixel offset of the brush's top-left corner inside the target, for a dab at canvas point p.
    void setTargetPoint(const engine::Vec2& canvasPoint);

    static engine::BlendFunc blendFor(BrushType type, bool antiAliasing);
    engine::GLProgramState* getProgramState() const { return state_.get(); }
    const std::string& getProgramKey() const { return programKey_; }

private:
    void applyBrush();
    void applyTarget();
    engine::RefPtr<engine::Sprite> brush_;
    engine::RefPtr<engine::Sprite> target_;
    BrushType type_ = kPaint;
    bool antiAliasing_ = false;
    std::string programKey_;
    engine::RefPtr<engine::GLProgramState> state_;
};
