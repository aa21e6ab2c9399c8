#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/base/frame_trace.h"
#include "engine/base/log.h"
#include "engine/director/scheduler.h"
#include "engine/platform/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/picture_margins.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"

namespace engine {

namespace {

uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    FrameTrace::Zone zone("particles", plistFile);
    std::optional<ParticleConfig> config = loadParticleConfig(plistFile);
    return config ? createWithConfig(*config) : nullptr;
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config) {
    auto* p = new ParticleSystem();
    if (!p->initWithConfig(config)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config) {
    if (!Node::init()) return false;
    emitter_ = ParticleEmitter(config);
    // Colours reach the GPU premultiplied, so a straight-alpha source factor becomes ONE.
    blend_ = {config.blendSrc == BlendFunc::SRC_ALPHA ? BlendFunc::ONE : config.blendSrc, config.blendDst};
    scheduleUpdate();
    return true;
}

ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::stopSystem() { emitter_.stop(); }

void ParticleSystem::resetSystem() {
    emitter_.reset();
    removed_ = false;
}

bool ParticleSystem::isFull() const {
    return emitter_.getParticleCount() >= static_cast<size_t>(std::max(0, cfg().totalParticles));
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // A system taken out of the tree and put back (or cleaned up) keeps stepping.
    if (!getScheduler()->isUpdateScheduled(this)) scheduleUpdate();
}

Vec2 ParticleSystem::birthOrigin() const {
    switch (cfg().positionType) {
        case PositionType::FREE: return getNodeToWorldTransform().apply(Vec2::ZERO);
        case PositionType::RELATIVE: return getNodeToParentTransform().apply(Vec2::ZERO);
        case PositionType::GROUPED: break;
    }
    return Vec2::ZERO;
}

void ParticleSystem::update(float dt) {
    Node::update(dt);
    emitter_.update(dt, birthOrigin());
    if (autoRemoveOnFinish_ && !removed_ && !emitter_.isActive() && emitter_.getParticleCount() == 0 && parent_) {
        removed_ = true;
        // The parent may hold the last reference; keep this node alive until the frame ends,
        // since the scheduler is still inside this call.
        retain();
        removeFromParent();
        autorelease();
    }
}

Vec2 ParticleSystem::getParticlePositionInNode(size_t i) const {
    const Particle& p = emitter_.particles()[i];
    switch (cfg().positionType) {
        case PositionType::FREE: return getWorldToNodeTransform().apply(p.startPos + p.pos);
        case PositionType::RELATIVE: return getParentToNodeTransform().apply(p.startPos + p.pos);
        case PositionType::GROUPED: break;
    }
    return p.pos;
}

void ParticleSystem::setTexture(Texture2D* texture) {
    takeTexture(texture);
    textureLoaded_ = true;
}

void ParticleSystem::takeTexture(Texture2D* texture) {
    texture_ = texture;
    drawnUv_ = Rect(0, 0, 1, 1);
    if (!texture) return;
    const Size size = texture->getContentSize();
    if (std::optional<Rect> box = picture_margins::drawnBox(*texture); box && size.width > 0 && size.height > 0)
        drawnUv_ = Rect(box->origin.x / size.width, box->origin.y / size.height, box->size.width / size.width,
                        box->size.height / size.height);
}

Texture2D* ParticleSystem::getTexture() {
    if (!textureLoaded_) loadTexture();
    return texture_.get();
}

void ParticleSystem::loadTexture() {
    textureLoaded_ = true;
    const ParticleConfig& c = cfg();
    TextureCache& cache = TextureCache::getInstance();
    // Embedded pictures are shared through the cache under the file's own name, so seven
    // systems from one plist upload one texture.
    if (!c.textureImageData.empty()) {
        const std::string key = c.sourcePath + "#" + c.textureFileName;
        if (Texture2D* t = cache.getTextureForKey(key)) {
            takeTexture(t);
            return;
        }
        Image image;
        if (image.initWithImageData(c.textureImageData.data(), c.textureImageData.size())) {
            takeTexture(cache.addImage(image, key));
            return;
        }
    }
    if (c.textureFileName.empty()) return;
    if (!FileUtils::isContentName(c.textureFileName)) {
        logWarn("particles \"%s\": picture \"%s\" lies outside the content folder; not loaded",
                c.sourcePath.c_str(), c.textureFileName.c_str());
        return;
    }
    FileUtils& fu = FileUtils::getInstance();
    std::string name = c.textureFileName;
    if (!c.sourcePath.empty()) {
        std::string beside = (std::filesystem::path(c.sourcePath).parent_path() / c.textureFileName).string();
        if (fu.isFileExist(beside)) name = beside;
    }
    takeTexture(cache.addImage(name));
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const auto& particles = emitter_.particles();
    if (particles.empty()) return;
    Texture2D* texture = getTexture();
    const Color3B tint = getDisplayedColor();
    const float opacity = getDisplayedOpacity() / 255.0f;
    // Positions of FREE and RELATIVE particles are kept in world and parent space; one
    // conversion per frame brings them into this node's space.
    AffineTransform toNode = AffineTransform::IDENTITY;
    if (cfg().positionType == PositionType::FREE) toNode = getWorldToNodeTransform();
    else if (cfg().positionType == PositionType::RELATIVE) toNode = getParentToNodeTransform();
    const bool grouped = cfg().positionType == PositionType::GROUPED;
    // Outside the drawn box a particle's square shows only clear texels, which add nothing
    // under a blend that keeps the destination there; so only the box's part is drawn.
    const bool trimmed = texture && !Sprite::drawsWholePictures() && picture_margins::blendKeepsClear(blend_);
    const Rect uv = trimmed ? drawnUv_ : Rect(0, 0, 1, 1);
    if (uv.size.width <= 0 || uv.size.height <= 0) return;   // a wholly clear picture
    const float u0 = uv.getMinX(), u1 = uv.getMaxX(), v0 = uv.getMinY(), v1 = uv.getMaxY();

    quads_.clear();
    quads_.reserve(particles.size());
    for (const Particle& p : particles) {
        const Vec2 c = grouped ? p.pos : toNode.apply(p.startPos + p.pos);
        const float h = p.size * 0.5f;
        // Spin is clockwise, so the corners turn by -rotation.
        const float rad = -degreesToRadians(p.rotation);
        const float cs = std::cos(rad) * h, sn = std::sin(rad) * h;
        const Vec2 ax{cs, sn}, ay{-sn, cs};   // the square's half axes after turning
        const Color4B colour = premultiplied(
            Color3B{toByte(p.color.r * tint.r / 255.0f), toByte(p.color.g * tint.g / 255.0f),
                    toByte(p.color.b * tint.b / 255.0f)},
            toByte(p.color.a * opacity));
        // The square's texture coordinate (u, v) lies at c + ax (2u - 1) + ay (1 - 2v).
        auto vertex = [&](float u, float v) {
            Vec2 w = nodeToWorld.apply(c + ax * (2 * u - 1) + ay * (1 - 2 * v));
            return Vertex{w.x, w.y, u, v, colour};
        };
        quads_.push_back(Quad{vertex(u0, v1), vertex(u1, v1), vertex(u0, v0), vertex(u1, v0)});
    }
    renderer.drawQuads(quads_.data(), quads_.size(), DrawState{texture, blend_, nullptr});
}

}  // namespace engine
