/*
 * Requests each distinct picture file from the TextureCache once and counts the deliveries, which
 * arrive as the cache is pumped or when finish() forces them.
 */
#include "engine/render/texture_preload.h"

#include <set>

#include "engine/platform/file_utils.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/texture2d.h"

namespace engine {

void TexturePreload::finish() {
    // A picture still loading is delivered to this preload on the way.
    for (const std::string& name : names_) {
        if (isDone()) break;
        TextureCache::getInstance().addImage(name);
    }
}

TexturePreload* TexturePreload::create(const std::vector<std::string>& names) {
    auto* preload = new TexturePreload();
    RefPtr<TexturePreload> self(preload);
    const FileUtils& files = FileUtils::getInstance();
    std::set<std::string> keys;
    for (const std::string& name : names) {
        // Two names that resolve to one full path count once.
        if (name.empty() || SpriteFrameCache::getInstance().getSpriteFrameByName(name) ||
            !files.isFileExist(name) || !keys.insert(files.fullPathForFilename(name)).second)
            continue;
        ++preload->total_;
        preload->names_.push_back(name);
        // A cached picture is delivered inside this call, so total_ is raised first. The captured
        // self keeps the preload alive while deliveries are outstanding.
        TextureCache::getInstance().addImageAsync(name, [self](Texture2D* texture) {
            if (texture) self->held_.emplace_back(texture);
            // A failed picture arrives as null and still counts, otherwise isDone() would stay
            // false.
            ++self->done_;
        });
    }
    preload->autorelease();
    return preload;
}

}  // namespace engine
