// Pictures that claim more than the game can hold: refused from their header, or, for a camera
// photo, scaled down while decoding. Each refusal is one log line.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <jpeglib.h>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/render/image.h"

namespace engine {
namespace {

const std::filesystem::path kHostile = std::filesystem::path(GLIMMER_SOURCE_DIR) / "tests/fixtures/hostile";

struct LogLines {
    std::vector<std::string> lines;
    LogLines() { setLogSink([this](LogLevel, const std::string& s) { lines.push_back(s); }); }
    ~LogLines() { setLogSink({}); }
};

// A flat baseline JPEG of w x h written row by row, so the test never holds the whole picture.
std::vector<uint8_t> flatJpeg(int w, int h) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 50, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(size_t(w) * 3);
    for (size_t x = 0; x < row.size(); x += 3) row[x] = 230, row[x + 1] = 90, row[x + 2] = 40;
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

TEST(ImageLimits, HostilePicturesAreRefusedFromTheirHeaderWithOneLine) {
    struct Case {
        const char* file;
        const char* why;
    };
    const Case cases[] = {
        {"huge_claim.png", "16000 by 16000"},          // 328 bytes claiming a gigabyte
        {"huge_claim.jpg", "16000 by 16000"},
        {"huge_progressive.jpg", "(progressive)"},      // ran out of memory before the size check
        {"early_end.jpg", ""},                          // an end marker in the middle: was a grey photo
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        LogLines log;
        Image image;
        EXPECT_FALSE(image.initWithImageFile((kHostile / c.file).string()));
        EXPECT_TRUE(image.empty());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(c.why), std::string::npos) << log.lines[0];
    }
}

TEST(ImageLimits, ACameraPhotoIsScaledDownWhileDecoding) {
    // 48 megapixels, more than a picture may hold: decoded at 7/8 of its size.
    const std::vector<uint8_t> photo = flatJpeg(8000, 6000);
    Image image;
    ASSERT_TRUE(image.initWithImageData(photo.data(), photo.size()));
    EXPECT_EQ(image.getWidth(), 7000);
    EXPECT_EQ(image.getHeight(), 5250);
    EXPECT_LE(int64_t(image.getWidth()) * image.getHeight(), Image::kMaxPixels);
    const Color4B middle = image.getPixel(3500, 2600);
    EXPECT_NEAR(middle.r, 230, 8);
    EXPECT_NEAR(middle.g, 90, 8);

    // A picture within the limits keeps its size.
    const std::vector<uint8_t> small = flatJpeg(1200, 900);
    ASSERT_TRUE(image.initWithImageData(small.data(), small.size()));
    EXPECT_EQ(image.getWidth(), 1200);
}

TEST(ImageLimits, DevicesAndPipesAreNotRead) {
    LogLines log;
    Image image;
    EXPECT_FALSE(image.initWithImageFile("/dev/zero"));   // used to read without end
    EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
}  // namespace engine
