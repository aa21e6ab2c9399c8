#pragma once
// Ease curves used between two timeline keyframes: each maps progress 0..1 to eased
// progress (0 -> 0, 1 -> 1; back and elastic overshoot in between).

#include <string_view>

namespace engine {

enum class EaseType {
    Linear, Constant,
    SineIn, SineOut, SineInOut,
    QuadIn, QuadOut, QuadInOut,
    CubicIn, CubicOut, CubicInOut,
    ExpoIn, ExpoOut, ExpoInOut,
    BackIn, BackOut, BackInOut,
    BounceIn, BounceOut, BounceInOut,
    ElasticIn, ElasticOut, ElasticInOut,
};

// Eased progress for `t` in 0..1. Constant holds 0 until t reaches 1.
float easeProgress(EaseType type, float t);

// "linear", "constant", "sineIn", "backInOut", ... ; false when the name is unknown.
bool easeFromName(std::string_view name, EaseType& out);

}  // namespace engine
