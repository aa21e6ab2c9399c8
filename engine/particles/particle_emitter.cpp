/*
 * Simulates the particles of one emitter. Each update first gives birth to the particles that are
 * due, then checks the duration, then ages and moves everything alive, newborns included. The
 * random choices are all made at birth and stored in the particle as start values and rates per
 * second, so stepping is plain arithmetic. The mode, the gravity vector and rotationIsDir are the
 * exception: they are read from the config at each step, so editing them also affects live
 * particles.
 */
#include "engine/particles/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "engine/base/random.h"

namespace engine {

namespace {

float rnd() { return Random::instance().nextMinus1To1(); }
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
Color4F varied(const Color4F& base, const Color4F& var) {
    return {clamp01(base.r + var.r * rnd()), clamp01(base.g + var.g * rnd()), clamp01(base.b + var.b * rnd()),
            clamp01(base.a + var.a * rnd())};
}

}  // namespace

ParticleEmitter::ParticleEmitter(const ParticleConfig& config) : config_(config) {
    particles_.reserve(static_cast<size_t>(std::max(0, config_.totalParticles)));
}

// Time saved towards the next birth is dropped, but the elapsed time stays readable until reset().
void ParticleEmitter::stop() {
    active_ = false;
    emitCounter_ = 0;
}

void ParticleEmitter::reset() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

// Surplus particles are cut from the back of the array. Removal reorders that array, so they are
// not necessarily the youngest.
void ParticleEmitter::setTotalParticles(int total) {
    config_.totalParticles = std::max(0, total);
    if (particles_.size() > static_cast<size_t>(config_.totalParticles))
        particles_.resize(static_cast<size_t>(config_.totalParticles));
}

void ParticleEmitter::update(float dt, Vec2 origin) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0)) return;
    const size_t total = static_cast<size_t>(std::max(0, config_.totalParticles));
    if (active_ && config_.emissionRate > 0) {
        const float interval = 1.0f / config_.emissionRate;
        if (particles_.size() < total) emitCounter_ += dt;
        // Births follow accumulated time, not frames. At 100 per second the interval is 0.01, so a
        // step of 0.025 makes two particles and carries about 0.005 over to the next update.
        while (particles_.size() < total && emitCounter_ > interval) {
            spawn(origin);
            emitCounter_ -= interval;
        }
        // A full emitter does not save up births for later.
        if (particles_.size() >= total) emitCounter_ = 0;
    }
    if (active_) {
        elapsed_ += dt;
        // Checked after the births, so the update that crosses the duration still emits.
        if (config_.duration != ParticleConfig::DURATION_INFINITY && elapsed_ > config_.duration) stop();
    }
    // Step every particle; dead ones are swapped out (order is of no consequence on screen
    // for additive or equal-looking particles, and it keeps removal O(1)).
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            step(p, dt);
            ++i;
        } else {
            // The last particle moves into the gap and i stays put, because that particle has not
            // been stepped yet. Advancing here would skip it for a frame.
            p = particles_.back();
            particles_.pop_back();
        }
    }
}

