// Particle simulation and particle files: emission over time, lifetimes, duration, reset,
// switching the emitter mode, motion, and reading plists with and without embedded pictures.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/particles/particle_config.h"
#include "engine/particles/particle_emitter.h"

using namespace engine;

namespace {

const std::string kFixtures = GLIMMER_SOURCE_DIR "/tests/particles/fixtures/";
constexpr float kFrame = 1.0f / 60;

ParticleConfig simpleConfig(int total, float rate, float life) {
    ParticleConfig c;
    c.totalParticles = total;
    c.emissionRate = rate;
    c.life = life;
    c.startSize = 10;
    return c;
}

void run(ParticleEmitter& e, float seconds, Vec2 origin = {}) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) e.update(kFrame, origin);
}

struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() { setLogSink([this](LogLevel, const std::string& t) { lines.push_back(t); }); }
    ~LogCapture() { setLogSink({}); }
};

}  // namespace

TEST(ParticleEmitter, CountFollowsRateTimesTimeUpToTheMaximum) {
    ParticleEmitter e(simpleConfig(50, 20, 100));
    const struct { float until; int expected; } steps[] = {{0.5f, 10}, {1.0f, 20}, {2.0f, 40}, {2.5f, 50}, {6.0f, 50}};
    float t = 0;
    for (const auto& s : steps) {
        run(e, s.until - t);
        t = s.until;
        EXPECT_NEAR(static_cast<int>(e.getParticleCount()), s.expected, 1) << "at " << t << " s";
    }
    EXPECT_EQ(e.getParticleCount(), 50u);

    // With a short life the population settles at rate x life.
    ParticleEmitter shortLived(simpleConfig(100, 30, 0.5f));
    run(shortLived, 3);
    EXPECT_NEAR(static_cast<int>(shortLived.getParticleCount()), 15, 1);

    // A smaller maximum drops the extra particles at once and caps further births.
    e.setTotalParticles(12);
    EXPECT_EQ(e.getParticleCount(), 12u);
    run(e, 1);
    EXPECT_EQ(e.getParticleCount(), 12u);
}

TEST(ParticleEmitter, DurationStopsBirthsThenTheLastParticlesDie) {
    ParticleConfig c = simpleConfig(100, 10, 0.6f);
    c.duration = 1.0f;
    ParticleEmitter e(c);
    run(e, 0.9f);
    EXPECT_TRUE(e.isActive());
    run(e, 0.2f);
    EXPECT_FALSE(e.isActive());
    const size_t atStop = e.getParticleCount();
    EXPECT_GT(atStop, 0u);
    run(e, 0.3f);
    EXPECT_LT(e.getParticleCount(), atStop);
    run(e, 0.4f);
    EXPECT_EQ(e.getParticleCount(), 0u);

    // Reset clears the particles and emits again from time zero.
    e.reset();
    EXPECT_TRUE(e.isActive());
    EXPECT_EQ(e.getParticleCount(), 0u);
    run(e, 0.5f);
    EXPECT_NEAR(static_cast<int>(e.getParticleCount()), 5, 1);
    e.reset();
    EXPECT_EQ(e.getParticleCount(), 0u);

    // stop() keeps what is alive; an infinite emitter never stops by itself.
    run(e, 0.3f);
    e.stop();
    const size_t alive = e.getParticleCount();
    run(e, 0.1f);
    EXPECT_EQ(e.getParticleCount(), alive);
    ParticleEmitter forever(simpleConfig(10, 10, 0.1f));
    run(forever, 30);
    EXPECT_TRUE(forever.isActive());
}

TEST(ParticleEmitter, GravityModeMotion) {
    ParticleConfig c = simpleConfig(1, 1000, 10);
    c.angle = 90;                  // straight up
    c.gravity.speed = 100;
    ParticleEmitter up(c);
    up.update(kFrame, {7, 9});     // born this frame at the origin
    ASSERT_EQ(up.getParticleCount(), 1u);
    EXPECT_EQ(up.particles()[0].startPos, Vec2(7, 9));
    run(up, 1);
    EXPECT_NEAR(up.particles()[0].pos.x, 0, 1e-3);
    EXPECT_NEAR(up.particles()[0].pos.y, 100 * (1 + kFrame), 0.5f);

    // Gravity pulls down: y = -g t^2 / 2 (within the error of a per-frame step).
    c.gravity.speed = 0;
    c.gravity.gravity = {0, -100};
    ParticleEmitter fall(c);
    run(fall, 1);
    EXPECT_NEAR(fall.particles()[0].pos.y, -50, 2);

    // Size, colour and spin move linearly from start to finish over the life.
    c = simpleConfig(1, 1000, 1);
    c.startSize = 10;
    c.endSize = 30;
    c.startColor = {1, 0, 0, 1};
    c.endColor = {0, 0, 1, 0};
    c.startSpin = 0;
    c.endSpin = 90;
    ParticleEmitter grow(c);
    run(grow, 0.5f);
    const Particle& p = grow.particles()[0];
    EXPECT_NEAR(p.size, 20, 0.5f);
    EXPECT_NEAR(p.color.r, 0.5f, 0.02f);
    EXPECT_NEAR(p.color.b, 0.5f, 0.02f);
    EXPECT_NEAR(p.color.a, 0.5f, 0.02f);
    EXPECT_NEAR(p.rotation, 45, 1);

    // A finish size of -1 keeps the start size.
    c.endSize = ParticleConfig::START_SIZE_EQUAL_TO_END;
    ParticleEmitter same(c);
    run(same, 0.5f);
    EXPECT_FLOAT_EQ(same.particles()[0].size, 10);
}

