// Still parts of a frame: a small overlay scene (a screen with a clipped bar, a dimmer and a
// see-through glow between the marks, a box above them) drawn frame after frame while one thing in it changes
// in a different way per case. Each frame must come out pixel for pixel as the same frame
// drawn in full, and draws that stay still must not be drawn again.
#include <functional>

#include "engine/render/layer_color.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/render/still_mark.h"
#include "engine/render/texture2d.h"
#include "tests/render/render_fixture.h"

namespace engine::testing {
namespace {

// Straight colour, alpha falling off from the middle: a glow with every alpha level.
Texture2D* glowPicture(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int dx = x - w / 2, dy = y - h / 2;
            const int a = std::max(0, 255 - 6 * (dx * dx + dy * dy) / 4);
            img.setPixel(x, y, {255, uint8_t(200 + x % 50), uint8_t(100 + y * 3), uint8_t(a)});
        }
    return Texture2D::createWithImage(std::move(img));
}

// A node that draws into a render target while the scene is drawn (a canvas filled in its
// own draw), then a small quad on the frame.
class DrawsIntoTarget : public Node {
public:
    static DrawsIntoTarget* create(RenderTexture* target) {
        auto* n = new DrawsIntoTarget();
        n->init();
        n->target_ = RefPtr<RenderTexture>(target);
        n->autorelease();
        return n;
    }
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override {
        target_->beginWithClear(0, 1, 0, 1);
        target_->end();
        renderer.drawQuad(makeQuad(nodeToWorld, {0, 0, 6, 6}, {}, {0, 0, 200, 255}), {});
    }

private:
    RefPtr<RenderTexture> target_;
};

// A bar seen through a clip as wide as its share (a progress bar); its stencil keeps to the
// bar's box, as a clipping node's content area does.
class ClippedBar : public Node {
public:
    static ClippedBar* create() {
        auto* n = new ClippedBar();
        n->init();
        n->autorelease();
        return n;
    }
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override {
        renderer.beginClipStencil(1.0f, false, nodeToWorld.apply(Rect(0, 0, 30, 6)));
        renderer.drawQuad(makeQuad(nodeToWorld, {0, 0, 30 * share, 6}, {}, Color4B::WHITE), {});
        renderer.endClipStencil();
        renderer.drawQuad(makeQuad(nodeToWorld, {0, 0, 30, 6}, {}, {200, 40, 40, 255}), {});
        renderer.popClip();
    }
    float share = 0.5f;
};

class StillPartTest : public RenderTest {
protected:
    struct Scene {
        RefPtr<Node> root;
        LayerColor* screen = nullptr;  // under the marks: what the overlay dims
        Sprite* shown = nullptr;       // shows the canvas's picture
        RefPtr<RenderTexture> canvas;
        ClippedBar* bar = nullptr;
        LayerColor* dimmer = nullptr;  // between the marks
        Sprite* glow = nullptr;
        LayerColor* box = nullptr;     // above the end mark
    };

    Scene makeScene() {
        Scene s;
        s.root = RefPtr<Node>(Node::create());
        s.screen = LayerColor::create({40, 160, 90, 255}, kW, kH);
        s.root->addChild(s.screen);
        s.canvas = RefPtr<RenderTexture>(RenderTexture::create(10, 10, 1));
        s.canvas->clear(1, 0, 0, 1);
        s.shown = Sprite::createWithTexture(s.canvas->getTexture());
        s.shown->setPosition(12, 30);
        s.root->addChild(s.shown);
        s.bar = ClippedBar::create();
        s.bar->setPosition(4, 4);
        s.root->addChild(s.bar);
        s.root->addChild(StillMark::create(StillMark::Edge::Start));
        s.dimmer = LayerColor::create({0, 0, 0, 180}, kW, kH);
        s.root->addChild(s.dimmer);
        s.glow = Sprite::createWithTexture(glowPicture(56, 40));  // more than half the view
        s.glow->setPosition(kW / 2.0f + 0.3f, kH / 2.0f);  // between pixels: smoothed sampling
        s.root->addChild(s.glow);
        s.root->addChild(StillMark::create(StillMark::Edge::End));
        s.box = LayerColor::create({250, 220, 40, 255}, 8, 8);
        s.box->setPosition(40, 6);
        s.root->addChild(s.box);
        return s;
    }

