#pragma once
// A render test with a content folder of its own: the test writes pictures and the content's
// indexes ("picture_margins.txt", "picture_opaque.txt") into it, and each index is read afresh
// after it changes. Also the picture with clear margins the margins tests draw.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/image.h"
#include "engine/render/picture_margins.h"
#include "engine/render/texture2d.h"
#include "render_fixture.h"

namespace engine::testing {

class ContentRenderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        root_ = dir_ / "content";
        std::filesystem::create_directories(root_);
        FileUtils::getInstance().setContentRoot(root_.string());
        FileUtils::getInstance().setSearchPaths({});
    }
    void TearDown() override {
        TextureCache::getInstance().removeAllTextures();
        FileUtils::getInstance().setContentRoot("");
        picture_margins::reset();
        RenderTest::TearDown();
    }
    // Saves `img` as the content picture `name`.
    void addPicture(const Image& img, const std::string& name) {
        ASSERT_TRUE(img.saveToFile((root_ / name).string()));
    }
    // The index file `name` as `text`, or none for nullptr; read afresh by the next picture
    // (the cached textures go too when `dropTextures`).
    void writeIndex(const char* name, const char* text, bool dropTextures = true) {
        auto file = root_ / name;
        std::filesystem::remove(file);
        if (text) std::ofstream(file) << text;
        picture_margins::reset();
        if (dropTextures) TextureCache::getInstance().removeAllTextures();
    }

    std::filesystem::path root_;
};

// The largest difference of any channel of any pixel of two images of one size.
inline int maxDifference(const Image& a, const Image& b) {
    int most = 0;
    for (size_t i = 0; i < a.getDataLen(); ++i)
        most = std::max(most, std::abs(int(a.getData()[i]) - int(b.getData()[i])));
    return most;
}

// 20x16, clear but for a block at x 5..12, y 4..10 (top-left origin) of changing colours with
// half-clear rims, so sampling past the box's clear border, or a box put in the wrong place,
// would show. Its margins entry: "20 16 4 3 10 9".
constexpr int kMarginsPictureW = 20, kMarginsPictureH = 16;
inline Image marginsPicture() {
    Image img(kMarginsPictureW, kMarginsPictureH);
    for (int y = 4; y <= 10; ++y)
        for (int x = 5; x <= 12; ++x) {
            const bool rim = x == 5 || x == 12 || y == 4 || y == 10;
            img.setPixel(x, y,
                         {uint8_t(30 * (x - 4)), uint8_t(35 * (y - 3)), uint8_t(x * y % 256),
                          uint8_t(rim ? 120 : 255)});
        }
    return img;
}

}  // namespace engine::testing
