// libFuzzer entry for the picture decoders (PNG, JPEG): any bytes, no crash, no leak, and never
// more pixels than a picture may have.
#include <cstddef>
#include <cstdint>

#include "engine/render/image.h"
#include "quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietLog();
    engine::Image image;
    if (image.initWithImageData(data, size)) {
        const int64_t pixels = int64_t(image.getWidth()) * image.getHeight();
        if (pixels > engine::Image::kMaxPixels || image.getDataLen() != size_t(pixels) * 4) __builtin_trap();
    }
    return 0;
}
