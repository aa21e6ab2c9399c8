#pragma once
// ImageView: a widget showing one picture through an inner sprite. Its content size
// follows the picture unless ignoreContentAdaptWithSize(false), which stretches the
// picture to the content size instead. Touches are off by default.

#include <string>

#include "engine/base/ref_ptr.h"
#include "engine/layout/widget.h"

namespace engine {

class Sprite;
class SpriteFrame;
class Texture2D;

class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& picture);   // frame name or file
    bool init() override;

    void loadTexture(const std::string& picture);           // missing: the old picture stays
    void setSpriteFrame(SpriteFrame* frame);                 // null: unchanged
    void setTexture(Texture2D* texture);                     // the whole texture; null: unchanged
    void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }
    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);

    // The inner sprite (always there; without a picture it draws nothing).
    Sprite* getVirtualRenderer() const { return sprite_.get(); }
    Sprite* getSprite() const { return sprite_.get(); }

protected:
    ImageView();
    ~ImageView() override;
    void onSizeChanged() override;

private:
    void fit();
    RefPtr<Sprite> sprite_;
    bool ignoreSize_ = true;
    bool fitting_ = false;
};

}  // namespace engine
