#pragma once
// Image: pixels on the CPU. Always RGBA, 8 bits per channel, straight (not premultiplied)
// alpha, first row = top of the picture, tightly packed. Loads PNG and JPEG (by content,
// not by name), saves PNG (RGBA or RGB) and JPEG (RGB). A missing, truncated or corrupt
// file gives an empty image and one log line; saving writes atomically (temp + rename).
// Decoding checks the size a file claims before allocating: a picture may have at most
// kMaxSide pixels a side and kMaxPixels in all. A larger JPEG up to kMaxPhotoPixels (a phone
// camera's full-size photo) is scaled down while it is decoded until it fits; anything larger,
// or a larger PNG, is refused.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/math_types.h"

namespace engine {

class Image {
public:
    // The largest real picture is the loading sheet, 2028 by 1934 at 1x, so about 35 million
    // pixels in the 3x set; the widest is a 2600-pixel table strip, 7800 at 3x.
    static constexpr int kMaxSide = 8192;
    static constexpr int64_t kMaxPixels = 6144LL * 6144;
    // 200 megapixels: the largest camera sensors of today's phones.
    static constexpr int64_t kMaxPhotoPixels = 200LL * 1000 * 1000;
    static constexpr int kMaxPhotoSide = 16384;

    Image() = default;
    Image(int width, int height);  // transparent black
    Image(int width, int height, std::vector<uint8_t> rgba);

    bool initWithImageFile(const std::string& path);  // path as given (callers resolve names)
    bool initWithImageData(const uint8_t* data, size_t size);
    // The same without a log line, the refusal (if any) in `why`: safe on any thread.
    bool initWithImageData(const uint8_t* data, size_t size, std::string& why);
    // The bytes of a picture file, or none (a missing, refused or empty file logs one line).
    static std::vector<uint8_t> readFile(const std::string& path);
    // The log line of a file whose bytes are no picture.
    static void logUnreadable(const std::string& path, const std::string& why);
    // PNG when the name ends in ".png", JPEG for ".jpg"/".jpeg" (case-insensitive); RGB
    // drops the alpha (JPEG is always RGB). False and a log line on failure.
    bool saveToFile(const std::string& path, bool rgbOnly = false) const;
    std::vector<uint8_t> encodePNG(bool rgbOnly = false) const;  // empty on failure
    std::vector<uint8_t> encodeJPEG(int quality = 90) const;

    bool empty() const { return width_ == 0 || height_ == 0; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    const uint8_t* getData() const { return pixels_.data(); }
    uint8_t* getData() { return pixels_.data(); }
    size_t getDataLen() const { return pixels_.size(); }
    Color4B getPixel(int x, int y) const;  // (0, 0) = top-left; out of range: transparent
    void setPixel(int x, int y, Color4B c);
    void flipVertically();

private:
    bool decode(const uint8_t* data, size_t size, std::string& why);  // why: the refusal, if any
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace engine
