// Layouts with real pictures on a headless GL frame: sizes follow the pictures, a pressed
// button shows its pressed picture, and what a bar, a clipping panel and a panel
// background put on screen. Skipped where the machine has no EGL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/layout/button.h"
#include "engine/layout/checkbox.h"
#include "engine/layout/image_view.h"
#include "engine/layout/loading_bar.h"
#include "engine/layout/text.h"
#include "engine/layout/timeline.h"
#include "engine/text/label.h"
#include "engine/render/gl_context.h"
#include "engine/render/image.h"
#include "engine/render/picture_margins.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/scene/occlusion.h"
#include "layout_fixture.h"

using namespace engine;
using engine::test::LayoutTest;

namespace {

constexpr int kW = 200, kH = 100;

// Adds a 200 x 100 headless frame, a renderer and a private folder of generated pictures to the
// layout fixture. The context comes first because the renderer is built on it.
class LayoutGLTest : public LayoutTest {
protected:
    void SetUp() override {
        std::string error;
        context_ = HeadlessContext::create(kW, kH, &error);
        // The skip leaves SetUp with context_ null before the base fixture has started. gtest
        // still calls TearDown, which tests context_ for that reason.
        if (!context_) GTEST_SKIP() << "no headless GL: " << error;
        renderer_ = std::make_unique<Renderer>(*context_);
        LayoutTest::SetUp();
        // The process id and test name keep the folders of tests running side by side apart, so
        // one test's remove_all cannot take another's pictures.
        dir_ = std::filesystem::temp_directory_path() /
               ("glimmer-layout-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_ / "pics");
        picture("red.png", 40, 20, {255, 0, 0, 255});
        picture("blue.png", 40, 20, {0, 0, 255, 255});
        picture("big.png", 100, 100, {0, 255, 0, 255});
        // This has to follow LayoutTest::SetUp, which sets the whole search list and would drop a
        // path added earlier.
        FileUtils::getInstance().addSearchPath(dir_.string(), true);
    }
    // The scene goes first, then the cached textures, and only then the renderer and the context,
    // since freeing GL textures needs a live context.
    void TearDown() override {
        if (!context_) return;
        LayoutTest::TearDown();
        TextureCache::getInstance().removeAllTextures();
        renderer_.reset();
        context_.reset();
        std::filesystem::remove_all(dir_);
    }
    // The ASSERT returns from this helper only: a failed save marks the test as failed, but the
    // caller carries on with its next line.
    void picture(const std::string& name, int w, int h, Color4B c) {
        Image img(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) img.setPixel(x, y, c);
        ASSERT_TRUE(img.saveToFile((dir_ / "pics" / name).string()));
    }
    // World size equals frame size, so one world unit is one pixel and tests can sample at layout
    // positions. The tree is visited directly, so it need not belong to the running scene.
    Image draw(Node* root) {
        renderer_->setWorldSize({float(kW), float(kH)});
        renderer_->beginFrame();
        root->visit(*renderer_, AffineTransform::IDENTITY);
        renderer_->endFrame();
        return renderer_->readPixels(0, 0, kW, kH);
    }
    // Takes y upwards from the bottom, as layouts do, while image rows count from the top: y 20 in
    // a frame 100 high reads row 79.
    static Color4B at(const Image& img, int x, int y) { return img.getPixel(x, img.getHeight() - 1 - y); }

    std::unique_ptr<HeadlessContext> context_;
    std::unique_ptr<Renderer> renderer_;
    std::filesystem::path dir_;
};

TEST_F(LayoutGLTest, SizesFollowPicturesAndAPressedButtonShowsItsPressedPicture) {
    Node* root = LayoutLoader::createNodeFromText(R"({ "root": { "kind": "node", "children": [
        { "kind": "sprite", "name": "s", "picture": "pics/red.png", "size": [5, 5] },
        { "kind": "button", "name": "b", "normal": "pics/red.png", "pressed": "pics/blue.png",
          "position": [100, 50] },
        { "kind": "imageview", "name": "v", "picture": "pics/big.png" },
        { "kind": "checkbox", "name": "c", "background": "pics/red.png", "cross": "pics/blue.png" }
      ] } })", "pictures.csb");
    ASSERT_TRUE(root);
    // The document asks for 5 x 5, but a picture that loads decides the size, here 40 x 20.
    EXPECT_EQ(root->getChildByName("s")->getContentSize(), Size(40, 20));
    EXPECT_EQ(root->getChildByName("v")->getContentSize(), Size(100, 100));
    EXPECT_EQ(root->getChildByName("c")->getContentSize(), Size(40, 20));
    auto* b = dynamic_cast<Button*>(root->getChildByName("b"));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->getContentSize(), Size(40, 20));
    // The tree joins the running scene before any touch is sent. The touches use the button's own
    // position, (100, 50), so they land inside its 40 x 20 box.
    scene_->addChild(root);
    EXPECT_EQ(b->getVirtualRenderer(), b->getRendererNormal());
    touch(TouchPhase::Began, {100, 50});
    EXPECT_EQ(b->getVirtualRenderer(), b->getRendererClicked());
    EXPECT_EQ(at(draw(root), 100, 50), (Color4B{0, 0, 255, 255}));
    touch(TouchPhase::Ended, {100, 50});
    EXPECT_EQ(at(draw(root), 100, 50), (Color4B{255, 0, 0, 255}));

    // A picture swapped in the way the game's screens swap them.
    EXPECT_TRUE(LayoutLoader::setPicture(root->getChildByName("v"), {"pics/blue.png", ""}));
    EXPECT_EQ(root->getChildByName("v")->getContentSize(), Size(40, 20));
    EXPECT_FALSE(LayoutLoader::setPicture(root, {"pics/blue.png", ""}));   // a plain node takes none
}

