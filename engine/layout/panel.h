#pragma once
// Layout: the panel widget, a container with an optional solid background (colour and its
// own opacity), an optional background picture stretched to its size, and optional
// clipping of its children to its rect (touches outside the rect then miss them too).
// Anchor (0, 0) and touches off by default.

#include "engine/base/ref_ptr.h"
#include "engine/layout/widget.h"

namespace engine {

class Sprite;

class Layout : public Widget {
public:
    static Layout* create();
    bool init() override;

    void setBackGroundColorEnabled(bool enabled);   // default false
    bool isBackGroundColorEnabled() const { return bgColorEnabled_; }
    void setBackGroundColor(const Color3B& color);  // also enables it
    const Color3B& getBackGroundColor() const { return bgColor_; }
    void setBackGroundColorOpacity(uint8_t opacity);
    uint8_t getBackGroundColorOpacity() const { return bgOpacity_; }
    // A picture (sprite, stretched to the size); null removes it.
    void setBackGroundImage(Sprite* sprite);
    Sprite* getBackGroundImage() const { return bgImage_.get(); }

    void setClippingEnabled(bool enabled);
    bool isClippingEnabled() const { return clipping_; }
    bool clipsChildren() const override { return clipping_; }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    Layout();
    ~Layout() override;
    void onSizeChanged() override;

private:
    void fitBackGroundImage();
    bool bgColorEnabled_ = false;
    Color3B bgColor_;
    uint8_t bgOpacity_ = 255;
    bool clipping_ = false;
    RefPtr<Sprite> bgImage_;
};

}  // namespace engine
