// The bitable sprite and the eaten-share checker, drawn for real: a bite is cut where the finger
// is lifted and leaves a darker rim, the shares come from pixels read back, the 2 s checks start
// and stop with their switches.

#include <gtest/gtest.h>

#include "engine/director/director.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/file_utils.h"
#include "engine/render/sprite.h"
#include "engine/scene/layer.h"
#include "game/share/CheckEatPercent.h"
#include "game/share/EatSprite.h"
#include "eat_fixture.h"

using namespace engine;
using eat_testing::kRed;

namespace {

// With a picture, bitable() covers x and y 150 to 250 with solid red, so touch points and pixel
// probes can be worked out by hand. Each call builds and shows a new scene.
class EatSpriteTest : public eat_testing::EatTest {
protected:
    // A scene holding `host` holding a new EatSprite with one 100 x 100 red picture at (200, 200).
    EatSprite* bitable(bool withPicture = true) {
        Scene* scene = Scene::create();
        host_ = Node::create();
        scene->addChild(host_);
        EatSprite* eat = EatSprite::create();
        host_->addChild(eat);
        if (withPicture) {
            Sprite* red = Sprite::create(picture("eat/red.png", 100, 100, kRed));
            red->setPosition(200, 200);
            eat->addSprite(red);
        }
        // The bite is 30 x 30 points, so a cut centred on the lift point reaches 15 points to each
        // side at scale 1.
        eat->setBitePicture(picture("eat/bite30.png", 30, 30, eat_testing::kWhite));
        show(scene);
        // Records are cleared after the scene is up, so the sound checks count only what the
        // touches of the test cause.
        audio_->clearRecords();
        return eat;
    }
    // Counts only the direct children of host_, the siblings of the EatSprite, and checks the
    // drawing order of each crumb emitter it finds on the way.
    int crumbs() const {
        int n = 0;
        for (Node* child : host_->getChildren())
            if (dynamic_cast<ParticleSystem*>(child)) {
                EXPECT_EQ(child->getLocalZOrder(), 15);
                ++n;
            }
        return n;
    }
    // Set anew by bitable() and owned by the scene it builds; null before the first call, so
    // crumbs() must come after it.
    Node* host_ = nullptr;
};

TEST_F(EatSpriteTest, CrumbsAtOnceButTheBiteAndItsSoundWhereTheFingerIsLifted) {
    EatSprite* eat = bitable();
    // The clone is the darker copy under the picture. Without it a bite leaves a plain hole and
    // the rim probe at x 246 would find nothing.
    eat->CloneSprite();
    int bites = 0;
    eat->biteCallback = [&] { ++bites; };

    // The press alone gives the crumbs and the callback. The stencils and the sound must still be
    // untouched here, which ties the cut to the lift.
    down({200, 200});
    EXPECT_EQ(crumbs(), 1);
    EXPECT_EQ(host_->getChildren().back()->getPosition(), Vec2(200, 200));
    EXPECT_EQ(bites, 1);
    EXPECT_EQ(eat->getUpperStencil()->getChildrenCount(), 0u);
    EXPECT_TRUE(effects().empty());

    // Lifting 60 right of and 20 below the press point shows which of the two places the cut uses.
    // A hole centred at x 260 starts at 245 and so takes the last 5 columns of a picture that ends
    // at 250.
    up({260, 180});   // lifted on the picture's right edge
    const auto sounds = audio_->recordsOf("playEffect");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].path, "eat.mp3");
    EXPECT_FALSE(sounds[0].loop);
    EXPECT_FLOAT_EQ(sounds[0].pitch, 1.0f);
    EXPECT_FLOAT_EQ(sounds[0].pan, 0.0f);
    EXPECT_FLOAT_EQ(sounds[0].gain, 1.0f);
    ASSERT_EQ(eat->getUpperStencil()->getChildrenCount(), 1u);
    ASSERT_EQ(eat->getLowerStencil()->getChildrenCount(), 1u);
    Node* hole = eat->getUpperStencil()->getChildren()[0];
    Node* rim = eat->getLowerStencil()->getChildren()[0];
    EXPECT_EQ(hole->getPosition(), Vec2(260, 180));
    EXPECT_EQ(rim->getPosition(), Vec2(260, 180));
    EXPECT_FLOAT_EQ(hole->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(rim->getScale(), 0.85f);

    // The hole spans x 245..275; the darker copy still shows in 245..247.25.
    const Image image = drawn(eat);
    // The rim stencil is 30 * 0.85 = 25.5 wide, so it cuts the copy from 260 - 12.75 = 247.25 on.
    // Thus 240 is whole, 246 shows the copy at 255 * 0.8 = 204, and 249 is cut through both. 200
    // is where the finger went down and stays whole.
    struct Case { int x; Color4B expected; };
    for (const Case& c : {Case{240, kRed}, Case{246, {204, 0, 0, 255}}, Case{249, {0, 0, 0, 0}},
                          Case{200, kRed}}) {
        SCOPED_TRACE(c.x);
        const Color4B p = at(image, c.x, 180);
        EXPECT_EQ(p.a, c.expected.a);
        // A fully transparent pixel has no meaningful colour, so red is compared only where
        // something is drawn; it is enough to tell 255 from 204.
        if (c.expected.a) {
            EXPECT_NEAR(p.r, c.expected.r, 1);
        }
    }
}

