// Pictures drawn without their clear margins: a sprite submits only the picture's drawn box
// from the content's margins index, and the frame comes out as if the whole picture were
// drawn; a missing, damaged or stale index draws the picture whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/render/clipping_node.h"
#include "engine/render/layer_color.h"
#include "engine/render/picture_margins.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/texture2d.h"
#include "content_fixture.h"

namespace engine::testing {
namespace {

constexpr int kPw = kMarginsPictureW, kPh = kMarginsPictureH;
const char* kGoodIndex = "# margins\n20 16 4 3 10 9 p.png\n";

class MarginsTest : public ContentRenderTest {
protected:
    void SetUp() override {
        ContentRenderTest::SetUp();
        if (IsSkipped()) return;
        addPicture(marginsPicture(), "p.png");
    }
    void index(const char* text) { writeIndex("picture_margins.txt", text, false); }
    struct Shot {
        Image pixels;
        double area;
        Size contentSize;
    };
    // A sprite of p.png (or of `rect` of it) set up by `pose`, drawn on a grey frame.
    template <class Pose>
    Shot draw(Pose pose, const Rect* rect = nullptr) {
        Sprite* s = rect ? Sprite::create("p.png", *rect) : Sprite::create("p.png");
        EXPECT_NE(s, nullptr);
        if (!s) return {};
        s->setPosition({kW / 2.0f, kH / 2.0f});
        pose(s);
        renderer_->beginFrame({0.5f, 0.5f, 0.5f, 1});
        s->visit(*renderer_, AffineTransform::IDENTITY);
        renderer_->endFrame();
        return {frame(), renderer_->getFrameStats().area, s->getContentSize()};
    }
};

TEST_F(MarginsTest, TheDrawnBoxAloneGivesTheSameFrame) {
    struct Case {
        const char* what;
        float scale, rotation;
        bool flip;           // both ways
        Rect rect;           // of the picture shown; empty: the whole picture
        double trimmedArea;  // square points the trimmed quad covers
        int tolerance;       // the rasteriser interpolates a smaller quad's corners
    } cases[] = {
        {"unscaled on whole pixels", 1, 0, false, {}, 90, 0},
        {"scaled up", 1.7f, 0, false, {}, 90 * 1.7 * 1.7, 1},
        {"scaled down", 0.6f, 0, false, {}, 90 * 0.36, 1},
        {"turned", 1.3f, 33, false, {}, 90 * 1.69, 1},
        {"flipped both ways", 1.5f, 0, true, {}, 90 * 2.25, 1},
        {"a part across the box", 2, 0, false, {0, 0, 8, 16}, 4 * 9 * 4, 1},
        {"a part in the margin only", 2, 0, false, {0, 0, 3, 16}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto pose = [&c](Sprite* s) {
            s->setScale(c.scale);
            s->setRotation(c.rotation);
            s->setFlippedX(c.flip);
            s->setFlippedY(c.flip);
        };
        const Rect* rect = c.rect.size.width > 0 ? &c.rect : nullptr;
        index(nullptr);
        Shot whole = draw(pose, rect);
        index(kGoodIndex);
        Shot trimmed = draw(pose, rect);
        EXPECT_LE(maxDifference(whole.pixels, trimmed.pixels), c.tolerance);
        EXPECT_NEAR(trimmed.area, c.trimmedArea, 0.01);
        EXPECT_GT(whole.area, trimmed.area);
        EXPECT_EQ(trimmed.contentSize, whole.contentSize);  // the picture keeps its size
    }
}

TEST_F(MarginsTest, APictureDrawnAsBandsOfRowsGivesTheSameFrame) {
    // Two blocks on a diagonal (a spoon lying across its picture), listed as two bands of rows
    // each cut to the columns of its rows and the row on either side: the frame is the same
    // as drawn whole. Turned, the bands
    // could leave a pixel between them, so the box around both is drawn.
    Image diagonal(24, 16);
    for (int y = 2; y <= 14; ++y)
        for (int x = 2; x <= 21; ++x)
            if ((y <= 7 && x <= 9) || (y >= 10 && x >= 12)) {
                const bool rim = x == 2 || x == 9 || x == 12 || x == 21 || y == 2 || y == 7 || y == 10 || y == 14;
                diagonal.setPixel(x, y, {uint8_t(11 * x), uint8_t(15 * y), 140, uint8_t(rim ? 90 : 255)});
            }
    addPicture(diagonal, "diag.png");
    const char* bands = "# margins\n24 16 1 1 10 8 diag.png\n24 16 11 9 12 7 diag.png\n";
    struct Case {
        const char* what;
        float x, scale, rotation;
        bool flip;
        double area;  // square points drawn
        int tolerance;
    } cases[] = {
        {"unscaled on whole pixels", 32, 1, 0, false, 80 + 84, 0},
        {"between pixels", 32.3f, 1, 0, false, 80 + 84, 1},
        {"scaled up", 32, 1.7f, 0, false, (80 + 84) * 1.7 * 1.7, 1},
        {"scaled down", 32, 0.6f, 0, false, (80 + 84) * 0.36, 1},
        {"scaled down off whole pixels", 31.7f, 0.84375f, 0, false, (80 + 84) * 0.84375 * 0.84375, 1},
        {"flipped both ways", 32, 1.5f, 0, true, (80 + 84) * 2.25, 1},
        {"turned: the box around both", 32, 1.3f, 33, false, 22 * 15 * 1.69, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto shot = [&](const char* text) {
            index(text);
            Sprite* s = Sprite::create("diag.png");
            s->setPosition({c.x, kH / 2.0f});
            s->setScale(c.scale);
            s->setRotation(c.rotation);
            s->setFlippedX(c.flip);
            s->setFlippedY(c.flip);
            renderer_->beginFrame({0.5f, 0.5f, 0.5f, 1});
            s->visit(*renderer_, AffineTransform::IDENTITY);
            renderer_->endFrame();
            return std::make_pair(frame(), renderer_->getFrameStats().area);
        };
        const auto whole = shot(nullptr), banded = shot(bands);
        EXPECT_LE(maxDifference(whole.first, banded.first), c.tolerance);
        EXPECT_NEAR(banded.second, c.area, 0.01);
    }
}

TEST_F(MarginsTest, APictureTheGameSavedIsMeasuredWhenLoaded) {
    // Outside the content no index speaks for it: its own clear margins are measured. One
    // drawn up to its edge is drawn whole (a shorter quad could fill an edge pixel otherwise).
    index(nullptr);
    Image edge(kPw, kPh);
    for (int y = 0; y < kPh; ++y)
        for (int x = 1; x < kPw / 2; ++x) edge.setPixel(x, y, {10, 20, 30, 255});
    edge.setPixel(1, 1, {0, 0, 0, 0});  // not opaque, so it is measured
    ASSERT_TRUE(marginsPicture().saveToFile(path("saved.png")));
    ASSERT_TRUE(edge.saveToFile(path("edge.png")));
    // A drawing saved with nothing drawn on it: one clear pixel is all that is drawn.
    ASSERT_TRUE(Image(kPw, kPh).saveToFile(path("clear.png")));
    struct Case {
        const char* file;
        double area;
    } cases[] = {{"saved.png", 90}, {"edge.png", kPw * kPh}, {"clear.png", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Image shots[2];
        double areas[2] = {};
        for (int whole = 0; whole < 2; ++whole) {
            Sprite::WholePictures all(whole == 1);
            Sprite* s = Sprite::create(path(c.file));
            ASSERT_NE(s, nullptr);
            s->setPosition({kW / 2.0f + 0.5f, kH / 2.0f});
            s->setScale(1.4f);
            renderer_->beginFrame({0.5f, 0.5f, 0.5f, 1});
            s->visit(*renderer_, AffineTransform::IDENTITY);
            renderer_->endFrame();
            shots[whole] = frame();
            areas[whole] = renderer_->getFrameStats().area;
        }
        EXPECT_LE(maxDifference(shots[0], shots[1]), 1);  // a smaller quad's interpolation
        EXPECT_NEAR(areas[0], c.area * 1.4 * 1.4, 0.01);
    }
}

TEST_F(MarginsTest, ASpriteMadeBeforeASavedPicturesBoxIsKnownTakesItUpWhenDrawn) {
    // The picture shown while its file is still being written learns its box a frame later.
    index(nullptr);
    Texture2D* t = Texture2D::createWithImage(marginsPicture());
    ASSERT_NE(t, nullptr);
    Sprite* s = Sprite::createWithTexture(t);
    s->setPosition({kW / 2.0f, kH / 2.0f});
    auto shot = [&] {
        renderer_->beginFrame({0.5f, 0.5f, 0.5f, 1});
        s->visit(*renderer_, AffineTransform::IDENTITY);
        renderer_->endFrame();
        return std::make_pair(frame(), renderer_->getFrameStats().area);
    };
    const auto before = shot();
    EXPECT_DOUBLE_EQ(before.second, kPw * kPh);
    t->setMeasuredBox(Rect(4, 3, 10, 9));
    const auto after = shot();
    EXPECT_DOUBLE_EQ(after.second, 90);
    EXPECT_LE(maxDifference(before.first, after.first), 1);
}

TEST_F(MarginsTest, DrawsWholeWhenSkippingTheMarginsCouldShow) {
    // A blend that clears the destination under clear texels, and a custom program, see the
    // margins: those sprites draw the whole picture.
    index(kGoodIndex);
    Shot disabled = draw([](Sprite* s) { s->setBlendFunc(BlendFunc::DISABLE); });
    EXPECT_DOUBLE_EQ(disabled.area, kPw * kPh);
    Shot blended = draw([](Sprite* s) { s->setBlendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED); });
    EXPECT_DOUBLE_EQ(blended.area, 90);
}

TEST_F(MarginsTest, AStencilCountingWholeQuadsKeepsThePicturesRectangle) {
    // A white layer clipped by the picture: at the threshold 1 the clip is the picture's whole
    // rectangle, at 0.05 its visible part; the margins index changes neither.
    for (float threshold : {1.0f, 0.05f}) {
        SCOPED_TRACE(threshold);
        Image frames[2];
        for (int i = 0; i < 2; ++i) {
            index(i == 0 ? nullptr : kGoodIndex);
            Sprite* stencil = Sprite::create("p.png");
            ASSERT_NE(stencil, nullptr);
            stencil->setPosition({kW / 2.0f, kH / 2.0f});
            stencil->setScale(1.5f);
            ClippingNode* clip = ClippingNode::create(stencil);
            clip->setAlphaThreshold(threshold);
            clip->addChild(LayerColor::create({255, 255, 255, 255}, kW, kH));
            renderer_->beginFrame({0, 0, 0, 1});
            clip->visit(*renderer_, AffineTransform::IDENTITY);
            renderer_->endFrame();
            frames[i] = frame();
        }
        EXPECT_EQ(maxDifference(frames[0], frames[1]), 0);
        // the picture's corner lies in its margin: white only where whole quads count
        EXPECT_EQ(at(frames[1], kW / 2 - 14, kH / 2 - 11).r, threshold >= 1 ? 255 : 0);
    }
}

TEST_F(MarginsTest, ABadIndexDrawsPicturesWhole) {
    struct Case {
        const char* what;
        const char* index;
    } cases[] = {
        {"missing", nullptr},
        {"not numbers", "20 16 four 3 10 9 p.png\n"},
        {"box outside the picture", "20 16 14 3 10 9 p.png\n"},
        {"a damaged line among good ones", "20 16 4 3 10 9 p.png\n20 16 4\n"},
        {"measured on another picture", "40 32 8 6 20 18 p.png\n"},
        {"another picture's entry", "20 16 4 3 10 9 q.png\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        index(c.index);
        TextureCache::getInstance().removeAllTextures();
        Shot shot = draw([](Sprite*) {});
        EXPECT_DOUBLE_EQ(shot.area, kPw * kPh);
        EXPECT_EQ(shot.contentSize, Size(kPw, kPh));
    }
}

}  // namespace
}  // namespace engine::testing
