// Ease curves against values of the classic equations (computed independently, in double
// precision, from the textbook begin/change/duration form).

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/action/ease.h"

using namespace engine;

namespace {

// One row of the table. The curve is a std::function because some curves take a second argument,
// which a lambda fixes, while the others are plain functions.
struct CurveCase {
    std::string name;
    std::function<float(float)> curve;
    float expected[7];  // at the points below
};

// Both ends are included, since a curve that misses 0 or 1 would make an action start or stop off
// its mark; 0.5 is where the two halves of the in-out curves meet.
constexpr float kPoints[7] = {0, 0.1f, 0.25f, 0.5f, 0.7f, 0.9f, 1};

// Values outside 0 to 1 are intended for the back and elastic curves, which overshoot. rateOut
// takes the root, not the mirrored power: at 0.1 it gives 0.316228, whereas mirroring rateIn 2
// would give 1 - 0.81 = 0.19. That is why the rate curves do not appear in the mirror test below.
const CurveCase kCases[] = {
    {"sineIn", ease::sineIn, {0.000000, 0.012312, 0.076120, 0.292893, 0.546010, 0.843566, 1.000000}},
    {"sineOut", ease::sineOut, {0.000000, 0.156434, 0.382683, 0.707107, 0.891007, 0.987688, 1.000000}},
    {"sineInOut", ease::sineInOut, {0.000000, 0.024472, 0.146447, 0.500000, 0.793893, 0.975528, 1.000000}},
    {"exponentialIn", ease::exponentialIn, {0.000000, 0.001953, 0.005524, 0.031250, 0.125000, 0.500000, 1.000000}},
    {"exponentialOut", ease::exponentialOut, {0.000000, 0.500000, 0.823223, 0.968750, 0.992188, 0.998047, 1.000000}},
    {"exponentialInOut", ease::exponentialInOut, {0.000000, 0.001953, 0.015625, 0.500000, 0.968750, 0.998047, 1.000000}},
    {"backIn", ease::backIn, {0.000000, -0.014314, -0.064137, -0.087698, 0.092868, 0.591172, 1.000000}},
    {"backOut", ease::backOut, {0.000000, 0.408828, 0.817410, 1.087697, 1.080200, 1.014314, 1.000000}},
    {"backInOut", ease::backInOut, {0.000000, -0.037519, -0.099682, 0.500000, 1.078833, 1.037519, 1.000000}},
    {"bounceIn", ease::bounceIn, {0.000000, 0.011875, 0.027344, 0.234375, 0.319375, 0.924375, 1.000000}},
    {"bounceOut", ease::bounceOut, {0.000000, 0.075625, 0.472656, 0.765625, 0.930625, 0.988125, 1.000000}},
    {"bounceInOut", ease::bounceInOut, {0.000000, 0.030000, 0.117188, 0.500000, 0.955000, 0.970000, 1.000000}},
    {"elasticIn 0.3", [](float t) { return ease::elasticIn(t, 0.3f); }, {0.000000, 0.001953, -0.005524, -0.015625, 0.125000, -0.250000, 1.000000}},
    {"elasticIn 1.0", [](float t) { return ease::elasticIn(t, 1.0f); }, {0.000000, 0.001580, -0.000000, -0.031250, -0.038627, 0.404508, 1.000000}},
    {"elasticOut 0.3", [](float t) { return ease::elasticOut(t, 0.3f); }, {0.000000, 1.250000, 0.911612, 1.015625, 1.003906, 0.998047, 1.000000}},
    {"elasticOut 1.0", [](float t) { return ease::elasticOut(t, 1.0f); }, {0.000000, 0.595492, 1.000000, 1.031250, 1.002414, 0.998420, 1.000000}},
    {"elasticInOut 0.3", [](float t) { return ease::elasticInOut(t, 0.3f); }, {0.000000, -0.000977, -0.007813, 0.500000, 1.015625, 1.000977, 1.000000}},
    {"elasticInOut 1.0", [](float t) { return ease::elasticInOut(t, 1.0f); }, {0.000000, 0.000604, -0.015625, 0.500000, 1.025282, 0.999396, 1.000000}},
    {"rateIn 2", [](float t) { return ease::rateIn(t, 2); }, {0, 0.01f, 0.0625f, 0.25f, 0.49f, 0.81f, 1}},
    {"rateIn 3", [](float t) { return ease::rateIn(t, 3); }, {0, 0.001f, 0.015625f, 0.125f, 0.343f, 0.729f, 1}},
    {"rateOut 2", [](float t) { return ease::rateOut(t, 2); },
     {0, 0.316228f, 0.5f, 0.707107f, 0.836660f, 0.948683f, 1}},
    {"rateInOut 2", [](float t) { return ease::rateInOut(t, 2); },
     {0, 0.02f, 0.125f, 0.5f, 0.82f, 0.98f, 1}},
};

}  // namespace

TEST(Ease, CurvesMatchTheClassicEquations) {
    for (const CurveCase& c : kCases) {
        for (int i = 0; i < 7; ++i) {
            // The tolerance leaves room for float arithmetic and for expected values rounded to
            // six places. EXPECT lets the remaining points and curves be checked after a failure.
            EXPECT_NEAR(c.curve(kPoints[i]), c.expected[i], 2e-5f)
                << c.name << " at t = " << kPoints[i];
        }
    }
}

// An in-out curve is paired with itself, which demands symmetry about its middle: sineInOut gives
// 0.024472 at 0.1 and 0.975528 at 0.9, together 1.
TEST(Ease, InAndOutCurvesMirrorEachOther) {
    // Played backwards, an in-curve is the out-curve: out(t) = 1 - in(1 - t).
    const std::pair<float (*)(float), float (*)(float)> pairs[] = {
        {ease::sineIn, ease::sineOut},     {ease::backIn, ease::backOut},
        {ease::bounceIn, ease::bounceOut}, {ease::exponentialIn, ease::exponentialOut},
        {ease::sineInOut, ease::sineInOut}, {ease::bounceInOut, ease::bounceInOut},
        {ease::backInOut, ease::backInOut}};
    for (auto [in, out] : pairs) {
        // Runs over 0.05, 0.15 and so on up to 0.95, points that the table above does not cover.
        for (float t = 0.05f; t < 1; t += 0.1f) EXPECT_NEAR(out(t), 1 - in(1 - t), 1e-5f) << t;
    }
    // The elastic curves need a second argument and so do not fit the function pointers above. The
    // rule is the same, with equal p on both sides: for 0.3, out at 0.1 is 1.25 and in at 0.9 is
    // -0.25.
    for (float p : {0.3f, 0.5f, 1.0f}) {
        for (float t = 0.05f; t < 1; t += 0.1f) {
            EXPECT_NEAR(ease::elasticOut(t, p), 1 - ease::elasticIn(1 - t, p), 1e-5f) << t;
        }
    }
}
