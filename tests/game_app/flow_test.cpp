/*
 * Checks how the game gets back to its home screen from a scene pushed on top of it. The fixture
 * builds a finished home screen, pushes a plain screen over it and routes the back key to the
 * start-over question. The tests then press back and answer the dialog, or call goHome directly,
 * and look at the scene stack while frames are advanced by hand.
 */
#include "app_fixture.h"
#include "game/app/SceneFlow.h"

using namespace engine;

namespace {

// A screen with no back-key answer of its own, pushed over the home screen the way the
// camera is pushed over the box screen.
class PlainScreen : public BaseStepLayer {
public:
    static PlainScreen* create() {
        auto* s = new PlainScreen();
        s->init();
        return static_cast<PlainScreen*>(s->autorelease());
    }
};

class FlowTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // setup would go on with no GL.
        if (IsSkipped()) return;
        BaseStepLayer::keyBack = [] { return SceneFlow::askStartOver(); };
        readyHome();
        Scene* pushed = Scene::create();
        screen = PlainScreen::create();
        pushed->addChild(screen);
        director()->pushScene(pushed);
        host().advance(2);
        ASSERT_EQ(director()->getSceneStackSize(), 2u);
    }
    PlainScreen* screen = nullptr;
};

TEST_F(FlowTest, NoToStartOverLeavesTheScreenAsItWas) {
    Scene* scene = running();
    // Taken before the question appears, to show later that the closed dialog left no node behind.
    size_t children = scene->getChildrenCount();
    host().back();
    host().advance(1);
    MyDialog* dialog = front<MyDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->message, "Do you want to start over with a new game?");
    answer(dialog, MyDialog::noName);
    EXPECT_EQ(running(), scene);
    EXPECT_EQ(scene->getChildrenCount(), children);
    EXPECT_EQ(front<BaseStepLayer>(), screen);
    EXPECT_EQ(director()->getSceneStackSize(), 2u);
    // The back key closes the question like "no" does.
    host().back();
    host().advance(1);
    // Gives the dialog time to open, so that the second back key goes to the question and not to
    // the screen under it.
    seconds(0.6f);
    host().back();
    seconds(0.8f);
    EXPECT_EQ(front<MyDialog>(), nullptr);
    EXPECT_EQ(running(), scene);
}

TEST_F(FlowTest, YesFromAPushedScreenLandsOnHomeWithNothingBelow) {
    host().back();
    host().advance(1);
    audio().clearRecords();
    answer(front<MyDialog>(), MyDialog::yesName);
    seconds(1.0f);  // the 0.8 s fade through white
    // Both the pushed scene and the home scene under it have to make way for the one new scene.
    EXPECT_EQ(director()->getSceneStackSize(), 1u);
    EXPECT_FALSE(director()->isTransitionRunning());
    EXPECT_NE(front<HomeLayer>(), nullptr);
    EXPECT_EQ(front<PlainScreen>(), nullptr);
}

TEST_F(FlowTest, GoHomeFadesThroughWhite) {
    SceneFlow::goHome();
    // Two frames into a 0.8 s fade, the running scene is still the transition itself, so its
    // colour and length can be read.
    host().advance(2);
    auto* fade = dynamic_cast<TransitionFade*>(running());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getColor(), Color3B::WHITE);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.8f);
    EXPECT_EQ(director()->getSceneStackSize(), 1u);
    seconds(1.0f);
    EXPECT_NE(front<HomeLayer>(), nullptr);
}

}  // namespace
