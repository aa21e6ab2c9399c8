// Drawable nodes on a small off-screen frame: sprites, sheets, colour layers, clipping,
// render textures, progress bars, frame animation and the texture cache.
#include <unistd.h>

#include <fstream>

#include "engine/base/log.h"
#include "engine/action/action_manager.h"
#include "engine/platform/file_utils.h"
#include "engine/render/animation.h"
#include "engine/render/clipping_node.h"
#include "engine/render/gl.h"
#include "engine/render/gl_program.h"
#include "engine/render/layer_color.h"
#include "engine/render/progress_timer.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/texture2d.h"
#include "tests/render/render_fixture.h"

namespace engine::testing {
namespace {

const Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

class NodesTest : public RenderTest {
protected:
    void TearDown() override {
        SpriteFrameCache::getInstance().removeSpriteFrames();
        TextureCache::getInstance().removeAllTextures();
        RenderTest::TearDown();
    }
    // An 8x8 picture in quadrants: top-left red, top-right green, bottom-left blue, bottom-right
    // white.
    std::string quadrants() {
        Image img(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                img.setPixel(x, y, y < 4 ? (x < 4 ? kRed : kGreen) : (x < 4 ? kBlue : kWhite));
        std::string p = path("quad.png");
        img.saveToFile(p);
        return p;
    }
    Image draw(Node* root) {
        renderer_->beginFrame();
        root->visit(*renderer_, AffineTransform::IDENTITY);
        renderer_->endFrame();
        return frame();
    }
};

TEST_F(NodesTest, SpriteTransformPlacesThePicture) {
    struct Case {
        const char* what;
        Vec2 anchor;
        float scale, rotation;
        bool flipX, flipY;
        Color4B topLeft, topRight, bottomLeft;  // colours seen at the quadrants of the drawn square
    };
    // The sprite covers world (24..40, 16..32) in every case: 8x8 scaled 2, centred on (32, 24).
    const Case cases[] = {
        {"upright", {0.5f, 0.5f}, 2, 0, false, false, kRed, kGreen, kBlue},
        {"clockwise quarter turn", {0.5f, 0.5f}, 2, 90, false, false, kBlue, kRed, kWhite},
        {"flipped x", {0.5f, 0.5f}, 2, 0, true, false, kGreen, kRed, kWhite},
        {"flipped y", {0.5f, 0.5f}, 2, 0, false, true, kBlue, kWhite, kRed},
    };
    std::string file = quadrants();
    for (const Case& c : cases) {
        RefPtr<Sprite> s(Sprite::create(file));
        ASSERT_TRUE(s);
        s->setAnchorPoint(c.anchor);
        s->setPosition(32, 24);
        s->setScale(c.scale);
        s->setRotation(c.rotation);
        s->setFlippedX(c.flipX);
        s->setFlippedY(c.flipY);
        Image img = draw(s.get());
        EXPECT_EQ(at(img, 26, 30), c.topLeft) << c.what;
        EXPECT_EQ(at(img, 38, 30), c.topRight) << c.what;
        EXPECT_EQ(at(img, 26, 18), c.bottomLeft) << c.what;
        EXPECT_EQ(at(img, 23, 24), kBlack) << c.what;
        EXPECT_EQ(at(img, 32, 33), kBlack) << c.what;
    }
    // Anchor (0, 0): the position is the picture's bottom-left corner.
    RefPtr<Sprite> s(Sprite::create(file));
    s->setAnchorPoint({0, 0});
    s->setPosition(10, 10);
    Image img = draw(s.get());
    EXPECT_EQ(at(img, 10, 10), kBlue);
    EXPECT_EQ(at(img, 17, 17), kGreen);
    EXPECT_EQ(at(img, 9, 10), kBlack);
    EXPECT_EQ(at(img, 18, 17), kBlack);
}

TEST_F(NodesTest, OpacityAndColourCascadeOnlyWhenEnabled) {
    Image white(4, 4, std::vector<uint8_t>(64, 255));
    RefPtr<Texture2D> tex(Texture2D::createWithImage(white));
    for (bool cascade : {false, true}) {
        RefPtr<Node> parent(Node::create());
        parent->setCascadeOpacityEnabled(cascade);
        parent->setCascadeColorEnabled(cascade);
        Sprite* child = Sprite::createWithTexture(tex.get());
        child->setAnchorPoint({0, 0});
        child->setScale(4);
        parent->addChild(child);
        parent->setOpacity(128);
        parent->setColor({255, 0, 255});
        child->setColor({255, 255, 0});
        Image img = draw(parent.get());
        Color4B expect = cascade ? Color4B{128, 0, 0, 255} : Color4B{255, 255, 0, 255};
        EXPECT_TRUE(near(at(img, 5, 5), expect))
            << "cascade " << cascade << " got " << at(img, 5, 5);
    }
}

TEST_F(NodesTest, SheetFramesDrawTheirOwnRectangle) {
    // Sheet: "a" = the red 8x8 block at (0, 0); "b" = an 8x4 picture (left green, right blue)
    // stored turned clockwise in the 4x8 column at (8, 0); "c" = "a" trimmed out of a 16x16
    // original, 2 right and 2 down of centre.
    Image sheet(12, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) sheet.setPixel(x, y, kRed);
        for (int x = 8; x < 12; ++x) sheet.setPixel(x, y, y < 4 ? kGreen : kBlue);
    }
    ASSERT_TRUE(sheet.saveToFile(path("sheet.png")));
    std::ofstream(path("sheet.plist")) << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict>
 <key>a.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string><key>offset</key><string>{0,0}</string>
   <key>rotated</key><false/><key>sourceSize</key><string>{8,8}</string></dict>
 <key>b.png</key><dict><key>frame</key><string>{{8,0},{8,4}}</string><key>offset</key><string>{0,0}</string>
   <key>rotated</key><true/><key>sourceSize</key><string>{8,4}</string></dict>
 <key>c.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string><key>offset</key><string>{2,-2}</string>
   <key>rotated</key><false/><key>sourceSize</key><string>{16,16}</string></dict>
</dict>
<key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>sheet.png</string></dict>
</dict></plist>)";
    auto& cache = SpriteFrameCache::getInstance();
    cache.addSpriteFramesWithFile(path("sheet.plist"));
    ASSERT_TRUE(cache.getSpriteFrameByName("b.png"));

