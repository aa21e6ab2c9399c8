// Pictures loaded in the background: decoded on the worker, delivered and uploaded on the
// game thread in slices, a synchronous request joining a load in flight, bad files, and a
// renderer going away with loads pending.
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/base/log.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_preload.h"
#include "tests/render/render_fixture.h"

namespace engine::testing {
namespace {

class TextureLoadingTest : public RenderTest {
protected:
    void TearDown() override {
        TextureCache::getInstance().removeAllTextures();
        RenderTest::TearDown();
    }
    // A w x h picture of soft diagonal bands with partial alpha (premultiplying shows).
    std::string picture(const std::string& name, int w, int h) {
        Image img(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.setPixel(x, y, Color4B{uint8_t(x * 7), uint8_t(y * 3), uint8_t((x + y) * 5),
                                           uint8_t(64 + (x + y) % 192)});
        img.saveToFile(path(name));
        return path(name);
    }
    // Pumps frames until `done` or about two seconds; the number of pumps.
    template <class Done>
    int pumpUntil(Done done, double budgetMs = 4) {
        int frames = 0;
        for (; !done() && frames < 2000; ++frames) {
            TextureCache::getInstance().pump(budgetMs);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return frames;
    }
};

TEST_F(TextureLoadingTest, AWorkerDecodeIsDeliveredOnTheGameThreadInSlices) {
    auto& cache = TextureCache::getInstance();
    // 600 x 1000 takes several slices of rows; its twin loads the ordinary way.
    std::string file = picture("tall.png", 600, 1000);
    std::filesystem::copy_file(file, path("twin.png"));
    const auto game = std::this_thread::get_id();
    Texture2D* delivered = nullptr;
    int deliveries = 0;
    std::thread::id on;
    cache.addImageAsync(file, [&](Texture2D* t) {
        delivered = t;
        on = std::this_thread::get_id();
        ++deliveries;
    });
    EXPECT_EQ(cache.getTextureForKey(file), nullptr);  // nothing shows half a picture
    EXPECT_EQ(cache.getLoadingCount(), 1u);
    // With no time to spare a frame still uploads one slice, so the load ends.
    pumpUntil([&] { return deliveries > 0; }, 0);
    ASSERT_EQ(deliveries, 1);
    EXPECT_EQ(on, game);
    ASSERT_TRUE(delivered);
    EXPECT_EQ(cache.getTextureForKey(file), delivered);
    EXPECT_EQ(cache.getLoadingCount(), 0u);
    EXPECT_EQ(delivered->getPixelsWide(), 600);
    EXPECT_EQ(delivered->getPixelsHigh(), 1000);
    EXPECT_FALSE(delivered->isOpaque());

    // The same pixels as the picture loaded in one go.
    const Image sliced = drawScaled(delivered);
    const Image whole = drawScaled(cache.addImage(path("twin.png")));
    ASSERT_EQ(sliced.getDataLen(), whole.getDataLen());
    EXPECT_TRUE(std::equal(sliced.getData(), sliced.getData() + sliced.getDataLen(), whole.getData()));

    // A cached picture is delivered at once.
    Texture2D* again = nullptr;
    cache.addImageAsync(file, [&](Texture2D* t) { again = t; });
    EXPECT_EQ(again, delivered);
}

TEST_F(TextureLoadingTest, ASynchronousRequestJoinsTheLoadInFlight) {
    auto& cache = TextureCache::getInstance();
    // When the request comes: before the file is read, while it decodes, once decoded.
    struct Case {
        const char* name;
        int pumps;
        bool waitForDecode;
    };
    for (Case c : {Case{"unread", 0, false}, Case{"decoding", 1, false}, Case{"decoded", 1, true}}) {
        SCOPED_TRACE(c.name);
        std::string file = picture(std::string(c.name) + ".png", 300, 700);
        std::vector<Texture2D*> delivered;
        cache.addImageAsync(file, [&](Texture2D* t) { delivered.push_back(t); });
        cache.addImageAsync(file, [&](Texture2D* t) { delivered.push_back(t); });
        for (int i = 0; i < c.pumps; ++i) cache.pump(0);
        if (c.waitForDecode) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const unsigned uploadsBefore = Texture2D::uploadCount();
        Texture2D* now = cache.addImage(file);
        ASSERT_TRUE(now);
        EXPECT_EQ(now->getPixelsHigh(), 700);
        EXPECT_EQ(Texture2D::uploadCount() - uploadsBefore, 1u);
        EXPECT_EQ(delivered, (std::vector<Texture2D*>{now, now}));
        EXPECT_EQ(cache.getLoadingCount(), 0u);
        // The worker's late result of the joined load is let go, not uploaded again.
        for (int i = 0; i < 20; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            cache.pump(4);
        }
        EXPECT_EQ(Texture2D::uploadCount() - uploadsBefore, 1u);
        EXPECT_EQ(cache.getTextureForKey(file), now);
        EXPECT_EQ(delivered.size(), 2u);
    }
}

TEST_F(TextureLoadingTest, AMissingOrBadFileGivesOneLineAndANullDelivery) {
    auto& cache = TextureCache::getInstance();
    std::string tall = picture("good.png", 40, 40);
    std::vector<uint8_t> bytes;
    {
        std::ifstream in(tall, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    auto write = [&](const std::string& name, std::vector<uint8_t> b) {
        std::ofstream(path(name), std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
        return path(name);
    };
    std::vector<uint8_t> garbage(300, 0x5a);
    std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + bytes.size() / 2);
    std::vector<uint8_t> badCrc = bytes;
    badCrc[bytes.size() / 2] ^= 0xff;
    struct Case {
        const char* name;
        std::string file;
    };
    for (const Case& c : {Case{"missing", path("nothing-here.png")}, Case{"garbage", write("garbage.png", garbage)},
                          Case{"truncated", write("truncated.png", truncated)},
                          Case{"damaged", write("damaged.png", badCrc)}, Case{"empty", write("empty.png", {})}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines;
        setLogSink([&](LogLevel, const std::string& s) { lines.push_back(s); });
        bool called = false;
        Texture2D* got = reinterpret_cast<Texture2D*>(1);
        cache.addImageAsync(c.file, [&](Texture2D* t) {
            called = true;
            got = t;
        });
        pumpUntil([&] { return called; });
        setLogSink({});
        EXPECT_TRUE(called);
        EXPECT_EQ(got, nullptr);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(std::filesystem::path(c.file).filename().string()), std::string::npos)
            << lines[0];
    }
}

TEST_F(TextureLoadingTest, ARendererGoingAwayDropsLoadsInFlight) {
    auto& cache = TextureCache::getInstance();
    int deliveries = 0;
    for (int i = 0; i < 6; ++i)
        cache.addImageAsync(picture("big" + std::to_string(i) + ".png", 900, 900), [&](Texture2D*) { ++deliveries; });
    cache.pump(1);  // some read and decoding, some waiting
    {
        // A preload's pictures go with it; the preload itself outlives nothing.
        RefPtr<TexturePreload> preload(TexturePreload::create({path("big0.png"), path("big5.png")}));
        EXPECT_EQ(preload->getTotal(), 2u);
    }
    renderer_.reset();  // the GL context is about to go: the cache lets go of everything
    EXPECT_EQ(cache.getLoadingCount(), 0u);
    EXPECT_EQ(deliveries, 0);

    // A new renderer loads in the background again.
    renderer_ = std::make_unique<Renderer>(*context_);
    Texture2D* t = nullptr;
    cache.addImageAsync(path("big3.png"), [&](Texture2D* d) { t = d; });
    pumpUntil([&] { return t != nullptr; });
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getPixelsWide(), 900);
}

TEST_F(TextureLoadingTest, APreloadHoldsItsPicturesAcrossACacheSweep) {
    auto& cache = TextureCache::getInstance();
    std::string a = picture("a.png", 20, 10), b = picture("b.png", 10, 20);
    RefPtr<TexturePreload> preload(TexturePreload::create({a, b, a, path("not-a-file.png"), ""}));
    EXPECT_EQ(preload->getTotal(), 2u);  // duplicates and names of no file skipped silently
    pumpUntil([&] { return preload->isDone(); });
    ASSERT_TRUE(preload->isDone());
    EXPECT_FLOAT_EQ(preload->getProgress(), 1.0f);
    AutoreleasePool::instance().drain();
    cache.removeUnusedTextures();
    EXPECT_TRUE(cache.getTextureForKey(a));
    EXPECT_TRUE(cache.getTextureForKey(b));
    preload.reset();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureForKey(a), nullptr);

    // Finishing at once delivers what is still loading, to the preload too.
    preload = TexturePreload::create({a, b});
    cache.pump(0);  // one read and one slice at most: not done yet
    EXPECT_FALSE(preload->isDone());
    preload->finish();
    EXPECT_TRUE(preload->isDone());
    EXPECT_EQ(cache.getLoadingCount(), 0u);
    AutoreleasePool::instance().drain();
    cache.removeUnusedTextures();
    EXPECT_TRUE(cache.getTextureForKey(a) && cache.getTextureForKey(b));
}

}  // namespace
}  // namespace engine::testing
