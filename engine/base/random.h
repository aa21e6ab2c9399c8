#pragma once
// The one random source of the process. Every random choice of the engine and the game
// goes through it, so a seed (glimmerpop-run --seed N) replays a run exactly.

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static Random& instance();

    void seed(uint64_t s);                 // restarts the sequence
    int nextInt(int lo, int hi);           // uniform in [lo, hi], both included; lo if hi < lo
    float nextFloat(float lo, float hi);   // uniform in [lo, hi)
    float nextMinus1To1() { return nextFloat(-1.0f, 1.0f); }
    float next0To1() { return nextFloat(0.0f, 1.0f); }

private:
    std::mt19937_64 gen_{20261223};
};

}  // namespace engine