TEST_F(EatSpriteTest, TouchesOffThePicturesOrWhileDisabledAreRefused) {
    struct Case { bool enable; Vec2 where; };
    // The picture ends at x 250, so 251 misses it by one point and (100, 100) misses it on both
    // axes. The last case hits the centre but with biting switched off.
    for (const Case& c : {Case{true, {100, 100}}, Case{true, {251, 200}}, Case{false, {200, 200}}}) {
        SCOPED_TRACE(testing::Message() << c.enable << " " << c.where.x);
        EatSprite* eat = bitable();
        eat->setEnable(c.enable);
        int bites = 0;
        eat->biteCallback = [&] { ++bites; };
        tap(c.where);
        EXPECT_EQ(crumbs(), 0);
        EXPECT_EQ(bites, 0);
        EXPECT_EQ(eat->getUpperStencil()->getChildrenCount(), 0u);
        EXPECT_TRUE(effects().empty());
    }
}

TEST_F(EatSpriteTest, ASecondPictureCanBeBittenAndTheTouchListenerGoesWithTheScreen) {
    EatSprite* eat = bitable();
    Sprite* second = Sprite::create(picture("eat/red.png", 100, 100, kRed));
    second->setPosition(600, 400);
    // A square turned by 90 degrees about its centre covers the same area, here 550 to 650 by 350
    // to 450, so (640, 440) is a hit 10 points inside two edges.
    second->setRotation(90);
    eat->addSprite(second);
    tap({640, 440});
    EXPECT_EQ(eat->getUpperStencil()->getChildrenCount(), 1u);

    // Keeps the sprite alive after its scene is gone; without it the pointer passed to the
    // listener query below could be dangling.
    RefPtr<EatSprite> keep(eat);
    Director::getInstance()->replaceScene(Scene::create());
    step(1);
    EXPECT_FALSE(events()->hasEventListenersForTarget(eat));
}

TEST_F(EatSpriteTest, PixelCountSkipsTransparentAndBlackPixels) {
    struct Case { Color4B pixel; uint32_t counted; };
    // The pairs sit on both sides of the limits: alpha 11 counts and 10 does not, and one colour
    // channel of 1 is enough where pure black is not.
    for (const Case& c : {Case{{255, 0, 0, 255}, 1}, Case{{1, 0, 0, 11}, 1}, Case{{255, 255, 255, 10}, 0},
                          Case{{0, 0, 0, 255}, 0}, Case{{0, 0, 1, 200}, 1}}) {
        // Two pixels in different rows and columns of a non-square image are set, and the other
        // four must add nothing, so the total is 0 or 2.
        Image image(3, 2);
        image.setPixel(1, 1, c.pixel);
        image.setPixel(2, 0, c.pixel);
        EXPECT_EQ(CheckEatPercent::calcute(image), 2 * c.counted);
        EXPECT_EQ(EatSprite::calcute(image), 2 * c.counted);
    }
}