    RefPtr<Node> root(Node::create());
    Sprite* b = Sprite::createWithSpriteFrameName("b.png");
    b->setAnchorPoint({0, 0});
    b->setPosition(0, 0);
    root->addChild(b);
    Sprite* c = Sprite::createWithSpriteFrameName("c.png");
    c->setAnchorPoint({0, 0});
    c->setPosition(20, 0);
    root->addChild(c);
    EXPECT_EQ(b->getContentSize(), (Size{8, 4}));
    EXPECT_EQ(c->getContentSize(), (Size{16, 16}));
    Image img = draw(root.get());
    EXPECT_EQ(at(img, 1, 1), kGreen);
    EXPECT_EQ(at(img, 6, 2), kBlue);
    EXPECT_EQ(at(img, 1, 5), kBlack);
    EXPECT_EQ(at(img, 27, 3), kRed);  // trimmed block at x 26..34, y 2..10
    EXPECT_EQ(at(img, 25, 3), kBlack);
    EXPECT_EQ(at(img, 33, 9), kRed);
    EXPECT_EQ(at(img, 33, 11), kBlack);

    cache.removeSpriteFramesFromFile(path("sheet.plist"));
    EXPECT_EQ(cache.getSpriteFrameByName("a.png"), nullptr);
    cache.addSpriteFramesWithFile(path("missing.plist"));  // logged, nothing added
    EXPECT_EQ(Sprite::createWithSpriteFrameName("a.png"), nullptr);
}

// A sheet whose picture lies outside the content folder (a device read to no end, a climb
// with "..") loads nothing and says so once.
TEST_F(NodesTest, ASheetPictureOutsideTheContentFolderIsNotRead) {
    for (const char* picture : {"../../../../../../dev/zero", "/dev/zero"}) {
        SCOPED_TRACE(picture);
        std::ofstream(path("escape.plist")) << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>frames</key><dict>
 <key>x.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string></dict></dict>
<key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>)"
                                            << picture << "</string></dict></dict></plist>";
        std::vector<std::string> lines;
        setLogSink([&](LogLevel, const std::string& s) { lines.push_back(s); });
        SpriteFrameCache::getInstance().addSpriteFramesWithFile(path("escape.plist"));
        setLogSink({});
        EXPECT_EQ(SpriteFrameCache::getInstance().getSpriteFrameByName("x.png"), nullptr);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("outside the content folder"), std::string::npos) << lines[0];
    }
}