    Image draw(Node* root, const Color4F& clear) {
        renderer_->beginFrame(clear);
        root->visit(*renderer_, AffineTransform::IDENTITY);
        renderer_->endFrame();
        return frame();
    }
};

TEST_F(StillPartTest, EveryFrameIsTheFrameDrawnInFullAndStillDrawsAreDrawnOnce) {
    const Color4F black{0, 0, 0, 1};
    const Rect whole(0, 0, kW, kH), quarter(0, 0, kW / 2.0f, kH / 2.0f);
    struct Case {
        const char* what;
        std::function<Color4F(Scene&, int)> change;  // before frame i; gives the clear colour
        unsigned lastQuads;                          // quads sent in the last frame
        double mostScreens;                          // area drawn in the last frame
    };
    const Case cases[] = {
        {"nothing moves: the frame so far is one opaque quad", [&](Scene&, int) { return black; },
         2, 1.05},
        {"the box above the end mark moves: drawn as it goes",
         [&](Scene& s, int i) { s.box->setPositionX(40.0f - i); return black; }, 2, 1.05},
        {"a small sprite under the start mark moves: the copy, then every draw again around it",
         [&](Scene& s, int i) { s.shown->setPositionX(12.0f + i); return black; }, 8, 1.3},
        {"a small sprite wanders: the copy takes up what was drawn again now and then",
         [&](Scene& s, int i) { s.shown->setPosition(8.0f + 6 * i, 30.0f - 2 * i); return black; },
         8, 1.5},
        {"the picture a sprite shows is drawn anew: the same quads, new pixels",
         [&](Scene& s, int i) { s.canvas->clear(0, 0, float(i % 2), 1); return black; }, 8, 1.3},
        {"the clipped bar fills: the clips are drawn again around it too",
         [&](Scene& s, int i) { s.bar->share = 0.2f + 0.1f * i; return black; }, 8, 1.3},
        {"the glow fades all over: the still screen is one quad, the dimmer and glow drawn over it",
         [&](Scene& s, int i) { s.glow->setOpacity(uint8_t(255 - 10 * i)); return black; }, 4, 2.8},
        {"the glow fades over a moving sprite: the screen's copy, the sprite drawn again in it",
         [&](Scene& s, int i) {
             s.glow->setOpacity(uint8_t(255 - 10 * i));
             s.shown->setPositionX(12.0f + i);
             return black;
         },
         8, 2.9},
        {"a sprite moves under a still overlay, then the glow starts to fade",
         [&](Scene& s, int i) {
             s.shown->setPositionX(12.0f + 2 * i);
             if (i >= 4) s.glow->setOpacity(uint8_t(255 - 10 * i));
             return black;
         },
         8, 2.9},
        {"the screen changes all over: everything is drawn",
         [&](Scene& s, int i) { s.screen->setColor({uint8_t(40 + i), 160, 90}); return black; }, 7, 2.9},
        {"the dimmer is shown in the middle of the run",
         [&](Scene& s, int i) { s.dimmer->setVisible(i >= 3); return black; }, 2, 1.05},
        {"the clear colour changes under a screen that lets it through",
         [&](Scene& s, int i) {
             s.screen->setVisible(false);
             return Color4F{float(i % 2), 0, 1, 1};
         },
         6, 1.9},
        {"the view shrinks in the middle of the run",
         [&](Scene&, int i) {
             renderer_->setViewport(i >= 3 ? quarter : whole);
             renderer_->setWorldSize({float(kW), float(kH)});
             return black;
         },
         2, 1.05},
        {"a node draws into a render target before the end mark: what was kept is sent then",
         [&](Scene& s, int i) {
             if (i == 0) s.glow->addChild(DrawsIntoTarget::create(RenderTexture::create(4, 4, 1)));
             return black;
         },
         8, 2.9},
    };
    constexpr int kFrames = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With the marks live, then again in full from the same states.
        std::vector<Image> shown;
        Renderer::Stats last;
        {
            Scene s = makeScene();
            renderer_->keepStillParts(true);
            for (int i = 0; i < kFrames; ++i) {
                const Color4F clear = c.change(s, i);
                shown.push_back(draw(s.root.get(), clear));
                last = renderer_->getFrameStats();
            }
            renderer_->keepStillParts(false);
        }
        Scene s = makeScene();
        for (int i = 0; i < kFrames; ++i) {
            const Color4F clear = c.change(s, i);
            const Image full = draw(s.root.get(), clear);
            int differing = 0;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) differing += !(full.getPixel(x, y) == shown[i].getPixel(x, y));
            EXPECT_EQ(differing, 0) << "frame " << i;
        }
        EXPECT_EQ(last.quads, c.lastQuads);
        EXPECT_LE(last.area / (kW * kH), c.mostScreens);
        renderer_->setViewport(whole);
    }
}

}  // namespace
}  // namespace engine::testing
