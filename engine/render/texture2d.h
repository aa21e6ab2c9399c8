#pragma once
// Texture2D: a picture on the GPU (RGBA8, premultiplied alpha), and the TextureCache that
// loads each picture file once. A texture has a density, its pixels per point: a picture of
// the 2x set is 2, so its content size in points is the same as its 1x twin's and game code
// never sees which set was loaded. Smoothed (linear) sampling by default; non-smoothed
// (nearest) on request. Textures need the GL context that was current when they were made.
//
// Loading in the background: addImageAsync reads the file on the game thread, decodes it on
// a worker thread and pump() (once a frame, from the host) uploads it in slices of rows
// within a time budget, so a screen can have its pictures ready before it shows them.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/math_types.h"
#include "engine/base/ref.h"
#include "engine/base/ref_ptr.h"

namespace engine {

class Image;
class PictureDecoder;
struct DecodeJob;

class Texture2D : public Ref {
public:
    // Uploads `image` (premultiplying it); `path` is remembered for getPath(). `density` 0
    // means the director's content scale factor (pixels read back from a render target or
    // saved by the game are at that density). Null on GL failure. Taken by value and
    // premultiplied in place: a picture handed over with std::move is never copied.
    static Texture2D* createWithImage(Image image, const std::string& path = "", float density = 0);
    // An uninitialised width x height pixel RGBA8 texture (render targets draw into it).
    static Texture2D* createEmpty(int width, int height, float density = 1);
    // The same, its GPU memory made only by makeStorage() (its pending draw calls it).
    static Texture2D* createForLater(int width, int height, float density = 1);
    bool makeStorage();  // false on GL failure; true when made before

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    float getDensity() const { return density_; }  // pixels per point
    Size getContentSize() const { return {width_ / density_, height_ / density_}; }  // points
    size_t getMemoryBytes() const { return size_t(width_) * height_ * 4; }
    // Bytes of every live texture, cached or not (render targets and spares included), now
    // and at most.
    static size_t getTotalMemoryBytes();
    static size_t getPeakMemoryBytes();
    // Large textures let go wait as spares for a new texture of their size (making and freeing
    // one costs a frame several milliseconds). Once a frame: frees the oldest spare when it
    // has waited 300 frames or the spares hold more than three frames' worth (16 MB at least);
    // a busy frame (pictures going up) frees none. With a texture maker installed, spares are
    // freed on its worker.
    static void trimSpares(bool busyFrame = false);
    static void freeSpares();  // every spare (the GL context is about to go)
    // Asks the texture maker (when one is installed) for a width x height pixel texture to
    // wait as a spare, unless one waits or is being made: a screen about to make a large
    // texture of that size gets it without making its memory. Nothing for small sizes.
    static void prepare(int width, int height);
    static size_t getSpareMemoryBytes();
    const std::string& getPath() const { return path_; }  // full path of the file, or ""
    bool hasPremultipliedAlpha() const { return true; }
    // True when every pixel of the picture is fully opaque (never for render targets).
    bool isOpaque() const { return opaque_; }
    // Of a picture from outside the content (one the game saved): the pixels (left, top,
    // width, height; top-left origin) that are not fully clear, with one clear pixel around
    // them, when that leaves out a worthwhile share (one clear pixel when all are clear);
    // {0, 0, 0, 0} otherwise.
    const Rect& getMeasuredBox() const { return measuredBox_; }
    // For a saved picture shown before its pixels came back: sprites made from then on skip
    // its margins.
    void setMeasuredBox(const Rect& box) { measuredBox_ = box; }

    // A texture whose pixels the GPU draws later (a copy of a render target): `draw` runs
    // once, when the texture is first drawn with or the next frame begins (Renderer).
    void setPendingDraw(std::function<void()> draw) { pendingDraw_ = std::move(draw); }
    bool hasPendingDraw() const { return bool(pendingDraw_); }
    void drawPending();  // runs the pending draw now, if any

    void setAntiAliasTexParameters();  // smoothed (linear) sampling
    void setAliasTexParameters();      // non-smoothed (nearest) sampling
    bool isSmoothed() const { return smoothed_; }
    // Counts the changes of its pixels (uploads, a render target drawing into it), so a
    // picture copied from a frame that showed it can tell it is out of date.
    unsigned getRevision() const { return revision_; }
    void noteDrawnInto() { ++revision_; }

