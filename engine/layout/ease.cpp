/*
 * Computes eased progress from a few basic curves and derives the other forms from them by
 * mirroring. easeProgress() settles both ends before it picks a curve, so each type starts at
 * exactly 0 and ends at exactly 1. easeFromName() finds the type for a name in the table.
 */
#include "engine/layout/ease.h"

#include <cmath>

#include "engine/base/math_types.h"

namespace engine {
namespace {

// Four pieces of one parabola, each moved to the middle of its own arc and raised by a floor. At t
// = 1.5/2.75 the second piece is at its low point, 0.75; at t = 1 the last gives 0.015625 +
// 0.984375 = 1.
float bounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) { t -= 1.5f / 2.75f; return 7.5625f * t * t + 0.75f; }
    if (t < 2.5f / 2.75f) { t -= 2.25f / 2.75f; return 7.5625f * t * t + 0.9375f; }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float elasticOut(float t) {
    const float period = 0.3f;
    // The formula would miss 1 by about 0.0005 at t = 1, so both ends are returned exactly.
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    return std::pow(2.0f, -10 * t) * std::sin((t - period / 4) * 2 * kPi / period) + 1;
}

// Builds an in-out curve from an in curve: first half runs `in`, the second half mirrors it.
template <class F>
float inOut(F in, float t) {
    // With quadIn, t = 0.25 gives in(0.5) * 0.5 = 0.125, and t = 0.75 gives 1 - 0.125 = 0.875.
    return t < 0.5f ? in(t * 2) * 0.5f : 1 - in((1 - t) * 2) * 0.5f;
}

constexpr float kBack = 1.70158f;

float sineIn(float t) { return 1 - std::cos(t * kPi / 2); }
float quadIn(float t) { return t * t; }
float cubicIn(float t) { return t * t * t; }
float expoIn(float t) { return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1)); }
// Dips below 0 before it rises: t = 0.5 gives about -0.088.
float backIn(float t) { return t * t * ((kBack + 1) * t - kBack); }
float bounceIn(float t) { return 1 - bounceOut(1 - t); }
float elasticIn(float t) { return 1 - elasticOut(1 - t); }
// Turns an in curve into its out curve: quadIn at t = 0.25 becomes 1 - 0.75 * 0.75 = 0.4375.
float mirror(float (*in)(float), float t) { return 1 - in(1 - t); }

struct NamedEase {
    std::string_view name;
    EaseType type;
};
constexpr NamedEase kNames[] = {
    {"linear", EaseType::Linear},       {"constant", EaseType::Constant},
    {"sineIn", EaseType::SineIn},       {"sineOut", EaseType::SineOut},
    {"sineInOut", EaseType::SineInOut}, {"quadIn", EaseType::QuadIn},
    {"quadOut", EaseType::QuadOut},     {"quadInOut", EaseType::QuadInOut},
    {"cubicIn", EaseType::CubicIn},     {"cubicOut", EaseType::CubicOut},
    {"cubicInOut", EaseType::CubicInOut}, {"expoIn", EaseType::ExpoIn},
    {"expoOut", EaseType::ExpoOut},     {"expoInOut", EaseType::ExpoInOut},
    {"backIn", EaseType::BackIn},       {"backOut", EaseType::BackOut},
    {"backInOut", EaseType::BackInOut}, {"bounceIn", EaseType::BounceIn},
    {"bounceOut", EaseType::BounceOut}, {"bounceInOut", EaseType::BounceInOut},
    {"elasticIn", EaseType::ElasticIn}, {"elasticOut", EaseType::ElasticOut},
    {"elasticInOut", EaseType::ElasticInOut},
};

}  // namespace

float easeProgress(EaseType type, float t) {
    if (!(t > 0)) return 0;   // also catches NaN
    // Constant gets its jump to 1 here, since its own case returns 0.
    if (t >= 1) return 1;
    switch (type) {
        case EaseType::Linear: return t;
        case EaseType::Constant: return 0;
        case EaseType::SineIn: return sineIn(t);
        case EaseType::SineOut: return mirror(sineIn, t);
        case EaseType::SineInOut: return inOut(sineIn, t);
        case EaseType::QuadIn: return quadIn(t);
        case EaseType::QuadOut: return mirror(quadIn, t);
        case EaseType::QuadInOut: return inOut(quadIn, t);
        case EaseType::CubicIn: return cubicIn(t);
        case EaseType::CubicOut: return mirror(cubicIn, t);
        case EaseType::CubicInOut: return inOut(cubicIn, t);
        case EaseType::ExpoIn: return expoIn(t);
        case EaseType::ExpoOut: return mirror(expoIn, t);
        case EaseType::ExpoInOut: return inOut(expoIn, t);
        case EaseType::BackIn: return backIn(t);
        case EaseType::BackOut: return mirror(backIn, t);
        case EaseType::BackInOut: return inOut(backIn, t);
        case EaseType::BounceIn: return bounceIn(t);
        case EaseType::BounceOut: return bounceOut(t);
        case EaseType::BounceInOut: return inOut(bounceIn, t);
        case EaseType::ElasticIn: return elasticIn(t);
        case EaseType::ElasticOut: return elasticOut(t);
        case EaseType::ElasticInOut: return inOut(elasticIn, t);
    }
    return t;
}

// The match is exact, including case. On a miss `out` keeps its old value.
bool easeFromName(std::string_view name, EaseType& out) {
    for (const auto& e : kNames) {
        if (e.name == name) { out = e.type; return true; }
    }
    return false;
}

}  // namespace engine
