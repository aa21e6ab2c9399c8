// The preview's pictures: a layout parked on animation frames, name captions, contact sheets.

#include "preview.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/director/director.h"
#include "engine/platform/file_utils.h"
#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// A red screen with a 100-point green box that slides from x 100 to x 700 over "slide".
const char* kLayout = R"({
  "version": 1, "designSize": [960, 640],
  "root": { "kind": "node", "name": "Scene", "children": [
    { "kind": "panel", "name": "bg", "size": [1136, 640], "bgColor": [200, 30, 30], "bgOpacity": 255 },
    { "kind": "panel", "name": "box", "size": [100, 100], "position": [100, 100], "bgColor": [30, 200, 30], "bgOpacity": 255,
      "keyframes": { "position": [ { "frame": 0, "value": [100, 100] }, { "frame": 60, "value": [700, 100] } ] } }
  ] },
  "timeline": { "fps": 60, "duration": 60, "animations": [ { "name": "slide", "start": 0, "end": 60 } ] }
})";

class Preview : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        context_ = HeadlessContext::create(1136, 640, &error);
        if (!context_) GTEST_SKIP() << "no headless GL: " << error;
        renderer_ = std::make_unique<Renderer>(*context_);
        dir_ = fs::temp_directory_path() / ("glimmer-preview-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "pics" / "sub");
        std::ofstream(dir_ / "slide.csb") << kLayout;
        FileUtils::getInstance().setContentRoot(dir_.string());
        Director* d = Director::getInstance();
        d->setFrameSize(1136, 640);
        d->setDesignResolutionSize(960, 640, ResolutionPolicy::FIXED_HEIGHT);
        d->setRenderer(renderer_.get());
    }
    void TearDown() override {
        Director::getInstance()->setRenderer(nullptr);
        Director::getInstance()->purge();
        renderer_.reset();
        context_.reset();
        fs::remove_all(dir_);
    }
    // Colour at world point (x, y) of a frame image.
    static Color4B at(const Image& img, int x, int y) {
        return img.getPixel(x, img.getHeight() - 1 - y);
    }
    static bool green(Color4B c) { return c.g > 150 && c.r < 80; }

    std::unique_ptr<HeadlessContext> context_;
    std::unique_ptr<Renderer> renderer_;
    fs::path dir_;
};

TEST_F(Preview, LayoutAtTheFirstAndLastFrameOfAnAnimation) {
    preview::LayoutShot shot;
    shot.file = "slide.csb";
    shot.animation = "slide";
    Image first = preview::renderLayout(shot);
    ASSERT_EQ(first.getWidth(), 1136);
    shot.lastFrame = true;
    Image last = preview::renderLayout(shot);
    ASSERT_FALSE(last.empty());
    EXPECT_TRUE(green(at(first, 150, 150)));
    EXPECT_FALSE(green(at(first, 750, 150)));
    EXPECT_TRUE(green(at(last, 750, 150)));
    EXPECT_FALSE(green(at(last, 150, 150)));
    shot.animation = "no such";
    EXPECT_TRUE(preview::renderLayout(shot).empty());
}

TEST_F(Preview, NamesAreWrittenOverTheirNodes) {
    preview::LayoutShot shot;
    shot.file = "slide.csb";
    Image plain = preview::renderLayout(shot);
    shot.names = true;
    Image named = preview::renderLayout(shot);
    ASSERT_FALSE(plain.empty());
    ASSERT_FALSE(named.empty());
    // The caption of "box" darkens its centre; far from every centre nothing changes.
    EXPECT_TRUE(green(at(plain, 150, 150)));
    EXPECT_FALSE(green(at(named, 150, 150)));
    EXPECT_EQ(at(plain, 1000, 600), at(named, 1000, 600));
}

TEST_F(Preview, ContactSheetHoldsEveryPictureWithUnreadableOnesCrossed) {
    Image blue(20, 20, std::vector<uint8_t>(20 * 20 * 4, 0));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) blue.setPixel(x, y, {20, 40, 230, 255});
    ASSERT_TRUE(blue.saveToFile((dir_ / "pics" / "a.png").string()));
    ASSERT_TRUE(blue.saveToFile((dir_ / "pics" / "sub" / "b.jpg").string()));
    std::ofstream(dir_ / "pics" / "broken.png") << "not a picture";
    std::ofstream(dir_ / "pics" / "notes.txt") << "skipped";
    auto pictures = preview::findPictures((dir_ / "pics").string());
    EXPECT_EQ(pictures, (std::vector<std::string>{"a.png", "broken.png", "sub/b.jpg"}));
    auto pages = preview::contactSheets((dir_ / "pics").string(), pictures, 100, 3, 2);
    ASSERT_EQ(pages.size(), 2u);  // two to a page
    ASSERT_EQ(pages[0].getWidth(), 300);
    // First cell: the blue picture at its centre (row 0, picture area 100 high from the top).
    Color4B a = pages[0].getPixel(50, 50);
    EXPECT_NEAR(a.b, 230, 3);
    // Second cell: the red cross of the unreadable file.
    Color4B cross = pages[0].getPixel(150, 50);
    EXPECT_GT(cross.r, 180);
    EXPECT_LT(cross.g, 80);
    EXPECT_NEAR(pages[1].getPixel(50, 50).b, 230, 12);  // the JPEG, a little blurred
}

}  // namespace
