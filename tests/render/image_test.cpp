// Pictures on disk: PNG and JPEG round trips, and files that must fail cleanly.
#include "engine/render/image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace engine {
namespace {

// Gives each test a scratch directory and a log sink that fills logged_, so a test can check both
// the files written and how many lines a failure logged.
class ImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at once apart; tests within one process
        // reuse the same path, so TearDown has to empty it.
        dir_ = std::filesystem::temp_directory_path() /
               ("glimmer-image-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        setLogSink([this](LogLevel, const std::string& line) { logged_.push_back(line); });
    }
    void TearDown() override {
        // The sink holds this fixture's pointer, so it is replaced before the fixture is
        // destroyed; a later log line would otherwise write into a dead logged_.
        setLogSink({});
        std::filesystem::remove_all(dir_);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        // The stream is a temporary, flushed and closed at the end of this statement, so the file
        // is complete when a test loads it.
        std::ofstream(path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    // A picture whose every pixel differs, with varied alpha.
    static Image pattern(int w, int h) {
        // Up to 20 by 20 no channel wraps: at x = y = 19 the pixel is {171, 247, 190, 122}.
        Image img(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.setPixel(
                    x, y,
                    {uint8_t(x * 9), uint8_t(y * 13), uint8_t((x + y) * 5), uint8_t(255 - x * 7)});
        return img;
    }
    std::filesystem::path dir_;
    std::vector<std::string> logged_;
};

TEST_F(ImageTest, PngRoundTripKeepsEveryPixelAndTheRowOrder) {
    Image img = pattern(17, 11);
    ASSERT_TRUE(img.saveToFile(path("a.png")));
    Image back;
    ASSERT_TRUE(back.initWithImageFile(path("a.png")));
    ASSERT_EQ(back.getWidth(), 17);
    ASSERT_EQ(back.getHeight(), 11);
    // Green depends on y alone, so rows stored in the wrong order would fail here as well as
    // changed pixels.
    EXPECT_EQ(std::vector<uint8_t>(back.getData(), back.getData() + back.getDataLen()),
              std::vector<uint8_t>(img.getData(), img.getData() + img.getDataLen()));

    ASSERT_TRUE(img.saveToFile(path("rgb.png"), true));
    ASSERT_TRUE(back.initWithImageFile(path("rgb.png")));
    // Pixel (3, 4) was {3 * 9, 4 * 13, 7 * 5, 255 - 21}, that is {27, 52, 35, 234}.
    EXPECT_EQ(back.getPixel(3, 4), (Color4B{27, 52, 35, 255}));  // alpha dropped, colour kept
}

TEST_F(ImageTest, JpegRoundTripIsCloseAndOpaque) {
    Image img(32, 16);
    // The colours meet at x = 16, on a JPEG block boundary, and the samples at x = 4 and 28 lie
    // well away from it, which keeps the tolerance of 8 small.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            img.setPixel(x, y, x < 16 ? Color4B{200, 40, 40, 255} : Color4B{30, 60, 220, 255});
    ASSERT_TRUE(img.saveToFile(path("a.JPG")));
    Image back;
    ASSERT_TRUE(back.initWithImageFile(path("a.JPG")));
    ASSERT_EQ(back.getWidth(), 32);
    Color4B l = back.getPixel(4, 8), r = back.getPixel(28, 8);
    EXPECT_NEAR(l.r, 200, 8);
    EXPECT_NEAR(l.b, 40, 8);
    EXPECT_NEAR(r.b, 220, 8);
    EXPECT_EQ(r.a, 255);
}

TEST_F(ImageTest, BadFilesGiveNoImageAndOneLogLine) {
    Image good = pattern(20, 20);
    std::vector<uint8_t> png = good.encodePNG(), jpg = good.encodeJPEG();
    ASSERT_FALSE(png.empty());
    ASSERT_FALSE(jpg.empty());
    std::vector<uint8_t> pngCut(png.begin(), png.begin() + png.size() / 2);
    std::vector<uint8_t> jpgCut(jpg.begin(), jpg.begin() + jpg.size() / 2);
    std::vector<uint8_t> pngBad = png;
    // A PNG's signature and IHDR chunk fill the first 33 bytes, so the size still reads correctly
    // and the failure has to come from later data.
    for (size_t i = 40; i < pngBad.size(); i += 7)
        pngBad[i] ^= 0x5A;  // damaged data, intact signature
    std::vector<uint8_t> jpgBad = jpg;
    // Bytes 0 and 1, the start-of-image marker, stay, so the data still begins like a JPEG.
    for (size_t i = 2; i < 200 && i < jpgBad.size(); ++i) jpgBad[i] = 0xFF;
    writeBytes("cut.png", pngCut);
    writeBytes("cut.jpg", jpgCut);
    writeBytes("bad.png", pngBad);
    writeBytes("bad.jpg", jpgBad);
    writeBytes("empty.png", {});
    writeBytes("text.png", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'});
    for (const char* name :
         {"cut.png", "cut.jpg", "bad.png", "bad.jpg", "empty.png", "text.png", "missing.png"}) {
        logged_.clear();
        // Starting from a filled image shows that a failed load also drops the old pixels.
        Image img = pattern(2, 2);
        EXPECT_FALSE(img.initWithImageFile(path(name))) << name;
        EXPECT_TRUE(img.empty()) << name;
        EXPECT_EQ(logged_.size(), 1u) << name;
    }
}

TEST_F(ImageTest, SavingIsAtomicAndRefusesWhatItCannotWrite) {
    Image img = pattern(4, 4);
    ASSERT_TRUE(img.saveToFile(path("keep.png")));
    EXPECT_FALSE(Image().saveToFile(path("keep.png")));  // empty image: old file stays
    EXPECT_FALSE(img.saveToFile(path("picture.bmp")));   // unknown kind
    EXPECT_FALSE(img.saveToFile(path("no/such/dir/x.png")));
    Image back;
    EXPECT_TRUE(back.initWithImageFile(path("keep.png")));
    for (const auto& e : std::filesystem::directory_iterator(dir_))  // no temp file left behind
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

}  // namespace
}  // namespace engine
