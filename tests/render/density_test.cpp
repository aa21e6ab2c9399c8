// Picture sets: the density folder chosen by the director, textures with their pixels per
// point, sheets and render targets sized in points, and sprites of the 2x set drawn where
// their 1x twins are.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/director/director.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/texture2d.h"
#include "render_fixture.h"

namespace engine::testing {
namespace {

Image filled(int w, int h, Color4B c) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, c);
    return image;
}

// A content root with a 1x and a 2x set; the director back at 1x with no sets afterwards.
class DensityTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        root_ = dir_ / "content";
        picture("a.png", 4, 2, {255, 0, 0, 255});
        picture("2x/a.png", 8, 4, {0, 0, 255, 255});
        picture("only1x.png", 6, 2, {0, 255, 0, 255});
        auto& files = FileUtils::getInstance();
        files.setContentRoot(root_.string());
        files.setSearchPaths({});
    }
    void TearDown() override {
        TextureCache::getInstance().removeAllTextures();
        SpriteFrameCache::getInstance().removeSpriteFrames();
        Director::getInstance()->setContentDensities({});
        Director::getInstance()->setContentScaleFactor(1);
        FileUtils::getInstance().setResolutionFolders({});
        FileUtils::getInstance().setContentRoot("");
        RenderTest::TearDown();
    }
    void picture(const std::string& name, int w, int h, Color4B c) {
        std::filesystem::create_directories((root_ / name).parent_path());
        ASSERT_TRUE(filled(w, h, c).saveToFile((root_ / name).string()));
    }
    // The director on a frame of `frameWidth` pixels for a 64-point wide world.
    void useFrame(float frameWidth) {
        Director* d = Director::getInstance();
        d->setContentDensities({1, 2, 3});
        d->setFrameSize(frameWidth, frameWidth * kH / kW);
        d->setDesignResolutionSize(kW, kH, ResolutionPolicy::SHOW_ALL);
    }
    std::filesystem::path root_;
};

