#include "engine/render/texture2d.h"

#include <vector>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/render/gl.h"
#include "engine/render/image.h"

namespace engine {

Texture2D* Texture2D::createWithImage(const Image& image, const std::string& path) {
    if (image.empty()) return nullptr;
    std::vector<uint8_t> pm(image.getDataLen());
    const uint8_t* s = image.getData();
    bool opaque = true;
    for (size_t i = 0; i < pm.size(); i += 4) {
        unsigned a = s[i + 3];
        opaque = opaque && a == 255;
        pm[i] = uint8_t((s[i] * a + 127) / 255);
        pm[i + 1] = uint8_t((s[i + 1] * a + 127) / 255);
        pm[i + 2] = uint8_t((s[i + 2] * a + 127) / 255);
        pm[i + 3] = uint8_t(a);
    }
    auto* t = new Texture2D();
    t->path_ = path;
    t->opaque_ = opaque;
    if (!t->upload(image.getWidth(), image.getHeight(), pm.data())) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createEmpty(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    auto* t = new Texture2D();
    if (!t->upload(width, height, nullptr)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

bool Texture2D::upload(int width, int height, const void* pixels) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (maxSize > 0 && (width > maxSize || height > maxSize)) {
        logError("texture: %dx%d is larger than the GPU's %d", width, height, maxSize);
        return false;
    }
    glGenTextures(1, &name_);
    if (!name_) return false;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (glPrefersBgra()) {
        std::vector<uint8_t> bgra;
        if (pixels) {
            const auto* p = static_cast<const uint8_t*>(pixels);
            bgra.assign(p, p + size_t(width) * height * 4);
            for (size_t i = 0; i < bgra.size(); i += 4) std::swap(bgra[i], bgra[i + 2]);
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, width, height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                     pixels ? bgra.data() : nullptr);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels);
    }
    // Pictures of any size: GLES2 allows non-power-of-two textures only with clamping.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    width_ = width;
    height_ = height;
    setAntiAliasTexParameters();
    ++uploads_;
    return true;
}

Texture2D::~Texture2D() {
    if (name_) glDeleteTextures(1, &name_);
}

void Texture2D::setAntiAliasTexParameters() {
    smoothed_ = true;
    glBindTexture(GL_TEXTURE_2D, name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void Texture2D::setAliasTexParameters() {
    smoothed_ = false;
    glBindTexture(GL_TEXTURE_2D, name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

std::string TextureCache::keyFor(const std::string& name) const {
    return FileUtils::getInstance().fullPathForFilename(name);
}

Texture2D* TextureCache::addImage(const std::string& name) {
    if (name.empty()) return nullptr;
    std::string key = keyFor(name);
    if (auto it = textures_.find(key); it != textures_.end()) return it->second.get();
    Image image;
    if (!image.initWithImageFile(key)) return nullptr;  // Image logged why
    Texture2D* t = Texture2D::createWithImage(image, key);
    if (!t) {
        logError("texture: cannot upload \"%s\"", key.c_str());
        return nullptr;
    }
    textures_[key] = RefPtr<Texture2D>(t);
    return t;
}

Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
    Texture2D* t = Texture2D::createWithImage(image, key);
    if (t) textures_[key] = RefPtr<Texture2D>(t);
    return t;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    if (it == textures_.end()) it = textures_.find(keyFor(key));
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& key) {
    if (textures_.erase(key) == 0) textures_.erase(keyFor(key));
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it)
        if (it->second.get() == texture) {
            textures_.erase(it);
            return;
        }
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getReferenceCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

}  // namespace engine
