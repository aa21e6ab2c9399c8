/*
 * Turns a picture reference into a sprite frame, trying the shared frame cache before loading a
 * texture and wrapping it in a new frame.
 */
#include "engine/layout/picture.h"

#include "engine/base/log.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/texture2d.h"

namespace engine {

SpriteFrame* loadPictureFrame(const PictureRef& picture) {
    if (picture.empty()) return nullptr;

    auto& frames = SpriteFrameCache::getInstance();
    // A reference that names a sheet never falls back to a picture file: a missing frame ends in
    // null.
    if (!picture.sheet.empty()) {
        frames.addSpriteFramesWithFile(picture.sheet);   // loads once; logs a bad sheet itself
        if (SpriteFrame* f = frames.getSpriteFrameByName(picture.name)) return f;
        logWarn("picture: no frame '%s' in sheet %s", picture.name.c_str(), picture.sheet.c_str());
        return nullptr;
    }
    if (SpriteFrame* f = frames.getSpriteFrameByName(picture.name)) return f;
    // The texture cache logs a missing or bad file once.
    Texture2D* t = TextureCache::getInstance().addImage(picture.name);
    if (!t) return nullptr;
    // The frame covers the whole texture, measured in pixels. It is not put in the frame cache
    // here, so another call builds another frame.
    return SpriteFrame::createWithTexture(t, Rect(0, 0, float(t->getPixelsWide()), float(t->getPixelsHigh())));
}

SpriteFrame* loadPictureFrame(const std::string& frameNameOrFile) {
    return loadPictureFrame(PictureRef{frameNameOrFile, ""});
}

}  // namespace engine
