// The renderer on its own: quads, batching, blending, stencil clipping and targets.
#include <GLES2/gl2.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/render/gl_program.h"
#include "engine/render/texture2d.h"
#include "tests/render/render_fixture.h"

namespace engine::testing {
namespace {

// Drives a Renderer directly with hand-built quads and checks the pixels read back, or the counts
// in its frame stats. Quads are submitted between beginFrame and endFrame; the helper uses the
// identity transform, so on the fixture's frame one world point is one pixel unless a test changes
// the world size or viewport. A clip follows a fixed order: beginClipStencil, the quads that shape
// it, endClipStencil, the content, then one popClip per clip. The window tests at the end build
// their own context instead of using the fixture's headless one.
Quad rectQuad(float x, float y, float w, float h, Color4B c) {
    return makeQuad(AffineTransform::IDENTITY, Rect(x, y, w, h),
                    texCoordsForPixels(Rect(0, 0, 1, 1), 1, 1), c);
}

// The quad covers x 10..17 and y 5..8. The probes take its first and last pixel, then the one just
// left of it and the one just above it, so an offset of a single pixel in either direction fails.
// The untouched pixels also pin the default clear colour to opaque black.
TEST_F(RenderTest, QuadLandsWhereTheWorldSays) {
    renderer_->beginFrame();
    renderer_->drawQuad(rectQuad(10, 5, 8, 4, {255, 0, 0, 255}), {});
    renderer_->endFrame();
    Image img = frame();
    EXPECT_EQ(at(img, 10, 5), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(at(img, 17, 8), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(at(img, 9, 5), (Color4B{0, 0, 0, 255}));
    EXPECT_EQ(at(img, 10, 9), (Color4B{0, 0, 0, 255}));
    EXPECT_EQ(renderer_->getFrameStats().quads, 1u);
}

// At two pixels per point the 16x12 quad ends at pixel 32x24, so (31, 23) is the last pixel inside
// and (32, 24) the first one diagonally outside.
TEST_F(RenderTest, WorldSizeScalesOntoTheFrame) {
    renderer_->setWorldSize({32, 24});  // half the frame: each point covers 2x2 pixels
    renderer_->beginFrame();
    renderer_->drawQuad(rectQuad(0, 0, 16, 12, {0, 255, 0, 255}), {});
    renderer_->endFrame();
    Image img = frame();
    EXPECT_EQ(at(img, 31, 23), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(at(img, 32, 24), (Color4B{0, 0, 0, 255}));
}

// A draw call ends only when the state changes: 100 quads with texture a make the first, the quad
// with b the second, and the two additive quads with b share the third. That gives 3 calls for 103
// quads.
TEST_F(RenderTest, EqualStateBatchesIntoOneDrawCall) {
    Image white(2, 2, std::vector<uint8_t>(16, 255));
    RefPtr<Texture2D> a(Texture2D::createWithImage(white)), b(Texture2D::createWithImage(white));
    renderer_->beginFrame();
    // The modulo keeps x at 59 or less, so each 2-point quad stays inside the 64-point frame.
    for (int i = 0; i < 100; ++i)
        renderer_->drawQuad(rectQuad(i % 60, 0, 2, 2, {255, 255, 255, 255}), {a.get()});
    renderer_->drawQuad(rectQuad(0, 10, 2, 2, {255, 255, 255, 255}), {b.get()});  // texture
    renderer_->drawQuad(rectQuad(0, 10, 2, 2, {255, 255, 255, 255}),
                        {b.get(), BlendFunc::ADDITIVE});  // blend
    renderer_->drawQuad(rectQuad(0, 10, 2, 2, {255, 255, 255, 255}),
                        {b.get(), BlendFunc::ADDITIVE});
    renderer_->endFrame();
    EXPECT_EQ(renderer_->getFrameStats().drawCalls, 3u);
    EXPECT_EQ(renderer_->getFrameStats().quads, 103u);
}

// The first clear quad is dropped before it is counted. The second has the same zero alpha but
// shapes a stencil, so it must be kept: the total of 2 is that quad and the red one.
TEST_F(RenderTest, TransparentQuadsCostNothingButStillCountInStencils) {
    renderer_->beginFrame();
    renderer_->drawQuad(rectQuad(0, 0, kW, kH, {0, 0, 0, 0}), {});
    renderer_->beginClipStencil(1, false);
    renderer_->drawQuad(rectQuad(0, 0, 8, 8, {0, 0, 0, 0}),
                        {});  // an invisible stencil still clips
    renderer_->endClipStencil();
    renderer_->drawQuad(rectQuad(0, 0, kW, kH, {255, 0, 0, 255}), {});
    renderer_->popClip();
    renderer_->endFrame();
    Image img = frame();
    EXPECT_EQ(at(img, 4, 4), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(at(img, 20, 20), (Color4B{0, 0, 0, 255}));
    EXPECT_EQ(renderer_->getFrameStats().quads, 2u);
}

// With the premultiplied blend, blue becomes 200 * (1 - 128/255), about 100, and alpha 128 + 127 =
// 255. With ONE, ONE the alpha sum of 383 clamps to 255. With ZERO, SRC_ALPHA the destination is
// scaled by 128/255, so blue 200 becomes 100 and alpha 255 becomes 128.
TEST_F(RenderTest, BlendFunctionsCombineAsGLSays) {
    struct Case {
        BlendFunc blend;
        Color4B expect;
    };
    // Destination: opaque (0, 0, 200); source: red at half opacity, premultiplied (128, 0, 0, 128).
    const Case cases[] = {
        {BlendFunc::ALPHA_PREMULTIPLIED, {128, 0, 100, 255}},
        {BlendFunc::DISABLE, {128, 0, 0, 128}},
        {{BlendFunc::ONE, BlendFunc::ONE}, {128, 0, 200, 255}},
        {{BlendFunc::ZERO, BlendFunc::SRC_ALPHA}, {0, 0, 100, 128}},
        {{BlendFunc::ZERO, BlendFunc::ZERO}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        renderer_->beginFrame({0, 0, 200 / 255.f, 1});
        renderer_->drawQuad(rectQuad(0, 0, kW, kH, premultiplied({255, 0, 0}, 128)),
                            {nullptr, c.blend});
        renderer_->endFrame();
        // Raw GL values: compare premultiplied by reading back without the un-premultiply.
        Image img = frame();
        Color4B p = at(img, 5, 5);
        // Multiplies the colour by its alpha again, rounding to nearest: a red of 255 at alpha 128
        // gives (32640 + 127) / 255 = 128. At alpha 0 each channel comes out 0. The tolerance of 3
        // below absorbs what the two conversions and the blend round off.
        Color4B pm{uint8_t((p.r * p.a + 127) / 255), uint8_t((p.g * p.a + 127) / 255),
                   uint8_t((p.b * p.a + 127) / 255), p.a};
        EXPECT_TRUE(near(pm, c.expect, 3))
            << "blend " << c.blend.src << "," << c.blend.dst << " got " << pm;
    }
}

// The probes use x 5 or 40 for the left or right half and y 5 or 40 for the bottom or top half, so
// each one falls in a known combination of the two stencils.
TEST_F(RenderTest, StencilClipNormalInvertedAndNested) {
    auto run = [&](bool inverted, bool nested) {
        renderer_->beginFrame();
        renderer_->beginClipStencil(1, inverted);
        renderer_->drawQuad(rectQuad(0, 0, 32, kH, {255, 255, 255, 255}), {});  // left half
        renderer_->endClipStencil();
        if (nested) {
            // The inner stencil is begun while the outer clip is still active, so the content
            // shows only where both shapes overlap. Each level needs its own popClip, or the green
            // quad drawn afterwards would still be clipped.
            renderer_->beginClipStencil(1, false);
            renderer_->drawQuad(rectQuad(0, 0, kW, 24, {255, 255, 255, 255}), {});  // bottom half
            renderer_->endClipStencil();
        }
        renderer_->drawQuad(rectQuad(0, 0, kW, kH, {0, 0, 255, 255}), {});
        if (nested) renderer_->popClip();
        renderer_->popClip();
        renderer_->drawQuad(rectQuad(60, 40, 4, 8, {0, 255, 0, 255}),
                            {});  // after the clip: unclipped
        renderer_->endFrame();
        return frame();
    };
    const Color4B blue{0, 0, 255, 255}, black{0, 0, 0, 255}, green{0, 255, 0, 255};
    Image normal = run(false, false);
    EXPECT_EQ(at(normal, 5, 40), blue);
    EXPECT_EQ(at(normal, 40, 5), black);
    EXPECT_EQ(at(normal, 62, 45), green);
    Image inverted = run(true, false);
    EXPECT_EQ(at(inverted, 5, 40), black);
    EXPECT_EQ(at(inverted, 40, 5), blue);
    Image nested = run(false, true);
    EXPECT_EQ(at(nested, 5, 5), blue);    // inside both
    EXPECT_EQ(at(nested, 5, 40), black);  // inside the outer only
    EXPECT_EQ(at(nested, 40, 5), black);  // inside the inner only
    EXPECT_EQ(at(nested, 62, 45), green);
    // The depth is back at 0 only if each begun clip was popped; one left over would carry on into
    // later drawing.
    EXPECT_EQ(renderer_->getClipDepth(), 0);
}

// The frame itself has no stencil: one is attached while a clip draws and taken away after.
// What was drawn before, inside and after the clip reaches the context's frame, on letterboxed
// frames too, and a frame without a clip after one with a clip is whole.
TEST_F(RenderTest, AClipKeepsWhatTheFrameHeldAndTheNextFrameStartsClean) {
    const Color4B red{255, 0, 0, 255}, blue{0, 0, 255, 255}, green{0, 255, 0, 255},
        black{0, 0, 0, 255};
    struct Case {
        bool letterbox, clip;
    };
    // The cases without a clip come after those with one, so a stencil left behind by an earlier
    // frame would show up as missing blue on the right.
    for (Case c : {Case{false, true}, Case{true, true}, Case{false, false}, Case{true, false}}) {
        // Leaves bars 8 pixels wide on the left and right: the 64-point world is squeezed into 48
        // pixels, while the height stays the same.
        if (c.letterbox) renderer_->setViewport(Rect(8, 0, kW - 16, kH));
        renderer_->setWorldSize(Size(float(kW), float(kH)));
        renderer_->beginFrame();
        renderer_->drawQuad(rectQuad(0, 0, kW, kH, red), {});  // before the clip
        if (c.clip) {
            renderer_->beginClipStencil(1, false);
            renderer_->drawQuad(rectQuad(0, 0, kW / 2, kH, {255, 255, 255, 255}), {});
            renderer_->endClipStencil();
        }
        renderer_->drawQuad(rectQuad(0, 0, kW, kH / 2, blue), {});  // clipped to the left
        if (c.clip) renderer_->popClip();
        renderer_->drawQuad(rectQuad(kW - 4, kH - 4, 4, 4, green), {});  // after the clip
        renderer_->endFrame();
        // Read straight from the context's frame: what a window would show.
        glBindFramebuffer(GL_FRAMEBUFFER, context_->getFramebuffer());
        Image img(kW, kH);
        // Reads whichever framebuffer is bound, hence the bind just before. GL returns the bottom
        // row first, so the lookup below does not flip y as the fixture's at() does.
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, img.getData());
        // In a letterboxed frame, world x 54 lands at 8 + 54 * 48 / 64 = 48.5, which is pixel 48.
        // Going through the renderer's current viewport lets the same world points serve each
        // case.
        auto px = [&](int x, int y) {  // world point to frame pixel through the viewport
            const Rect& vp = renderer_->getViewport();
            return img.getPixel(int(vp.origin.x + x * vp.size.width / kW),
                                int(vp.origin.y + y * vp.size.height / kH));  // rows bottom-up
        };
        const std::string what = std::string(c.letterbox ? "letterboxed" : "full") +
                                 (c.clip ? " with a clip" : " without a clip");
        EXPECT_EQ(px(5, 5), blue) << what;
        // This point is in the right half, under the blue quad but outside the stencil, so with a
        // clip the red drawn earlier must survive.
        EXPECT_EQ(px(kW - 10, 5), c.clip ? red : blue) << what;
        // The white stencil quad covered this point too. Red here shows that shaping a clip leaves
        // no colour in the frame.
        EXPECT_EQ(px(5, kH - 10), red) << what;
        EXPECT_EQ(px(kW - 2, kH - 2), green) << what;
        if (c.letterbox) EXPECT_EQ(img.getPixel(2, 20), black) << what;  // the bars stay clear
    }
}

// Texels below the threshold do not count towards the stencil. The left texel's alpha is 20/255,
// about 0.078: it passes at 0.05 and fails at 0.5. A threshold of 1 turns the test off, so both
// halves count again, which is why the expectation has two parts.
TEST_F(RenderTest, StencilAlphaThresholdCountsOnlyOpaqueEnoughTexels) {
    // A 2x1 picture: left texel alpha 20, right texel alpha 200.
    Image pic(2, 1, {255, 255, 255, 20, 255, 255, 255, 200});
    RefPtr<Texture2D> tex(Texture2D::createWithImage(pic));
    // Nearest sampling gives each half of the stretched picture its own texel's alpha, with no
    // ramp between the two.
    tex->setAliasTexParameters();
    for (float threshold : {0.05f, 0.5f, 1.0f}) {
        renderer_->beginFrame();
        renderer_->beginClipStencil(threshold, false);
        renderer_->drawQuad(
            makeQuad(AffineTransform::IDENTITY, Rect(0, 0, kW, kH),
                     texCoordsForPixels(Rect(0, 0, 2, 1), 2, 1), {255, 255, 255, 255}),
            {tex.get()});
        renderer_->endClipStencil();
        renderer_->drawQuad(rectQuad(0, 0, kW, kH, {255, 0, 0, 255}), {});
        renderer_->popClip();
        renderer_->endFrame();
        Image img = frame();
        bool leftShown = at(img, 5, 5).r == 255, rightShown = at(img, 50, 5).r == 255;
        EXPECT_EQ(leftShown, threshold < 20 / 255.f || threshold >= 1) << threshold;
        EXPECT_TRUE(rightShown) << threshold;
    }
}

// One program state serves two quads in the same frame, with u_mode changed between them. Each
// quad must be drawn with the values set when it was submitted, not with those in place at
// endFrame.
TEST_F(RenderTest, ShaderUniformsReachTheProgram) {
    // Mode 2 uses the tint and gain, any other mode the pair and the second texture, so the two
    // quads together cover all five uniforms.
    const char* fs = R"(
precision mediump float;
uniform vec4 u_tint;
uniform float u_gain;
uniform int u_mode;
uniform vec2 u_pair;
uniform sampler2D s_other;
void main() {
    vec4 other = texture2D(s_other, vec2(0.5, 0.5));
    if (u_mode == 2) gl_FragColor = vec4(u_tint.rgb * u_gain, 1.0);
    else gl_FragColor = vec4(u_pair, other.b, 1.0);
})";
    RefPtr<GLProgram> program(GLProgram::createWithSources(GLProgram::defaultVertexSource(), fs));
    ASSERT_TRUE(program);
    RefPtr<GLProgramState> state(GLProgramState::create(program.get()));
    Image blue(1, 1, {0, 0, 255, 255});
    RefPtr<Texture2D> other(Texture2D::createWithImage(blue));
    state->setUniformVec4("u_tint", 1.0f, 0.5f, 0.0f, 1.0f);
    state->setUniformFloat("u_gain", 0.5f);
    state->setUniformInt("u_mode", 2);
    state->setUniformVec2("u_pair", {1.0f, 0.0f});
    state->setUniformTexture("s_other", other.get());
    renderer_->beginFrame();
    renderer_->drawQuad(rectQuad(0, 0, 32, kH, {255, 255, 255, 255}),
                        {nullptr, BlendFunc::DISABLE, state.get()});
    state->setUniformInt("u_mode", 0);  // affects only quads submitted from now on
    renderer_->drawQuad(rectQuad(32, 0, 32, kH, {255, 255, 255, 255}),
                        {nullptr, BlendFunc::DISABLE, state.get()});
    renderer_->endFrame();
    Image img = frame();
    // The left half is (1, 0.5, 0) * 0.5, about (128, 64, 0). The right half takes red and green
    // from u_pair and blue from the other texture: (255, 0, 255).
    EXPECT_TRUE(near(at(img, 5, 5), {128, 64, 0, 255})) << at(img, 5, 5);
    EXPECT_TRUE(near(at(img, 40, 5), {255, 0, 255, 255})) << at(img, 40, 5);
}

TEST_F(RenderTest, BrokenShaderGivesNoProgram) {
    EXPECT_EQ(
        GLProgram::createWithSources(GLProgram::defaultVertexSource(), "void main() { nonsense; }"),
        nullptr);
}

TEST_F(RenderTest, ScreenshotIsAnOpaquePngOfTheFrame) {
    renderer_->beginFrame({0, 0, 0, 0});
    renderer_->drawQuad(rectQuad(0, 40, 8, 8, {0, 0, 255, 255}), {});
    // Taken before endFrame, so the quad submitted just above must already be in the picture.
    ASSERT_TRUE(renderer_->saveScreenshot(path("shot.png")));
    renderer_->endFrame();
    Image shot;
    ASSERT_TRUE(shot.initWithImageFile(path("shot.png")));
    EXPECT_EQ(shot.getPixel(0, 0), (Color4B{0, 0, 255, 255}));  // top-left of the file
    // The frame was cleared with alpha 0, yet the file holds alpha 255: the screenshot drops the
    // frame's transparency.
    EXPECT_EQ(shot.getPixel(0, kH - 1), (Color4B{0, 0, 0, 255}));
}

TEST_F(RenderTest, PicturesShownTexelForPixelSkipSmoothingAndBlendingWithTheSamePixels) {
    // A 4x4 checker with one see-through texel, drawn at whole pixels (nearest sampling is
    // then exact), half a pixel off and twice as large (smoothing matters there).
    Image checker(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            checker.setPixel(x, y, (x + y) % 2 ? Color4B{250, 40, 10, 255} : Color4B{10, 60, 240, 255});
    RefPtr<Texture2D> opaque(Texture2D::createWithImage(checker));
    checker.setPixel(0, 0, {0, 0, 0, 0});
    // The hole is made after the first texture was created, so only this second one has it. It
    // sits in the picture's top-left texel, which is drawn at the top of the quad, world row 3.
    RefPtr<Texture2D> holed(Texture2D::createWithImage(checker));
    EXPECT_TRUE(opaque->isOpaque());
    EXPECT_FALSE(holed->isOpaque());
    auto draw = [&](Texture2D* t, float x, float y, float size) {
        renderer_->drawQuad(makeQuad(AffineTransform::IDENTITY, Rect(x, y, size, size),
                                     texCoordsForPixels(Rect(0, 0, 4, 4), 4, 4), {255, 255, 255, 255}),
                            {t});
        // Flushing after each quad makes each picture a draw of its own, so a case that qualifies
        // for nearest sampling adds 2 to nearestDraws, one per texture.
        renderer_->flush();
    };
    struct Case { float x, y, size; unsigned nearest; } cases[] = {
        {3, 5, 4, 1}, {3.5f, 5, 4, 0}, {3, 5, 8, 0}};
    for (const Case& c : cases) {
        renderer_->beginFrame();
        draw(opaque.get(), c.x, c.y, c.size);
        draw(holed.get(), c.x + 20, c.y, c.size);
        renderer_->endFrame();
        EXPECT_EQ(renderer_->getFrameStats().nearestDraws, 2 * c.nearest) << c.x << " " << c.size;
        // In the other two cases smoothing mixes neighbouring texels, so there are no exact
        // colours to compare.
        if (!c.nearest) continue;
        Image img = frame();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                Color4B want = checker.getPixel(x, 3 - y);  // picture rows run top-down
                Color4B shown = want.a ? want : Color4B{0, 0, 0, 255};
                EXPECT_EQ(at(img, 23 + x, 5 + y), shown) << x << "," << y;
                // Skips the one texel where the checker now holds the hole, since the opaque
                // texture still has its old colour there.
                if (x || y != 3) EXPECT_EQ(at(img, 3 + x, 5 + y), want) << x << "," << y;
            }
    }
}

// Without a display, create must return null and fill in the error text rather than stop the
// program.
TEST(WindowContextTest, NoDisplayIsAClearError) {
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "a display is present";
    std::string error;
    EXPECT_EQ(WindowContext::create("test", 64, 48, false, &error), nullptr);
    EXPECT_NE(error.find("window"), std::string::npos) << error;
}

TEST(WindowContextTest, DrawsIntoARealWindow) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    std::string error;
    auto window = WindowContext::create("test", 64, 48, false, &error);
    ASSERT_TRUE(window) << error;
    window->setVsync(false);
    {
        // The renderer is built on the window's context, so the block ends it while the window is
        // still alive.
        Renderer renderer(*window);
        renderer.beginFrame({0, 0, 1, 1});
        renderer.drawQuad(rectQuad(0, 0, 8, 8, {255, 0, 0, 255}), {});
        // A clip needs a stencil, which the window's own framebuffer does not have.
        renderer.beginClipStencil(1, false);
        // The stencil covers only x 10..13 and y 0..3, so of the 64x8 green quad just that square
        // shows. Of the probes below, x 11 is inside it, while x 20 lies under the green quad but
        // outside the stencil and stays blue.
        renderer.drawQuad(rectQuad(10, 0, 4, 4, {255, 255, 255, 255}), {});
        renderer.endClipStencil();
        renderer.drawQuad(rectQuad(0, 0, 64, 8, {0, 255, 0, 255}), {});
        renderer.popClip();
        // Read before endFrame, and at the size the window reports rather than the one asked for.
        Image img = renderer.readPixels(0, 0, window->getWidth(), window->getHeight());
        renderer.endFrame();
        EXPECT_EQ(img.getPixel(0, img.getHeight() - 1), (Color4B{255, 0, 0, 255}));
        EXPECT_EQ(img.getPixel(11, img.getHeight() - 2), (Color4B{0, 255, 0, 255}));
        EXPECT_EQ(img.getPixel(20, img.getHeight() - 2), (Color4B{0, 0, 255, 255}));
        EXPECT_EQ(img.getPixel(img.getWidth() - 1, 0), (Color4B{0, 0, 255, 255}));
        // The frame reached the window's own framebuffer, which a swap keeps on this driver.
        uint8_t shown[4] = {};
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadPixels(11, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, shown);
        // Only the colour is compared; the alpha read from the window is replaced by 255.
        EXPECT_EQ((Color4B{shown[0], shown[1], shown[2], 255}), (Color4B{0, 255, 0, 255}));
    }
    AutoreleasePool::instance().drain();
}

}  // namespace
}  // namespace engine::testing