TEST(ParticleEmitter, RadiusModeAndSwitchingModesAtRunTime) {
    ParticleConfig c = simpleConfig(1, 1000, 10);
    c.angle = 0;
    c.radius.startRadius = 50;
    c.radius.endRadius = ParticleConfig::START_RADIUS_EQUAL_TO_END;
    c.radius.rotatePerSecond = 360;
    ParticleEmitter e(c);
    run(e, 0.5f);                  // gravity mode, no speed: the particle sits at the origin
    ASSERT_EQ(e.getParticleCount(), 1u);
    EXPECT_LT(e.particles()[0].pos.length(), 1e-3);

    // Switched to radius mode, the live particle joins the circle and turns on it.
    e.config().mode = EmitterMode::RADIUS;
    e.update(kFrame, {});
    EXPECT_NEAR(e.particles()[0].pos.length(), 50, 1e-2);
    const float a0 = e.particles()[0].pos.angle();
    run(e, 0.25f);
    float turned = e.particles()[0].pos.angle() - a0;
    if (turned < 0) turned += 2 * kPi;
    EXPECT_NEAR(turned, kPi / 2, 0.02f);

    // The radius shrinks to the end radius over the life.
    c.mode = EmitterMode::RADIUS;
    c.radius.endRadius = 10;
    c.life = 2;
    ParticleEmitter wind(c);
    run(wind, 1);
    EXPECT_NEAR(wind.particles()[0].pos.length(), 30, 0.5f);
}

TEST(ParticleEmitter, SameSeedSameParticles) {
    ParticleConfig c = simpleConfig(30, 30, 2);
    c.angleVar = 180;
    c.gravity.speed = 50;
    c.gravity.speedVar = 40;
    c.posVar = {20, 5};
    auto positions = [&] {
        Random::instance().seed(42);
        ParticleEmitter e(c);
        run(e, 1);
        std::vector<float> out;
        for (const Particle& p : e.particles()) out.insert(out.end(), {p.pos.x, p.pos.y});
        return out;
    };
    std::vector<float> a = positions(), b = positions();
    EXPECT_EQ(a, b);
    ASSERT_GT(a.size(), 20u);
    EXPECT_NE(a[0], a[2]);         // the variances do vary
}

TEST(ParticleConfig, ReadsTheDesignerKeys) {
    std::optional<ParticleConfig> c = loadParticleConfig(kFixtures + "fountain.plist");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->totalParticles, 40);
    EXPECT_EQ(c->duration, -1);
    EXPECT_EQ(c->emissionRate, 20);
    EXPECT_EQ(c->life, 1.5f);
    EXPECT_EQ(c->lifeVar, 0.25f);
    EXPECT_EQ(c->angle, 90);
    EXPECT_EQ(c->angleVar, 20);
    EXPECT_EQ(c->gravity.speed, 180);
    EXPECT_EQ(c->gravity.speedVar, 30);
    EXPECT_EQ(c->gravity.gravity, Vec2(0, -300));
    EXPECT_EQ(c->gravity.radialAccel, 5);
    EXPECT_EQ(c->gravity.radialAccelVar, 1);
    EXPECT_EQ(c->gravity.tangentialAccel, -7);
    EXPECT_EQ(c->gravity.tangentialAccelVar, 2);
    EXPECT_EQ(c->startSize, 32);
    EXPECT_EQ(c->startSizeVar, 4);
    EXPECT_EQ(c->endSize, ParticleConfig::START_SIZE_EQUAL_TO_END);
    EXPECT_EQ(c->startColor, Color4F(1, 0.5f, 0.25f, 1));
    EXPECT_EQ(c->startColorVar, Color4F(0, 0.1f, 0, 0));
    EXPECT_EQ(c->endColor, Color4F(1, 1, 1, 0));
    EXPECT_EQ(c->startSpinVar, 180);
    EXPECT_EQ(c->endSpin, 360);
    EXPECT_EQ(c->posVar, Vec2(12, 3));
    EXPECT_EQ(c->mode, EmitterMode::GRAVITY);
    EXPECT_EQ(c->radius.startRadius, 100);
    EXPECT_EQ(c->radius.startRadiusVar, 10);
    EXPECT_EQ(c->radius.endRadius, 0);
    EXPECT_EQ(c->radius.rotatePerSecond, 90);
    EXPECT_EQ(c->blendSrc, 770u);
    EXPECT_EQ(c->blendDst, 1u);
    EXPECT_EQ(c->textureFileName, "dot.png");
    EXPECT_TRUE(c->textureImageData.empty());
    EXPECT_EQ(c->sourcePath, kFixtures + "fountain.plist");

    // Without an emission rate the file means "max particles per life".
    ValueMap d{{"maxParticles", 30}, {"particleLifespan", 3.0}, {"emitterType", 1}, {"positionType", 2}};
    std::optional<ParticleConfig> derived = parseParticleConfig(d, "inline");
    ASSERT_TRUE(derived);
    EXPECT_FLOAT_EQ(derived->emissionRate, 10);
    EXPECT_EQ(derived->mode, EmitterMode::RADIUS);
    EXPECT_EQ(derived->positionType, PositionType::GROUPED);

    // Values no designer writes stay harmless: a huge count is capped, a negative life and a
    // text rate that is not a number give particles that die at once.
    ValueMap odd{{"maxParticles", 2000000000}, {"particleLifespan", -4.0}, {"emissionRate", "lots"}};
    std::optional<ParticleConfig> capped = parseParticleConfig(odd, "inline");
    ASSERT_TRUE(capped);
    EXPECT_EQ(capped->totalParticles, 100000);
    EXPECT_EQ(capped->life, 0);
    ParticleEmitter e(*capped);
    e.update(1.0f / 60, {});
    EXPECT_EQ(e.getParticleCount(), 0u);
}

