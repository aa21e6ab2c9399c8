/*
 * Turns a particle-designer plist into a ParticleConfig. A load reads the dictionary, maps its
 * keys to fields one by one and then records where the file was found; the helpers keep no state
 * between calls. Only a missing dictionary or a particle count that is not positive makes the load
 * fail, while other absent keys fall back to a default. An embedded picture takes its own route
 * through base64 and inflate, and failing there costs only the picture.
 */
#include "engine/particles/particle_config.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/plist.h"

namespace engine {

namespace {

// Typed lookups in which an absent key gives the fallback instead of an error. It holds the
// dictionary by reference, so it must not outlive it.
struct Reader {
    const ValueMap& dict;
    bool has(const char* key) const { return dict.count(key) != 0; }
    float f(const char* key, float fallback = 0) const {
        auto it = dict.find(key);
        return it == dict.end() ? fallback : it->second.asFloat();
    }
    int i(const char* key, int fallback = 0) const {
        auto it = dict.find(key);
        return it == dict.end() ? fallback : it->second.asInt();
    }
    std::string s(const char* key) const {
        auto it = dict.find(key);
        return it == dict.end() ? std::string() : it->second.asString();
    }
    Color4F color(const std::string& prefix) const {
        return {f((prefix + "Red").c_str()), f((prefix + "Green").c_str()), f((prefix + "Blue").c_str()),
                f((prefix + "Alpha").c_str())};
    }
};

// Compares only the leading bytes, after checking the length, so a short or empty buffer is simply
// not a picture. A gzip stream starts with other bytes and therefore goes on to be inflated.
bool looksLikePicture(const std::vector<uint8_t>& b) {
    static const uint8_t png[] = {0x89, 'P', 'N', 'G'};
    return (b.size() >= 4 && std::memcmp(b.data(), png, 4) == 0) ||
           (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF);
}

}  // namespace

// Empty or all-blank text is valid and gives an empty vector, not nullopt; the caller relies on
// that to tell "nothing there" from "damaged".
std::optional<std::vector<uint8_t>> decodeBase64(const std::string& text) {
    std::vector<uint8_t> out;
    out.reserve(text.size() * 3 / 4);
    uint32_t acc = 0;
    int bits = 0, pad = 0;
    for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '+') v = 62;
        else if (c == '/') v = 63;
        else if (c == '=') { ++pad; continue; }
        else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        else return std::nullopt;
        if (pad) return std::nullopt;  // data after padding
        // Each character adds 6 bits, and a byte leaves as soon as 8 are waiting. For "TWFu" the
        // values 19, 22, 5, 46 give the bytes 77, 97, 110. Bits already written stay in the upper
        // part of acc and are cut off by the cast to uint8_t.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>(acc >> bits));
        }
    }
    // Two characters in the last group leave 4 bits over, three leave 2 and a full group leaves 0;
    // only a single one leaves 6. Missing padding is accepted, so "QQ" gives the same byte as
    // "QQ==".
    if (pad > 2 || bits >= 6) return std::nullopt;  // a lone trailing character
    return out;
}

