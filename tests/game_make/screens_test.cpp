// The pouring base, the ingredient screen and the flavour screen driven by touches on small
// layouts that keep only the geometry (tests/fixtures/make): no pictures, fixed sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/base/autorelease_pool.h"
#include "engine/action/actions.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/recording_backend.h"
#include "engine/base/ref_ptr.h"
#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/layout/widget.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/scene.h"
#include "game/components/DragFall.h"
#include "game/data/FoodData.h"
#include "game/framework/StudioLayer.h"
#include "game/make/AddIngredients.h"
#include "game/make/BaseMakeLayer.h"
#include "game/make/ChooseFlavor.h"
#include "game/make/ParticleLayer.h"
#include "game_common/gl_environment.h"

using namespace engine;

namespace {

// What the hand-over to mixing creates when the mixing screen is not part of this binary.
class StandInMix : public Layer, public DynObject {
public:
    static StandInMix* create() {
        auto* l = new StandInMix();
        l->init();
        return static_cast<StandInMix*>(l->autorelease());
    }
    static DynObject* createObject() { return create(); }
    static inline int made = 0;

private:
    StandInMix() { ++made; }
};

// A pour-and-stir screen with two jars and a spoon tilting by 40 degrees.
class StirScreen : public BaseMakeLayer {
public:
    static StirScreen* create() {
        auto* l = new StirScreen();
        if (!l->init()) {
            delete l;
            return nullptr;
        }
        return static_cast<StirScreen*>(l->autorelease());
    }
    bool init() override {
        if (!BaseMakeLayer::init()) return false;
        studioLayer = StudioLayer::create("SpoonMake.csb");
        if (!studioLayer) return false;
        addChild(studioLayer);
        spoonTilt_ = 40;
        for (const char* name : {"jar0", "jar1"}) {
            Node* jar = studioLayer->getNodeByName(name);
            jar->setVisible(true);
            createDraOperate(jar)->setInbow(studioLayer->getNodeByName("mixLayer"),
                                            DelayTime::create(0.5f));
        }
        return true;
    }
    const Vec2& checkPoint() const { return spoonCheckPoint_; }
    void setStages(std::vector<std::string> pictures) { stagePictures_ = std::move(pictures); }
};

class MakeScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<RecordingBackend>();
        audio_ = backend.get();
        AudioEngine::useBackend(std::move(backend));
        FileUtils::getInstance().setSearchPaths({GLIMMER_SOURCE_DIR "/tests/fixtures/make/"});
        auto* d = Director::getInstance();
        d->setFrameSize(960, 640);
        d->setDesignResolutionSize(960, 640, ResolutionPolicy::SHOW_ALL);
        dispatcher()->setEnabled(true);
        // First registration wins: a real mixing screen linked in keeps its name.
        if (!DynObject::findClassInfo("MixLayer"))
            static DynClassInfo standIn("MixLayer", &StandInMix::createObject);
        StandInMix::made = 0;
        FoodData::setflavor(0);
    }
    void TearDown() override {
        dispatcher()->setEnabled(true);
        FileUtils::getInstance().setSearchPaths({});
    }
    static EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }
    template <class T>
    static T* show(T* screen) {
        Scene* scene = Scene::create();
        scene->addChild(screen);
        auto* d = Director::getInstance();
        if (d->getRunningScene())
            d->replaceScene(scene);
        else
            d->runWithScene(scene);
        step(1);
        return screen;
    }
    static void step(int frames) {
        for (int i = 0; i < frames; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    }
    static void seconds(float s) { step(static_cast<int>(s * 60 + 0.5f)); }
    static Vec2 centre(Node* n) {
        const Size& s = n->getContentSize();
        return n->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    // Down on `from`, one move per frame to `to`, up.
    static void drag(Vec2 from, Vec2 to, int frames = 20) {
        dispatcher()->dispatchTouch(TouchPhase::Began, 0, from);
        for (int i = 1; i <= frames; ++i) {
            dispatcher()->dispatchTouch(TouchPhase::Moved, 0,
                                        from + (to - from) * (float(i) / frames));
            step(1);
        }
        dispatcher()->dispatchTouch(TouchPhase::Ended, 0, to);
        step(1);
    }
    static void tap(Node* n) {
        dispatcher()->dispatchTouch(TouchPhase::Began, 0, centre(n));
        dispatcher()->dispatchTouch(TouchPhase::Ended, 0, centre(n));
    }
    static Scene* running() { return Director::getInstance()->getRunningScene(); }
    template <class T>
    static T* screenOf(Scene* scene) {
        if (!scene) return nullptr;
        for (Node* c : scene->getChildren())
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    size_t plays(const std::string& path) const {
        size_t n = 0;
        for (const auto& r : audio_->recordsOf("playEffect")) n += r.path == path;
        return n;
    }
    // Pours both jars of a stir screen and waits until the spoon has flown in.
    static void pourBoth(StirScreen* screen) {
        for (const char* jar : {"jar0", "jar1"}) {
            drag(centre(find(screen, jar)), {350, 300});
            for (int i = 0; i < 3 * 60 && screen->isMoving(); ++i) step(1);
        }
        seconds(0.4f + 0.8f);
    }
    // An ingredient screen of `kind` whose shelf has arrived.
    AddIngredients* ingredients(unsigned kind) {
        FoodData::setFood(kind);
        AddIngredients* screen = show(AddIngredients::create());
        seconds(1.7f);
        return screen;
    }
    // Drags a container onto the bowl and waits until it has poured and flown away.
    void pour(AddIngredients* screen, const std::string& name) {
        Node* item = screen->studioLayer->getNodeByName(name);
        ASSERT_TRUE(item && item->isVisible()) << name;
        drag(centre(item), {350, 300});
        seconds(name == "chocolate" ? 5.0f : 3.0f);
    }
    static Node* find(BaseStepLayer* screen, const std::string& name) {
        return screen->studioLayer->getNodeByName(name);
    }
    RecordingBackend* audio_ = nullptr;
};

TEST_F(MakeScreensTest, WhileOneContainerPoursNoOtherCanBeMoved) {
    AddIngredients* screen = ingredients(0);
    Node* water = find(screen, "water");
    Node* sugar = find(screen, "sugar");
    Vec2 sugarHome = sugar->getPosition();
    drag(centre(water), {350, 300}, 12);
    ASSERT_TRUE(screen->isMoving());
    EXPECT_FALSE(dispatcher()->isEnabled());
    drag(centre(sugar), {350, 300}, 12);
    EXPECT_EQ(sugar->getPosition(), sugarHome);
    EXPECT_EQ(screen->getPouredCount(), 0);
    seconds(2.6f);  // pose 0.8 s, then the water fills the bowl for 2.0 s
    EXPECT_TRUE(dispatcher()->isEnabled());
    EXPECT_FALSE(screen->isMoving());
    EXPECT_EQ(screen->getPouredCount(), 1);
    EXPECT_EQ(sugar->getPosition(), sugarHome);
}

TEST_F(MakeScreensTest, AContainerDroppedOutsideThePouringAreaGoesBackAndPoursNothing) {
    AddIngredients* screen = ingredients(0);
    Node* sugar = find(screen, "sugar");
    Vec2 home = sugar->getPosition();
    drag(centre(sugar), {650, 560});
    seconds(0.5f);
    EXPECT_NEAR(sugar->getPosition().x, home.x, 0.01f);
    EXPECT_NEAR(sugar->getPosition().y, home.y, 0.01f);
    EXPECT_EQ(screen->getPouredCount(), 0);
    EXPECT_FALSE(screen->isMoving());
    EXPECT_EQ(find(screen, "sugarInbowl")->getOpacity(), 0);
    // It still pours once it does reach the bowl.
    pour(screen, "sugar");
    EXPECT_EQ(screen->getPouredCount(), 1);
    EXPECT_EQ(find(screen, "sugarInbowl")->getOpacity(), 255);
}

TEST_F(MakeScreensTest, LollipopLeavesAfterTwoPoursAndSlidesItsBowlIntoTheFlavourScreen) {
    RefPtr<AddIngredients> screen = ingredients(0);
    Node* strip = find(screen.get(), "scroll");
    pour(screen.get(), "water");
    pour(screen.get(), "sugar");
    EXPECT_EQ(screen->getIngredientCount(), 2);
    EXPECT_FALSE(find(screen.get(), "gelatin")->isVisible());
    EXPECT_FALSE(find(screen.get(), "chocolate")->isVisible());
    seconds(0.9f);  // the bowl has settled after its last bounce and not yet left
    Vec2 stripBefore = strip->getPosition();
    Vec2 bowlBefore = find(screen.get(), "bowl")->getPosition();
    // 2.1 s after the last pour the bowl slides for 1.0 s, then the scenes swap.
    ChooseFlavor* flavour = nullptr;
    for (int i = 0; i < 4 * 60 && !flavour; ++i, step(1))
        flavour = screenOf<ChooseFlavor>(running());
    ASSERT_NE(flavour, nullptr);
    EXPECT_EQ(running()->getChildrenCount(), 1u);
    EXPECT_EQ(find(flavour, "bowl")->getPosition(), find(screen.get(), "bowl")->getPosition());
    // The strip followed the bowl horizontally and the flavour screen took its place.
    float dx = find(screen.get(), "bowl")->getPositionX() - bowlBefore.x;
    EXPECT_NEAR(strip->getPositionX() - stripBefore.x, dx, 0.01f);
    EXPECT_EQ(strip->getPositionY(), stripBefore.y);
    EXPECT_EQ(find(flavour, "scroll")->getPosition(), strip->getPosition());
    EXPECT_TRUE(dispatcher()->isEnabled());
    EXPECT_EQ(StandInMix::made, 0);
}

TEST_F(MakeScreensTest, ThirdContainerComesAfterTwoPoursWithItsOwnHint) {
    for (unsigned kind : {1u, 2u}) {
        SCOPED_TRACE(kind);
        RefPtr<AddIngredients> keep = ingredients(kind);
        AddIngredients* screen = keep.get();
        const std::string third = kind == 1 ? "gelatin" : "chocolate";
        Node* down = find(screen, "down");
        Node* down2 = find(screen, "down_2");
        Node* finger = screen->getFinger();
        // The sugar's hint runs on the finger with "down".
        EXPECT_GT(finger->getNumberOfRunningActions(), 0u);
        bool downShown = false;
        for (int i = 0; i < 60 && !downShown; ++i, step(1)) downShown = down->isVisible();
        EXPECT_TRUE(downShown);
        EXPECT_FALSE(down2->isVisible());
        pour(screen, "water");
        EXPECT_FALSE(find(screen, third)->isVisible());
        pour(screen, "sugar");
        seconds(1.2f);  // called 1.2 s after the pour, it flies in for 0.65 s
        EXPECT_TRUE(find(screen, third)->isVisible());
        EXPECT_TRUE(dispatcher()->isEnabled());
        bool down2Shown = false;
        for (int i = 0; i < 240 && !down2Shown; ++i, step(1)) {
            down2Shown = down2->isVisible();
            EXPECT_FALSE(down->isVisible());
        }
        EXPECT_TRUE(down2Shown);
        EXPECT_TRUE(finger->isVisible());
        EXPECT_EQ(screen->getIngredientCount(), 3);
        // Reaching the bowl stops the hint.
        pour(screen, third);
        EXPECT_FALSE(down2->isVisible());
        EXPECT_FALSE(finger->isVisible());
        EXPECT_EQ(screen->getPouredCount(), 3);
    }
}

TEST_F(MakeScreensTest, ChocolateDropGoesStraightToMixing) {
    RefPtr<AddIngredients> keep = ingredients(2);
    AddIngredients* screen = keep.get();
    pour(screen, "water");
    pour(screen, "sugar");
    seconds(1.3f);
    // The pieces melt in one after the other while the chocolate pours.
    Node* item = find(screen, "chocolate");
    drag(centre(item), {350, 300});
    seconds(0.8f + 0.5f + 0.5f + 0.95f);
    EXPECT_EQ(find(screen, "chocolate0")->getOpacity(), 255);
    EXPECT_EQ(find(screen, "chocolate1")->getOpacity(), 0);
    seconds(1.8f);
    EXPECT_EQ(find(screen, "chocolate2")->getOpacity(), 255);
    seconds(2.3f);  // 0.6 s + 1.5 s after the pour ended
    bool cheered = false;
    for (Node* c : screen->getChildren())
        if (dynamic_cast<ParticleLayer*>(c)) cheered = c->getLocalZOrder() == 200;
    EXPECT_TRUE(cheered);
    for (int i = 0; i < 3 * 60; ++i, step(1)) ASSERT_EQ(screenOf<ChooseFlavor>(running()), nullptr);
    if (StandInMix::made == 0) GTEST_SKIP() << "a real mixing screen is linked in";
    EXPECT_EQ(StandInMix::made, 1);
    EXPECT_NE(screenOf<StandInMix>(running()), nullptr);
}

// The containers go with their screen, poured or not: the chocolate jar's pour used to hold
// the jar itself through its bowl action, so every chocolate drop leaked the jar.
TEST_F(MakeScreensTest, EveryContainerIsFreedWithItsScreen) {
    const std::vector<std::string> containers[] = {{"water", "sugar"}, {"water", "sugar", "gelatin"},
                                                   {"water", "sugar", "chocolate"}};
    for (unsigned kind : {0u, 1u, 2u}) {
        for (bool poured : {false, true}) {
            SCOPED_TRACE(std::to_string(kind) + (poured ? " poured" : " on the shelf"));
            std::vector<RefPtr<Node>> watched;
            {
                AddIngredients* screen = ingredients(kind);
                for (const std::string& name : containers[kind])
                    if (Node* n = find(screen, name)) watched.emplace_back(n);
                ASSERT_EQ(watched.size(), containers[kind].size());
                if (poured)
                    for (size_t i = 0; i < 2; ++i) pour(screen, containers[kind][i]);
                if (poured && kind == 2) {
                    seconds(1.3f);
                    pour(screen, "chocolate");
                }
            }
            show(Scene::create());
            seconds(1.0f);
            AutoreleasePool::instance().drain();
            for (size_t i = 0; i < watched.size(); ++i)
                EXPECT_EQ(watched[i]->getReferenceCount(), 1u) << containers[kind][i];
        }
    }
}

TEST_F(MakeScreensTest, SpoonComesOnlyAfterTheLastPourAndTiltsByItsDistance) {
    StirScreen* screen = show(StirScreen::create());
    Node* spoon = find(screen, "spoon");
    Node* area = find(screen, "spoonLImit");
    drag(centre(find(screen, "jar0")), {350, 300});
    seconds(0.8f + 0.5f + 0.6f);
    EXPECT_EQ(screen->getPouredCount(), 1);
    EXPECT_FALSE(spoon->isVisible());
    EXPECT_EQ(spoon->getNumberOfRunningActions(), 0u);
    drag(centre(find(screen, "jar1")), {350, 300});
    for (int i = 0; i < 3 * 60 && screen->getPouredCount() < 2; ++i) step(1);
    ASSERT_EQ(screen->getPouredCount(), 2);
    seconds(0.38f);
    EXPECT_FALSE(spoon->isVisible());
    seconds(0.05f);
    EXPECT_TRUE(spoon->isVisible());
    seconds(0.8f);  // flown in from the right in 0.75 s

    // The check point of the spoon approaches the stirring area along its middle line.
    auto probe = [&] {
        const Size& s = spoon->getContentSize();
        return spoon->convertToWorldSpace(
            {s.width * screen->checkPoint().x, s.height * screen->checkPoint().y});
    };
    Rect box(area->convertToWorldSpace({0, 0}), area->getContentSize());
    Vec2 start = centre(spoon);
    Vec2 aim = start + Vec2(0, box.getMidY() - probe().y);
    dispatcher()->dispatchTouch(TouchPhase::Began, 0, start);
    dispatcher()->dispatchTouch(TouchPhase::Moved, 0, aim);
    step(1);
    float d0 = probe().x - box.getMaxX();
    ASSERT_GT(d0, 0);
    Vec2 half = aim - Vec2(d0 * 0.5f, 0);
    dispatcher()->dispatchTouch(TouchPhase::Moved, 0, half);
    step(1);
    EXPECT_NEAR(spoon->getRotation(), 40 * 0.5f, 0.5f);
    // Inside it turns to exactly the tilt.
    dispatcher()->dispatchTouch(TouchPhase::Moved, 0, aim - Vec2(d0 + 40, 0));
    seconds(0.3f);
    EXPECT_FLOAT_EQ(spoon->getRotation(), 40);
    EXPECT_TRUE(find(screen, "mixing")->isVisible());
    dispatcher()->dispatchTouch(TouchPhase::Ended, 0, aim - Vec2(d0 + 40, 0));
    step(1);
}

TEST_F(MakeScreensTest, StirringAdvancesOnlyWhileTheSpoonMovesInTheBowl) {
    requireGL();
    StirScreen* screen = StirScreen::create();
    screen->setStages({game_testing::writePicture("stage1.png", 8, 8, {255, 0, 0, 255}),
                       game_testing::writePicture("stage2.png", 8, 8, {0, 255, 0, 255})});
    show(screen);
    pourBoth(screen);
    RefPtr<Node> keepSpoon = find(screen, "spoon");  // it removes itself at the end
    Node* spoon = keepSpoon.get();
    Node* bowl = find(screen, "bowl");
    ASSERT_TRUE(spoon->isVisible());
    // Into the stirring area: its check point lands in the middle of "spoonLImit".
    Vec2 finger = centre(spoon);
    dispatcher()->dispatchTouch(TouchPhase::Began, 0, finger);
    Vec2 inside = finger + (Vec2(350, 200) - spoon->convertToWorldSpace({20, 20}));
    dispatcher()->dispatchTouch(TouchPhase::Moved, 0, inside);
    seconds(0.3f);
    ASSERT_FLOAT_EQ(spoon->getRotation(), 40);
    auto stir = [&](float time) {
        for (int i = 0; i < int(time * 60); ++i) {
            dispatcher()->dispatchTouch(TouchPhase::Moved, 0,
                                        inside + Vec2(i % 2 ? 6.0f : -6.0f, 0));
            step(1);
        }
    };
    stir(1.0f);
    dispatcher()->dispatchTouch(TouchPhase::Ended, 0, inside);
    seconds(3.0f);  // lifted: the 1.5 s stages wait
    EXPECT_NE(spoon->getParent(), nullptr);
    EXPECT_NE(bowl->getPosition(), Vec2(310, 200));
    dispatcher()->dispatchTouch(TouchPhase::Began, 0, inside);
    stir(1.5f);
    EXPECT_NE(spoon->getParent(), nullptr);
    stir(1.0f);  // 1.0 + 2.5 s of stirring: both stages have shown
    dispatcher()->dispatchTouch(TouchPhase::Ended, 0, inside);
    seconds(0.7f);
    EXPECT_EQ(bowl->getPosition(), Vec2(310, 200));  // its "addPos" pose
    EXPECT_EQ(spoon->getParent(), nullptr);          // gone to the side
}

TEST_F(MakeScreensTest, TheBottleAnswersOneTapOnly) {
    ChooseFlavor* screen = show(ChooseFlavor::create());
    auto* bottle = dynamic_cast<Widget*>(find(screen, "choose"));
    ASSERT_NE(bottle, nullptr);
    EXPECT_FALSE(bottle->isEnabled());  // disabled while it flies in
    seconds(0.8f);
    EXPECT_TRUE(bottle->isEnabled());
    EXPECT_TRUE(screen->getFinger()->isVisible());
    tap(bottle);
    step(1);
    EXPECT_EQ(plays("sound/General/flavor drop.mp3"), 1u);
    EXPECT_TRUE(find(screen, "choosed")->isVisible());
    EXPECT_FALSE(screen->getFinger()->isVisible());
    seconds(0.3f);
    tap(bottle);
    step(1);
    seconds(1.0f);
    tap(bottle);
    step(1);
    EXPECT_EQ(plays("sound/General/flavor drop.mp3"), 1u);
    EXPECT_EQ(plays("sound/Voice Over/choose a flavor.mp3"), 1u);
}

TEST_F(MakeScreensTest, EveryFlavourButtonIsStoredBeforeAnyAnimation) {
    for (unsigned i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        FoodData::setFood(i % 2);
        FoodData::setflavor(i == 0 ? 7 : 0);
        ChooseFlavor* screen = show(ChooseFlavor::create());
        seconds(0.8f);
        tap(find(screen, "choose"));
        step(1);
        seconds(0.75f + 0.45f);  // the panel flies in, then the buttons slide 400 points right
        Node* button = find(screen, "flavor_" + std::to_string(i));
        dispatcher()->dispatchTouch(TouchPhase::Began, 0, centre(button));
        dispatcher()->dispatchTouch(TouchPhase::Ended, 0, centre(button));
        // Stored at the tap, with input off until the panel has gone.
        EXPECT_EQ(FoodData::flavor, i);
        EXPECT_EQ(FoodData::getFlavorInbowlPath().front(),
                  "PNG/lollipop/2/bowl_" + FoodData::flavorNames[i] + "1.png");
        EXPECT_FALSE(dispatcher()->isEnabled());
        seconds(0.65f);
        EXPECT_TRUE(dispatcher()->isEnabled());
        EXPECT_EQ(plays("sound/General/20.drop.mp3"), i + 1);
        EXPECT_EQ(find(screen, "scrollView_bg"), nullptr);  // gone with the panel
    }
    seconds(1.0f + 2.1f + 1.8f + 0.9f);
    if (StandInMix::made == 0) GTEST_SKIP() << "a real mixing screen is linked in";
    EXPECT_NE(screenOf<StandInMix>(running()), nullptr);
}

TEST_F(MakeScreensTest, IngredientScreenIsRegisteredForTheMap) {
    FoodData::setFood(1);
    DynObject* made = DynObject::createDynObject("AddIngredients");
    auto* screen = dynamic_cast<AddIngredients*>(made);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getIngredientNames(),
              (std::vector<std::string>{"water", "sugar", "gelatin"}));
    EXPECT_FALSE(find(screen, "water")->isVisible());
    // The shelf and strip start off screen by 800 points plus half the extra width.
    EXPECT_EQ(screen->getSlideOffset(), Vec2(800, 0));
    EXPECT_EQ(find(screen, "optionLayer")->getPosition(), Vec2(-800, 0));
}

}  // namespace
