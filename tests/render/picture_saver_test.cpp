// Pictures saved in the background: the file holds what a save at once would have written,
// the GPU's upright copy shows what the file shows, and until the write is down the game sees
// the file as already saved.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/render/picture_saver.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "tests/render/render_fixture.h"

namespace engine::testing {
namespace {

class PictureSaverTest : public RenderTest {
protected:
    void TearDown() override {
        PictureSaver::getInstance().finishAll();
        TextureCache::getInstance().removeAllTextures();
        setLogSink(nullptr);
        RenderTest::TearDown();
    }

    // Every alpha from 0 to 255 across the columns, colours changing down the rows: the
    // translucent pixels are where un-premultiplying and premultiplying again could drift.
    RefPtr<RenderTexture> drawnPicture() {
        Image picture(64, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 64; ++x)
                picture.setPixel(x, y, {uint8_t(255 - 30 * y), uint8_t(x * 4), uint8_t(17 * y + x),
                                        uint8_t((x * 4 + y) % 256)});
        RefPtr<Texture2D> texture(Texture2D::createWithImage(picture, "", 1));
        RefPtr<Sprite> sprite(Sprite::createWithTexture(texture.get()));
        sprite->setPosition(32, 4);
        RefPtr<RenderTexture> target(RenderTexture::create(64, 8, 1));
        target->renderNode(sprite.get());
        return target;
    }

    // How `texture` looks drawn over an opaque grey, as the child would see it.
    Image shown(Texture2D* texture) {
        RefPtr<Sprite> sprite(Sprite::createWithTexture(texture));
        sprite->setPosition(32, 4);
        RefPtr<RenderTexture> frame(RenderTexture::create(64, 8, 1));
        frame->beginWithClear(0.5f, 0.5f, 0.5f, 1);
        frame->end();
        frame->renderNode(sprite.get());
        return frame->newImage();
    }

    static std::vector<uint8_t> bytesOf(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(PictureSaverTest, TheFileAndTheUprightCopyHoldWhatASaveAtOnceWrote) {
    RefPtr<RenderTexture> target = drawnPicture();
    const std::vector<uint8_t> atOnce = target->newImage().encodePNG();
    // Two copies: one drawn when first drawn with, one when the next frame begins.
    RefPtr<Texture2D> upright(target->newUprightTexture());
    RefPtr<Texture2D> byFrame(target->newUprightTexture());
    ASSERT_TRUE(upright && byFrame);
    EXPECT_TRUE(upright->hasPendingDraw());
    const Image firstUse = shown(upright.get());
    renderer_->beginFrame();
    renderer_->endFrame();
    EXPECT_FALSE(byFrame->hasPendingDraw());
    ASSERT_TRUE(PictureSaver::getInstance().save(target.get(), path("later.png")));
    target.reset();  // the saver keeps the picture until it has read it back
    PictureSaver::getInstance().pump();
    PictureSaver::getInstance().finishAll();
    EXPECT_EQ(bytesOf(path("later.png")), atOnce);
    EXPECT_EQ(PictureSaver::getInstance().getPendingCount(), 0u);

    Texture2D* fromFile = TextureCache::getInstance().addImage(path("later.png"));
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(upright->getContentSize(), fromFile->getContentSize());
    const Image a = shown(byFrame.get()), b = shown(fromFile);
    EXPECT_EQ(std::vector<uint8_t>(firstUse.getData(), firstUse.getData() + firstUse.getDataLen()),
              std::vector<uint8_t>(b.getData(), b.getData() + b.getDataLen()));
    EXPECT_EQ(std::vector<uint8_t>(a.getData(), a.getData() + a.getDataLen()),
              std::vector<uint8_t>(b.getData(), b.getData() + b.getDataLen()));
}

// A picture with clear margins: the copy shown at once learns its drawn box when the pixels
// are back, the same box a load of the file measures.
TEST_F(PictureSaverTest, TheShownCopyGetsTheFilesDrawnBoxLater) {
    Image dot(10, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) dot.setPixel(x, y, {200, 40, 90, 255});
    RefPtr<Texture2D> texture(Texture2D::createWithImage(dot, "", 1));
    RefPtr<Sprite> sprite(Sprite::createWithTexture(texture.get()));
    sprite->setPosition(12, 30);
    RefPtr<RenderTexture> target(RenderTexture::create(40, 40, 1));
    target->renderNode(sprite.get());
    RefPtr<Texture2D> upright(target->newUprightTexture());
    ASSERT_TRUE(upright);
    ASSERT_TRUE(PictureSaver::getInstance().save(target.get(), path("dot.png"), false, upright.get()));
    EXPECT_EQ(upright->getMeasuredBox().size.width, 0);
    PictureSaver::getInstance().pump();
    PictureSaver::getInstance().finishAll();
    Texture2D* fromFile = TextureCache::getInstance().addImage(path("dot.png"));
    ASSERT_NE(fromFile, nullptr);
    EXPECT_GT(fromFile->getMeasuredBox().size.width, 0);
    EXPECT_EQ(upright->getMeasuredBox(), fromFile->getMeasuredBox());
}

// Reading, removing or saving again while the worker has not written the file yet.
TEST_F(PictureSaverTest, UntilWrittenTheFileActsAsSaved) {
    FileUtils& files = FileUtils::getInstance();
    PictureSaver& saver = PictureSaver::getInstance();
    RefPtr<RenderTexture> target = drawnPicture();
    const std::vector<uint8_t> expected = target->newImage().encodePNG();

    ASSERT_TRUE(saver.save(target.get(), path("read.png")));
    EXPECT_TRUE(files.isFileExist(path("read.png")));
    EXPECT_EQ(files.getDataFromFile(path("read.png")), expected);  // not read back yet: now

    ASSERT_TRUE(saver.save(target.get(), path("gone.png")));
    EXPECT_TRUE(files.removeFile(path("gone.png")));
    saver.finishAll();
    EXPECT_FALSE(std::filesystem::exists(path("gone.png")));  // not brought back

    ASSERT_TRUE(saver.save(target.get(), path("twice.png")));
    ASSERT_TRUE(saver.save(Image(3, 2), path("twice.png")));
    saver.pump();
    saver.finishAll();
    Image last;
    ASSERT_TRUE(last.initWithImageFile(path("twice.png")));
    EXPECT_EQ(last.getWidth(), 3);
    for (const auto& e : std::filesystem::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find(".tmp."), std::string::npos) << e.path();
}

// The folder goes while the picture is being written: the old state stays, one log line.
TEST_F(PictureSaverTest, AWriteThatFailsLateLeavesNoFileAndOneLine) {
    std::vector<std::string> lines;
    setLogSink([&](LogLevel level, const std::string& line) {
        if (level >= LogLevel::Warn) lines.push_back(line);
    });
    const std::string sub = path("sub");
    std::filesystem::create_directories(sub);
    RefPtr<RenderTexture> target = drawnPicture();
    ASSERT_TRUE(PictureSaver::getInstance().save(target.get(), sub + "/late.png"));
    std::filesystem::remove_all(sub);
    PictureSaver::getInstance().pump();
    PictureSaver::getInstance().finishAll();
    EXPECT_FALSE(std::filesystem::exists(sub + "/late.png"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("late.png"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace engine::testing