std::optional<std::vector<uint8_t>> inflateBytes(const std::vector<uint8_t>& packed) {
    if (packed.empty()) return std::nullopt;
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return std::nullopt;  // +32: gzip or zlib header
    std::vector<uint8_t> out;
    uint8_t chunk[16384];
    zs.next_in = const_cast<Bytef*>(packed.data());
    zs.avail_in = static_cast<uInt>(packed.size());
    int rc = Z_OK;
    // A picture for a particle is small; anything past 64 MB is a broken or hostile stream.
    constexpr size_t kLimit = 64u << 20;
    // Inflates chunk by chunk. Reaching the limit ends the loop with rc still Z_OK, which the
    // check after the loop rejects, so a partial result is never returned.
    while (rc == Z_OK && out.size() < kLimit) {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.insert(out.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
        // With the input used up and room left in the chunk, zlib has no more output to give, so
        // the end marker can't come. A full chunk may still have output waiting and gets another
        // round.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) { rc = Z_DATA_ERROR; break; }  // cut short
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
}

std::optional<ParticleConfig> parseParticleConfig(const ValueMap& dict, const std::string& source) {
    Reader r{dict};
    ParticleConfig c;
    c.totalParticles = r.i("maxParticles");
    // An absent count reads as 0, so this one test covers both a missing key and a useless value.
    if (c.totalParticles <= 0) {
        logError("particles: \"%s\" is not a particle system (no maxParticles)", source.c_str());
        return std::nullopt;
    }
    // Files and in-game edits keep the count bounded; a runaway number would only eat memory.
    c.totalParticles = std::min(c.totalParticles, 100000);

    c.duration = r.f("duration", ParticleConfig::DURATION_INFINITY);
    c.life = std::max(0.0f, r.f("particleLifespan"));
    c.lifeVar = r.f("particleLifespanVariance");
    c.emissionRate = r.f("emissionRate");
    // Without a usable rate, births are set to balance deaths at the full count: 200 particles
    // living 2 seconds need 100 per second. A life of 0 would divide by zero, so the count itself
    // becomes the rate. The negated test also catches NaN.
    if (!(c.emissionRate > 0)) c.emissionRate = c.life > 0 ? c.totalParticles / c.life : c.totalParticles;
    c.angle = r.f("angle");
    c.angleVar = r.f("angleVariance");
    c.posVar = {r.f("sourcePositionVariancex"), r.f("sourcePositionVariancey")};

    c.startColor = r.color("startColor");
    c.startColorVar = r.color("startColorVariance");
    c.endColor = r.color("finishColor");
    c.endColorVar = r.color("finishColorVariance");

    c.startSize = r.f("startParticleSize");
    c.startSizeVar = r.f("startParticleSizeVariance");
    // An absent finish size becomes the marker value, which makes the emitter keep each particle
    // at its starting size.
    c.endSize = r.f("finishParticleSize", ParticleConfig::START_SIZE_EQUAL_TO_END);
    c.endSizeVar = r.f("finishParticleSizeVariance");
    c.startSpin = r.f("rotationStart");
    c.startSpinVar = r.f("rotationStartVariance");
    c.endSpin = r.f("rotationEnd");
    c.endSpinVar = r.f("rotationEndVariance");

    // Unknown numbers are not errors: any emitter type but 1 means gravity, and any position type
    // but 1 or 2 means FREE.
    c.mode = r.i("emitterType") == 1 ? EmitterMode::RADIUS : EmitterMode::GRAVITY;
    const int pt = r.i("positionType");
    c.positionType = pt == 1 ? PositionType::RELATIVE : pt == 2 ? PositionType::GROUPED : PositionType::FREE;

    c.gravity.gravity = {r.f("gravityx"), r.f("gravityy")};
    c.gravity.speed = r.f("speed");
    c.gravity.speedVar = r.f("speedVariance");
    c.gravity.radialAccel = r.f("radialAcceleration");
    // Two spellings of this key are accepted. The short one wins whenever it is present, even if
    // its value is 0.
    c.gravity.radialAccelVar = r.has("radialAccelVariance") ? r.f("radialAccelVariance")
                                                            : r.f("radialAccelerationVariance");
    c.gravity.tangentialAccel = r.f("tangentialAcceleration");
    c.gravity.tangentialAccelVar = r.has("tangentialAccelVariance") ? r.f("tangentialAccelVariance")
                                                                    : r.f("tangentialAccelerationVariance");
    c.gravity.rotationIsDir = r.i("rotationIsDir") != 0;

    // In radius mode particles start on the outer circle and wind in to the inner one.
    c.radius.startRadius = r.f("maxRadius");
    c.radius.startRadiusVar = r.f("maxRadiusVariance");
    // An absent minRadius gives 0 and not the "equal to start" marker, so such particles wind all
    // the way in to the centre.
    c.radius.endRadius = r.f("minRadius");
    c.radius.endRadiusVar = r.f("minRadiusVariance");
    c.radius.rotatePerSecond = r.f("rotatePerSecond");
    c.radius.rotatePerSecondVar = r.f("rotatePerSecondVariance");

    // Tested with has() so that an absent key leaves the struct's default factor in place; a
    // fallback of 0 would overwrite it.
    if (r.has("blendFuncSource")) c.blendSrc = static_cast<uint32_t>(r.i("blendFuncSource"));
    if (r.has("blendFuncDestination")) c.blendDst = static_cast<uint32_t>(r.i("blendFuncDestination"));

    c.textureFileName = r.s("textureFileName");
    if (auto it = dict.find("textureImageData"); it != dict.end()) {
        // Written as base64 text of a gzip stream; a <data> element arrives already decoded,
        // and some tools store the picture without compressing it.
        std::optional<std::vector<uint8_t>> raw;
        if (it->second.getType() == Value::Type::Data) raw = it->second.asData();
        else raw = decodeBase64(it->second.asString());
        std::optional<std::vector<uint8_t>> picture;
        // The signature is tested first because a picture stored uncompressed would fail to
        // inflate.
        if (raw && looksLikePicture(*raw)) picture = std::move(raw);
        else if (raw) picture = inflateBytes(*raw);
        // An empty element decodes to zero bytes and passes silently. The warning is for text that
        // is not base64, or for bytes that yield no picture.
        if (picture && !picture->empty()) c.textureImageData = std::move(*picture);
        else if (!raw || !raw->empty())
            logWarn("particles: \"%s\" has unreadable embedded picture data", source.c_str());
    }
    return c;
}

std::optional<ParticleConfig> loadParticleConfig(const std::string& name) {
    std::optional<ValueMap> dict = plist::readFile(name);
    if (!dict) return std::nullopt;
    std::optional<ParticleConfig> config = parseParticleConfig(*dict, name);
    // Set only here, since the parser knows just a name for its log lines. ParticleSystem uses
    // this path to look for the texture beside the plist and to build the cache key of an embedded
    // picture.
    if (config) config->sourcePath = FileUtils::getInstance().fullPathForFilename(name);
    return config;
}

}  // namespace engine