TEST(DensityPickTest, TheSetNearestTheFramesPixelsPerPoint) {
    struct Case {
        float pixelsPerPoint;
        std::vector<float> sets;
        float picked;
    } cases[] = {
        {1.0f, {1, 2, 3}, 1},    {1.0667f, {1, 2, 3}, 1},  // 1136x640, 1024x768
        {1.5f, {1, 2, 3}, 2},    {1.6875f, {1, 2, 3}, 2},  // a tie goes to the sharper set
        {2.1333f, {1, 2, 3}, 2}, {2.5f, {1, 2, 3}, 3},     // 2048x1536
        {3.75f, {1, 2, 3}, 3},   {3.75f, {1, 2}, 2},       // 3840x2400, with and without 3x
        {0.5f, {1, 2, 3}, 1},    {2.0f, {}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Director::pickContentScaleFactor(c.pixelsPerPoint, c.sets), c.picked)
            << c.pixelsPerPoint;
}

TEST_F(DensityTest, TheFramePicksTheSetAndPicturesKeepTheirSizeInPoints) {
    useFrame(128);  // two pixels per point
    EXPECT_EQ(Director::getInstance()->getContentScaleFactor(), 2);
    Texture2D* a = TextureCache::getInstance().addImage("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getPixelsWide(), 8);
    EXPECT_EQ(a->getDensity(), 2);
    EXPECT_EQ(a->getContentSize(), Size(4, 2));
    // A picture the 2x set lacks comes from the 1x set, at its own size.
    Texture2D* only = TextureCache::getInstance().addImage("only1x.png");
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(only->getDensity(), 1);
    EXPECT_EQ(only->getContentSize(), Size(6, 2));
    // A picture the game saved itself is at the running density.
    ASSERT_TRUE(filled(10, 4, {9, 9, 9, 255}).saveToFile(path("saved.png")));
    Texture2D* saved = TextureCache::getInstance().addImage(path("saved.png"));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->getContentSize(), Size(5, 2));

    useFrame(64);  // back to one pixel per point: new loads come from the 1x set
    EXPECT_EQ(Director::getInstance()->getContentScaleFactor(), 1);
    EXPECT_EQ(FileUtils::getInstance().fullPathForFilename("a.png"), (root_ / "a.png").string());
}

TEST_F(DensityTest, APictureTooLargeForTheGpuComesFromTheNextSmallerSet) {
    picture("3x/a.png", 12, 6, {0, 255, 255, 255});
    picture("3x/big.png", 30, 3, {1, 2, 3, 255});
    picture("big.png", 10, 1, {4, 5, 6, 255});  // no 2x twin: the 1x one stands in
    useFrame(192);                               // three pixels per point
    FileUtils::getInstance().setResolutionFolders({{"3x/", 3}, {"2x/", 2}});
    Texture2D::setSizeLimit(10);
    Texture2D* a = TextureCache::getInstance().addImage("a.png");
    Texture2D* big = TextureCache::getInstance().addImage("big.png");
    Texture2D::setSizeLimit(0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(a->getPixelsWide(), 8);  // the 2x set's
    EXPECT_EQ(a->getContentSize(), Size(4, 2));
    EXPECT_EQ(big->getPixelsWide(), 10);
    EXPECT_EQ(big->getContentSize(), Size(10, 1));
}

TEST_F(DensityTest, SheetFramesAreInPointsOfTheirSet) {
    std::ofstream(root_ / "2x" / "s.plist")
        << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
           "<key>f.png</key><dict><key>frame</key><string>{{2,0},{4,2}}</string>"
           "<key>offset</key><string>{2,-2}</string><key>rotated</key><false/>"
           "<key>sourceSize</key><string>{8,6}</string></dict></dict>"
           "<key>metadata</key><dict><key>format</key><integer>2</integer>"
           "<key>textureFileName</key><string>a.png</string></dict></dict></plist>";
    useFrame(128);
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("s.plist");
    SpriteFrame* f = SpriteFrameCache::getInstance().getSpriteFrameByName("f.png");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getRect(), Rect(1, 0, 2, 1));
    EXPECT_EQ(f->getOffset(), Vec2(1, -1));
    EXPECT_EQ(f->getOriginalSize(), Size(4, 3));
}

TEST_F(DensityTest, A2xPictureCoversTheSamePointsAsIts1xTwin) {
    for (float frame : {64.0f, 128.0f}) {
        SCOPED_TRACE(frame);
        useFrame(frame);
        TextureCache::getInstance().removeAllTextures();
        const float d = Director::getInstance()->getContentScaleFactor();
        RefPtr<RenderTexture> rt(RenderTexture::create(10, 6));
        ASSERT_TRUE(rt);
        EXPECT_EQ(rt->getPixelsWide(), int(10 * d));
        EXPECT_EQ(rt->getPixelsHigh(), int(6 * d));
        Sprite* s = Sprite::create("a.png");
        ASSERT_NE(s, nullptr);
        s->setAnchorPoint(Vec2::ZERO);
        s->setPosition(3, 1);
        rt->renderNode(s);
        Image img = rt->newImage();
        ASSERT_EQ(img.getWidth(), int(10 * d));
        // points 3..7 x 1..3 (y up) are covered: the red 1x or the blue 2x picture
        const Color4B want = d == 1 ? Color4B{255, 0, 0, 255} : Color4B{0, 0, 255, 255};
        auto pixel = [&](float x, float y) { return at(img, int(x * d), int(y * d)); };
        EXPECT_TRUE(near(pixel(3.25f, 1.25f), want));
        EXPECT_TRUE(near(pixel(6.75f, 2.75f), want));
        EXPECT_EQ(pixel(2.75f, 1.5f).a, 0);
        EXPECT_EQ(pixel(7.25f, 1.5f).a, 0);
        EXPECT_EQ(pixel(5.0f, 3.25f).a, 0);
        // a target that is only measured stays at one pixel per point
        RefPtr<RenderTexture> measured(RenderTexture::create(10, 6, 1));
        ASSERT_TRUE(measured);
        EXPECT_EQ(measured->getPixelsWide(), 10);
    }
}

TEST_F(DensityTest, TextureMemoryCountsEveryLiveTexture) {
    const size_t before = Texture2D::getTotalMemoryBytes();
    {
        RefPtr<Texture2D> t(Texture2D::createWithImage(filled(8, 4, {1, 2, 3, 255})));
        ASSERT_TRUE(t);
        EXPECT_EQ(Texture2D::getTotalMemoryBytes(), before + 8 * 4 * 4);
        EXPECT_GE(Texture2D::getPeakMemoryBytes(), before + 8 * 4 * 4);
    }
    AutoreleasePool::instance().drain();
    EXPECT_EQ(Texture2D::getTotalMemoryBytes(), before);
}

}  // namespace
}  // namespace engine::testing
