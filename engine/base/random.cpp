#include "engine/base/random.h"

namespace engine {

Random& Random::instance() {
    static Random r;
    return r;
}

void Random::seed(uint64_t s) { gen_.seed(s); }

int Random::nextInt(int lo, int hi) {
    if (hi <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hi)(gen_);
}

float Random::nextFloat(float lo, float hi) {
    if (hi <= lo) return lo;
    // Built from raw bits rather than uniform_real_distribution so every standard
    // library yields the same sequence for a seed.
    double u = static_cast<double>(gen_() >> 11) * (1.0 / 9007199254740992.0);
    return lo + static_cast<float>(u) * (hi - lo);
}

}  // namespace engine
