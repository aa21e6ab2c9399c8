#pragma once
// ProgressTimer: shows part of a sprite's picture as a bar (a loading bar). The percentage
// (0..100) of the picture is revealed from the midpoint side along the change rate: the
// defaults, midpoint (0, 0) and rate (1, 0), reveal it from left to right.
// Colour and opacity are the sprite's, times the timer's displayed opacity.

#include "engine/base/ref_ptr.h"
#include "engine/scene/node.h"

namespace engine {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type { BAR };
    static ProgressTimer* create(Sprite* sprite);  // null for a null sprite

    void setSprite(Sprite* sprite);  // content size follows the sprite
    Sprite* getSprite() const { return sprite_.get(); }
    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    void setPercentage(float percent);  // clamped to 0..100
    float getPercentage() const { return percent_; }
    // Where the bar starts (0..1 of the size per axis) and which axes it grows along (0 or 1).
    void setMidpoint(const Vec2& midpoint) { midpoint_ = midpoint; }
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& rate) { rate_ = rate; }
    const Vec2& getBarChangeRate() const { return rate_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    ProgressTimer() = default;
    RefPtr<Sprite> sprite_;
    Type type_ = Type::BAR;
    float percent_ = 0;
    Vec2 midpoint_{0, 0}, rate_{1, 0};
};

}  // namespace engine
