#pragma once
// Texture2D: a picture on the GPU (RGBA8, premultiplied alpha), and the TextureCache that
// loads each picture file once. One point of a texture is one pixel. Smoothed (linear)
// sampling by default; non-smoothed (nearest) on request. Textures need the GL context
// that was current when they were made.

#include <string>
#include <unordered_map>

#include "engine/base/math_types.h"
#include "engine/base/ref.h"
#include "engine/base/ref_ptr.h"

namespace engine {

class Image;

class Texture2D : public Ref {
public:
    // Uploads `image` (premultiplying it); `path` is remembered for getPath(). Null on GL failure.
    static Texture2D* createWithImage(const Image& image, const std::string& path = "");
    // An uninitialised width x height RGBA8 texture (render targets draw into it).
    static Texture2D* createEmpty(int width, int height);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return {float(width_), float(height_)}; }
    const std::string& getPath() const { return path_; }  // full path of the file, or ""
    bool hasPremultipliedAlpha() const { return true; }
    // True when every pixel of the picture is fully opaque (never for render targets).
    bool isOpaque() const { return opaque_; }

    void setAntiAliasTexParameters();  // smoothed (linear) sampling
    void setAliasTexParameters();      // non-smoothed (nearest) sampling
    bool isSmoothed() const { return smoothed_; }

    unsigned getName() const { return name_; }  // the GL texture object
    // Pictures and render targets uploaded since the program started (frame figures).
    static unsigned uploadCount() { return uploads_; }

protected:
    Texture2D() = default;
    ~Texture2D() override;

private:
    bool upload(int width, int height, const void* premultipliedRgba);
    static inline unsigned uploads_ = 0;
    unsigned name_ = 0;
    int width_ = 0, height_ = 0;
    bool smoothed_ = true;
    bool opaque_ = false;
    std::string path_;
};

class TextureCache {
public:
    static TextureCache& getInstance();

    // The texture of the picture file `name` (resolved through FileUtils; the full path is the
    // key), loaded on first use. Null, with one log line, when the file is missing or bad.
    Texture2D* addImage(const std::string& name);
    // Adds (or replaces) a texture made from `image` under `key`.
    Texture2D* addImage(const Image& image, const std::string& key);
    Texture2D* getTextureForKey(const std::string& key) const;  // key or a name resolving to it
    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    void removeUnusedTextures();  // drops textures nobody but the cache holds
    void removeAllTextures();
    size_t getTextureCount() const { return textures_.size(); }

private:
    TextureCache() = default;
    std::string keyFor(const std::string& name) const;
    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
};

}  // namespace engine
