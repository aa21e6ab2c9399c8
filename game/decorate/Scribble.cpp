/*
 * Computes the GL state for dabs that reveal a target picture, leaving the drawing itself to
 * whoever visits the brush sprite. The constructor builds one shader program and one uniform
 * state, and almost every setter is a write into that state, so settings persist from dab to dab.
 * Brush and target may be set in either order, but the target offset must be refreshed before each
 * dab. Without a program the state stays null and the setters skip their uniforms.
 */
#include "game/decorate/Scribble.h"

#include <cstdio>

#include "engine/render/gl_program.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"

using namespace engine;

const char* const Scribble::kShaderName = "kScribbleShaderName";

namespace {

// Samples the target under each brush pixel. With a 20 x 20 brush, a 200 x 100 target and an
// offset of (40, 40), the brush's top-left pixel reads the target at (0.2, 0.4). When the brush is
// not solid, only the output alpha 1 - v_solid_rate matters: under the kKeepInside blend a rate of
// 0.25 leaves 0.75 of the canvas per dab.
const char* const kBrushFragment = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D s_texture_brush;
uniform sampler2D s_texture_target;
uniform vec2 v_texSize_brush;
uniform vec2 v_texSize_target;
uniform vec2 v_texCoord_target;
uniform float f_alpha_value_brush;
uniform float f_alpha_value_target;
uniform int v_solid_brush;
uniform float v_solid_rate;
uniform int anti_aliasing_brush;
void main() {
    vec4 brush = texture2D(s_texture_brush, v_texCoord);
    if (brush.a <= f_alpha_value_brush) discard;
    vec2 targetCoord = (v_texCoord_target + v_texCoord * v_texSize_brush) / v_texSize_target;
    vec4 target = texture2D(s_texture_target, targetCoord);
    if (target.a < f_alpha_value_target) discard;
    vec4 colour = v_color * target;
    if (anti_aliasing_brush != 0) colour *= brush.a;
    if (v_solid_brush != 0) gl_FragColor = colour;
    else gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0 - v_solid_rate);
}
)";

}  // namespace

Scribble::Scribble(Sprite* brush) {
    char key[128];
    // The object's address makes the key unique among living painters.
    std::snprintf(key, sizeof key, "%s%p", kShaderName, static_cast<void*>(this));
    programKey_ = key;
    auto& cache = GLProgramCache::getInstance();
    GLProgram* program = cache.getGLProgram(programKey_);
    if (!program && Renderer::current()) {
        program = GLProgram::createWithSources(GLProgram::defaultVertexSource(), kBrushFragment);
        if (program) cache.addGLProgram(program, programKey_);
    }
    if (program) {
        state_ = RefPtr<GLProgramState>(GLProgramState::create(program));
        // At threshold 0 the brush test drops only fully transparent pixels, since it uses <=,
        // while the target test uses < and drops none.
        state_->setUniformFloat("f_alpha_value_brush", 0);
        state_->setUniformFloat("f_alpha_value_target", 0);
        state_->setUniformInt("v_solid_brush", 1);
        state_->setUniformFloat("v_solid_rate", 1);
        state_->setUniformInt("anti_aliasing_brush", 0);
    }
    setBrush(brush);
}

Scribble::~Scribble() {
    // The entry has to go because a later painter may be built at the same address and would then
    // find this program under its own key.
    if (Renderer::current()) GLProgramCache::getInstance().removeGLProgram(programKey_);
}

// Source is the shader's output and destination the canvas. Discarded pixels never reach the
// blend, so even kErase clears only where the brush passes its alpha test.
BlendFunc Scribble::blendFor(BrushType type, bool antiAliasing) {
    switch (type) {
        case kPaint:
            return antiAliasing ? BlendFunc{BlendFunc::ONE, BlendFunc::ONE_MINUS_SRC_ALPHA}
                                : BlendFunc{BlendFunc::ONE, BlendFunc::ZERO};
        case kPaintOver: return {BlendFunc::ONE, BlendFunc::ONE_MINUS_SRC_ALPHA};
        case kAlphaBlend: return {BlendFunc::SRC_ALPHA, BlendFunc::ONE_MINUS_SRC_ALPHA};
        case kKeepInside: return {BlendFunc::ZERO, BlendFunc::SRC_ALPHA};
        case kErase: return {BlendFunc::ZERO, BlendFunc::ZERO};
    }
    return {BlendFunc::ONE, BlendFunc::ZERO};
}

void Scribble::setBrush(Sprite* brush) {
    brush_ = RefPtr<Sprite>(brush);
    applyBrush();
}

// The blend function is set before the state check, so a brush kept without a GL program still
// carries the right blend.
void Scribble::applyBrush() {
    if (!brush_) return;
    brush_->setBlendFunc(blendFor(type_, antiAliasing_));
    if (!state_) return;
    brush_->setGLProgramState(state_.get());
    if (Texture2D* t = brush_->getTexture()) {
        state_->setUniformTexture("s_texture_brush", t);
        state_->setUniformVec2("v_texSize_brush",
                               {t->getContentSize().width, t->getContentSize().height});
    }
}

void Scribble::setBrushType(BrushType type) {
    type_ = type;
    if (brush_) brush_->setBlendFunc(blendFor(type_, antiAliasing_));
}

void Scribble::setTarget(Sprite* target) {
    if (!target) return;
    // Keeps the current sprite, and with it the position that setTargetPoint reads, when both
    // sprites share a texture.
    if (target_ && target_->getTexture() == target->getTexture()) return;
    target_ = RefPtr<Sprite>(target);
    applyTarget();
}

void Scribble::applyTarget() {
    if (!state_ || !target_) return;
    if (Texture2D* t = target_->getTexture()) {
        state_->setUniformTexture("s_texture_target", t);
        state_->setUniformVec2("v_texSize_target",
                               {t->getContentSize().width, t->getContentSize().height});
    }
}

// Updates the shader flag only; the blend function follows at the next setBrushType or setBrush
// call.
void Scribble::setAntiAliasingBrush(bool on) {
    antiAliasing_ = on;
    if (state_) state_->setUniformInt("anti_aliasing_brush", on ? 1 : 0);
}

void Scribble::setBrushSolid(bool solid, float rate) {
    if (!state_) return;
    state_->setUniformInt("v_solid_brush", solid ? 1 : 0);
    state_->setUniformFloat("v_solid_rate", rate);
}

void Scribble::setBrushAlphaTestValue(float value) {
    if (state_) state_->setUniformFloat("f_alpha_value_brush", value);
}

void Scribble::setTargetAlphaTestValue(float value) {
    if (state_) state_->setUniformFloat("f_alpha_value_target", value);
}

// Assumes centred sprites and uses unscaled content sizes. For a 200 x 100 target at (100, 50), a
// 20 x 20 brush and p = (50, 50), x is 50 - 100 + 100 - 10 = 40 and y is 100 - (0 + 50 + 10) = 40.
// The height subtraction turns the upward y of node space into the downward y of the texture.
void Scribble::setTargetPoint(const Vec2& p) {
    if (!state_ || !target_ || !brush_) return;
    const Vec2& t = target_->getPosition();
    const Size& ts = target_->getContentSize();
    const Size& bs = brush_->getContentSize();
    state_->setUniformVec2("v_texCoord_target",
                           {p.x - t.x + ts.width / 2 - bs.width / 2,
                            ts.height - ((p.y - t.y) + ts.height / 2 + bs.height / 2)});
}
