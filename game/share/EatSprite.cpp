/*
 * Lets pictures be bitten away by taps and measures how much of them is gone. Bright pictures hang
 * in an upper inverted clip and darker ones in a lower clip behind it; whatever is put into a
 * clip's stencil becomes a hole in its pictures. A touch that begins on a bright picture is
 * accepted, and its end adds a bite mask to both stencils at the same point. A repeating check
 * renders the whole node, counts the pixels, keeps the first count as the base and reports later
 * counts as a share of it.
 */
#include "game/share/EatSprite.h"

#include <cmath>

#include "engine/audio/audio_engine.h"
#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/event/event_listener.h"
#include "engine/particles/particle_system.h"
#include "engine/render/clipping_node.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/scene/layer.h"
#include "game/share/CheckEatPercent.h"

using namespace engine;

namespace {
constexpr float kClipThreshold = 0.05f;
constexpr float kDarker = 0.8f;
// A mask 100 wide cuts 100 out of the bright pictures but only 85 out of the darker ones, which
// leaves a dark ring 7.5 wide.
constexpr float kRimScale = 0.85f;

Color3B darker(const Color3B& c) {
    return Color3B{uint8_t(c.r * kDarker), uint8_t(c.g * kDarker), uint8_t(c.b * kDarker)};
}

ClippingNode* invertedClip(Layer* stencil) {
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(kClipThreshold);
    clip->setInverted(true);
    // The bites are cut only out of the candy: a bite's part past it is not drawn.
    clip->setContentArea([clip] {
        Rect area;
        for (Node* piece : clip->getChildren()) {
            // An area without width means that no visible picture has been met yet, so the first
            // box is taken as it is instead of being joined with an empty rect at the origin.
            if (!piece->isVisible()) continue;
            const Rect box = piece->getBoundingBox();
            area = area.size.width > 0 ? area.unionWithRect(box) : box;
        }
        return area;
    });
    return clip;
}
}  // namespace

EatSprite* EatSprite::create() {
    auto* sprite = new EatSprite();
    if (!sprite->init()) {
        delete sprite;
        return nullptr;
    }
    return static_cast<EatSprite*>(sprite->autorelease());
}

// The listener's callbacks hold a bare this, so it must not stay registered after the sprite is
// gone.
EatSprite::~EatSprite() {
    if (listener_ && listener_->isRegistered())
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
}

bool EatSprite::init() {
    if (!Node::init()) return false;
    setContentSize(Director::getInstance()->getWinSize());
    setAnchorPoint(Vec2::ZERO);
    setPosition(Vec2::ZERO);
    upperStencil_ = Layer::create();
    lowerStencil_ = Layer::create();
    upperClip_ = invertedClip(upperStencil_);
    lowerClip_ = invertedClip(lowerStencil_);
    addChild(upperClip_, 3);
    addChild(lowerClip_, 2);
    return true;
}

void EatSprite::addSprite(Sprite* sprite) {
    if (!sprite) return;
    sprites_.emplace_back(sprite);
    upperClip_->addChild(sprite);
}

// The sprite passed in is recoloured itself, for example from 255 to 204. It does not join
// sprites_, so it neither accepts taps nor gets cloned.
void EatSprite::addDownSprite(Sprite* sprite) {
    if (!sprite) return;
    sprite->setColor(darker(sprite->getColor()));
    lowerClip_->addChild(sprite);
}

// Only pictures added before the call get a copy, and a second call would add a second set.
void EatSprite::CloneSprite() {
    for (const auto& picture : sprites_) {
        Sprite* copy = Sprite::createWithSpriteFrame(picture->getSpriteFrame());
        if (!copy) continue;
        copy->setPosition(picture->getPosition());
        copy->setRotation(picture->getRotation());
        copy->setScale(picture->getScaleX(), picture->getScaleY());
        copy->setColor(darker(picture->getColor()));
        lowerClip_->addChild(copy);
    }
}

