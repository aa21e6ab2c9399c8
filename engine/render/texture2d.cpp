#include "engine/render/texture2d.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <utility>
#include <vector>

#include "engine/base/frame_trace.h"
#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/platform/file_utils.h"
#include "engine/render/gl.h"
#include "engine/render/image.h"
#include "engine/render/picture_decoder.h"
#include "engine/render/picture_margins.h"
#include "engine/render/picture_saver.h"
#include "engine/render/texture_maker.h"

namespace engine {

namespace {

size_t liveBytes = 0, peakBytes = 0;  // every texture's pixels (spares too), for --stats

// Large textures let go are kept as spares for a picture of the same size: a software
// rasteriser (and many phone drivers) spends several milliseconds making and clearing the
// memory of a screen-sized texture and as long again freeing it, while the backgrounds of
// the screens share one size. A spare is kept about five seconds (the next screen loads its
// pictures soon after it opens; a saved picture is saved again after a dialog), and no more
// than about three frames' worth: beyond either, trimSpares() frees one a frame.
struct Spare {
    GLuint name = 0;
    int width = 0, height = 0;
    unsigned letGoAt = 0;  // trimSpares() calls before it was let go
};
constexpr unsigned kSpareFrames = 300;
unsigned trims = 0;
// Bumped by freeSpares(): a texture let go after it belongs to a context that is gone, and
// its name is never kept.
unsigned spareContext = 0;
constexpr size_t kSmallestSpare = size_t(1) << 20;  // bytes: smaller ones are cheap to make
size_t spareLimit() {
    const Size frame = Director::getInstance()->getFrameSize();
    return std::max(size_t(16) << 20, size_t(frame.width * frame.height) * 4 * 3);
}
std::deque<Spare> spares;  // oldest first
size_t spareBytes = 0;

size_t bytesOf(int width, int height) {
    return size_t(width) * height * 4;
}

// Giving a texture's memory back costs about as much as making it (a screen's pictures let
// go at once add up): the texture maker's worker does it where there is one.
void deleteTexture(GLuint name) {
    if (TextureMaker* maker = TextureMaker::current())
        maker->free(name);
    else
        glDeleteTextures(1, &name);
}

// Textures the worker has made wait as spares until a texture of their size is made.
void collectMade() {
    TextureMaker* maker = TextureMaker::current();
    if (!maker) return;
    for (const TextureMaker::Made& m : maker->takeMade()) {
        spares.push_back({m.name, m.width, m.height, trims});
        spareBytes += bytesOf(m.width, m.height);
        liveBytes += bytesOf(m.width, m.height);
        peakBytes = std::max(peakBytes, liveBytes);
    }
}

bool hasSpare(int width, int height) {
    collectMade();
    for (const Spare& s : spares)
        if (s.width == width && s.height == height) return true;
    return false;
}

// The name of a spare of that size, taken out of the spares; 0 when there is none.
GLuint takeSpare(int width, int height) {
    collectMade();
    for (auto it = spares.rbegin(); it != spares.rend(); ++it)
        if (it->width == width && it->height == height) {
            const GLuint name = it->name;
            spares.erase(std::next(it).base());
            spareBytes -= bytesOf(width, height);
            liveBytes -= bytesOf(width, height);
            return name;
        }
    return 0;
}

void freeSpare() {
    const Spare s = spares.front();
    spares.pop_front();
    deleteTexture(s.name);
    spareBytes -= bytesOf(s.width, s.height);
    liveBytes -= bytesOf(s.width, s.height);
}

float densityOrDefault(float density) {
    if (density > 0) return density;
    float f = Director::getInstance()->getContentScaleFactor();
    return f > 0 ? f : 1;
}

}  // namespace

Texture2D* Texture2D::createWithImage(Image image, const std::string& path, float density) {
    if (image.empty()) return nullptr;
    FrameTrace::Zone zone("texture from pixels", path);
    const bool opaque =
        PictureDecoder::premultiply(image.getData(), image.getDataLen(), glPrefersBgra());
    auto* t = new Texture2D();
    t->path_ = path;
    t->density_ = densityOrDefault(density);
    t->opaque_ = opaque;
    // The content's pictures have their drawn boxes in its index; a saved one is measured.
    const std::string& root = FileUtils::getInstance().getContentRoot();
    if (!opaque && !path.empty() && (root.empty() || path.compare(0, root.size(), root) != 0))
        t->measuredBox_ = picture_margins::measureDrawnBox(image);
    if (!t->upload(image.getWidth(), image.getHeight(), image.getData())) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createForRows(int width, int height, const std::string& path,
                                    float density, bool opaque) {
    auto* t = new Texture2D();
    t->path_ = path;
    t->density_ = densityOrDefault(density);
    t->opaque_ = opaque;
    if (!t->upload(width, height, nullptr)) {
        delete t;
        return nullptr;
    }
    return t;
}

void Texture2D::uploadRows(int y, int rows, const uint8_t* pixels) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum format = glPrefersBgra() ? GL_BGRA_EXT : GL_RGBA;
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width_, rows, format, GL_UNSIGNED_BYTE, pixels);
    ++revision_;
}

