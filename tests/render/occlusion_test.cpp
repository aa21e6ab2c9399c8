// What a scene's draw leaves out under an opaque full-screen node: small scenes on the
// off-screen frame, a probe under the candidate cover telling whether it was drawn, and the
// frame compared with one drawn without leaving anything out.
#include <cmath>

#include "engine/director/director.h"
#include "engine/director/transition.h"
#include "engine/render/clipping_node.h"
#include "engine/render/layer_color.h"
#include "engine/render/quad_area.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/scene/occlusion.h"
#include "engine/scene/scene.h"
#include "tests/render/render_fixture.h"

namespace engine::testing {
namespace {

const Color4B kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};

// A node that counts the times it is drawn; it paints a small red square.
class Probe : public Node {
public:
    static Probe* create() {
        auto* p = new Probe();
        p->init();
        p->setContentSize({8, 8});
        p->autorelease();
        return p;
    }
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override {
        ++draws;
        renderer.drawQuad(makeQuad(nodeToWorld, {0, 0, 8, 8}, {}, kRed), {});
    }
    int draws = 0;
};

enum class Cover { Sprite, Colour };

class OcclusionTest : public RenderTest {
protected:
    static Rect view() { return {0, 0, float(kW), float(kH)}; }

    // A one-colour picture; `holeAlpha` < 255 makes its first pixel see-through.
    Texture2D* picture(int w, int h, uint8_t holeAlpha = 255) {
        Image img(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) img.setPixel(x, y, kBlue);
        img.setPixel(0, 0, {0, 0, 255, holeAlpha});
        return Texture2D::createWithImage(std::move(img));
    }

