#pragma once
// ParticleEmitter: the particle simulation of one emitter on the CPU, without any node or
// GL work, so it can be stepped and checked in tests. ParticleSystem (the node) owns one,
// feeds it the emitter's origin every frame and draws what it holds.
//
// Emission: while active, `emissionRate` particles per second are born, as long as fewer
// than `totalParticles` are alive. With a duration other than -1 the emitter stops itself
// after that many seconds; live particles then finish their lives.
// Every random choice goes through engine::Random.

#include <cstddef>
#include <vector>

#include "engine/base/math_types.h"
#include "engine/particles/particle_config.h"

namespace engine {

struct Particle {
    Vec2 pos;                 // offset from startPos
    Vec2 startPos;            // emitter origin at birth (frame depends on the position type)
    Color4F color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;   // degrees, clockwise
    float timeToLive = 0;
    // gravity mode
    Vec2 dir;
    float radialAccel = 0, tangentialAccel = 0;
    // radius mode (both sets are filled at birth, so the mode can change at run time)
    Vec2 center;              // spawn offset the circle is drawn around
    float angle = 0;          // radians
    float angularSpeed = 0;       // radians per second
    float radius = 0, deltaRadius = 0;
};

class ParticleEmitter {
public:
    ParticleEmitter() = default;
    explicit ParticleEmitter(const ParticleConfig& config);

    ParticleConfig& config() { return config_; }      // edits apply to particles born after
    const ParticleConfig& config() const { return config_; }

    // Steps the simulation by dt seconds. New particles are born at `origin`.
    void update(float dt, Vec2 origin);

    void stop();                      // no more births; live particles finish
    void reset();                     // active again from time 0, live particles removed
    bool isActive() const { return active_; }
    float getElapsed() const { return elapsed_; }

    // Changes the most particles alive at once; extra live particles are dropped.
    void setTotalParticles(int total);
    size_t getParticleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }

private:
    void spawn(Vec2 origin);
    void step(Particle& p, float dt) const;

    ParticleConfig config_;
    std::vector<Particle> particles_;
    bool active_ = true;
    float elapsed_ = 0;
    float emitCounter_ = 0;
};

}  // namespace engine
