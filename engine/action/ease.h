#pragma once
// Easing curves: map progress t in 0..1 to eased progress (0 -> 0, 1 -> 1). Back and
// elastic curves leave 0..1 on the way. These are the classic Robert Penner equations;
// the rate curves are the power curves t^rate (in) and t^(1/rate) (out).

namespace engine::ease {

float rateIn(float t, float rate);
float rateOut(float t, float rate);
float rateInOut(float t, float rate);

float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);

float exponentialIn(float t);
float exponentialOut(float t);
float exponentialInOut(float t);

float backIn(float t);      // overshoot constant 1.70158
float backOut(float t);
float backInOut(float t);

float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);

float elasticIn(float t, float period = 0.3f);
float elasticOut(float t, float period = 0.3f);
float elasticInOut(float t, float period = 0.3f);

}  // namespace engine::ease
