#include "app_fixture.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_frame.h"
#include "engine/scene/layer.h"
#include "game/audio/SoundPlayer.h"
#include "game/share/AblumLayer.h"

using namespace engine;

namespace {

class LoadingTest : public AppTest {
protected:
    // A loading screen as at start: nothing answers the back key yet.
    LoadingLayer* freshLoading() {
        BaseStepLayer::keyBack = nullptr;
        SoundPlayer::getInstance()->stopBackGroundMusic();
        // The screen before goes first: its sheet frames leave the cache with it.
        show(Layer::create());
        show(LoadingLayer::create());
        audio().clearRecords();
        bridge().calls.clear();
        return front<LoadingLayer>();
    }
    // The sheet frame the animated sprite shows, by name ("" when none matches).
    static std::string shownFrame(Sprite* sprite) {
        auto& cache = SpriteFrameCache::getInstance();
        for (int i = 1; i <= 54; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "%03d.png", i);
            SpriteFrame* f = cache.getSpriteFrameByName(name);
            if (f && sprite->isFrameDisplayed(f)) return name;
        }
        return "";
    }
};

TEST_F(LoadingTest, StartUpRunsLoadingFirstAndFillsTheShareTexts) {
    // The delegate launched the binary's host: the first screen was the loading screen.
    EXPECT_EQ(AblumLayer::mailTitle, "Glimmerpop");
    EXPECT_NE(AblumLayer::mailcontent.find("in Glimmerpop.  We can make"), std::string::npos);
    EXPECT_NE(DynObject::createDynObject("AblumLayer"), nullptr);
    EXPECT_NE(dynamic_cast<HomeLayer*>(DynObject::createDynObject("HomeLayer")), nullptr);
}

TEST_F(LoadingTest, PlaysEveryFrameOnceSkipping29ThenHandsOverToHome) {
    LoadingLayer* loading = freshLoading();
    ASSERT_NE(loading, nullptr);
    Sprite* candy = nullptr;
    for (Node* child : loading->getChildren())
        if (child->getActionByTag(LoadingLayer::animationTag)) candy = dynamic_cast<Sprite*>(child);
    ASSERT_NE(candy, nullptr);

    std::vector<std::string> seen;
    bool soundEarly = false;
    for (int frame = 0; frame < 60 * 6 && front<LoadingLayer>(); ++frame) {
        std::string name = shownFrame(candy);
        if (!name.empty() && (seen.empty() || seen.back() != name)) seen.push_back(name);
        if (frame == 15) soundEarly = effects("loading/loading.mp3") > 0;  // 0.25 s in
        host().advance(1);
    }
    EXPECT_FALSE(soundEarly);
    EXPECT_EQ(effects("loading/loading.mp3"), 1u);
    EXPECT_EQ(seen, LoadingLayer::frameNames());
    ASSERT_EQ(seen.size(), 53u);
    EXPECT_EQ(seen[27], "028.png");
    EXPECT_EQ(seen[28], "030.png");

    // Home replaced loading without a transition; the news item was asked for; the music
    // runs; the sheet's frames left with the loading screen.
    host().advance(2);
    EXPECT_NE(front<HomeLayer>(), nullptr);
    EXPECT_EQ(director()->getSceneStackSize(), 1u);
    EXPECT_EQ(bridge().calls, std::vector<std::string>{services("showNewsBlast")});
    std::vector<std::string> expected{"sound/Kids Fun.mp3", "sound/start page.mp3",
                                      "sound/General/bg_minigame.mp3"};
    EXPECT_EQ(musics(), expected);
    EXPECT_EQ(SpriteFrameCache::getInstance().getSpriteFrameByName("001.png"), nullptr);
    EXPECT_TRUE(BaseStepLayer::keyBack);
}

TEST_F(LoadingTest, BackgroundPausesFramesAndMusic) {
    readyHome();
    Welk_HomeScene* show = front<HomeLayer>()->show;
    float rotation = show->logo->getRotation();
    host().host().enterBackground();
    seconds(0.5f);
    EXPECT_FLOAT_EQ(show->logo->getRotation(), rotation);  // the sign stopped rocking
    EXPECT_EQ(audio().recordsOf("pauseMusic").size(), 1u);
    host().host().enterForeground();
    seconds(0.5f);
    EXPECT_NE(show->logo->getRotation(), rotation);
    EXPECT_EQ(audio().recordsOf("resumeMusic").size(), 1u);
}

TEST_F(LoadingTest, BackKeyDuringLoadingDoesNothing) {
    LoadingLayer* loading = freshLoading();
    seconds(1.0f);
    host().back();
    seconds(1.0f);
    EXPECT_EQ(front<LoadingLayer>(), loading);
    EXPECT_EQ(front<MyDialog>(), nullptr);
    EXPECT_FALSE(BaseStepLayer::keyBack);
}

}  // namespace