TEST_F(EatSpriteTest, OwnCheckTakesTheBaseAtTheFirstTickThenReportsTheEatenShare) {
    EatSprite* eat = bitable();
    std::vector<float> shares;
    eat->percentCallback = [&](float s) { shares.push_back(s); };
    EXPECT_TRUE(eat->isChecking());
    // The two runs stop on either side of the first check: 1.9 s is too early, 2.1 s is past it.
    // The later 2.0 s run ends at 4.1 s, just past the second check.
    run(1.9f);
    EXPECT_EQ(eat->getBaseCount(), 0u);
    run(0.2f);
    EXPECT_EQ(eat->getBaseCount(), 10000u);
    EXPECT_TRUE(shares.empty());

    tap({200, 200});   // a 30 x 30 hole, no darker copy under it
    run(2.0f);
    ASSERT_EQ(shares.size(), 1u);
    // The hole takes 30 * 30 = 900 of the 10000 pixels, which leaves 9100 and a share of 900 /
    // 10000 = 0.09.
    EXPECT_EQ(eat->getCurrentCount(), 9100u);
    EXPECT_NEAR(shares[0], 0.09f, 1e-4);
    EXPECT_NEAR(eat->getEatPercentage(), 0.09f, 1e-4);

    // Starting over: no holes, the next tick is a new base.
    eat->reset();
    EXPECT_EQ(eat->getUpperStencil()->getChildrenCount(), 0u);
    EXPECT_EQ(eat->getLowerStencil()->getChildrenCount(), 0u);
    EXPECT_EQ(eat->getBaseCount(), 0u);
    EXPECT_TRUE(eat->isChecking());
    run(2.05f);
    EXPECT_EQ(eat->getBaseCount(), 10000u);
    // Still one share: the tick after a reset only stores the base and reports nothing.
    EXPECT_EQ(shares.size(), 1u);

    eat->setCheckEnable(false);
    EXPECT_FALSE(eat->isChecking());
    // reset() restarts the checks only while the switch is on, so here it must leave them stopped.
    eat->reset();
    EXPECT_FALSE(eat->isChecking());
}

TEST_F(EatSpriteTest, TheEatenShareIsTheSameNumberInEverySet) {
    // The same 100 x 100 point picture and 30 x 30 point bite, drawn from the 1x, 2x and 3x
    // sets of the content.
    for (int density : {1, 2, 3}) {
        SCOPED_TRACE(density);
        const std::string folder = density == 1 ? "" : Director::densityFolder(float(density));
        // The scale is set before the pictures are loaded, because a sprite's size in points is
        // its pixels divided by it: 200 pixels at density 2 give 100 points.
        Director::getInstance()->setContentScaleFactor(float(density));
        if (density > 1) FileUtils::getInstance().setResolutionFolders({{folder, float(density)}});
        picture(folder + "eat/red.png", 100 * density, 100 * density, kRed);
        picture(folder + "eat/bite30.png", 30 * density, 30 * density, eat_testing::kWhite);
        Scene* scene = Scene::create();
        EatSprite* eat = EatSprite::create();
        scene->addChild(eat);
        // The name carries no folder; the lookup has to pick the picture of the current set, which
        // the pixel width below confirms.
        Sprite* red = Sprite::create("eat/red.png");
        ASSERT_NE(red, nullptr);
        EXPECT_EQ(red->getTexture()->getPixelsWide(), 100 * density);
        EXPECT_EQ(red->getContentSize(), Size(100, 100));
        red->setPosition(200, 200);
        eat->addSprite(red);
        eat->setBitePicture("eat/bite30.png");
        show(scene);
        std::vector<float> shares;
        eat->percentCallback = [&](float share) { shares.push_back(share); };
        run(2.05f);
        EXPECT_EQ(eat->getBaseCount(), 10000u);   // counted on 1x pixels whatever the set
        tap({200, 200});
        run(2.0f);
        ASSERT_EQ(shares.size(), 1u);
        EXPECT_NEAR(shares[0], 0.09f, 1e-4);
    }
    // Both settings live in process-wide singletons and would otherwise carry over into the tests
    // that follow.
    Director::getInstance()->setContentScaleFactor(1);
    FileUtils::getInstance().setResolutionFolders({});
}

