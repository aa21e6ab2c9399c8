#pragma once
// SpriteFrame: a rectangle of a texture that a sprite shows (a whole picture or one frame
// of a sheet), and the SpriteFrameCache that loads sheets.
//
// A frame's rect is in points of its texture (its pixels over the texture's density), origin
// top-left; a sheet's plist gives pixels of its own picture, turned into points on loading. A sheet packs a picture trimmed of
// its transparent border (offset = centre of the trimmed part relative to the centre of the
// original, y up; originalSize = the untrimmed size) and may store it turned 90 degrees
// clockwise (rotated; rect still holds the upright width and height).
// Sheets are plists in the common format: "frames" (each with frame/offset/rotated/
// sourceSize, or textureRect/spriteOffset/textureRotated/spriteSourceSize, or the oldest
// x/y/width/height/offsetX/offsetY/originalWidth/originalHeight) and "metadata"
// (textureFileName, relative to the plist).

#include <map>
#include <set>
#include <string>

#include "engine/base/math_types.h"
#include "engine/base/ref.h"
#include "engine/base/ref_ptr.h"

namespace engine {

class Texture2D;

class SpriteFrame : public Ref {
public:
    // The `rect` of the picture file `filename` (through the texture cache); null when missing.
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect,
                                          bool rotated = false, const Vec2& offset = Vec2::ZERO,
                                          const Size& originalSize = Size::ZERO);

    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }  // the rect's size when untrimmed
    SpriteFrame* clone() const;

protected:
    SpriteFrame() = default;

private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();

    // Loads every frame of the sheet `plist` (resolved through FileUtils) once; its picture is
    // the metadata's textureFileName beside the plist, or the plist's name with ".png".
    // A missing or bad sheet or picture adds nothing, with one log line.
    void addSpriteFramesWithFile(const std::string& plist);
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;  // null when unknown
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);  // the frames that sheet added
    void removeSpriteFrames();

private:
    SpriteFrameCache() = default;
    void load(const std::string& plist, const std::string& textureFile);
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::map<std::string, std::set<std::string>> framesOfSheet_;  // full plist path -> frame names
};

}  // namespace engine
