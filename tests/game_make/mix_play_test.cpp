// The mixing screen on the built content in the headless host, started right on the screen:
// the chosen tool follows a finger circling the bowl's middle, the turning mix never shows
// outside the bowl's opening, and the chocolate drop's bowl is chocolate from the start.
// Colours are read from screenshot pixels.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/director/director.h"
#include "engine/host/application_delegate.h"
#include "engine/host/headless_host.h"
#include "engine/host/view.h"
#include "engine/layout/loading_bar.h"
#include "engine/platform/file_utils.h"
#include "engine/render/image.h"
#include "engine/scene/scene.h"
#include "game/components/MoveHideShade.h"
#include "game/data/FoodData.h"
#include "game/framework/AdapterScreen.h"
#include "game/framework/StudioLayer.h"
#include "game/make/MixLayer.h"

using namespace engine;

namespace {

class MixDelegate : public ApplicationDelegate {
public:
    MixDelegate(unsigned kind, unsigned flavour) : kind_(kind), flavour_(flavour) {}
    bool applicationDidFinishLaunching() override {
        View::ensure("glimmerpop");
        Director::getInstance()->setAnimationInterval(1.0f / 60.0f);
        AdapterScreen::getInstance()->setUpScreenAdapter(960, 640);
        FileUtils::getInstance().setSearchPaths({"studio/"});
        FoodData::setFood(kind_);
        FoodData::setflavor(flavour_);
        mix = MixLayer::create();
        if (!mix) return false;
        Scene* scene = Scene::create();
        scene->addChild(mix);
        Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    MixLayer* mix = nullptr;

private:
    unsigned kind_, flavour_;
};

// The frame is 960x640, so design points are pixels (y up) and the opening's middle is
// where the layout puts it: bowl (400, 320), opening 41 points above the bowl's centre.
const Vec2 kMiddle{400, 361};

class MixPlay : public ::testing::Test {
protected:
    void start(unsigned kind, unsigned flavour, int width = 960, int height = 640) {
        delegate_ = std::make_unique<MixDelegate>(kind, flavour);
        HeadlessHost::Options o;
        o.width = width;
        o.height = height;
        o.files.contentDir = GLIMMER_BINARY_DIR "/content/";
        o.files.dataDir = (std::filesystem::temp_directory_path() / "glimmer-mix-play").string();
        std::filesystem::create_directories(o.files.dataDir);
        host_ = std::make_unique<HeadlessHost>(o);
        ASSERT_TRUE(host_->launch(*delegate_));
        if (!host_->hasGL()) GTEST_SKIP() << "no headless GL";
        mix = delegate_->mix;
    }
    void TearDown() override {
        host_.reset();
        Director::getInstance()->purge();
    }
    void seconds(float s) { host_->advance(static_cast<int>(s * 60 + 0.5f)); }
    Image shot(const std::string& name) {
        const std::string path = GLIMMER_BINARY_DIR "/e2e-screenshots/mix-play/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        Image image;
        EXPECT_TRUE(host_->screenshot(path));
        EXPECT_TRUE(image.initWithImageFile(path));
        return image;
    }
    static Color4B at(const Image& image, Vec2 world) {
        return image.getPixel(static_cast<int>(world.x),
                              image.getHeight() - 1 - static_cast<int>(world.y));
    }
    static Vec2 centreOf(Node* n) {
        const Size& s = n->getContentSize();
        return n->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    HeadlessHost& host() { return *host_; }
    MixLayer* mix = nullptr;

private:
    std::unique_ptr<MixDelegate> delegate_;
    std::unique_ptr<HeadlessHost> host_;
};

// On the mix's surface (an ellipse 160 x 73 points round the opening's middle, below its rim
// of 176 x 98), `margin` in.
bool onSurface(Vec2 p, float margin) {
    const float dx = (p.x - kMiddle.x) / (160 - margin), dy = (p.y - kMiddle.y) / (73 - margin);
    return dx * dx + dy * dy <= 1;
}

// On a 3:2 and a wide phone screen, with either tool.
TEST_F(MixPlay, TheToolFollowsAFingerCirclingTheBowlsMiddle) {
    struct Case {
        const char* tool;
        int width, height;
    };
    for (const Case& c : {Case{"spoon", 960, 640}, Case{"blender", 960, 640},
                          Case{"spoon", 2400, 1080}, Case{"blender", 2400, 1080}}) {
        const char* tool = c.tool;
        SCOPED_TRACE(std::string(tool) + " " + std::to_string(c.width));
        start(0, 0, c.width, c.height);
        if (!mix) return;
        seconds(2.0f);
        // The opening's middle, 41 points above the bowl's centre, wherever the frame puts it.
        const Size bowl = mix->getBowl()->getContentSize();
        const Vec2 middle =
            mix->getBowl()->convertToWorldSpace({bowl.width / 2, bowl.height / 2 + 41});
        Node* chosen = mix->studioLayer->getNodeByName(tool);
        ASSERT_NE(chosen, nullptr);
        // Carry its working end (the check point) to the middle, then circle the middle of the
        // opening, 60 points round.
        MoveHideShade* mover =
            chosen == mix->getSpoon() ? mix->getSpoonMover() : mix->getBlenderMover();
        ASSERT_NE(mover, nullptr);
        const Vec2 from = centreOf(chosen);
        const Vec2 to = from + (middle - mover->getCheckPointInPoints(chosen->getPosition()));
        host().touchDown(from);
        for (int f = 1; f <= 30; ++f) {
            host().touchMove(from + (to - from) * (f / 30.0f));
            host().advance(1);
        }
        ASSERT_EQ(mix->activeToolNode(), chosen);
        seconds(0.4f);  // it turns upright
        int followed = 0, frames = 0;
        for (int f = 1; f <= 240; ++f, ++frames) {
            const float a = f / 60.0f * 3.14159265f;  // half a turn a second
            const Vec2 finger = middle + Vec2{std::cos(a), std::sin(a)} * 60;
            host().touchMove(finger);
            host().advance(1);
            const Vec2 held = chosen->getParent()->convertToWorldSpace(chosen->getPosition());
            followed += held.distance(finger) < 1;
        }
        host().touchUp();
        EXPECT_EQ(followed, frames);                // under the finger on every frame
        EXPECT_GT(mix->getBar()->getPercent(), 1);  // and it stirs
        TearDown();
    }
}

TEST_F(MixPlay, TheTurningMixStaysInsideTheBowl) {
    start(1, 0);  // a strawberry gum drop
    if (!mix) return;
    seconds(1.0f);  // the bowl is in, the hint not yet
    const Image still = shot("mix-still.png");
    mix->getMixNode()->setRotation(90);  // the oval mix stood on end
    const Image turned = shot("mix-turned.png");
    int changedInside = 0, changedOutside = 0;
    // The bowl's upper half, where the mix would poke over the rim; the tools are to the right.
    for (int y = static_cast<int>(kMiddle.y); y < 490; ++y)
        for (int x = 190; x < 600; ++x) {
            const Vec2 p(x, y);
            const Color4B a = at(still, p), b = at(turned, p);
            const bool same = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 12;
            if (onSurface(p, -3))
                changedInside += !same;
            else
                changedOutside += !same;
        }
    EXPECT_GT(changedInside, 1000);  // the turn shows on the surface
    EXPECT_EQ(changedOutside, 0);    // and never up the bowl's inner wall
}

TEST_F(MixPlay, TheChocolateBowlShowsChocolateFromTheStart) {
    start(2, 0);  // the last candy was a strawberry one
    if (!mix) return;
    seconds(1.0f);
    const Image bowl = shot("chocolate-start.png");
    int brown = 0, red = 0, samples = 0;
    for (int y = -40; y <= 40; y += 8)
        for (int x = -120; x <= 120; x += 8) {
            const Color4B c = at(bowl, kMiddle + Vec2(x, y));
            ++samples;
            // Chocolate: red over green over blue, darker than the bowl's pink.
            brown += c.r > c.g && c.g > c.b && c.r < 200 && c.r - c.b > 30;
            red += c.r > 200 && c.g < 140 && c.b < 160;
        }
    EXPECT_GT(brown, samples / 2);
    EXPECT_EQ(red, 0);
    // What was poured is still there, on the chocolate.
    StudioLayer* contents = nullptr;
    for (Node* child : mix->getMixNode()->getChildren())
        if ((contents = dynamic_cast<StudioLayer*>(child))) break;
    ASSERT_NE(contents, nullptr);
    for (const char* poured :
         {"waterInbowl", "sugarInbowl", "chocolate0", "chocolate1", "chocolate2"}) {
        Node* n = contents->getNodeByName(poured);
        ASSERT_NE(n, nullptr) << poured;
        EXPECT_EQ(n->getDisplayedOpacity(), 255) << poured;
        for (Node* up = n; up && up != contents; up = up->getParent())
            EXPECT_TRUE(up->isVisible()) << poured;
    }
}

}  // namespace
