#pragma once
// TexturePreload: pictures loaded in the background (TextureCache::addImageAsync) and held
// until the preload is let go, so the screen or overlay that names them finds them cached,
// across a change of scene too (the host lets the cache drop pictures nobody holds). Names
// that are no picture file (frames of a sheet, pictures the content lacks) are skipped
// silently: the code that shows them later says what is wrong.

#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/ref_ptr.h"

namespace engine {

class Texture2D;

class TexturePreload : public Ref {
public:
    // Starts loading every file of `names` (duplicates once); autoreleased.
    static TexturePreload* create(const std::vector<std::string>& names);
    size_t getTotal() const { return total_; }
    size_t getDone() const { return done_; }  // delivered, loaded or not
    bool isDone() const { return done_ == total_; }
    float getProgress() const { return total_ ? float(done_) / float(total_) : 1.0f; }
    // Loads now what is still loading (a decode in flight is waited for, not repeated).
    void finish();

private:
    TexturePreload() = default;
    size_t total_ = 0, done_ = 0;
    std::vector<RefPtr<Texture2D>> held_;
    std::vector<std::string> names_;  // of the pictures asked for
};

}  // namespace engine
