#pragma once
// ParticleSystem: a node that emits and draws particles (a fountain of candy, puffs of
// smoke, bubbles). Made from a particle-designer plist or from a ParticleConfig; it starts
// emitting at once and steps itself every frame while it is running. All particles of a
// system are drawn in one batch (one texture, one blend function).
//
// Particle positions follow the position type (FREE by default, see particle_config.h).
// With auto-remove on, the system removes itself from its parent once it has stopped
// (its duration ran out or stopSystem was called) and its last particle has died.
//
// Textures: the plist's embedded picture or its texture file (looked for beside the plist
// first) is loaded on first draw, so systems can be made and stepped without a GL context;
// setTexture replaces it.
// A content picture with clear margins (listed in "picture_margins.txt") is drawn only over
// its drawn box: each particle's quad shrinks to the part of its square that shows the box,
// with the same texture coordinates at every pixel, so the frame is the same with fewer
// pixels shaded (unless the blend does not keep what is below a clear texel).

#include <string>

#include "engine/base/ref_ptr.h"
#include "engine/particles/particle_config.h"
#include "engine/particles/particle_emitter.h"
#include "engine/render/renderer.h"
#include "engine/scene/node.h"

namespace engine {

class Texture2D;

class ParticleSystem : public Node {
public:
    static constexpr float DURATION_INFINITY = ParticleConfig::DURATION_INFINITY;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = ParticleConfig::START_SIZE_EQUAL_TO_END;
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = ParticleConfig::START_RADIUS_EQUAL_TO_END;

    // From the plist `plistFile` (resolved through FileUtils); null, with one log line, when
    // the file is missing or is not a particle system.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithConfig(const ParticleConfig& config);
    bool initWithConfig(const ParticleConfig& config);

    // --- running -------------------------------------------------------------------------
    void start() { resetSystem(); }
    void stop() { stopSystem(); }
    void stopSystem();                       // no new particles; live ones finish their lives
    void resetSystem();                      // live particles removed, emitting from time 0
    bool isActive() const { return emitter_.isActive(); }
    bool isFull() const;                     // as many particles alive as allowed
    size_t getParticleCount() const { return emitter_.getParticleCount(); }
    float getElapsed() const { return emitter_.getElapsed(); }
    void setAutoRemoveOnFinish(bool autoRemove) { autoRemoveOnFinish_ = autoRemove; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }

    // --- emitter settings (new particles use them; live ones keep theirs, except the
    //     mode, which also changes how live particles move) ---------------------------------
    void setEmitterMode(EmitterMode mode) { cfg().mode = mode; }
    EmitterMode getEmitterMode() const { return cfg().mode; }
    void setPositionType(PositionType type) { cfg().positionType = type; }
    PositionType getPositionType() const { return cfg().positionType; }
    void setDuration(float seconds) { cfg().duration = seconds; }     // -1: forever
    float getDuration() const { return cfg().duration; }
    void setTotalParticles(int total) { emitter_.setTotalParticles(total); }
    int getTotalParticles() const { return cfg().totalParticles; }
    void setEmissionRate(float perSecond) { cfg().emissionRate = perSecond; }
    float getEmissionRate() const { return cfg().emissionRate; }
    void setLife(float s) { cfg().life = s; }
    float getLife() const { return cfg().life; }
    void setLifeVar(float s) { cfg().lifeVar = s; }
    void setAngle(float degrees) { cfg().angle = degrees; }          // counter-clockwise from +x
    float getAngle() const { return cfg().angle; }
    void setAngleVar(float degrees) { cfg().angleVar = degrees; }
    void setPosVar(const Vec2& v) { cfg().posVar = v; }
    const Vec2& getPosVar() const { return cfg().posVar; }
    void setStartColor(const Color4F& c) { cfg().startColor = c; }
    const Color4F& getStartColor() const { return cfg().startColor; }
    void setStartColorVar(const Color4F& c) { cfg().startColorVar = c; }
    void setEndColor(const Color4F& c) { cfg().endColor = c; }
    const Color4F& getEndColor() const { return cfg().endColor; }
    void setEndColorVar(const Color4F& c) { cfg().endColorVar = c; }
    void setStartSize(float s) { cfg().startSize = s; }
    float getStartSize() const { return cfg().startSize; }
    void setStartSizeVar(float s) { cfg().startSizeVar = s; }
    void setEndSize(float s) { cfg().endSize = s; }                  // -1: the start size
    float getEndSize() const { return cfg().endSize; }
    void setEndSizeVar(float s) { cfg().endSizeVar = s; }
    void setStartSpin(float degrees) { cfg().startSpin = degrees; }
    void setStartSpinVar(float degrees) { cfg().startSpinVar = degrees; }
    void setEndSpin(float degrees) { cfg().endSpin = degrees; }
    void setEndSpinVar(float degrees) { cfg().endSpinVar = degrees; }
    // Gravity mode.
    void setGravity(const Vec2& g) { cfg().gravity.gravity = g; }
    const Vec2& getGravity() const { return cfg().gravity.gravity; }
    void setSpeed(float s) { cfg().gravity.speed = s; }
    float getSpeed() const { return cfg().gravity.speed; }
    void setSpeedVar(float s) { cfg().gravity.speedVar = s; }
    void setRadialAccel(float a) { cfg().gravity.radialAccel = a; }
    void setRadialAccelVar(float a) { cfg().gravity.radialAccelVar = a; }
    void setTangentialAccel(float a) { cfg().gravity.tangentialAccel = a; }
    void setTangentialAccelVar(float a) { cfg().gravity.tangentialAccelVar = a; }
    void setRotationIsDir(bool on) { cfg().gravity.rotationIsDir = on; }
    // Radius mode.
    void setStartRadius(float r) { cfg().radius.startRadius = r; }
    void setStartRadiusVar(float r) { cfg().radius.startRadiusVar = r; }
    void setEndRadius(float r) { cfg().radius.endRadius = r; }        // -1: the start radius
    void setEndRadiusVar(float r) { cfg().radius.endRadiusVar = r; }
    void setRotatePerSecond(float degrees) { cfg().radius.rotatePerSecond = degrees; }
    void setRotatePerSecondVar(float degrees) { cfg().radius.rotatePerSecondVar = degrees; }

    // --- drawing -------------------------------------------------------------------------
    void setTexture(Texture2D* texture);     // retained; null draws plain coloured squares
    Texture2D* getTexture();                 // loads the plist's picture on first use
    // Blend used for the quads (premultiplied colours); a file's (SRC_ALPHA, X) becomes (ONE, X).
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    const ParticleEmitter& getEmitter() const { return emitter_; }
    // Where particle i is drawn, in this node's space.
    Vec2 getParticlePositionInNode(size_t i) const;

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    ParticleSystem() = default;
    ~ParticleSystem() override;

private:
    ParticleConfig& cfg() { return emitter_.config(); }
    const ParticleConfig& cfg() const { return emitter_.config(); }
    Vec2 birthOrigin() const;
    void loadTexture();
    void takeTexture(Texture2D* texture);

    ParticleEmitter emitter_;
    RefPtr<Texture2D> texture_;
    bool textureLoaded_ = false;             // the plist's picture was tried (or one was set)
    Rect drawnUv_{0, 0, 1, 1};              // the texture's drawn box, as texture coordinates
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
    bool autoRemoveOnFinish_ = false;
    bool removed_ = false;
    std::vector<Quad> quads_;                // reused between frames
};

}  // namespace engine