TEST(ParticleConfig, EmbeddedPictureIsUnpacked) {
    std::ifstream png(kFixtures + "dot.png", std::ios::binary);
    std::vector<uint8_t> expected((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(expected.empty());

    std::optional<ParticleConfig> c = loadParticleConfig(kFixtures + "embedded.plist");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->textureImageData, expected);

    // A <data> element holds the bytes already decoded; an uncompressed picture is taken as is.
    ValueMap d{{"maxParticles", 5}, {"textureImageData", Value::fromData(expected)}};
    std::optional<ParticleConfig> raw = parseParticleConfig(d, "inline");
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->textureImageData, expected);

    // Broken picture data costs the picture and one line, not the emitter.
    LogCapture log;
    std::optional<ParticleConfig> bad = loadParticleConfig(kFixtures + "bad_image_data.plist");
    ASSERT_TRUE(bad);
    EXPECT_TRUE(bad->textureImageData.empty());
    EXPECT_EQ(bad->textureFileName, "dot.png");
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(ParticleConfig, BadFilesGiveNothingAndOneLogLine) {
    for (const char* name : {"missing.plist", "truncated.plist", "not_an_emitter.plist"}) {
        LogCapture log;
        EXPECT_FALSE(loadParticleConfig(kFixtures + name)) << name;
        EXPECT_EQ(log.lines.size(), 1u) << name;
    }
    LogCapture log;
    EXPECT_FALSE(parseParticleConfig(ValueMap{{"maxParticles", -3}}, "inline"));
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(ParticleConfig, Base64AndInflate) {
    struct Case { const char* in; std::optional<std::string> out; };
    const Case cases[] = {
        {"", std::string()},
        {"TQ==", std::string("M")},
        {"TWE=", std::string("Ma")},
        {"TWFu", std::string("Man")},
        {"TW\nFu\r\n TQ", std::string("ManM")},   // line breaks and missing padding
        {"TWFu!", std::nullopt},
        {"T", std::nullopt},
        {"TQ==TQ==", std::nullopt},
    };
    for (const Case& c : cases) {
        auto got = decodeBase64(c.in);
        ASSERT_EQ(got.has_value(), c.out.has_value()) << c.in;
        if (got) {
            EXPECT_EQ(std::string(got->begin(), got->end()), *c.out) << c.in;
        }
    }
    // "hello" as gzip (from `printf hello | gzip -n`) and as zlib, then cut short.
    auto gz = decodeBase64("H4sIAAAAAAAAA8tIzcnJBwCGphA2BQAAAA==");
    auto zl = decodeBase64("eJzLSM3JyQcABiwCFQ==");
    ASSERT_TRUE(gz && zl);
    for (const auto* packed : {&*gz, &*zl}) {
        auto out = inflateBytes(*packed);
        ASSERT_TRUE(out);
        EXPECT_EQ(std::string(out->begin(), out->end()), "hello");
        std::vector<uint8_t> cut(packed->begin(), packed->end() - 6);
        EXPECT_FALSE(inflateBytes(cut));
    }
    EXPECT_FALSE(inflateBytes({1, 2, 3, 4}));
    EXPECT_FALSE(inflateBytes({}));
}
