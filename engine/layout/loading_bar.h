#pragma once
// LoadingBar: a widget showing the part of a bar picture given by a percent (0..100),
// filling from the left (default) or from the right. The content size follows the picture.

#include <string>

#include "engine/base/ref_ptr.h"
#include "engine/layout/widget.h"

namespace engine {

class Sprite;
class SpriteFrame;

class LoadingBar : public Widget {
public:
    enum class Direction { LEFT, RIGHT };

    static LoadingBar* create();
    static LoadingBar* create(const std::string& picture, float percent = 0);
    bool init() override;

    void loadTexture(const std::string& picture);   // frame name or file; missing: unchanged
    void setSpriteFrame(SpriteFrame* frame);         // null: unchanged
    void setPercent(float percent);                  // clamped to 0..100
    float getPercent() const { return percent_; }
    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    Sprite* getVirtualRenderer() const { return sprite_.get(); }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    LoadingBar();
    ~LoadingBar() override;
    void onSizeChanged() override;

private:
    RefPtr<Sprite> sprite_;
    float percent_ = 100;
    Direction direction_ = Direction::LEFT;
};

}  // namespace engine