TEST_F(LayoutGLTest, BarClipPanelAndBackgroundDrawWhereTheyShould) {
    Node* root = LayoutLoader::createNodeFromText(R"({ "root": { "kind": "node", "children": [
        { "kind": "loadingbar", "name": "bar", "picture": "pics/red.png", "percent": 50,
          "position": [30, 20] },
        { "kind": "panel", "name": "clip", "size": [20, 20], "position": [100, 10], "clipping": true,
          "children": [ { "kind": "sprite", "picture": "pics/big.png", "position": [10, 10] } ] },
        { "kind": "panel", "name": "shade", "size": [20, 20], "position": [150, 60],
          "bgColor": [255, 255, 255], "bgOpacity": 255 }
      ] } })", "drawing.csb");
    ASSERT_TRUE(root);
    Image img = draw(root);
    // The bar spans x 10..50; at 50 percent only 10..30 shows.
    EXPECT_EQ(at(img, 15, 20), (Color4B{255, 0, 0, 255}));
    // x 45 lies within the bar's full width but past the half that shows, so the black frame is
    // seen there.
    EXPECT_EQ(at(img, 45, 20), (Color4B{0, 0, 0, 255}));
    // The big green picture shows only inside the 20 x 20 panel at (100, 10).
    EXPECT_EQ(at(img, 110, 20), (Color4B{0, 255, 0, 255}));
    // Unclipped, the 100 x 100 picture centred on (110, 20) would span x 60 to 160 and reach up to
    // y 70, so this point and the next would both be green.
    EXPECT_EQ(at(img, 125, 20), (Color4B{0, 0, 0, 255}));
    EXPECT_EQ(at(img, 110, 40), (Color4B{0, 0, 0, 255}));
    EXPECT_EQ(at(img, 160, 70), (Color4B{255, 255, 255, 255}));
    // The shade panel covers x 150 to 170, so 145 is just outside its left edge.
    EXPECT_EQ(at(img, 145, 70), (Color4B{0, 0, 0, 255}));

    dynamic_cast<LoadingBar*>(root->getChildByName("bar"))->setPercent(100);
    EXPECT_EQ(at(draw(root), 45, 20), (Color4B{255, 0, 0, 255}));
}

// Dialogs shape the message through the inner label; the widget's box follows by the
// next draw, centred where it was.
TEST_F(LayoutGLTest, TextWidgetFollowsItsLabel) {
    TextBMFont* t = TextBMFont::create("Hello", "fonts/x.fnt");
    t->setPosition({100, 50});
    // Taken before the label is reshaped, in world space, because the widget's own coordinates
    // shift when its box grows.
    Vec2 centre = t->convertToWorldSpace({t->getContentSize().width / 2, t->getContentSize().height / 2});
    t->getVirtualRenderer()->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
    t->getVirtualRenderer()->setDimensions(180, 60);
    // The returned image is not needed; the draw is what brings the widget's box up to its label's
    // new size.
    draw(t);
    EXPECT_EQ(t->getContentSize(), Size(180, 60));
    EXPECT_EQ(t->convertToWorldSpace({90, 30}), centre);
}