void ParticleEmitter::spawn(Vec2 origin) {
    const ParticleConfig& c = config_;
    Particle p;
    p.timeToLive = std::max(0.0f, c.life + c.lifeVar * rnd());
    p.startPos = origin;
    p.center = {c.posVar.x * rnd(), c.posVar.y * rnd()};
    p.pos = p.center;

    const Color4F start = varied(c.startColor, c.startColorVar);
    const Color4F end = varied(c.endColor, c.endColorVar);
    p.color = start;
    // Turns a total change into a rate per second: size 40 to 10 over 2 seconds gives -15. A
    // particle with no lifetime gets rates of 0 instead of a division by zero, and the same update
    // removes it.
    const float invLife = p.timeToLive > 0 ? 1.0f / p.timeToLive : 0.0f;
    p.deltaColor = {(end.r - start.r) * invLife, (end.g - start.g) * invLife, (end.b - start.b) * invLife,
                    (end.a - start.a) * invLife};

    const float startSize = std::max(0.0f, c.startSize + c.startSizeVar * rnd());
    p.size = startSize;
    if (c.endSize != ParticleConfig::START_SIZE_EQUAL_TO_END) {
        const float endSize = std::max(0.0f, c.endSize + c.endSizeVar * rnd());
        p.deltaSize = (endSize - startSize) * invLife;
    }
    const float startSpin = c.startSpin + c.startSpinVar * rnd();
    const float endSpin = c.endSpin + c.endSpinVar * rnd();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) * invLife;

    const float angle = degreesToRadians(c.angle + c.angleVar * rnd());
    const float speed = c.gravity.speed + c.gravity.speedVar * rnd();
    p.dir = Vec2{std::cos(angle), std::sin(angle)} * speed;
    p.radialAccel = c.gravity.radialAccel + c.gravity.radialAccelVar * rnd();
    p.tangentialAccel = c.gravity.tangentialAccel + c.gravity.tangentialAccelVar * rnd();
    // Direction angles run counter-clockwise and rotation runs clockwise, hence the minus:
    // travelling straight up, at 90 degrees, gives a rotation of -90.
    if (c.mode == EmitterMode::GRAVITY && c.gravity.rotationIsDir) p.rotation = -radiansToDegrees(p.dir.angle());

    const float startRadius = c.radius.startRadius + c.radius.startRadiusVar * rnd();
    p.radius = startRadius;
    if (c.radius.endRadius != ParticleConfig::START_RADIUS_EQUAL_TO_END) {
        const float endRadius = c.radius.endRadius + c.radius.endRadiusVar * rnd();
        p.deltaRadius = (endRadius - startRadius) * invLife;
    }
    p.angle = angle;
    p.angularSpeed = degreesToRadians(c.radius.rotatePerSecond + c.radius.rotatePerSecondVar * rnd());
    if (c.mode == EmitterMode::RADIUS) p.pos = p.center + Vec2{-std::cos(angle), -std::sin(angle)} * p.radius;

    particles_.push_back(p);
}

void ParticleEmitter::step(Particle& p, float dt) const {
    if (config_.mode == EmitterMode::GRAVITY) {
        // Radial acceleration pushes away from the spawn point, tangential turns around it.
        Vec2 radial = p.pos.normalized();
        // The radial direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
        Vec2 tangential{-radial.y, radial.x};
        Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + config_.gravity.gravity;
        // Velocity changes before position, so the new speed already counts in this step. From
        // rest, an acceleration of -100 over 0.1 seconds gives speed -10 and a move of -1.
        p.dir += accel * dt;
        p.pos += p.dir * dt;
        // A particle standing still has no direction, so it keeps its last rotation.
        if (config_.gravity.rotationIsDir && p.dir.lengthSquared() > 0)
            p.rotation = -radiansToDegrees(p.dir.angle());
    } else {
        p.angle += p.angularSpeed * dt;
        p.radius += p.deltaRadius * dt;
        // Recomputed from the centre at each step, so rounding errors in position don't build up.
        // The point lies opposite the angle: angle 0 and radius 50 put it 50 to the left.
        p.pos = p.center + Vec2{-std::cos(p.angle), -std::sin(p.angle)} * p.radius;
    }
    p.color.r = clamp01(p.color.r + p.deltaColor.r * dt);
    p.color.g = clamp01(p.color.g + p.deltaColor.g * dt);
    p.color.b = clamp01(p.color.b + p.deltaColor.b * dt);
    p.color.a = clamp01(p.color.a + p.deltaColor.a * dt);
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    // Particles that face their travel direction take no spin, which would turn them away from it.
    if (!(config_.mode == EmitterMode::GRAVITY && config_.gravity.rotationIsDir)) p.rotation += p.deltaRotation * dt;
}

}  // namespace engine
