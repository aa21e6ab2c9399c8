/*
 * Turns sprite sheets into named frames and keeps them for lookup. A sheet's path is resolved
 * first, and the full path decides whether the sheet is already loaded. If not, the plist is read,
 * its picture comes from the texture cache, and each usable entry becomes a frame in points. One
 * map holds the frames by name and a second remembers which names each sheet brought, so a sheet
 * can be dropped as a unit. Sprites copy a frame's values and hold its texture themselves, so
 * dropping a frame here leaves what they show unchanged.
 */
#include "engine/render/sprite_frame.h"

#include <cstdio>

#include "engine/base/frame_trace.h"
#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/plist.h"
#include "engine/render/texture2d.h"

namespace engine {
namespace {

// "{a,b}" and "{{a,b},{c,d}}", the sheet's text forms of points, sizes and rectangles.
std::vector<float> numbers(const std::string& s) {
    // Runs of number characters are collected and whatever else ends a run, so braces and commas
    // need no parsing: "{{2,3},{40,50}}" gives 2, 3, 40, 50.
    std::vector<float> out;
    std::string cur;
    for (char c : s) {
        if ((c >= '0' && c <= '9') || c == '-' || c == '.' || c == 'e' || c == '+')
            cur += c;
        else if (!cur.empty()) {
            out.push_back(std::strtof(cur.c_str(), nullptr));
            cur.clear();
        }
    }
    // Text that ends in a digit, with no closing brace, still has its last number pending here.
    if (!cur.empty()) out.push_back(std::strtof(cur.c_str(), nullptr));
    return out;
}
Vec2 pointFrom(const Value& v) {
    auto n = numbers(v.asString());
    return n.size() >= 2 ? Vec2{n[0], n[1]} : Vec2{};
}
Size sizeFrom(const Value& v) {
    auto n = numbers(v.asString());
    return n.size() >= 2 ? Size{n[0], n[1]} : Size{};
}
Rect rectFrom(const Value& v) {
    auto n = numbers(v.asString());
    return n.size() >= 4 ? Rect{n[0], n[1], n[2], n[3]} : Rect{};
}
const Value& field(const ValueMap& m, const char* key) {
    // Static, because a reference to it is returned when the key is absent.
    static const Value none{};
    auto it = m.find(key);
    return it == m.end() ? none : it->second;
}

}  // namespace

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
    Texture2D* t = TextureCache::getInstance().addImage(filename);
    return t ? createWithTexture(t, rect) : nullptr;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    if (!texture) return nullptr;
    auto* f = new SpriteFrame();
    f->texture_ = RefPtr<Texture2D>(texture);
    f->rect_ = rect;
    f->rotated_ = rotated;
    f->offset_ = offset;
    // Both sides must be positive to count: a 40x50 rect with an original size of 0x0 is taken as
    // untrimmed, 40x50.
    f->originalSize_ =
        (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rect.size;
    f->autorelease();
    return f;
}

SpriteFrame* SpriteFrame::clone() const {
    return createWithTexture(texture_.get(), rect_, rotated_, offset_, originalSize_);
}

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return cache;
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    load(plist, "");
}
void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                               const std::string& textureFile) {
    load(plist, textureFile);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return framesOfSheet_.count(FileUtils::getInstance().fullPathForFilename(plist)) > 0;
}

void SpriteFrameCache::load(const std::string& plist, const std::string& textureFile) {
    auto& fu = FileUtils::getInstance();
    std::string full = fu.fullPathForFilename(plist);
    // Frames of a loaded sheet are left as they are until the sheet is removed.
    if (framesOfSheet_.count(full)) return;
    FrameTrace::Zone zone("sheet", plist);
    auto root = plist::readFile(full);
    if (!root) return;  // the reader logged it
    const ValueMap& frames = field(*root, "frames").asValueMap();
    const ValueMap& meta = field(*root, "metadata").asValueMap();
    int format = field(meta, "format").asInt();

    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, leaving the folder empty.
    std::string dir = full.substr(0, full.find_last_of('/') + 1);
    std::string picture = textureFile;
    if (picture.empty()) {
        std::string named = field(meta, "textureFileName").asString();
        if (named.empty()) named = field(meta, "realTextureFileName").asString();
        if (!named.empty() && !FileUtils::isContentName(named)) {
            logWarn("sprite sheet \"%s\": picture \"%s\" lies outside the content folder; not loaded",
                    plist.c_str(), named.c_str());
            return;
        }
        if (!named.empty())
            picture = dir + named;
        else
            picture = full.substr(0, full.find_last_of('.')) + ".png";
    }
    Texture2D* texture = TextureCache::getInstance().addImage(picture);
    if (!texture) {
        logWarn("sprite sheet \"%s\": picture \"%s\" not loaded", plist.c_str(), picture.c_str());
        return;
    }
    // The sheet is recorded only once its picture is there, so a failed load can be tried again.
    auto& names = framesOfSheet_[full];
    for (const auto& [name, v] : frames) {
        const ValueMap& f = v.asValueMap();
        Rect rect;
        Vec2 offset;
        Size original;
        bool rotated = false;
        // The layout is chosen for each frame by the keys it has; this one carries no turn flag,
        // so rotated stays false.
        if (format == 0 || f.count("x")) {
            rect = {field(f, "x").asFloat(), field(f, "y").asFloat(), field(f, "width").asFloat(),
                    field(f, "height").asFloat()};
            offset = {field(f, "offsetX").asFloat(), field(f, "offsetY").asFloat()};
            original = {field(f, "originalWidth").asFloat(), field(f, "originalHeight").asFloat()};
        } else if (f.count("textureRect")) {
            rect = rectFrom(field(f, "textureRect"));
            offset = pointFrom(field(f, "spriteOffset"));
            original = sizeFrom(field(f, "spriteSourceSize"));
            rotated = field(f, "textureRotated").asBool();
        } else {
            rect = rectFrom(field(f, "frame"));
            offset = pointFrom(field(f, "offset"));
            original = sizeFrom(field(f, "sourceSize"));
            rotated = field(f, "rotated").asBool();
        }
        if (rect.size.width <= 0 || rect.size.height <= 0) continue;
        // The 2x sheet's pixels make the same frames in points as its 1x twin.
        const float d = texture->getDensity();
        // At density 2 a rect of 20,40,100,60 pixels becomes 10,20,50,30 points. Offset and
        // original size must shrink alike, or the trimmed picture would sit wrongly in its content
        // box.
        rect = {rect.origin.x / d, rect.origin.y / d, rect.size.width / d, rect.size.height / d};
        offset = {offset.x / d, offset.y / d};
        original = {original.width / d, original.height / d};
        // The map's reference keeps the autoreleased frame alive. A frame already under this name
        // is replaced.
        frames_[name] = RefPtr<SpriteFrame>(
            SpriteFrame::createWithTexture(texture, rect, rotated, offset, original));
        names.insert(name);
    }
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) frames_[name] = RefPtr<SpriteFrame>(frame);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    // The pointer is borrowed from the cache; a caller that keeps it past a removal needs its own
    // reference.
    return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    // The sheet still counts as loaded, so adding it again does not bring this frame back.
    frames_.erase(name);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = framesOfSheet_.find(FileUtils::getInstance().fullPathForFilename(plist));
    if (it == framesOfSheet_.end()) return;
    for (const auto& name : it->second) frames_.erase(name);
    // Last, since the loop above walks the name set stored in this entry.
    framesOfSheet_.erase(it);
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    // Cleared together with the frames, otherwise load() would return early for these sheets.
    framesOfSheet_.clear();
}

}  // namespace engine
