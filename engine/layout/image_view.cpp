/*
 * Shows one picture in an inner sprite that init() makes and later pictures reuse. Setting a frame
 * or texture, or changing the size mode, runs fit(), which either gives the widget the picture's
 * size or scales the sprite to the widget.
 */
#include "engine/layout/image_view.h"

#include "engine/layout/picture.h"
#include "engine/render/sprite.h"

namespace engine {

ImageView::ImageView() = default;

ImageView* ImageView::create() {
    auto* v = new ImageView();
    if (!v->init()) { delete v; return nullptr; }
    v->autorelease();
    return v;
}

ImageView* ImageView::create(const std::string& picture) {
    ImageView* v = create();
    if (v) v->loadTexture(picture);
    return v;
}

bool ImageView::init() {
    if (!Widget::init()) return false;
    sprite_ = Sprite::create();
    addRenderer(sprite_.get());
    return true;
}

ImageView::~ImageView() = default;

void ImageView::loadTexture(const std::string& picture) { setSpriteFrame(loadPictureFrame(picture)); }

void ImageView::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    sprite_->setSpriteFrame(frame);
    fit();
}

void ImageView::setTexture(Texture2D* texture) {
    if (!texture) return;
    sprite_->setTexture(texture);
    fit();
}

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
    ignoreSize_ = ignore;
    fit();
}

void ImageView::setFlippedX(bool flipped) { sprite_->setFlippedX(flipped); }
void ImageView::setFlippedY(bool flipped) { sprite_->setFlippedY(flipped); }

void ImageView::onSizeChanged() {
    if (!fitting_) fit();
}

void ImageView::fit() {
    // A size change could arrive before init() has made the sprite.
    if (!sprite_) return;
    Size ps = sprite_->getContentSize();
    // A sprite without any size leaves the widget's size alone. While the size is being set,
    // fitting_ keeps onSizeChanged() from calling back into this method.
    if (ignoreSize_ && (ps.width > 0 || ps.height > 0)) {
        fitting_ = true;
        setContentSize(ps);
        fitting_ = false;
    }
    sprite_->setPosition({contentSize_.width / 2, contentSize_.height / 2});
    sprite_->setScaleX(ignoreSize_ || ps.width <= 0 ? 1 : contentSize_.width / ps.width);
    sprite_->setScaleY(ignoreSize_ || ps.height <= 0 ? 1 : contentSize_.height / ps.height);
}

}  // namespace engine