TEST_F(NodesTest, LayerColorFillsItsSizeWithItsColour) {
    RefPtr<LayerColor> layer(LayerColor::create({0, 255, 0, 128}, 20, 10));
    layer->setPosition(4, 4);
    Image img = draw(layer.get());
    EXPECT_TRUE(near(at(img, 4, 4), {0, 128, 0, 255})) << at(img, 4, 4);
    EXPECT_TRUE(near(at(img, 23, 13), {0, 128, 0, 255}));
    EXPECT_EQ(at(img, 24, 13), kBlack);
    EXPECT_EQ(at(img, 23, 14), kBlack);
}

TEST_F(NodesTest, ClippingNodeMasksItsChildren) {
    // A 2x1 stencil picture: left texel nearly transparent (alpha 8), right opaque.
    Image mask(2, 1, {255, 255, 255, 8, 255, 255, 255, 255});
    RefPtr<Texture2D> maskTex(Texture2D::createWithImage(mask));
    maskTex->setAliasTexParameters();
    auto build = [&](float threshold, bool inverted) {
        ClippingNode* clip = ClippingNode::create();
        clip->setPosition(8, 8);  // the stencil is drawn in the clipping node's space
        Sprite* stencil = Sprite::createWithTexture(maskTex.get());
        stencil->setAnchorPoint({0, 0});
        stencil->setScale(16, 32);  // covers world (8..40, 8..40): left half faint
        clip->setStencil(stencil);
        clip->setAlphaThreshold(threshold);
        clip->setInverted(inverted);
        LayerColor* content = LayerColor::create(kRed, kW, kH);
        content->setPosition(-8, -8);
        clip->addChild(content);
        return RefPtr<ClippingNode>(clip);
    };
    struct Case {
        float threshold;
        bool inverted;
        bool faintShown, opaqueShown, outsideShown;
    };
    const Case cases[] = {
        {1, false, true, true, false},       // the whole stencil quad counts
        {0.05f, false, false, true, false},  // the faint half does not count
        {0.05f, true, true, false, true},    // inverted: everything but the opaque half
    };
    // A render target has a stencil only while its clips draw: it clips as the frame does,
    // and holds no stencil afterwards (its drawing stays on the rasteriser's fast path).
    RefPtr<RenderTexture> target(RenderTexture::create(kW, kH, 1));
    ASSERT_TRUE(target);
    auto stencilOfTarget = [&] {
        target->begin();
        GLint type = -1;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        target->end();
        return type;
    };
    for (const Case& c : cases) {
        Image img = draw(build(c.threshold, c.inverted).get());
        EXPECT_EQ(at(img, 12, 20) == kRed, c.faintShown) << c.threshold << " inv " << c.inverted;
        EXPECT_EQ(at(img, 36, 20) == kRed, c.opaqueShown) << c.threshold << " inv " << c.inverted;
        EXPECT_EQ(at(img, 50, 44) == kRed, c.outsideShown) << c.threshold << " inv " << c.inverted;
        target->beginWithClear(0, 0, 0, 1);
        build(c.threshold, c.inverted)->visit(*renderer_, AffineTransform::IDENTITY);
        target->end();
        Image inTarget = target->newImage();
        EXPECT_EQ(std::vector<uint8_t>(inTarget.getData(), inTarget.getData() + inTarget.getDataLen()),
                  std::vector<uint8_t>(img.getData(), img.getData() + img.getDataLen()))
            << "in a render target: " << c.threshold << " inv " << c.inverted;
        EXPECT_EQ(stencilOfTarget(), GL_NONE);
    }

    // Nested: an inverted clip (hole 0..16 x 0..48) inside a normal one (0..32 x 0..48).
    RefPtr<ClippingNode> outer(ClippingNode::create(LayerColor::create(kWhite, 32, kH)));
    ClippingNode* inner = ClippingNode::create(LayerColor::create(kWhite, 16, kH));
    inner->setInverted(true);
    inner->addChild(LayerColor::create(kBlue, kW, kH));
    outer->addChild(inner);
    outer->addChild(LayerColor::create(kGreen, kW, 8), 1);  // drawn after the inner clip ended
    Image img = draw(outer.get());
    EXPECT_EQ(at(img, 8, 20), kBlack);
    EXPECT_EQ(at(img, 24, 20), kBlue);
    EXPECT_EQ(at(img, 40, 20), kBlack);
    EXPECT_EQ(at(img, 8, 4), kGreen);
    EXPECT_EQ(at(img, 40, 4), kBlack);
    EXPECT_EQ(renderer_->getClipDepth(), 0);

    // The same nested clips in a render target, while a clip of the frame is open around it
    // and a smaller target clips in between: each keeps its own stencil.
    RefPtr<ClippingNode> frameClip(ClippingNode::create(LayerColor::create(kWhite, 8, 8)));
    RefPtr<RenderTexture> small(RenderTexture::create(16, 16, 1));
    ASSERT_TRUE(small);
    renderer_->beginFrame();
    renderer_->beginClipStencil(1, false);
    frameClip->getStencil()->visit(*renderer_, AffineTransform::IDENTITY);
    renderer_->endClipStencil();
    target->beginWithClear(0, 0, 0, 1);
    small->beginWithClear(0, 0, 0, 0);
    build(1, false)->visit(*renderer_, AffineTransform::IDENTITY);
    small->end();
    outer->visit(*renderer_, AffineTransform::IDENTITY);
    target->end();
    renderer_->popClip();  // the frame's own clip
    renderer_->endFrame();
    Image nested = target->newImage();
    EXPECT_EQ(std::vector<uint8_t>(nested.getData(), nested.getData() + nested.getDataLen()),
              std::vector<uint8_t>(img.getData(), img.getData() + img.getDataLen()));
    EXPECT_EQ(stencilOfTarget(), GL_NONE);
}