    unsigned getName() const { return name_; }  // the GL texture object
    // A texture size limit below the GPU's own, as a phone's GPU has (tests; 0 = the GPU's).
    // Loading a picture larger than the limit takes the next smaller set of it instead.
    static void setSizeLimit(int pixels) { sizeLimit_ = pixels; }
    // The largest side a texture may have: the GPU's, or the limit when it is lower.
    static int maxSide();
    // Pictures and render targets uploaded since the program started (frame figures).
    static unsigned uploadCount() { return uploads_; }

protected:
    Texture2D() = default;
    ~Texture2D() override;

private:
    friend class TextureCache;
    // A texture of undefined pixels for uploadRows to fill (not autoreleased: one owner, the
    // caller), or null on GL failure.
    static Texture2D* createForRows(int width, int height, const std::string& path, float density,
                                    bool opaque);
    // Rows [y, y + rows) from premultiplied pixels in the GPU's order, first row = top.
    void uploadRows(int y, int rows, const uint8_t* pixels);
    // `pixels` premultiplied, in the GPU's order (BGRA where glPrefersBgra()), or null.
    bool upload(int width, int height, const void* pixels);
    static inline unsigned uploads_ = 0;
    static inline int sizeLimit_ = 0;
    unsigned name_ = 0;
    unsigned context_ = 0;  // the spares' context when it was made
    int width_ = 0, height_ = 0;
    float density_ = 1;
    bool smoothed_ = true;
    bool opaque_ = false;
    unsigned revision_ = 0;
    Rect measuredBox_;
    std::string path_;
    std::function<void()> pendingDraw_;
};

class TextureCache {
public:
    static TextureCache& getInstance();
    ~TextureCache();  // joins the decoding worker

    using Delivery = std::function<void(Texture2D*)>;

    // The texture of the picture file `name` (resolved through FileUtils, density folder
    // first; the full path is the key), loaded on first use with the density of the folder
    // it came from. Null, with one log line, when the file is missing or bad.
    // Asked while the same picture loads in the background, it waits for that decode.
    Texture2D* addImage(const std::string& name);
    // Loads `name` in the background (see above); `delivery` (may be empty) runs on the game
    // thread with the texture, or null (one log line) when the file is missing or bad. A
    // cached picture is delivered at once; asking again while it loads adds a delivery.
    void addImageAsync(const std::string& name, Delivery delivery = {});
    // Game thread, once a frame: hands read files to the worker and uploads decoded ones
    // until `budgetMs` is spent (at least one slice, so every load ends; a large texture's
    // memory is made alone at the start of a frame). False when nothing was loading.
    bool pump(double budgetMs);
    static constexpr size_t kLargeTexture = size_t(1) << 20;  // bytes
    size_t getLoadingCount() const { return loading_.size(); }  // asked for, not delivered
    // Drops every background load unfinished (its deliveries never run) and joins the worker.
    void stopLoading();
    // Adds (or replaces) a texture made from `image` under `key`.
    Texture2D* addImage(const Image& image, const std::string& key);
    void addTexture(Texture2D* texture, const std::string& key);  // adds or replaces; null: nothing
    Texture2D* getTextureForKey(const std::string& key) const;  // key or a name resolving to it
    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    void removeUnusedTextures();  // drops textures nobody but the cache holds
    void removeAllTextures();  // stopLoading() and every save finished: the GL context is about to go
    size_t getTextureCount() const { return textures_.size(); }
    size_t getMemoryBytes() const;  // of the cached textures

private:
    struct Loading {
        std::shared_ptr<DecodeJob> job;  // null until the file is read
        std::vector<Delivery> deliveries;
        RefPtr<Texture2D> texture;       // while its rows go up
        int rowsDone = 0;
        bool memoryAsked = false;        // of the texture maker
        int memoryWaits = 0;             // frames it waited for it
    };
    TextureCache();
    std::string keyFor(const std::string& name) const;
    Texture2D* loadNow(const std::string& key);
    Texture2D* finishLoading(const std::string& key);
    void readNext();
    bool uploadSlice(const std::string& key, int maxRows);  // true when the load ended
    void deliver(const std::string& key, Texture2D* texture);
    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
    std::unordered_map<std::string, Loading> loading_;
    std::deque<std::string> toRead_, toUpload_;
    std::unique_ptr<PictureDecoder> decoder_;
};

}  // namespace engine