void EatSprite::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (!listener_) {
        listener_ = EventListenerTouchOneByOne::create();
        // The touch travels on to other listeners, so one tap can bite several overlapping
        // sprites.
        listener_->setSwallowTouches(false);
        listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegin(t, e); };
        listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    }
    if (!listener_->isRegistered())
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_.get(), this);
    if (checkEnable_) startChecking();
}

void EatSprite::onExitTransitionDidStart() {
    if (listener_ && listener_->isRegistered()) getEventDispatcher()->removeEventListener(listener_.get());
    Node::onExitTransitionDidStart();
}

bool EatSprite::onTouchBegin(Touch* touch, Event*) {
    if (!enable_) return false;
    const Vec2 world = touch->getLocation();
    bool onPicture = false;
    for (const auto& picture : sprites_) {
        // Testing in the picture's own space takes its rotation and scale into account;
        // transparent corners still count as a hit.
        const Vec2 p = picture->convertToNodeSpace(world);
        const Size& size = picture->getContentSize();
        if (Rect(0, 0, size.width, size.height).containsPoint(p)) {
            onPicture = true;
            break;
        }
    }
    if (!onPicture) return false;
    // The crumbs hang on the parent because the check renders this node with its children, and
    // flying crumbs would be counted as candy.
    if (Node* parent = getParent()) {
        if (ParticleSystem* crumbs = ParticleSystem::create(biteParticles_)) {
            crumbs->setAutoRemoveOnFinish(true);
            crumbs->setPosition(convertToNodeSpace(world));
            parent->addChild(crumbs, 15);
        }
    }
    if (biteCallback) biteCallback();
    return true;
}

void EatSprite::onTouchEnded(Touch* touch, Event*) {
    AudioEngine::playEffect(biteSound_, false, 1.0f, 0.0f, 1.0f);
    const Vec2 at = convertToNodeSpace(touch->getLocation());
    if (Sprite* hole = Sprite::create(bitePicture_)) {
        hole->setPosition(at);
        upperStencil_->addChild(hole);
    }
    if (Sprite* rim = Sprite::create(bitePicture_)) {
        rim->setPosition(at);
        rim->setScale(kRimScale);
        lowerStencil_->addChild(rim);
    }
}

uint32_t EatSprite::calcute(const Image& image) { return CheckEatPercent::calcute(image); }

void EatSprite::startChecking() {
    // Entering again or a reset may ask for a check that already runs; it keeps its rhythm.
    if (isChecking()) return;
    schedule([this](float dt) { checkEatStatus(dt); }, kCheckInterval, kRepeatForever, 0, kCheckKey);
}

void EatSprite::setCheckEnable(bool enable) {
    checkEnable_ = enable;
    if (!enable) unschedule(kCheckKey);
}

// Both clips are rendered, so where a darker copy lies beneath, a pixel counts as eaten only
// inside the smaller hole.
void EatSprite::checkEatStatus(float) {
    const Size& size = getContentSize();
    RefPtr<RenderTexture> picture(
        RenderTexture::create(int(std::lround(size.width)), int(std::lround(size.height)), CheckEatPercent::kMeasureDensity));
    if (!picture) return;
    picture->renderNode(this);
    const uint32_t count = calcute(picture->newImage());
    if (baseCount_ == 0) {
        // Zero stands for "no base yet" and is also the divisor later, so an empty picture is
        // stored as 1.
        baseCount_ = count == 0 ? 1 : count;
        return;
    }
    currentCount_ = count;
    if (percentCallback) percentCallback(getEatPercentage());
}

float EatSprite::getEatPercentage() const {
    if (baseCount_ == 0) return 0;
    // With a base of 10000 and 4000 pixels left this gives 0.6.
    return 1.0f - float(currentCount_) / float(baseCount_);
}

void EatSprite::reset() {
    upperStencil_->removeAllChildren();
    lowerStencil_->removeAllChildren();
    // This must come before startChecking, which does nothing while the old check is still
    // scheduled. The next count then becomes the new base.
    unscheduleAllCallbacks();
    baseCount_ = 0;
    currentCount_ = 0;
    if (checkEnable_) startChecking();
}