TEST_F(NodesTest, AnEmptyClipDrawsNoStencil) {
    // A box nobody has drawn on yet: its clip's only child is hidden, so neither the stencil
    // nor anything else is drawn, inverted or not; once the child shows, both draw again.
    for (bool inverted : {false, true}) {
        SCOPED_TRACE(inverted ? "inverted" : "normal");
        RefPtr<ClippingNode> clip(ClippingNode::create(LayerColor::create(kWhite, 32, kH)));
        clip->setInverted(inverted);
        LayerColor* content = LayerColor::create(kRed, kW, kH);
        content->setVisible(false);
        clip->addChild(content);
        Image img = draw(clip.get());
        EXPECT_EQ(renderer_->getFrameStats().area, 0);
        EXPECT_EQ(at(img, 8, 20), kBlack);
        EXPECT_EQ(at(img, 40, 20), kBlack);
        content->setVisible(true);
        img = draw(clip.get());
        EXPECT_GT(renderer_->getFrameStats().area, 0);
        EXPECT_EQ(at(img, 8, 20), inverted ? kBlack : kRed);
        EXPECT_EQ(at(img, 40, 20), inverted ? kRed : kBlack);
    }
}

TEST_F(NodesTest, ARenderTargetShowsOnlyWhatWasDrawnOnIt) {
    // A canvas drawn on in one corner shows only that part (and one texel around it) with the
    // same pixels as shown whole; cleared to transparent it shows nothing, cleared to a colour
    // all of it.
    RefPtr<RenderTexture> rt(RenderTexture::create(40, 30));
    ASSERT_TRUE(rt);
    rt->setPosition(kW / 2.0f + 0.25f, kH / 2.0f);  // off whole pixels: smoothed sampling
    rt->setScale(1.3f);
    auto show = [&](bool whole) {
        Sprite::WholePictures all(whole);
        Image img = draw(rt.get());
        return std::make_pair(img, renderer_->getFrameStats().area);
    };
    EXPECT_EQ(show(false).second, 0);
    LayerColor* dab = LayerColor::create({200, 40, 90, 160}, 6, 5);
    dab->setPosition(27.5f, 3);
    rt->renderNode(dab);
    const auto part = show(false), whole = show(true);
    // It touches 7 x 5 texels (it starts half-way into one); one more all round.
    EXPECT_NEAR(part.second, (7 + 2) * (5 + 2) * 1.3 * 1.3, 0.01);
    EXPECT_NEAR(whole.second, 40 * 30 * 1.3 * 1.3, 0.01);
    int most = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Color4B a = at(part.first, x, y), b = at(whole.first, x, y);
            most = std::max({most, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        }
    EXPECT_LE(most, 1);  // a smaller quad's interpolation
    EXPECT_NEAR(at(part.first, kW / 2 + 16, kH / 2 - 13).r, 200 * 160 / 255, 1);
    rt->clear(0, 0, 0, 0);
    EXPECT_EQ(show(false).second, 0);
    rt->clear(0, 0, 1, 1);
    EXPECT_NEAR(show(false).second, 40 * 30 * 1.3 * 1.3, 0.01);
}

TEST_F(NodesTest, RenderTextureKeepsRowsColoursAndFiles) {
    RefPtr<RenderTexture> rt(RenderTexture::create(16, 8));
    ASSERT_TRUE(rt);
    // Red top row band, translucent orange bottom band; the parent's transform must not apply.
    RefPtr<Node> parent(Node::create());
    parent->setPosition(100, 100);
    Node* content = Node::create();
    parent->addChild(content);
    LayerColor* top = LayerColor::create(kRed, 16, 4);
    top->setPosition(0, 4);
    content->addChild(top);
    content->addChild(LayerColor::create({200, 100, 50, 128}, 16, 4));
    rt->renderNode(content);

    Image img = rt->newImage();
    ASSERT_EQ(img.getWidth(), 16);
    EXPECT_EQ(img.getPixel(0, 0), kRed);  // first row = top
    EXPECT_TRUE(near(img.getPixel(0, 7), {200, 100, 50, 128}))
        << img.getPixel(0, 7);  // straight again

    ASSERT_TRUE(rt->saveToFile("rt.png"));
    ASSERT_TRUE(rt->saveToFile("rt.jpg"));
    Image png, jpg;
    ASSERT_TRUE(png.initWithImageFile(FileUtils::getInstance().getWritablePath() + "rt.png"));
    ASSERT_TRUE(jpg.initWithImageFile(FileUtils::getInstance().getWritablePath() + "rt.jpg"));
    EXPECT_EQ(std::vector<uint8_t>(png.getData(), png.getData() + png.getDataLen()),
              std::vector<uint8_t>(img.getData(), img.getData() + img.getDataLen()));
    EXPECT_EQ(jpg.getPixel(8, 1).a, 255);
    EXPECT_GT(jpg.getPixel(8, 1).r, 200);

    // The render texture node shows its picture upright; a plain sprite of its texture is
    // upside down until flipped vertically.
    auto topColourOf = [&](Node* n) {
        n->setPosition(32, 24);
        Image f = draw(n);
        return at(f, 32, 26);
    };
    EXPECT_EQ(topColourOf(rt.get()), kRed);
    RefPtr<Sprite> plain(Sprite::createWithTexture(rt->getSprite()->getTexture()));
    EXPECT_NE(topColourOf(plain.get()), kRed);
    RefPtr<Sprite> flipped(Sprite::createWithSpriteFrame(rt->getSprite()->getSpriteFrame()));
    flipped->setFlippedY(true);
    EXPECT_EQ(topColourOf(flipped.get()), kRed);

    // The saved picture reloaded as a texture shows the same colours as were drawn.
    TextureCache::getInstance().removeTextureForKey(FileUtils::getInstance().getWritablePath() +
                                                    "rt.png");
    RefPtr<Sprite> reloaded(Sprite::create(FileUtils::getInstance().getWritablePath() + "rt.png"));
    ASSERT_TRUE(reloaded);
    reloaded->setPosition(32, 24);
    Image f = draw(reloaded.get());
    EXPECT_TRUE(near(at(f, 32, 21), {100, 50, 25, 255}, 3)) << at(f, 32, 21);

    rt->clear(0, 0, 1, 1);
    EXPECT_EQ(rt->newImage().getPixel(3, 3), kBlue);
}

TEST_F(NodesTest, ProgressBarRevealsFromTheLeft) {
    Image white(8, 8, std::vector<uint8_t>(256, 255));
    RefPtr<Texture2D> tex(Texture2D::createWithImage(white));
    RefPtr<ProgressTimer> bar(ProgressTimer::create(Sprite::createWithTexture(tex.get())));
    bar->setAnchorPoint({0, 0});
    bar->setScale(4);  // 32x32 at the origin
    for (float percent : {0.0f, 25.0f, 50.0f, 100.0f}) {
        bar->setPercentage(percent);
        Image img = draw(bar.get());
        int edge = int(32 * percent / 100);
        EXPECT_EQ(at(img, edge, 16), kBlack) << percent;
        if (edge > 0) {
            EXPECT_EQ(at(img, edge - 1, 16), kWhite) << percent;
            EXPECT_EQ(at(img, 0, 31), kWhite) << percent;
        }
    }
}

TEST_F(NodesTest, AnimateShowsEachFrameInTurn) {
    Image img(3, 1, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255});
    RefPtr<Texture2D> tex(Texture2D::createWithImage(img));
    std::vector<SpriteFrame*> frames;
    for (int i = 0; i < 3; ++i)
        frames.push_back(SpriteFrame::createWithTexture(tex.get(), Rect(float(i), 0, 1, 1)));
    Animation* animation = Animation::createWithSpriteFrames(frames, 0.1f);
    animation->setRestoreOriginalFrame(true);
    RefPtr<Animate> animate(Animate::create(animation));
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.3f);
    RefPtr<Sprite> s(Sprite::createWithSpriteFrame(frames[2]));
    animate->startWithTarget(s.get());
    const std::pair<float, int> steps[] = {
        {0.0f, 0}, {0.34f, 1}, {0.66f, 1}, {0.67f, 2}, {1.0f, 2}};
    for (auto [t, expect] : steps) {
        animate->update(t);
        EXPECT_TRUE(s->isFrameDisplayed(frames[size_t(expect)])) << t;
    }
    animate->update(0.1f);
    animate->stop();
    EXPECT_TRUE(s->isFrameDisplayed(frames[2]));  // restored

    // Through the action manager, frame by frame at 60 frames a second.
    ActionManager manager;
    RefPtr<Sprite> played(Sprite::createWithSpriteFrame(frames[0]));
    manager.addAction(Animate::create(Animation::createWithSpriteFrames(frames, 0.1f)),
                      played.get(), false);
    std::vector<int> shown;
    for (int frame = 0; frame < 24; ++frame) {
        manager.update(1.0f / 60);
        for (int i = 0; i < 3; ++i)
            if (played->isFrameDisplayed(frames[size_t(i)]) && (shown.empty() || shown.back() != i))
                shown.push_back(i);
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(played.get()), 0u);
}

