// Large textures' memory made and freed on the texture maker's worker, in a context sharing
// the game's: render targets and pictures loaded in the background take it and show exactly
// their own pixels; one asked for at once never waits for the worker.
#include <chrono>
#include <thread>

#include "engine/base/autorelease_pool.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_maker.h"
#include "tests/render/render_fixture.h"

namespace engine::testing {
namespace {

constexpr Color4B kClear{0, 0, 0, 0};

class TextureMakerTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        Texture2D::freeSpares();
        maker_ = TextureMaker::start(context_->makeWorkerContext());
        if (!maker_) GTEST_SKIP() << "the driver lends no second context";
        TextureMaker::install(maker_.get());
    }
    void TearDown() override {
        TextureCache::getInstance().removeAllTextures();
        AutoreleasePool::instance().drain();
        maker_.reset();
        RenderTest::TearDown();
    }
    // A render target of w x h pixels cleared to `c`, read back.
    static Image filled(RenderTexture* target, Color4B c) {
        target->clear(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
        return target->newImage();
    }
    std::unique_ptr<TextureMaker> maker_;
};

TEST_F(TextureMakerTest, ARenderTargetAskedForAheadTakesTheWorkersTexture) {
    const size_t bytes = 640u * 480 * 4;
    RenderTexture::prepare(640, 480, 1);
    RenderTexture::prepare(640, 480, 1);  // asked twice before it is made: one all the same
    maker_->finishAll();
    EXPECT_EQ(Texture2D::getSpareMemoryBytes(), bytes);
    RenderTexture::prepare(640, 480, 1);  // one waits: nothing more to make
    maker_->finishAll();
    EXPECT_EQ(maker_->madeCount(), 1u);
    EXPECT_EQ(Texture2D::getSpareMemoryBytes(), bytes);

    RefPtr<RenderTexture> target(RenderTexture::create(640, 480, 1));
    ASSERT_TRUE(target);
    EXPECT_EQ(Texture2D::getSpareMemoryBytes(), 0u);
    const Image cleared = target->newImage();
    EXPECT_EQ(cleared.getPixel(0, 0), kClear);
    EXPECT_EQ(cleared.getPixel(639, 479), kClear);
    const Image red = filled(target.get(), {255, 0, 0, 255});
    EXPECT_EQ(red.getPixel(320, 240), (Color4B{255, 0, 0, 255}));
    RefPtr<Sprite> shown(Sprite::createWithTexture(target->getTexture()));
    shown->setPosition(kW / 2, kH / 2);
    renderer_->beginFrame();
    shown->visit(*renderer_, AffineTransform::IDENTITY);
    renderer_->endFrame();
    EXPECT_EQ(at(frame(), kW / 2, kH / 2), (Color4B{255, 0, 0, 255}));

    // Let go, it waits as a spare; freed after a while, on the worker.
    const size_t live = Texture2D::getTotalMemoryBytes();
    shown.reset();
    target.reset();
    AutoreleasePool::instance().drain();
    EXPECT_EQ(Texture2D::getSpareMemoryBytes(), bytes);
    for (int i = 0; i < 310; ++i) Texture2D::trimSpares();
    maker_->finishAll();
    EXPECT_EQ(Texture2D::getSpareMemoryBytes(), 0u);
    EXPECT_EQ(Texture2D::getTotalMemoryBytes(), live - bytes);
}

// Asked for at once while the worker still makes its twin, a texture is made on the game
// thread: the twin waits as a spare. Small sizes are never asked of the worker.
TEST_F(TextureMakerTest, ATextureWantedNowNeverWaitsForTheWorker) {
    Texture2D::prepare(1024, 1024);
    RefPtr<Texture2D> now(Texture2D::createEmpty(1024, 1024, 1));
    ASSERT_TRUE(now);
    RefPtr<RenderTexture> target(RenderTexture::create(1024, 1024, 1));
    ASSERT_TRUE(target);
    EXPECT_EQ(filled(target.get(), {0, 0, 255, 255}).getPixel(5, 5), (Color4B{0, 0, 255, 255}));
    maker_->finishAll();
    EXPECT_EQ(maker_->madeCount(), 1u);

    Texture2D::prepare(64, 64);
    maker_->finishAll();
    EXPECT_EQ(maker_->madeCount(), 1u);
}

// Large pictures loaded in the background, two of one size among them, go up into memory
// the worker made, each into its own, with the same pixels as the file loaded in one go.
TEST_F(TextureMakerTest, PicturesLoadedInTheBackgroundGoUpIntoTheWorkersTextures) {
    Image img(700, 500);
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 700; ++x)
            img.setPixel(x, y, Color4B{uint8_t(x * 7), uint8_t(y * 3), uint8_t((x + y) * 5),
                                       uint8_t(64 + (x + y) % 192)});
    ASSERT_TRUE(img.saveToFile(path("wide.png")));
    ASSERT_TRUE(img.saveToFile(path("same.png")));
    ASSERT_TRUE(img.saveToFile(path("twin.png")));
    auto& cache = TextureCache::getInstance();
    Texture2D* delivered[2] = {nullptr, nullptr};
    cache.addImageAsync(path("wide.png"), [&](Texture2D* t) { delivered[0] = t; });
    cache.addImageAsync(path("same.png"), [&](Texture2D* t) { delivered[1] = t; });
    const size_t uploads = Texture2D::uploadCount();
    for (int frames = 0; !(delivered[0] && delivered[1]) && frames < 4000; ++frames) {
        maker_->finishAll();  // however busy the machine, what was asked is made by now
        cache.pump(4);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(delivered[0] && delivered[1]);
    EXPECT_NE(delivered[0]->getName(), delivered[1]->getName());
    EXPECT_EQ(Texture2D::uploadCount(), uploads + 2);
    EXPECT_EQ(maker_->madeCount(), 2u);
    EXPECT_EQ(Texture2D::getSpareMemoryBytes(), 0u);  // the worker's textures were taken

    TextureMaker::install(nullptr);  // the twin the old way, on the game thread
    const Image whole = drawScaled(cache.addImage(path("twin.png")));
    TextureMaker::install(maker_.get());
    for (Texture2D* t : delivered) {
        const Image background = drawScaled(t);
        ASSERT_EQ(background.getDataLen(), whole.getDataLen());
        EXPECT_TRUE(std::equal(background.getData(),
                               background.getData() + background.getDataLen(), whole.getData()));
    }
}

}  // namespace
}  // namespace engine::testing