TEST_F(EatSpriteTest, NothingVisibleGivesABaseOfOne) {
    EatSprite* eat = bitable(false);
    run(2.05f);
    // An empty count is stored as 1. Zero is what getBaseCount() gives before the first check, so
    // it could not also mean a base taken with nothing visible.
    EXPECT_EQ(eat->getBaseCount(), 1u);
}

class CheckEatPercentTest : public eat_testing::EatTest {};

TEST_F(CheckEatPercentTest, ChecksEveryTwoSecondsOnlyWhileEnabledAndRunning) {
    Scene* scene = Scene::create();
    Node* owner = Node::create();
    scene->addChild(owner);
    Sprite* candy = Sprite::create(picture("eat/red.png", 100, 100, kRed));
    candy->setPosition(200, 200);
    owner->addChild(candy);
    CheckEatPercent* checker = CheckEatPercent::create();
    owner->addComponent(checker);
    // Switched off before the scene is shown, so the 4.1 s run below covers two full periods in
    // which a check would have left a base.
    checker->setEnabled(false);
    // A null node is ignored rather than stored, so the list holds only the candy.
    checker->addCheckNode(nullptr);
    checker->addCheckNode(candy);
    EXPECT_EQ(checker->getCheckNodes().size(), 1u);
    std::vector<float> shares;
    checker->percentCallback = [&](float s) { shares.push_back(s); };
    show(scene);

    run(4.1f);
    EXPECT_EQ(checker->getBaseCount(), 0u) << "disabled: nothing measured";
    checker->setEnabled(true);
    // The 2 s start when the checker is enabled, not when the scene is shown: after 4.1 s
    // disabled, another 1.9 s still gives no base.
    run(1.9f);
    EXPECT_EQ(checker->getBaseCount(), 0u);
    run(0.2f);
    EXPECT_EQ(checker->getBaseCount(), 10000u);
    EXPECT_EQ(checker->getLastImage().getWidth(), 100) << "only the candy's bounds are read back";
    EXPECT_TRUE(shares.empty());

    candy->setScale(0.5f);   // a quarter left
    run(2.0f);
    ASSERT_EQ(shares.size(), 1u);
    // At half scale 50 * 50 = 2500 of 10000 pixels remain, so the share is 1 - 0.25. After the
    // reset the same 2500 become the new base.
    EXPECT_NEAR(shares[0], 0.75f, 1e-4);

    checker->reset();
    EXPECT_EQ(checker->getBaseCount(), 0u);
    run(2.0f);
    EXPECT_EQ(checker->getBaseCount(), 2500u);
    EXPECT_EQ(shares.size(), 1u) << "the check after a reset is a new base";

    checker->setEnabled(false);
    EXPECT_FALSE(checker->isChecking());
    checker->setEnabled(true);
    EXPECT_TRUE(checker->isChecking());
    // Holds the owner, and with it the checker, so that isChecking() can still be asked after the
    // node has left the scene.
    RefPtr<Node> keep(owner);
    owner->removeFromParent();   // leaving the scene stops it
    EXPECT_FALSE(checker->isChecking());
}