TEST_F(LayoutGLTest, PictureKeyframesSwapThePicture) {
    auto desc = parseLayout(R"({ "root": { "kind": "node", "children": [
        { "kind": "sprite", "name": "s", "picture": "pics/red.png",
          "keyframes": { "picture": [ { "frame": 0, "value": "pics/red.png" },
                                      { "frame": 10, "value": "pics/big.png" } ] } } ] },
        "timeline": { "animations": [ { "name": "swap", "start": 0, "end": 12 } ] } })", "swap.csb");
    ASSERT_TRUE(desc);
    Node* root = LayoutLoader::createNode(desc);
    scene_->addChild(root);
    Timeline* t = Timeline::create(desc);
    // The timeline passes picture keys to this callback, and the loader then does the swap, which
    // also resizes the sprite.
    t->setPictureSetter([](Node* n, const PictureRef& p) { LayoutLoader::setPicture(n, p); });
    root->runAction(t);
    auto* s = dynamic_cast<Sprite*>(root->getChildByName("s"));
    t->play("swap", false);
    // Nine steps stop one frame short of the second key, and pictures do not blend, so red.png
    // still shows. The tenth step reaches frame 10 and swaps it.
    frames(9);
    EXPECT_EQ(s->getContentSize(), Size(40, 20));
    frames(1);
    EXPECT_EQ(s->getContentSize(), Size(100, 100));
    // Jumping back applies the key in force at frame 3, which is the one at frame 0, so the swap
    // is undone too.
    t->gotoFrameAndPause(3);
    EXPECT_EQ(s->getContentSize(), Size(40, 20));
}

TEST_F(LayoutGLTest, APanelsOpaqueBackgroundPictureHidesTheBackgroundUnderIt) {
    // The panel's picture is listed as opaque art: the screen's background leaves out what it
    // hides, and the frame stays the same.
    picture("wall.png", 220, 120, {10, 200, 90, 255});
    // The wall is centred on (100, 50) and spans x -10 to 210 and y -10 to 110, so it fills the
    // frame. The 40 x 20 panel picture is stretched to 100 x 40, by 2.5 and 2.
    const char* layout = R"({ "root": { "kind": "node", "children": [
        { "kind": "sprite", "name": "bg", "picture": "pics/wall.png", "position": [100, 50] },
        { "kind": "layer", "name": "panel", "bgPicture": "pics/red.png", "size": [100, 40],
          "position": [20, 10] } ] } })";
    Image frames[2];
    double areas[2] = {};
    for (int listed = 0; listed < 2; ++listed) {
        std::filesystem::remove(dir_ / "picture_opaque.txt");
        if (listed) {
            FILE* f = std::fopen((dir_ / "picture_opaque.txt").c_str(), "w");
            ASSERT_NE(f, nullptr);
            std::fputs("40 20 1 1 38 18 pics/red.png\n", f);
            std::fclose(f);
        }
        // Both caches are emptied so that this round reads the list as it now stands on disk and
        // loads its pictures anew.
        picture_margins::reset();
        TextureCache::getInstance().removeAllTextures();
        Node* root = LayoutLoader::createNodeFromText(layout, "panel.csb");
        ASSERT_NE(root, nullptr);
        renderer_->setWorldSize({float(kW), float(kH)});
        renderer_->beginFrame();
        {
            // The inner block limits the pass to the visit: it is set up before any node draws and
            // is gone before the frame ends.
            OcclusionPass pass(root, AffineTransform::IDENTITY, Rect(0, 0, kW, kH));
            root->visit(*renderer_, AffineTransform::IDENTITY);
        }
        renderer_->endFrame();
        frames[listed] = renderer_->readPixels(0, 0, kW, kH);
        areas[listed] = renderer_->getFrameStats().area;
    }
    // Forgets this test's list, so that later tests in the same process do not measure pictures by
    // it.
    picture_margins::reset();
    EXPECT_EQ(frames[0].getDataLen(), frames[1].getDataLen());
    EXPECT_TRUE(std::equal(frames[0].getData(), frames[0].getData() + frames[0].getDataLen(),
                           frames[1].getData()));
    // the box, 38 x 18 pixels drawn 2.5 x 2 from x 22.5: the whole pixels 23 to 117 of it
    EXPECT_NEAR(areas[0] - areas[1], 94 * 36, 0.01);
}

}  // namespace