TEST_F(NodesTest, SpriteWithACustomProgramUsesItsUniforms) {
    const char* fs = R"(
precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
uniform vec3 u_tint;
void main() { gl_FragColor = texture2D(u_texture, v_texCoord) * vec4(u_tint, 1.0) * v_color; })";
    RefPtr<GLProgram> program(GLProgram::createWithSources(GLProgram::defaultVertexSource(), fs));
    ASSERT_TRUE(program);
    GLProgramCache::getInstance().addGLProgram(program.get(), "tint");
    RefPtr<Sprite> s(Sprite::create(quadrants()));
    s->setGLProgram(GLProgramCache::getInstance().getGLProgram("tint"));
    s->getGLProgramState()->setUniformVec3("u_tint", 0, 1, 1);
    s->setAnchorPoint({0, 0});
    Image img = draw(s.get());
    EXPECT_EQ(at(img, 2, 6), kBlack);                       // red tinted to nothing
    EXPECT_EQ(at(img, 6, 1), (Color4B{0, 255, 255, 255}));  // white tinted cyan
    GLProgramCache::getInstance().removeAll();
}

// A painter's dab: a brush sprite with a program that samples a second picture, drawn into
// a canvas with the blend of its brush type.
TEST_F(NodesTest, BrushProgramPaintsIntoACanvasWithItsBlend) {
    const char* fs = R"(
precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
uniform sampler2D s_texture_target;
uniform float f_alpha_value_brush;
void main() {
    vec4 brush = texture2D(u_texture, v_texCoord);
    if (brush.a <= f_alpha_value_brush) discard;
    gl_FragColor = v_color * texture2D(s_texture_target, v_texCoord);
})";
    RefPtr<GLProgram> program(GLProgram::createWithSources(GLProgram::defaultVertexSource(), fs));
    ASSERT_TRUE(program);
    // Brush: left half transparent, right half opaque. Target picture: solid green.
    Image brushImg(2, 1, {255, 255, 255, 0, 255, 255, 255, 255});
    Image targetImg(1, 1, {0, 255, 0, 255});
    RefPtr<Texture2D> brushTex(Texture2D::createWithImage(brushImg));
    RefPtr<Texture2D> targetTex(Texture2D::createWithImage(targetImg));
    brushTex->setAliasTexParameters();
    RefPtr<RenderTexture> canvas(RenderTexture::create(16, 8));
    canvas->clear(0, 0, 1, 1);

    struct Case {
        BlendFunc blend;
        Color4B left, right;  // canvas after one dab over the whole canvas
    };
    const Case cases[] = {
        {{BlendFunc::ONE, BlendFunc::ZERO}, kBlue, kGreen},         // paint
        {{BlendFunc::ZERO, BlendFunc::ZERO}, kBlue, {0, 0, 0, 0}},  // erase
    };
    for (const Case& c : cases) {
        canvas->clear(0, 0, 1, 1);
        RefPtr<Sprite> brush(Sprite::createWithTexture(brushTex.get()));
        brush->setGLProgram(program.get());
        brush->getGLProgramState()->setUniformTexture("s_texture_target", targetTex.get());
        brush->getGLProgramState()->setUniformFloat("f_alpha_value_brush", 0.0f);
        brush->setBlendFunc(c.blend);
        brush->setAnchorPoint({0, 0});
        brush->setScale(8, 8);
        canvas->renderNode(brush.get());
        Image img = canvas->newImage();
        EXPECT_EQ(img.getPixel(3, 4), c.left) << c.blend.src << "," << c.blend.dst;
        EXPECT_EQ(img.getPixel(12, 4), c.right) << c.blend.src << "," << c.blend.dst;
    }
}