    // Draws `root` as a scene's draw does; with `occlude` false, everything is drawn.
    Image drawScene(Node* root, bool occlude = true) {
        renderer_->beginFrame();
        if (occlude) {
            OcclusionPass pass(root, AffineTransform::IDENTITY, view());
            root->visit(*renderer_, AffineTransform::IDENTITY);
        } else {
            root->visit(*renderer_, AffineTransform::IDENTITY);
        }
        renderer_->endFrame();
        return frame();
    }
};

TEST_F(OcclusionTest, OnlyAWhollyOpaqueAxisAlignedNodeOverTheWholeViewHidesWhatIsBelow) {
    struct Case {
        const char* what;
        Cover kind;
        Size size;            // of the picture or layer, placed at (0, 0) unless turned
        uint8_t opacity = 255;
        float rotation = 0;
        uint8_t holeAlpha = 255;  // sprite: alpha of one pixel of the picture
        BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
        bool clipped = false;  // the cover stands inside a clipping node
        bool hides;
    };
    const Case cases[] = {
        {.what = "an opaque picture the size of the view", .kind = Cover::Sprite, .size = {kW, kH}, .hides = true},
        {.what = "a picture larger than the view", .kind = Cover::Sprite, .size = {kW + 40, kH + 30}, .hides = true},
        {.what = "drawn with blending off", .kind = Cover::Sprite, .size = {kW, kH}, .blend = BlendFunc::DISABLE, .hides = true},
        {.what = "an opaque colour layer", .kind = Cover::Colour, .size = {kW, kH}, .hides = true},
        {.what = "half transparent", .kind = Cover::Sprite, .size = {kW, kH}, .opacity = 128, .hides = false},
        {.what = "a colour layer not quite opaque", .kind = Cover::Colour, .size = {kW, kH}, .opacity = 254, .hides = false},
        {.what = "a picture with one see-through pixel", .kind = Cover::Sprite, .size = {kW, kH}, .holeAlpha = 0, .hides = false},
        {.what = "one pixel short", .kind = Cover::Sprite, .size = {kW - 1, kH}, .hides = false},
        {.what = "one pixel short in height", .kind = Cover::Colour, .size = {kW, kH - 1}, .hides = false},
        {.what = "turned, though large enough", .kind = Cover::Sprite, .size = {kW * 3, kH * 3}, .rotation = 10, .hides = false},
        {.what = "added on top", .kind = Cover::Sprite, .size = {kW, kH}, .blend = BlendFunc::ADDITIVE, .hides = false},
        {.what = "inside a clipping node", .kind = Cover::Sprite, .size = {kW, kH}, .clipped = true, .hides = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<Node> root(Node::create());
        Probe* below = Probe::create();
        below->setPosition(20, 20);
        root->addChild(below);
        Node* cover = nullptr;
        if (c.kind == Cover::Sprite) {
            auto* sprite = Sprite::createWithTexture(picture(int(c.size.width), int(c.size.height), c.holeAlpha));
            sprite->setBlendFunc(c.blend);
            cover = sprite;
        } else {
            auto* layer = LayerColor::create({0, 0, 255, 255}, c.size.width, c.size.height);
            layer->setBlendFunc(c.blend);
            cover = layer;
        }
        cover->setAnchorPoint({0.5f, 0.5f});
        cover->setIgnoreAnchorPointForPosition(false);
        cover->setPosition(c.size.width / 2, c.size.height / 2);
        if (c.rotation != 0) cover->setPosition(kW / 2.0f, kH / 2.0f);
        cover->setRotation(c.rotation);
        cover->setOpacity(c.opacity);
        if (c.clipped) {
            // A stencil over the whole view: the clip shows everything, yet decides nothing.
            ClippingNode* clip = ClippingNode::create(LayerColor::create({255, 255, 255, 255}, kW, kH));
            clip->addChild(cover);
            root->addChild(clip);
        } else {
            root->addChild(cover);
        }
        Probe* above = Probe::create();
        root->addChild(above);

        const Image occluded = drawScene(root.get());
        EXPECT_EQ(below->draws, c.hides ? 0 : 1);
        EXPECT_EQ(above->draws, 1);
        const Image whole = drawScene(root.get(), false);
        EXPECT_EQ(occluded.getDataLen(), whole.getDataLen());
        EXPECT_TRUE(std::equal(occluded.getData(), occluded.getData() + occluded.getDataLen(), whole.getData()))
            << "the frame is the same as with everything drawn";
    }
}

TEST_F(OcclusionTest, TheCoverHidesItsOwnChildrenBelowItAndWhatCameBeforeIt) {
    RefPtr<Node> root(Node::create());
    Probe* before = Probe::create();
    root->addChild(before);
    Node* holder = Node::create();   // the cover lies deeper than what it hides
    root->addChild(holder);
    Sprite* cover = Sprite::createWithTexture(picture(kW, kH));
    cover->setPosition(kW / 2.0f, kH / 2.0f);
    holder->addChild(cover);
    Probe* underneath = Probe::create();   // drawn before its parent, the cover
    cover->addChild(underneath, -1);
    Probe* onTop = Probe::create();
    cover->addChild(onTop, 1);
    Probe* after = Probe::create();
    root->addChild(after);

    drawScene(root.get());
    EXPECT_EQ(before->draws, 0);
    EXPECT_EQ(underneath->draws, 0);
    EXPECT_EQ(onTop->draws, 1);
    EXPECT_EQ(after->draws, 1);

    cover->setVisible(false);   // an invisible node covers nothing
    drawScene(root.get());
    EXPECT_EQ(before->draws, 1);
    EXPECT_EQ(onTop->draws, 1);
    EXPECT_EQ(after->draws, 2);
}

TEST_F(OcclusionTest, DrawingIntoARenderTargetDuringTheSceneDrawLeavesNothingOut) {
    RefPtr<Node> root(Node::create());
    Probe* hidden = Probe::create();
    root->addChild(hidden);
    Sprite* cover = Sprite::createWithTexture(picture(kW, kH));
    cover->setPosition(kW / 2.0f, kH / 2.0f);
    root->addChild(cover);
    RefPtr<RenderTexture> target(RenderTexture::create(16, 16, 1));
    ASSERT_TRUE(target);

    renderer_->beginFrame();
    {
        OcclusionPass pass(root.get(), AffineTransform::IDENTITY, view());
        EXPECT_EQ(pass.getCover(), cover);
        target->beginWithClear(0, 0, 0, 0);
        hidden->visit(*renderer_, AffineTransform::IDENTITY);   // its own visit into the target
        target->end();
        EXPECT_EQ(hidden->draws, 1);
        root->visit(*renderer_, AffineTransform::IDENTITY);
        EXPECT_EQ(hidden->draws, 1) << "the scene's draw still leaves it out";
    }
    renderer_->endFrame();
    const Image picture = target->newImage();
    EXPECT_EQ(picture.getPixel(2, 15 - 2), kRed);

    target->renderNode(root.get());   // a whole tree into a target, outside any scene draw
    EXPECT_EQ(hidden->draws, 2);
}

class OcclusionTransitionTest : public OcclusionTest {
protected:
    void SetUp() override {
        OcclusionTest::SetUp();
        if (IsSkipped()) return;
        Director* d = Director::getInstance();
        d->setFrameSize(kW, kH);
        d->setDesignResolutionSize(kW, kH, ResolutionPolicy::SHOW_ALL);
        TransitionFade::setOverlayFactory([](const Color4B& colour, const Size& size) -> Node* {
            return LayerColor::create(colour, size.width, size.height);
        });
    }
    void TearDown() override {
        Director::getInstance()->purge();
        TransitionFade::setOverlayFactory(nullptr);
        OcclusionTest::TearDown();
    }
    // A scene with an opaque background over the whole view and a probe under it.
    Scene* coveredScene(Probe** under) {
        Scene* scene = Scene::create();
        *under = Probe::create();
        scene->addChild(*under);
        Sprite* bg = Sprite::createWithTexture(picture(kW, kH));
        bg->setPosition(kW / 2.0f, kH / 2.0f);
        scene->addChild(bg);
        return scene;
    }
    // A scene whose probe lies on top, under nothing.
    Scene* openScene(Probe** probe) {
        Scene* scene = Scene::create();
        *probe = Probe::create();
        scene->addChild(*probe);
        return scene;
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    }
};

TEST_F(OcclusionTransitionTest, ASlideDrawsBothScenesUntilTheNewOneCoversTheOld) {
    Probe *oldProbe = nullptr, *newUnder = nullptr;
    Director* d = Director::getInstance();
    d->runWithScene(openScene(&oldProbe));
    frames(1);
    d->replaceScene(TransitionSlideInR::create(0.5f, coveredScene(&newUnder)));
    frames(10);
    ASSERT_TRUE(d->isTransitionRunning());
    drawScene(d->getRunningScene());
    EXPECT_EQ(oldProbe->draws, 1) << "the new scene has not slid over it yet";
    EXPECT_EQ(newUnder->draws, 1) << "its background does not cover the whole view yet";

    frames(40);   // the new scene runs, filling the view
    ASSERT_FALSE(d->isTransitionRunning());
    drawScene(d->getRunningScene());
    EXPECT_EQ(newUnder->draws, 1) << "now its background hides it";
}

TEST_F(OcclusionTransitionTest, AFadeDrawsTheOldSceneUnderItsOverlayUntilTheColourIsWhole) {
    Probe *oldProbe = nullptr, *newProbe = nullptr;
    Director* d = Director::getInstance();
    d->runWithScene(openScene(&oldProbe));
    frames(1);
    auto* fade = TransitionFade::create(1.0f, openScene(&newProbe));
    d->replaceScene(fade);
    frames(10);
    drawScene(d->getRunningScene());
    EXPECT_EQ(oldProbe->draws, 1) << "it shows through the overlay";

    fade->getOverlay()->setOpacity(255);   // the midpoint: nothing but the colour shows
    drawScene(d->getRunningScene());
    EXPECT_EQ(oldProbe->draws, 1);
    EXPECT_EQ(newProbe->draws, 0);
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// The drawn-area figure counts what lies inside the target only.
TEST(VisibleAreaTest, CountsThePartOfAQuadInsideTheTarget) {
    struct Case {
        const char* what;
        Rect local;
        float rotation;  // about the rectangle's own origin
        double area;
    } cases[] = {
        {"inside", {10, 10, 20, 10}, 0, 200},
        {"half over the right edge", {90, 0, 20, 10}, 0, 100},
        {"larger than the target", {-50, -50, 200, 200}, 0, 10000},
        {"wholly outside", {200, 0, 10, 10}, 0, 0},
        {"a diamond on the corner", {0, 0, 20, 20}, 45, 200},
    };
    const Rect target(0, 0, 100, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AffineTransform m;
        const float r = c.rotation * 3.14159265f / 180;
        m.a = std::cos(r), m.b = std::sin(r), m.c = -std::sin(r), m.d = std::cos(r);
        const Quad q = makeQuad(m, c.local, {}, Color4B::WHITE);
        EXPECT_NEAR(visibleArea(q, target), c.area, 0.01);
    }
}

}  // namespace
}  // namespace engine::testing
