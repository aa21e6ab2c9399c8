#include "engine/render/texture2d.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/platform/file_utils.h"
#include "engine/render/gl.h"
#include "engine/render/image.h"

namespace engine {

namespace {

size_t liveBytes = 0, peakBytes = 0;  // every texture's pixels, for the figures of --stats

// Premultiplies straight RGBA in place, into BGRA when the GPU takes that order: one pass
// over a picture that may hold tens of megabytes. Opaque and clear pixels (most of any
// picture) skip the arithmetic. True when every pixel is opaque.
bool premultiply(uint8_t* p, size_t len, bool toBgra) {
    bool opaque = true;
    for (size_t i = 0; i < len; i += 4) {
        const unsigned a = p[i + 3];
        opaque = opaque && a == 255;
        if (a == 0) {
            p[i] = p[i + 1] = p[i + 2] = 0;
            continue;
        }
        if (a != 255) {
            // round(c * a / 255) without a division
            for (size_t k = i; k < i + 3; ++k) {
                unsigned t = p[k] * a + 128;
                p[k] = uint8_t((t + (t >> 8)) >> 8);
            }
        }
        if (toBgra) std::swap(p[i], p[i + 2]);
    }
    return opaque;
}

float densityOrDefault(float density) {
    if (density > 0) return density;
    float f = Director::getInstance()->getContentScaleFactor();
    return f > 0 ? f : 1;
}

}  // namespace

Texture2D* Texture2D::createWithImage(Image image, const std::string& path, float density) {
    if (image.empty()) return nullptr;
    const bool opaque = premultiply(image.getData(), image.getDataLen(), glPrefersBgra());
    auto* t = new Texture2D();
    t->path_ = path;
    t->density_ = densityOrDefault(density);
    t->opaque_ = opaque;
    if (!t->upload(image.getWidth(), image.getHeight(), image.getData())) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createEmpty(int width, int height, float density) {
    if (width <= 0 || height <= 0) return nullptr;
    auto* t = new Texture2D();
    t->density_ = density > 0 ? density : 1;
    if (!t->upload(width, height, nullptr)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

size_t Texture2D::getTotalMemoryBytes() {
    return liveBytes;
}

size_t Texture2D::getPeakMemoryBytes() {
    return peakBytes;
}

int Texture2D::maxSide() {
    static GLint gpu = 0;  // the driver's, asked once
    if (gpu <= 0) glGetIntegerv(GL_MAX_TEXTURE_SIZE, &gpu);
    if (sizeLimit_ > 0 && (gpu <= 0 || sizeLimit_ < gpu)) return sizeLimit_;
    return gpu;
}

bool Texture2D::upload(int width, int height, const void* pixels) {
    const int maxSize = maxSide();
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
        glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, width, height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                     pixels);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels);
    }
    // Pictures of any size: GLES2 allows non-power-of-two textures only with clamping.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    width_ = width;
    height_ = height;
    liveBytes += getMemoryBytes();
    peakBytes = std::max(peakBytes, liveBytes);
    setAntiAliasTexParameters();
    ++uploads_;
    return true;
}

Texture2D::~Texture2D() {
    if (name_) glDeleteTextures(1, &name_);
    liveBytes -= getMemoryBytes();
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

namespace {
bool fitsTheGpu(const Image& image) {
    const int maxSize = Texture2D::maxSide();
    return maxSize <= 0 || (image.getWidth() <= maxSize && image.getHeight() <= maxSize);
}

// A phone's GPU may take no texture as wide as a 3x background (4096 pixels a side is a common
// limit): the same picture of the next smaller set stands in, the same size in points. Moves
// `path` and `density` to that picture; false when there is none.
bool smallerSetOf(std::string& path, float& density) {
    const FileUtils& files = FileUtils::getInstance();
    const auto& folders = files.getResolutionFolders();
    for (const auto& from : folders) {
        size_t at = path.rfind("/" + from.folder);
        if (from.density != density || at == std::string::npos) continue;
        std::string rest = path.substr(at + 1 + from.folder.size());
        std::string place = path.substr(0, at + 1);
        const FileUtils::ResolutionFolder* best = nullptr;
        for (const auto& to : folders)
            if (to.density < density && (!best || to.density > best->density) &&
                files.isFileExist(place + to.folder + rest))
                best = &to;
        path = best ? place + best->folder + rest : place + rest;
        density = best ? best->density : 1;
        return best || files.isFileExist(path);
    }
    return false;
}
}  // namespace

std::string TextureCache::keyFor(const std::string& name) const {
    return FileUtils::getInstance().fullPathForFilename(name);
}

Texture2D* TextureCache::addImage(const std::string& name) {
    if (name.empty()) return nullptr;
    std::string key = keyFor(name);
    if (auto it = textures_.find(key); it != textures_.end()) return it->second.get();
    Image image;
    if (!image.initWithImageFile(key)) return nullptr;  // Image logged why
    // A file outside the content (the game's own saved pictures) has the running density.
    float density = FileUtils::getInstance().getDensityOfPath(key);
    std::string file = key;
    while (!fitsTheGpu(image) && smallerSetOf(file, density)) {
        logWarn("texture: \"%s\" is larger than the GPU takes; its smaller set stands in",
                key.c_str());
        if (!image.initWithImageFile(file)) return nullptr;
    }
    Texture2D* t = Texture2D::createWithImage(std::move(image), key, density);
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

size_t TextureCache::getMemoryBytes() const {
    size_t bytes = 0;
    for (const auto& [key, t] : textures_) bytes += t->getMemoryBytes();
    return bytes;
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

}  // namespace engine