void Texture2D::drawPending() {
    if (!pendingDraw_) return;
    std::function<void()> draw = std::move(pendingDraw_);
    pendingDraw_ = nullptr;
    draw();
}

Texture2D* Texture2D::createForLater(int width, int height, float density) {
    if (width <= 0 || height <= 0) return nullptr;
    auto* t = new Texture2D();
    t->density_ = density > 0 ? density : 1;
    t->width_ = width;
    t->height_ = height;
    t->autorelease();
    return t;
}

bool Texture2D::makeStorage() {
    return name_ || upload(width_, height_, nullptr);
}

Texture2D* Texture2D::createEmpty(int width, int height, float density) {
    if (width <= 0 || height <= 0) return nullptr;
    FrameTrace::Zone zone("empty texture");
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
    collectMade();
    return liveBytes;
}

size_t Texture2D::getPeakMemoryBytes() {
    collectMade();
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
    context_ = spareContext;
    name_ = takeSpare(width, height);
    const bool spare = name_ != 0;
    if (!spare) glGenTextures(1, &name_);
    if (!name_) return false;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (spare) {
        if (pixels)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height,
                            glPrefersBgra() ? GL_BGRA_EXT : GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    } else if (glPrefersBgra()) {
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
    if (!name_) return;  // no memory made (a copy never drawn) or the GL failed
    if (getMemoryBytes() >= kSmallestSpare && context_ == spareContext) {
        spares.push_back({name_, width_, height_, trims});
        spareBytes += getMemoryBytes();
        return;
    }
    deleteTexture(name_);
    liveBytes -= getMemoryBytes();
}

void Texture2D::trimSpares(bool busyFrame) {
    FrameTrace::Zone zone("spare textures");
    ++trims;
    if (busyFrame) return;
    if (spareBytes > spareLimit() ||
        (!spares.empty() && trims - spares.front().letGoAt > kSpareFrames))
        freeSpare();
}

void Texture2D::prepare(int width, int height) {
    TextureMaker* maker = TextureMaker::current();
    if (!maker || bytesOf(width, height) < kSmallestSpare || hasSpare(width, height)) return;
    if (maker->countAsked(width, height) == 0) maker->request(width, height);
}

void Texture2D::freeSpares() {
    collectMade();
    while (!spares.empty()) freeSpare();
    if (TextureMaker* maker = TextureMaker::current()) maker->finishAll();
    ++spareContext;
}

size_t Texture2D::getSpareMemoryBytes() {
    collectMade();
    return spareBytes;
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

TextureCache::TextureCache() : decoder_(std::make_unique<PictureDecoder>()) {}

TextureCache::~TextureCache() = default;  // the decoder joins its worker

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
    if (loading_.count(key)) return finishLoading(key);
    return loadNow(key);
}

Texture2D* TextureCache::loadNow(const std::string& key) {
    FrameTrace::Zone zone("picture loaded now", key);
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

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (texture) textures_[key] = RefPtr<Texture2D>(texture);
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
    FrameTrace::Zone zone("unused pictures let go");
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
    stopLoading();
    PictureSaver::getInstance().finishAll();  // what is saved is read back while the GL lasts
    textures_.clear();
    Texture2D::freeSpares();
}

// --- loading in the background ---------------------------------------------------------

void TextureCache::addImageAsync(const std::string& name, Delivery delivery) {
    if (name.empty()) {
        if (delivery) delivery(nullptr);
        return;
    }
    std::string key = keyFor(name);
    if (key.empty()) key = name;  // missing: reading it says so
    if (auto cached = textures_.find(key); cached != textures_.end()) {
        if (delivery) delivery(cached->second.get());
        return;
    }
    auto [it, fresh] = loading_.try_emplace(key);
    if (delivery) it->second.deliveries.push_back(std::move(delivery));
    if (fresh) toRead_.push_back(key);
}

namespace {
constexpr int kMostMemoryWaits = 30;  // frames: half a second
}  // namespace

bool TextureCache::pump(double budgetMs) {
    FrameTrace::Zone zone("pictures in the background");
    const bool idle = toRead_.empty() && toUpload_.empty() && loading_.empty();
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto spent = [&] {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    // The memory of a large texture (a background) comes from the texture maker's worker
    // where there is one: each large picture asks for its own as soon as it is decoded and
    // waits for it; one whose memory went to another texture of its size makes its own.
    TextureMaker* maker = TextureMaker::current();
    const auto needsMemory = [&](const Loading& l) {
        const Image& image = l.job->image;
        return maker && !l.texture && image.getDataLen() >= kLargeTexture && fitsTheGpu(image) &&
               !hasSpare(image.getWidth(), image.getHeight());
    };
    for (auto& job : decoder_->takeFinished()) {
        auto it = loading_.find(job->key);
        if (it == loading_.end() || it->second.job != job) continue;
        toUpload_.push_back(job->key);
        if (needsMemory(it->second)) {
            maker->request(job->image.getWidth(), job->image.getHeight());
            it->second.memoryAsked = true;
        }
    }
    // Reading is cheap next to decoding, but a screen may ask for dozens of files at once.
    for (bool first = true; !toRead_.empty() && (first || spent() < budgetMs / 4); first = false)
        readNext();
    // A quarter of a megabyte a slice (about a millisecond on a software rasteriser); a slice
    // starts only when one as long as the last still fits, so a busy machine does not push
    // the frame past its budget by a slice.
    // Without a maker, a large texture's memory takes a frame of its own to make, first
    // thing in it: a software rasteriser clears it, which costs about as much as a few
    // slices. While the maker's worker makes a texture, pictures wait for the next frame.
    const bool turn = !maker || maker->hold();
    double sliceMs = 0;
    size_t next = 0;  // pictures before it wait for their memory
    for (bool first = true;
         turn && next < toUpload_.size() && (first || spent() + sliceMs < budgetMs);) {
        const std::string key = toUpload_[next];
        Loading& l = loading_[key];
        const Image& image = l.job->image;
        if (needsMemory(l)) {
            if (!l.memoryAsked) maker->request(image.getWidth(), image.getHeight());
            l.memoryAsked = true;
            // A worker starved of a core (it runs only where one would idle) is waited for
            // a few frames at most; then the game thread makes the memory as it would alone.
            if (maker->countAsked(image.getWidth(), image.getHeight()) > 0 &&
                ++l.memoryWaits < kMostMemoryWaits) {
                ++next;
                continue;
            }
        }
        // A large picture's first rows go first in a frame too, into memory made ahead: the
        // driver's first write into a texture from the worker costs several slices.
        const bool starting = !l.texture && image.getDataLen() >= kLargeTexture;
        const bool making = starting && !hasSpare(image.getWidth(), image.getHeight());
        if (starting && !first) break;
        first = false;
        const int width = std::max(1, image.getWidth());
        const double before = spent();
        uploadSlice(key, making ? 0 : std::max(1, (1 << 16) / width));  // a finished one leaves
        if (making) break;
        sliceMs = spent() - before;
    }
    if (maker && turn) maker->letGo();
    return !idle;
}

void TextureCache::stopLoading() {
    decoder_->stop();
    toRead_.clear();
    toUpload_.clear();
    // Deliveries may hold the last reference to their owners: release them after the cache
    // is consistent again.
    auto dropped = std::move(loading_);
    loading_.clear();
}

void TextureCache::readNext() {
    const std::string key = std::move(toRead_.front());
    toRead_.pop_front();
    if (!loading_.count(key)) return;
    std::vector<uint8_t> bytes = Image::readFile(key);  // logs a missing file
    if (bytes.empty()) {
        deliver(key, nullptr);
        return;
    }
    auto job = std::make_shared<DecodeJob>();
    job->key = key;
    job->bytes = std::move(bytes);
    job->toBgra = glPrefersBgra();
    loading_[key].job = job;
    decoder_->submit(std::move(job));
}

// Called once the job is decoded (through the worker or finish()).
bool TextureCache::uploadSlice(const std::string& key, int maxRows) {
    Loading& l = loading_[key];
    const Image& image = l.job->image;
    if (image.empty()) {
        Image::logUnreadable(key, l.job->why);
        deliver(key, nullptr);
        return true;
    }
    FrameTrace::Zone zone("picture rows up", key);
    if (!l.texture) {
        if (!fitsTheGpu(image)) {  // the rare picture of a set too large: the slow way
            l.job.reset();
            deliver(key, loadNow(key));
            return true;
        }
        l.texture = RefPtr<Texture2D>::adopt(Texture2D::createForRows(
            image.getWidth(), image.getHeight(), key, FileUtils::getInstance().getDensityOfPath(key),
            l.job->opaque));
        if (!l.texture) {
            logError("texture: cannot upload \"%s\"", key.c_str());
            deliver(key, nullptr);
            return true;
        }
    }
    const int rows = std::min(maxRows, image.getHeight() - l.rowsDone);
    if (rows <= 0) return false;  // only the texture's memory made this time
    l.texture->uploadRows(l.rowsDone, rows,
                          image.getData() + size_t(l.rowsDone) * image.getWidth() * 4);
    l.rowsDone += rows;
    if (l.rowsDone < image.getHeight()) return false;
    textures_[key] = l.texture;
    deliver(key, l.texture.get());
    return true;
}

Texture2D* TextureCache::finishLoading(const std::string& key) {
    Loading& l = loading_[key];
    if (!l.job) {  // not read yet: no decode to wait for
        std::erase(toRead_, key);
        Texture2D* t = loadNow(key);
        deliver(key, t);
        return t;
    }
    decoder_->finish(l.job);
    while (!uploadSlice(key, INT_MAX)) {
    }
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::deliver(const std::string& key, Texture2D* texture) {
    RefPtr<Texture2D> keep(texture);  // a delivery may let the cache drop it
    std::vector<Delivery> deliveries;
    if (auto it = loading_.find(key); it != loading_.end()) {
        deliveries = std::move(it->second.deliveries);
        loading_.erase(it);
    }
    std::erase(toUpload_, key);
    for (auto& d : deliveries)
        if (d) d(texture);
}

}  // namespace engine
