// Opaque art over a background: the background (the scene's cover), and any picture drawn
// under the art, leaves out what a picture listed in the content's opaque art index hides
// once drawn over it, and the frame comes out the same; whenever the art might not paint
// every pixel there, nothing is cut.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/render/clipping_node.h"
#include "engine/render/layer_color.h"
#include "engine/render/picture_margins.h"
#include "engine/render/quad_area.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/scene/occlusion.h"
#include "content_fixture.h"

namespace engine::testing {
namespace {

// The band: 30x12, clear but for an opaque block at x 2..27, y 2..9 (top-left origin) with a
// half-clear rim around it; its opaque box, one texel inside, is x 3..26, y 3..8.
constexpr int kBw = 30, kBh = 12;
const char* kIndex = "# opaque art\n30 12 3 3 24 6 band.png\n";
constexpr double kBandBox = 24 * 6;

Image band() {
    Image img(kBw, kBh);
    for (int y = 1; y <= 10; ++y)
        for (int x = 1; x <= 28; ++x) {
            const bool rim = x == 1 || x == 28 || y == 1 || y == 10;
            img.setPixel(x, y, {uint8_t(9 * x), uint8_t(200 - 15 * y), 90, uint8_t(rim ? 100 : 255)});
        }
    return img;
}

// The background: opaque, a little larger than the frame, every pixel different.
Image background(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < img.getHeight(); ++y)
        for (int x = 0; x < img.getWidth(); ++x)
            img.setPixel(x, y, {uint8_t(3 * x), uint8_t(5 * y), uint8_t((x * y) % 256), 255});
    return img;
}

// Whether the two share more than an edge.
bool overlap(const Rect& a, const Rect& b) {
    return std::min(a.getMaxX(), b.getMaxX()) > std::max(a.getMinX(), b.getMinX()) &&
           std::min(a.getMaxY(), b.getMaxY()) > std::max(a.getMinY(), b.getMinY());
}

class OpaqueArtTest : public ContentRenderTest {
protected:
    void SetUp() override {
        ContentRenderTest::SetUp();
        if (IsSkipped()) return;
        addPicture(band(), "band.png");
        addPicture(background(kW + 6, kH + 4), "bg.png");
    }
    void index(const char* text) { writeIndex("picture_opaque.txt", text); }
    struct Shot {
        Image pixels;
        double area;
    };
    // The background, a half-clear layer, then the band posed by `pose` inside `holder`
    // (made by `wrap`, the scene's root by default); drawn as a scene's draw does.
    template <class Pose>
    Shot draw(Pose pose, bool clipped = false, float bgScale = 1) {
        Node* root = Node::create();
        Sprite* bg = Sprite::create("bg.png");
        Sprite* art = Sprite::create("band.png");
        EXPECT_TRUE(bg && art);
        if (!bg || !art) return {};
        bg->setPosition({kW / 2.0f, kH / 2.0f});
        bg->setScale(bgScale);
        root->addChild(bg);
        root->addChild(LayerColor::create({255, 255, 255, 90}, kW, kH));
        art->setPosition({kW / 2.0f, 16});
        pose(art);
        if (clipped) {
            Sprite* stencil = Sprite::create("bg.png");
            stencil->setPosition({kW / 2.0f, kH / 2.0f});
            ClippingNode* clip = ClippingNode::create(stencil);
            clip->addChild(art);
            root->addChild(clip);
        } else {
            root->addChild(art);
        }
        renderer_->beginFrame({1, 0, 1, 1});
        {
            OcclusionPass pass(root, AffineTransform::IDENTITY, Rect(0, 0, kW, kH));
            root->visit(*renderer_, AffineTransform::IDENTITY);
        }
        renderer_->endFrame();
        return {frame(), renderer_->getFrameStats().area};
    }
};

TEST_F(OpaqueArtTest, TheBackgroundLeavesOutWhatTheArtHidesAndTheFrameStaysTheSame) {
    struct Case {
        const char* what;
        float x, y, scale, bgScale;
        bool flip;
        double saved;   // square points the background leaves out
        int tolerance;  // a scaled background's parts interpolate over other triangles
    } cases[] = {
        {"on whole pixels", 32, 16, 1, 1, false, kBandBox, 0},
        {"between pixels: the cut keeps to whole pixels inside", 32.3f, 16.6f, 1, 1, false, 23 * 5, 0},
        {"scaled", 32, 20, 1.5f, 1, false, 36 * 8, 0},  // rows 15.5 to 24.5: whole rows 16 to 24
        {"flipped", 32, 16, 1, 1, true, kBandBox, 0},
        {"partly off the frame", 4, 16, 1, 1, false, 16 * 6, 0},
        {"over a scaled background", 32, 16, 1, 1.1f, false, kBandBox, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto pose = [&c](Sprite* s) {
            s->setPosition({c.x, c.y});
            s->setScale(c.scale);
            s->setFlippedX(c.flip);
            s->setFlippedY(c.flip);
        };
        index(nullptr);
        Shot whole = draw(pose, false, c.bgScale);
        index(kIndex);
        Shot cut = draw(pose, false, c.bgScale);
        EXPECT_LE(maxDifference(whole.pixels, cut.pixels), c.tolerance);
        EXPECT_NEAR(whole.area - cut.area, c.saved, 0.01);
    }
}

TEST_F(OpaqueArtTest, NothingIsLeftOutWhereTheArtMightNotPaintEveryPixel) {
    struct Case {
        const char* what;
        bool clipped;
        void (*pose)(Sprite*);
    } cases[] = {
        {"see-through", false, [](Sprite* s) { s->setOpacity(200); }},
        {"turned", false, [](Sprite* s) { s->setRotation(10); }},
        {"added on top", false, [](Sprite* s) { s->setBlendFunc(BlendFunc::ADDITIVE); }},
        {"hidden", false, [](Sprite* s) { s->setVisible(false); }},
        {"a part of the picture", false, [](Sprite* s) { s->setTextureRect({0, 0, 10, 12}); }},
        {"inside a clip", true, [](Sprite*) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        index(nullptr);
        Shot whole = draw(c.pose, c.clipped);
        index(kIndex);
        Shot listed = draw(c.pose, c.clipped);
        EXPECT_EQ(maxDifference(whole.pixels, listed.pixels), 0);
        EXPECT_DOUBLE_EQ(listed.area, whole.area);
    }
}

TEST_F(OpaqueArtTest, APictureDrawnUnderArtWithSeveralBoxesLeavesOutWhatTheyHide) {
    // The band's opaque block listed as two boxes side by side, and a picture under the band
    // (a shadow, not listed) that is no background: both leave out what the boxes hide.
    const char* twoBoxes = "# opaque art\n30 12 3 3 12 6 band.png\n30 12 15 3 12 6 band.png\n";
    addPicture(background(30, 12), "shadow.png");
    struct Case {
        const char* what;
        float turn;
        bool shadowOnTop;
        double saved;  // square points left out: the background's, then the shadow's
    } cases[] = {
        {"under the band", 0, false, 144 + 144},
        {"turned: the background only", 10, false, 144},
        {"over the band: the background only", 0, true, 144},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto shot = [&](const char* opaque) {
            index(opaque);
            Node* root = Node::create();
            Sprite* bg = Sprite::create("bg.png");
            Sprite* shadow = Sprite::create("shadow.png");
            Sprite* art = Sprite::create("band.png");
            bg->setPosition({kW / 2.0f, kH / 2.0f});
            shadow->setPosition({34, 15});
            shadow->setRotation(c.turn);
            art->setPosition({32, 16});
            root->addChild(bg);
            root->addChild(shadow, c.shadowOnTop ? 2 : 0);
            root->addChild(art, 1);
            renderer_->beginFrame({1, 0, 1, 1});
            {
                OcclusionPass pass(root, AffineTransform::IDENTITY, Rect(0, 0, kW, kH));
                root->visit(*renderer_, AffineTransform::IDENTITY);
            }
            renderer_->endFrame();
            return Shot{frame(), renderer_->getFrameStats().area};
        };
        const Shot whole = shot(nullptr), cut = shot(twoBoxes);
        EXPECT_EQ(maxDifference(whole.pixels, cut.pixels), 0);
        EXPECT_NEAR(whole.area - cut.area, c.saved, 0.01);
    }
}

TEST(RectMinus, LeavesTheRestAsRectanglesThatDoNotOverlap) {
    const Rect r(0, 0, 10, 8);
    struct Case {
        const char* what;
        std::vector<Rect> cuts;
        double left;  // area of the parts
        size_t parts;
    } cases[] = {
        {"no cut", {}, 80, 1},
        {"a cut beside it", {Rect(20, 0, 4, 4)}, 80, 1},
        {"a band across", {Rect(-1, 2, 12, 3)}, 50, 2},
        {"a hole in the middle", {Rect(3, 3, 2, 2)}, 76, 4},
        {"the whole of it", {Rect(-1, -1, 12, 10)}, 0, 0},
        {"two overlapping cuts", {Rect(-1, 0, 12, 4), Rect(2, 2, 3, 3)}, 40 - 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Rect> parts = rectMinus(r, c.cuts);
        EXPECT_EQ(parts.size(), c.parts);
        double area = 0;
        for (size_t i = 0; i < parts.size(); ++i) {
            area += parts[i].size.width * parts[i].size.height;
            for (const Rect& cut : c.cuts) EXPECT_FALSE(overlap(parts[i], cut));
            for (size_t j = i + 1; j < parts.size(); ++j) EXPECT_FALSE(overlap(parts[i], parts[j]));
        }
        EXPECT_DOUBLE_EQ(area, c.left);
    }
}

}  // namespace
}  // namespace engine::testing
