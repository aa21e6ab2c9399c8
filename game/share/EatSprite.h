#pragma once
// EatSprite: a node whose pictures can be bitten. Pictures added with addSprite are shown
// through an inverted clipping node: a tap that begins on a picture starts crumbs (the bite
// particles) at once, and when the finger is lifted, wherever that is, a bite mask is cut out
// of the pictures there and the bite sound plays. A darker copy under the pictures (addDownSprite,
// CloneSprite) is bitten with a mask scaled 0.85, so every hole has a darker rim.
// The sprite fills the window from (0, 0); all positions are in its own space. While
// checkEnable is set it measures its own eaten share every 2.0 s (first count = base).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/render/image.h"
#include "engine/scene/node.h"

namespace engine {
class ClippingNode;
class Event;
class EventListenerTouchOneByOne;
class Layer;
class Sprite;
class Touch;
}  // namespace engine

class EatSprite : public engine::Node {
public:
    static constexpr float kCheckInterval = 2.0f;
    static constexpr const char* kCheckKey = "EatSprite::checkEatStatus";

    static EatSprite* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;   // registers the touch listener, starts checks
    void onExitTransitionDidStart() override;     // removes the touch listener

    virtual void addSprite(engine::Sprite* sprite);       // a bitable picture (retained)
    virtual void addDownSprite(engine::Sprite* sprite);   // darkened x0.8 under the pictures
    virtual void checkEatStatus(float dt);                // one measurement of this sprite
    virtual void reset();   // bites gone, schedules stopped, counts 0, checks restarted if set
    virtual bool getEnable() const { return enable_; }
    virtual void setEnable(bool enable) { enable_ = enable; }
    virtual bool getCheckEnable() const { return checkEnable_; }
    virtual void setCheckEnable(bool enable);   // false also stops a running check
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual bool onTouchBegin(engine::Touch* touch, engine::Event* event);

    void CloneSprite();                                   // a darker copy under every picture
    static uint32_t calcute(const engine::Image& image);  // visible pixels (see CheckEatPercent)
    float getEatPercentage() const;                       // 1 - current / base; 0 before a base

    void setBitePicture(const std::string& path) { bitePicture_ = path; }
    const std::string& getBitePicture() const { return bitePicture_; }
    void setBiteParticles(const std::string& path) { biteParticles_ = path; }
    const std::string& getBiteParticles() const { return biteParticles_; }
    void setBiteSound(const std::string& path) { biteSound_ = path; }
    const std::string& getBiteSound() const { return biteSound_; }

    engine::Layer* getUpperStencil() const { return upperStencil_; }
    engine::Layer* getLowerStencil() const { return lowerStencil_; }
    engine::ClippingNode* getUpperClip() const { return upperClip_; }
    engine::ClippingNode* getLowerClip() const { return lowerClip_; }
    const std::vector<engine::RefPtr<engine::Sprite>>& getSprites() const { return sprites_; }
    uint32_t getBaseCount() const { return baseCount_; }
    uint32_t getCurrentCount() const { return currentCount_; }
    bool isChecking() const { return isScheduled(kCheckKey); }

    std::function<void(float)> percentCallback;   // the eaten share at each later check
    std::function<void()> biteCallback;           // a bite starts (the finger is down)

protected:
    EatSprite() = default;
    ~EatSprite() override;

private:
    void startChecking();

    bool enable_ = true;
    bool checkEnable_ = true;
    std::string bitePicture_ = "eat.png";
    std::string biteParticles_ = "biting.plist";
    std::string biteSound_ = "eat.mp3";
    engine::Layer* upperStencil_ = nullptr;   // owned by the clipping nodes
    engine::Layer* lowerStencil_ = nullptr;
    std::vector<engine::RefPtr<engine::Sprite>> sprites_;
    uint32_t baseCount_ = 0;
    uint32_t currentCount_ = 0;
    engine::ClippingNode* upperClip_ = nullptr;   // children
    engine::ClippingNode* lowerClip_ = nullptr;
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
};