TEST_F(NodesTest, TextureCacheLoadsOnceAndForgetsOnRequest) {
    auto& cache = TextureCache::getInstance();
    std::string file = quadrants();
    Texture2D* first = cache.addImage(file);
    ASSERT_TRUE(first);
    EXPECT_EQ(cache.addImage(file), first);
    EXPECT_EQ(cache.getTextureForKey(file), first);
    EXPECT_EQ(first->getPixelsWide(), 8);
    EXPECT_EQ(first->getPath(), FileUtils::getInstance().fullPathForFilename(file));

    // A replaced file is read anew once its entry is removed.
    Image wide(4, 2, std::vector<uint8_t>(32, 255));
    wide.saveToFile(file);
    cache.removeTextureForKey(file);
    EXPECT_EQ(cache.getTextureForKey(file), nullptr);
    Texture2D* second = cache.addImage(file);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->getPixelsWide(), 4);

    RefPtr<Sprite> holder(Sprite::createWithTexture(second));
    Image other(1, 1, std::vector<uint8_t>(4, 255));
    other.saveToFile(path("other.png"));
    cache.addImage(path("other.png"));
    AutoreleasePool::instance().drain();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureForKey(path("other.png")), nullptr);
    EXPECT_EQ(cache.getTextureForKey(file), second);
    EXPECT_EQ(cache.addImage(path("nothing-here.png")), nullptr);
}

