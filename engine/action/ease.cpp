/*
 * Computes easing curves from closed formulas, with no state kept between calls. Apart from
 * sineInOut, which needs only one formula, the in-out curves rescale t and treat each half
 * separately, meeting at 0.5.
 */
#include "engine/action/ease.h"

#include <cmath>

namespace engine::ease {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;

}  // namespace

float rateIn(float t, float rate) { return std::pow(t, rate); }
float rateOut(float t, float rate) { return std::pow(t, 1 / rate); }

float rateInOut(float t, float rate) {
    // With rate 2, t 0.25 gives 0.5 * 0.5^2 = 0.125, and t 0.75 gives 1 - 0.5 * 0.5^2 = 0.875.
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate);
    return 1 - 0.5f * std::pow(2 - t, rate);
}

float sineIn(float t) { return 1 - std::cos(t * kPi / 2); }
float sineOut(float t) { return std::sin(t * kPi / 2); }
float sineInOut(float t) { return -0.5f * (std::cos(kPi * t) - 1); }

// Without the test, t 0 would give 2^-10, about 0.001, instead of exactly 0.
float exponentialIn(float t) { return t == 0 ? 0 : std::pow(2.0f, 10 * (t - 1)); }
float exponentialOut(float t) { return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t); }

float exponentialInOut(float t) {
    if (t == 0 || t == 1) return t;
    t *= 2;
    if (t < 1) return 0.5f * std::pow(2.0f, 10 * (t - 1));
    return 0.5f * (2 - std::pow(2.0f, -10 * (t - 1)));
}

// Stays below 0 until t passes kBack / (kBack + 1), about 0.63; t 0.5 gives about -0.088.
float backIn(float t) { return t * t * ((kBack + 1) * t - kBack); }

float backOut(float t) {
    t -= 1;
    return t * t * ((kBack + 1) * t + kBack) + 1;
}

float backInOut(float t) {
    const float s = kBack * 1.525f;
    t *= 2;
    if (t < 1) return 0.5f * (t * t * ((s + 1) * t - s));
    t -= 2;
    return 0.5f * (t * t * ((s + 1) * t + s) + 2);
}

float bounceOut(float t) {
    // Later arcs shift t to their own centre and add their lowest value. Neighbours agree at a
    // boundary: at t = 1 / 2.75 the first two arcs both give 1.
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float bounceIn(float t) { return 1 - bounceOut(1 - t); }

float bounceInOut(float t) {
    if (t < 0.5f) return 0.5f * bounceIn(t * 2);
    return 0.5f * bounceOut(t * 2 - 1) + 0.5f;
}

// Amplitude 1, so the phase shift is a quarter period.
float elasticIn(float t, float period) {
    if (t == 0 || t == 1) return t;
    const float s = period / 4;
    t -= 1;
    return -std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / period);
}

float elasticOut(float t, float period) {
    if (t == 0 || t == 1) return t;
    const float s = period / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}

float elasticInOut(float t, float period) {
    if (t == 0 || t == 1) return t;
    const float s = period / 4;
    t = t * 2 - 1;
    // At t 0.5 the rescaled t is 0 and wave is -1, so both formulas give 0.5.
    const float wave = std::sin((t - s) * 2 * kPi / period);
    if (t < 0) return -0.5f * std::pow(2.0f, 10 * t) * wave;
    return 0.5f * std::pow(2.0f, -10 * t) * wave + 1;
}

}  // namespace engine::ease
