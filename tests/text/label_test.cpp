// Label as a node: its content size follows the text and the box, it survives bad fonts,
// and it draws its ink where the layout says, in its colours.

#include <gtest/gtest.h>

#include "engine/base/autorelease_pool.h"
#include "engine/director/director.h"
#include "engine/text/font_face.h"
#include "engine/text/label.h"
#include "tests/render/render_fixture.h"

using namespace engine;

TEST(Label, ContentSizeIsTheTextBox) {
    RefPtr<Label> label(Label::createWithTTF("Hi", "DejaVuSans", 24));
    ASSERT_TRUE(label);
    const Size small = label->getContentSize();
    EXPECT_GT(small.width, 10);
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));

    label->setString("Hi, candy maker");
    EXPECT_GT(label->getContentSize().width, small.width * 3);
    EXPECT_EQ(label->getContentSize().height, small.height);

    label->setFont("DejaVuSans", 48);
    EXPECT_GT(label->getContentSize().height, small.height * 1.8f);
    EXPECT_EQ(label->getFontSize(), 48);

    // A box width wraps the text: the box keeps that width and grows in lines.
    label->setFont("DejaVuSans", 24);
    label->setDimensions(80, 0);
    EXPECT_EQ(label->getContentSize().width, 80);
    EXPECT_GE(label->getLayout().lineWidths.size(), 2u);
    EXPECT_GT(label->getContentSize().height, small.height * 1.5f);
    label->setDimensions(380, 130);
    EXPECT_EQ(label->getContentSize(), Size(380, 130));
    label->setLineHeight(40);
    EXPECT_EQ(label->getLineHeight(), 40);

    // Empty text has no box and no ink.
    label->setDimensions(0, 0);
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    EXPECT_EQ(label->renderCoverage().inkBounds().w, 0);

    // A font file that is not a font leaves a working label in the default font.
    RefPtr<Label> fallback(Label::createWithTTF("Hi", GLIMMER_SOURCE_DIR "/CMakeLists.txt", 24));
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->getContentSize(), small);
    AutoreleasePool::instance().drain();
}

TEST(Label, RasterisedAtTheScreenResolution) {
    Director* d = Director::getInstance();
    const Size frame = d->getFrameSize(), design = d->getDesignResolutionSize();
    const ResolutionPolicy policy = d->getResolutionPolicy();
    RefPtr<Label> one(Label::createWithTTF("Hello", "DejaVuSans", 20));
    ASSERT_EQ(one->getRasterScale(), 1);

    d->setFrameSize(design.width * 2, design.height * 2);
    RefPtr<Label> two(Label::createWithTTF("Hello", "DejaVuSans", 20));
    EXPECT_EQ(two->getRasterScale(), 2);
    // Same size in points, twice the pixels.
    EXPECT_NEAR(two->getContentSize().width, one->getContentSize().width, 2);
    EXPECT_NEAR(two->getContentSize().height, one->getContentSize().height, 1);
    EXPECT_EQ(two->getFontSize(), 20);
    EXPECT_NEAR(two->getLineHeight(), one->getLineHeight(), 0.5f);
    const CoverageBitmap big = two->renderCoverage();
    EXPECT_NEAR(big.width, two->getContentSize().width * 2, 1);
    EXPECT_NEAR(big.inkBounds(40).h, one->renderCoverage().inkBounds(40).h * 2, 3);
    // A box keeps its size in points and wraps at the same place.
    two->setDimensions(40, 0);
    one->setDimensions(40, 0);
    EXPECT_EQ(two->getContentSize().width, 40);
    EXPECT_EQ(two->getLayout().lineWidths.size(), one->getLayout().lineWidths.size());
    d->setFrameSize(frame.width, frame.height);
    d->setDesignResolutionSize(design.width, design.height, policy);
    AutoreleasePool::instance().drain();
}

namespace engine::testing {

TEST_F(RenderTest, LabelDrawsItsInkInItsColours) {
    RefPtr<Label> label(Label::createWithTTF("Hi", "DejaVuSans-Bold", 20));
    label->setAnchorPoint({0, 0});
    label->setPosition(6, 4);
    const Size box = label->getContentSize();
    const CoverageBitmap::Box expect = label->renderCoverage().inkBounds(128);

    auto drawn = [&] {
        renderer_->beginFrame({0, 0, 0, 1});
        label->visit(*renderer_, AffineTransform::IDENTITY);
        renderer_->endFrame();
        return frame();
    };
    // Ink bounds of the frame (in image rows, top-down) compared with the CPU raster.
    auto inkOf = [](const Image& img) {
        int minX = img.getWidth(), minY = img.getHeight(), maxX = -1, maxY = -1;
        for (int y = 0; y < img.getHeight(); ++y)
            for (int x = 0; x < img.getWidth(); ++x) {
                Color4B c = img.getPixel(x, y);
                if (std::max({c.r, c.g, c.b}) > 128) {
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
            }
        return CoverageBitmap::Box{minX, minY, maxX - minX + 1, maxY - minY + 1};
    };

    Image img = drawn();
    CoverageBitmap::Box got = inkOf(img);
    // The box's top-left pixel row in the frame: frame height - (y + box height).
    const int top = kH - static_cast<int>(4 + box.height);
    EXPECT_NEAR(got.x, 6 + expect.x, 1);
    EXPECT_NEAR(got.y, top + expect.y, 1);
    EXPECT_NEAR(got.w, expect.w, 2);
    EXPECT_NEAR(got.h, expect.h, 2);
    const int cx = got.x + 2, cy = got.y + got.h / 2;   // inside the stem of the "H"
    EXPECT_TRUE(near(img.getPixel(cx, cy), {255, 255, 255, 255}, 8)) << img.getPixel(cx, cy);

    // Text colour and node colour multiply; opacity scales the ink.
    label->setTextColor({255, 255, 0, 255});
    label->setColor({255, 0, 255});
    img = drawn();
    EXPECT_TRUE(near(img.getPixel(cx, cy), {255, 0, 0, 255}, 8)) << img.getPixel(cx, cy);
    label->setOpacity(128);
    img = drawn();
    EXPECT_TRUE(near(img.getPixel(cx, cy), {128, 0, 0, 255}, 8)) << img.getPixel(cx, cy);

    // A new string redraws (the texture follows the text).
    label->setOpacity(255);
    label->setString("Hi Hi");
    img = drawn();
    EXPECT_GT(inkOf(img).w, got.w * 2);
    EXPECT_EQ(renderer_->getFrameStats().drawCalls, 1u);
}

}  // namespace engine::testing
