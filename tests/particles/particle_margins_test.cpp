// Particles drawn without their picture's clear margins: each particle's square shrinks to
// the part that shows the picture's drawn box (from the content's margins index), and the
// frame comes out as if the whole squares were drawn; where leaving the margins out could
// show (no entry, a blend that clears under clear texels, a stencil counting whole quads),
// the whole squares are drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/random.h"
#include "engine/particles/particle_system.h"
#include "engine/render/picture_margins.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "tests/render/content_fixture.h"

namespace engine::testing {
namespace {

constexpr int kPw = kMarginsPictureW, kPh = kMarginsPictureH;
const char* kIndex = "20 16 4 3 10 9 p.png\n";

class ParticleMarginsTest : public ContentRenderTest {
protected:
    void SetUp() override {
        ContentRenderTest::SetUp();
        if (IsSkipped()) return;
        addPicture(marginsPicture(), "p.png");
    }
    void index(const char* text) { writeIndex("picture_margins.txt", text); }

    struct Case {
        const char* what;
        int count;
        float size, sizeVar, spinVar;
        BlendFunc blend;
        bool fromFile;  // the picture named in the particle file, else set on the system
    };
    struct Shot {
        Image pixels;
        double area;
    };
    // The same particles every time (the random source reseeded), drawn on a grey frame.
    Shot draw(const Case& c) {
        ParticleConfig config;
        config.totalParticles = c.count;
        config.emissionRate = 1000;
        config.life = 100;
        config.startSize = c.size;
        config.startSizeVar = c.sizeVar;
        config.startSpinVar = c.spinVar;
        config.endSpinVar = c.spinVar;
        config.posVar = c.count > 1 ? Vec2{10, 6} : Vec2{};  // every square inside the frame
        config.startColor = config.endColor = {1, 1, 1, 0.8f};
        config.positionType = PositionType::GROUPED;
        if (c.fromFile) config.textureFileName = "p.png";
        Random::instance().seed(7);
        RefPtr<ParticleSystem> ps(ParticleSystem::createWithConfig(config));
        if (!c.fromFile) ps->setTexture(TextureCache::getInstance().addImage("p.png"));
        ps->setBlendFunc(c.blend);
        ps->setPosition(kW / 2.0f, kH / 2.0f);
        ps->update(0.1f);
        EXPECT_EQ(ps->getParticleCount(), size_t(c.count));
        renderer_->beginFrame({0.5f, 0.5f, 0.5f, 1});
        ps->visit(*renderer_, AffineTransform::IDENTITY);
        renderer_->endFrame();
        return {frame(), renderer_->getFrameStats().area};
    }
};

TEST_F(ParticleMarginsTest, TheDrawnBoxAloneGivesTheSameFrame) {
    const BlendFunc additive{BlendFunc::ONE, BlendFunc::ONE};
    const Case cases[] = {
        {"one square, the picture in the file", 1, 40, 0, 0, BlendFunc::ALPHA_PREMULTIPLIED, true},
        {"many, sized and turned", 12, 16, 6, 180, BlendFunc::ALPHA_PREMULTIPLIED, false},
        {"many, added to what is below", 12, 16, 6, 180, additive, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        index(nullptr);
        const Shot whole = draw(c);
        index(kIndex);
        const Shot trimmed = draw(c);
        // The rasteriser interpolates a smaller quad's corners: at most one step apart.
        EXPECT_LE(maxDifference(whole.pixels, trimmed.pixels), 1);
        // The box is half the picture's width and 9/16 of its height.
        EXPECT_NEAR(trimmed.area, whole.area * 10 * 9 / (20 * 16), 0.01);
    }
    // One unturned square of 40 points shows the 10 x 9 texel box as 20 x 22.5 points.
    index(kIndex);
    EXPECT_NEAR(draw(cases[0]).area, 20 * 22.5, 0.01);
}

TEST_F(ParticleMarginsTest, DrawsWholeSquaresWhereTheMarginsCouldShow) {
    const Case one{"", 1, 40, 0, 0, BlendFunc::ALPHA_PREMULTIPLIED, false};
    struct Variant {
        const char* what;
        const char* index;
        BlendFunc blend;
        bool wholePictures;
    } variants[] = {
        {"no entry for the picture", "20 16 4 3 10 9 q.png\n", one.blend, false},
        {"entry measured on another size", "40 32 8 6 20 18 p.png\n", one.blend, false},
        {"a blend that clears under clear texels", kIndex, BlendFunc::DISABLE, false},
        {"a stencil counting whole quads", kIndex, one.blend, true},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.what);
        index(v.index);
        Case c = one;
        c.blend = v.blend;
        Sprite::WholePictures whole(v.wholePictures);
        EXPECT_NEAR(draw(c).area, 40 * 40, 0.01);
    }
}

}  // namespace
}  // namespace engine::testing
