#pragma once
// Image: pixels on the CPU. Always RGBA, 8 bits per channel, straight (not premultiplied)
// alpha, first row = top of the picture, tightly packed. Loads PNG and JPEG (by content,
// not by name), saves PNG (RGBA or RGB) and JPEG (RGB). A missing, truncated or corrupt
// file gives an empty image and one log line; saving writes atomically (temp + rename).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/math_types.h"

namespace engine {

class Image {
public:
    Image() = default;
    Image(int width, int height);  // transparent black
    Image(int width, int height, std::vector<uint8_t> rgba);

    bool initWithImageFile(const std::string& path);  // path as given (callers resolve names)
    bool initWithImageData(const uint8_t* data, size_t size);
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
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace engine