// The count the checker takes inside the candies' bounds is the count of a picture of the
// whole view, wherever and however the candy lies and whatever has been bitten out of it.
TEST_F(CheckEatPercentTest, CountsInsideTheCandiesBoundsWhatAPictureOfTheWholeViewCounts) {
    struct Case {
        const char* what;
        Vec2 at;
        float rotation, scale;
        bool bitten;
        Rect counted;   // empty: not checked
        bool shows = true;
    };
    // The counted rectangle is rounded outwards to whole pixels and clipped to the 960 x 640 view.
    // Between points, x 150.4 to 250.4 becomes 150 to 251, so 101 wide. Off the corner, a 150 wide
    // candy starts at 865 and is cut at 960, so 95 remain.
    const Case cases[] = {
        {"whole, on whole points", {200, 200}, 0, 1, false, {150, 150, 100, 100}},
        {"between points", {200.4f, 199.7f}, 0, 1, false, {150, 149, 101, 101}},
        {"half off the left edge", {10, 300}, 0, 1, false, {0, 250, 60, 100}},
        {"off the top right corner", {940, 620}, 0, 1.5f, false, {865, 545, 95, 95}},
        {"turned and smaller", {480, 320}, 30, 0.7f, false, {}},
        {"bitten", {300, 300}, 0, 1, true, {250, 250, 100, 100}},
        {"wholly off the view", {-400, 300}, 0, 1, false, {}, false},
    };
    const std::string red = picture("eat/red.png", 100, 100, kRed);
    const std::string bite = picture("eat/bite30.png", 30, 30, eat_testing::kWhite);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene* scene = Scene::create();
        Node* owner = Node::create();
        scene->addChild(owner);
        EatSprite* eat = EatSprite::create();
        owner->addChild(eat);
        Sprite* candy = Sprite::create(red);
        candy->setPosition(c.at);
        candy->setRotation(c.rotation);
        candy->setScale(c.scale);
        eat->addSprite(candy);
        eat->CloneSprite();
        eat->setBitePicture(bite);
        CheckEatPercent* checker = CheckEatPercent::create();
        owner->addComponent(checker);
        checker->addCheckNode(eat);
        show(scene);
        // The bite is centred at (340, 330) and reaches x 355, beyond the picture's edge at 350,
        // yet the expected rectangle stays 100 x 100: a bite never widens what is counted.
        if (c.bitten) {
            down(c.at);
            up(c.at + Vec2{40, 30});   // a bite over the picture's corner
            step(1);
        }
        if (c.counted.size.width > 0) EXPECT_EQ(checker->countedRect(), c.counted);

        // The reference picture has the checker's own density and a transparent background, so the
        // two counts can be compared exactly.
        RefPtr<RenderTexture> whole(RenderTexture::create(960, 640, CheckEatPercent::kMeasureDensity));
        whole->clear(0, 0, 0, 0);
        whole->renderNode(eat);
        const uint32_t expected = CheckEatPercent::calcute(whole->newImage());
        checker->reset();   // the next check is a base
        // Called directly instead of waiting 2 s, so each case measures once and at a known
        // moment.
        checker->checkSchedle(0);
        EXPECT_EQ(checker->getBaseCount(), expected == 0 ? 1u : expected);
        // Guards against two counts that agree only because both are empty. The smallest visible
        // candy, 70 x 70, has about 4900 pixels.
        if (c.shows) EXPECT_GT(expected, 1000u);
        else EXPECT_EQ(checker->countedRect().size.width, 0) << "nothing drawn, nothing read back";
    }
}

TEST_F(CheckEatPercentTest, CandiesWithNoVisiblePixelsGiveABaseOfOne) {
    Scene* scene = Scene::create();
    Node* owner = Node::create();
    scene->addChild(owner);
    Node* nothing = Node::create();
    owner->addChild(nothing);
    CheckEatPercent* checker = CheckEatPercent::create();
    owner->addComponent(checker);
    checker->addCheckNode(nothing);
    show(scene);
    checker->setEnabled(true);
    run(2.05f);
    EXPECT_EQ(checker->getBaseCount(), 1u);
    // Taken off its node, it stops: its checks ran on the node's clock.
    owner->removeComponent(checker);
    EXPECT_FALSE(owner->isScheduled(CheckEatPercent::kScheduleKey));
    // Longer than one period: a check left on the node's clock would fire in here, after the
    // component was removed.
    run(2.1f);
}

}  // namespace