// One small scene of every drawable kind, saved as a picture to look at
// (build dir: render_demo.png): a sheet of coloured tiles, a rotated picture, a clipped
// disc pattern with an inverted hole, a render texture's picture shown upright, and a bar.
// A large texture let go waits as a spare: the next one of its size takes its memory and
// shows only its own pixels, a render target's too; beyond a few screens' worth, or after a
// while, one spare a frame is freed, and all go with the GL context.
TEST_F(NodesTest, LargeTexturesLetGoAreReusedForTheirSize) {
    auto solid = [](int w, int h, Color4B c) {
        Image img(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) img.setPixel(x, y, c);
        return img;
    };
    Texture2D::freeSpares();
    unsigned first = 0;
    {
        RefPtr<Texture2D> red(Texture2D::createWithImage(solid(512, 512, kRed), "", 1));
        first = red->getName();
    }
    AutoreleasePool::instance().drain();
    EXPECT_EQ(Texture2D::getSpareMemoryBytes(), 512u * 512 * 4);
    RefPtr<Texture2D> other(Texture2D::createWithImage(solid(512, 256, kGreen), "", 1));
    EXPECT_NE(other->getName(), first);  // another size: a texture of its own
    RefPtr<Texture2D> blue(Texture2D::createWithImage(solid(512, 512, kBlue), "", 1));
    EXPECT_EQ(blue->getName(), first);
    EXPECT_EQ(Texture2D::getSpareMemoryBytes(), 0u);
    RefPtr<Sprite> shown(Sprite::createWithTexture(blue.get()));
    shown->setPosition(kW / 2, kH / 2);
    EXPECT_EQ(at(draw(shown.get()), kW / 2, kH / 2), kBlue);

    blue.reset();
    shown.reset();
    AutoreleasePool::instance().drain();
    RefPtr<RenderTexture> target(RenderTexture::create(512, 512, 1));
    ASSERT_TRUE(target);
    EXPECT_EQ(target->getTexture()->getName(), first);
    EXPECT_EQ(target->newImage().getPixel(10, 10), (Color4B{0, 0, 0, 0}));  // cleared when made
    target.reset();
    AutoreleasePool::instance().drain();

    std::vector<RefPtr<Texture2D>> many;
    for (int i = 0; i < 8; ++i)
        many.emplace_back(Texture2D::createEmpty(1024, 1024 + i, 1));  // 4 MB each, all sizes apart
    many.clear();
    AutoreleasePool::instance().drain();
    const size_t all = Texture2D::getSpareMemoryBytes();
    EXPECT_GT(all, size_t(16) << 20);  // more than this small frame's spares may hold
    Texture2D::trimSpares();
    EXPECT_LT(Texture2D::getSpareMemoryBytes(), all);
    EXPECT_GT(Texture2D::getSpareMemoryBytes(), size_t(16) << 20);  // one a frame
    for (int i = 0; i < 310; ++i) Texture2D::trimSpares();  // frames go by: each spare in turn
    EXPECT_EQ(Texture2D::getSpareMemoryBytes(), 0u);

    RefPtr<Texture2D> last(Texture2D::createEmpty(1024, 1024, 1));
    last.reset();
    AutoreleasePool::instance().drain();
    EXPECT_GT(Texture2D::getSpareMemoryBytes(), 0u);
    Texture2D::freeSpares();
    EXPECT_EQ(Texture2D::getSpareMemoryBytes(), 0u);
}

