#pragma once
// ParticleConfig: everything a particle-designer plist says about an emitter, as plain
// values. Colours are 0..1 floats, angles in degrees (counter-clockwise from +x for the
// emission angle), sizes in points, times in seconds.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/math_types.h"
#include "engine/platform/value.h"

namespace engine {

enum class EmitterMode { GRAVITY = 0, RADIUS = 1 };

// Where live particles are drawn once the emitter moves:
// FREE     - they stay where they were born in the world (a trail);
// RELATIVE - they follow the emitter's parent but not the emitter itself;
// GROUPED  - they move with the emitter.
enum class PositionType { FREE = 0, RELATIVE = 1, GROUPED = 2 };

struct ParticleConfig {
    static constexpr float DURATION_INFINITY = -1;
    static constexpr float START_SIZE_EQUAL_TO_END = -1;   // finish size = start size
    static constexpr float START_RADIUS_EQUAL_TO_END = -1; // end radius = start radius

    int totalParticles = 0;            // the most particles alive at once
    float duration = DURATION_INFINITY;
    float emissionRate = 0;            // particles per second
    float life = 0, lifeVar = 0;
    float angle = 0, angleVar = 0;
    Vec2 posVar;                       // spawn offset range on each axis, +/-
    Color4F startColor, startColorVar{0, 0, 0, 0}, endColor, endColorVar{0, 0, 0, 0};
    float startSize = 0, startSizeVar = 0, endSize = START_SIZE_EQUAL_TO_END, endSizeVar = 0;
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;  // degrees, clockwise
    EmitterMode mode = EmitterMode::GRAVITY;
    PositionType positionType = PositionType::FREE;

    struct Gravity {
        Vec2 gravity;
        float speed = 0, speedVar = 0;
        float radialAccel = 0, radialAccelVar = 0;
        float tangentialAccel = 0, tangentialAccelVar = 0;
        bool rotationIsDir = false;    // particles turn to face their direction of travel
    } gravity;
    struct Radius {
        float startRadius = 0, startRadiusVar = 0;
        float endRadius = START_RADIUS_EQUAL_TO_END, endRadiusVar = 0;
        float rotatePerSecond = 0, rotatePerSecondVar = 0;  // degrees
    } radius;

    uint32_t blendSrc = 0x0302, blendDst = 0x0303;  // GL factors as written in the file
    std::string textureFileName;
    std::vector<uint8_t> textureImageData;          // encoded picture (PNG/JPEG), already unpacked
    std::string sourcePath;                         // full path of the plist; "" when made in code
};

// Reads the plist `name` (resolved through FileUtils). nullopt, with one log line, when the
// file is missing, is not a well-formed plist or does not describe an emitter.
std::optional<ParticleConfig> loadParticleConfig(const std::string& name);

// Reads a particle-designer dictionary. nullopt, with one log line naming `source`, when
// it does not describe an emitter (no positive maxParticles). Embedded picture data that
// cannot be unpacked is dropped with one log line (the texture file name still counts).
std::optional<ParticleConfig> parseParticleConfig(const ValueMap& dict, const std::string& source);

// Base64 (standard alphabet; blanks and line breaks skipped) to bytes; nullopt on bad input.
std::optional<std::vector<uint8_t>> decodeBase64(const std::string& text);
// gzip or zlib stream to bytes (whichever the header says); nullopt when corrupt.
std::optional<std::vector<uint8_t>> inflateBytes(const std::vector<uint8_t>& packed);

}  // namespace engine