TEST_F(NodesTest, DemoSceneOfEveryKindDrawsAndSaves) {
    context_->resize(320, 200);
    RefPtr<Node> scene(Node::create());
    scene->addChild(LayerColor::create({40, 44, 70, 255}, 320, 200));
    std::string file = quadrants();
    Sprite* picture = Sprite::create(file);
    picture->setPosition(50, 150);
    picture->setScale(6);
    picture->setRotation(20);
    scene->addChild(picture);

    ClippingNode* clip = ClippingNode::create(LayerColor::create(kWhite, 80, 80));
    clip->setPosition(120, 100);
    ClippingNode* hole = ClippingNode::create(LayerColor::create(kWhite, 30, 30));
    hole->getStencil()->setPosition(25, 25);
    hole->setInverted(true);
    for (int i = 0; i < 6; ++i) {
        LayerColor* stripe =
            LayerColor::create({uint8_t(255 - i * 30), uint8_t(80 + i * 30), 120, 255}, 200, 14);
        stripe->setPosition(-60, float(i * 16 - 10));
        hole->addChild(stripe);
    }
    clip->addChild(hole);
    scene->addChild(clip);

    RefPtr<RenderTexture> rt(RenderTexture::create(60, 40));
    rt->beginWithClear(1, 1, 0.6f, 1);
    Sprite* inRt = Sprite::create(file);
    inRt->setPosition(30, 20);
    inRt->setScale(3);
    inRt->visit(*renderer_, AffineTransform::IDENTITY);
    rt->end();
    rt->setPosition(260, 150);
    scene->addChild(rt.get());

    ProgressTimer* bar = ProgressTimer::create(Sprite::create(file));
    bar->setScale(24, 2);
    bar->setPosition(160, 30);
    bar->setPercentage(60);
    scene->addChild(bar);

    renderer_->beginFrame();
    scene->visit(*renderer_, AffineTransform::IDENTITY);
    std::string out = std::string(GLIMMER_BINARY_DIR) + "/render_demo.png";
    ASSERT_TRUE(renderer_->saveScreenshot(out));
    renderer_->endFrame();
    Image shot;
    ASSERT_TRUE(shot.initWithImageFile(out));
    EXPECT_EQ(shot.getWidth(), 320);
    EXPECT_EQ(shot.getPixel(2, 2), (Color4B{40, 44, 70, 255}));
    EXPECT_EQ(shot.getPixel(252, 200 - 156), kRed);  // the render texture shows upright
    EXPECT_EQ(shot.getPixel(70, 200 - 24), kBlue);   // the bar's revealed left end
    EXPECT_EQ(shot.getPixel(160 + 90, 200 - 30), (Color4B{40, 44, 70, 255}));
    EXPECT_LE(renderer_->getFrameStats().drawCalls, 30u);
}

}  // namespace
}  // namespace engine::testing
