/*
 * Plays the home screen in the headless host: its opening show, its buttons, the sound switch and
 * the exit question. Most tests start from a home screen whose show is over, with empty bridge and
 * audio records, then touch world positions and advance frames. Results are read from three
 * places: the scene in front, the calls that reached the bridge and the sounds that reached the
 * recording backend. Since the records pile up, a test clears them before the action it wants to
 * judge.
 */
#include "app_fixture.h"
#include "engine/audio/audio_engine.h"
#include "engine/layout/button.h"
#include "engine/layout/widget.h"
#include "engine/render/sprite.h"
#include "game/audio/AudioHelp.h"
#include "game/audio/SoundPlayer.h"
#include "engine/platform/user_default.h"
#include "game/app/MySpriteButton.h"
#include "game/app/ParentPages.h"
#include "game_common/gate_helper.h"

using namespace engine;

namespace {

class HomeTest : public AppTest {
protected:
    static Welk_HomeScene* showOf(HomeLayer* home) { return home ? home->show : nullptr; }
    // Where a button of the show ends up, whether or not it has flown in yet.
    static Vec2 landingSpot(Welk_HomeScene* s, int tag) {
        auto* b = s->getChildByTag(tag);
        // Each button starts away from its place by a fixed offset: Play 1000 below, the more
        // button 500 to the left, the remaining one 500 to the left and 500 up. Subtracting that
        // offset gives the landing place, so a more button waiting at (-100, 200) lands at (400,
        // 200). This holds only while the button still waits at its start, and the offsets must
        // match those of the show.
        Vec2 start = tag == Welk_HomeScene::playTag   ? Vec2{0, -1000}
                     : tag == Welk_HomeScene::moreTag ? Vec2{-500, 0}
                                                      : Vec2{-500, 500};
        const Size& size = b->getContentSize();
        // Goes from the anchor point to the centre: a 200x100 button anchored at its lower left
        // corner adds (100, 50), a centred one adds nothing.
        Vec2 anchorOffset{(0.5f - b->getAnchorPoint().x) * size.width,
                          (0.5f - b->getAnchorPoint().y) * size.height};
        return b->getPosition() - start + anchorOffset;
    }
    // Judged by the button's sound and not by the scene, so it also works when no map can open.
    // Sounds recorded earlier count too, so clear the records first.
    bool mapOpened() { return effects("sound/General/Homebutton.mp3") > 0; }
};

TEST_F(HomeTest, NoButtonAnswersDuringTheShow) {
    HomeLayer* home = HomeLayer::create();
    show(home);
    Welk_HomeScene* s = showOf(home);
    ASSERT_NE(s, nullptr);
    // The spots are worked out before the loop, while the buttons still wait at their starting
    // offsets.
    Vec2 play = landingSpot(s, Welk_HomeScene::playTag);
    Vec2 more = landingSpot(s, Welk_HomeScene::moreTag);
    Vec2 rate = landingSpot(s, Welk_HomeScene::rateTag);
    bridge().calls.clear();
    audio().clearRecords();
    // Tap where the buttons will land, all through the show, including while they fly in
    // and sit still before Play starts pulsing.
    double start = host().time();
    // One round is three taps of two frames and 18 frames of waiting, together 0.4 s. The last
    // round starts near 7.6 s, so its taps fall before the show's end at 8.2 s.
    while (host().time() - start < 7.9) {
        tapAt(play);
        tapAt(more);
        tapAt(rate);
        seconds(0.3f);
    }
    EXPECT_FALSE(mapOpened());
    EXPECT_TRUE(bridge().calls.empty());
    EXPECT_EQ(front<HomeLayer>(), home);
    // Takes the clock past the end of the show, when the same buttons must have become active.
    seconds(1.0f);
    for (MySpriteButton* b : s->enableButtons) EXPECT_TRUE(b->isEnabled());
}

TEST_F(HomeTest, TheShowEndsWithEverythingInPlace) {
    HomeLayer* home = readyHome();
    Welk_HomeScene* s = showOf(home);
    // Indexed by a piece's tag, so the tags have to stay within 0 to 3 and the order here has to
    // follow them.
    const Vec2 posTool[4] = {{114, 178}, {172, 188}, {75, 190}, {56, 188}};
    for (Sprite* piece : s->lollipopPieces) {
        EXPECT_TRUE(piece->isVisible());
        EXPECT_NEAR(piece->getRotation(), 0, 1e-3);
        EXPECT_NEAR(piece->getPosition().distance(posTool[piece->getTag()]), 0, 1e-2);
    }
    Size visible = director()->getVisibleSize();
    Vec2 origin = director()->getVisibleOrigin();
    // The belt's left end came to rest 170 points left of the screen.
    EXPECT_NEAR(s->conveyor->getPositionX(), origin.x - 170, 0.5f);
    // The sign hangs from 30 points above the top edge.
    EXPECT_NEAR(s->logo->getPositionY(), origin.y + visible.height + 30, 0.5f);
    EXPECT_EQ(s->enableButtons.size(), 3u);
    EXPECT_GT(s->playBtn->getNumberOfRunningActions(), 0u);  // pulsing
}

TEST_F(HomeTest, PressSlidingOffPlayNeitherOpensTheMapNorStaysGrey) {
    HomeLayer* home = readyHome();
    MySpriteButton* play = showOf(home)->playBtn;
    Vec2 at = centreOf(play);
    host().touchDown(at);
    host().advance(1);
    EXPECT_NE(play->getColor(), Color3B::WHITE);
    // 300 points up is well off the button while the finger is still down; the pressed tint has to
    // go at once, not at the release.
    host().touchMove(at + Vec2{0, 300});
    host().advance(1);
    EXPECT_EQ(play->getColor(), Color3B::WHITE);
    host().touchUp();
    // Leaves time for a late reaction to the release before checking that nothing opened.
    seconds(1.0f);
    EXPECT_FALSE(mapOpened());
    EXPECT_EQ(front<HomeLayer>(), home);
    EXPECT_EQ(play->getColor(), Color3B::WHITE);
}

TEST_F(HomeTest, ReadyButtonsReachTheirPagesOnlyThroughTheGate) {
    HomeLayer* home = readyHome();
    Welk_HomeScene* s = showOf(home);
    for (MySpriteButton* button : {s->moreBtn, s->rateBtn}) {
        // Zero for the first button and one for the second, since the calls are not cleared in
        // between.
        size_t before = bridge().calls.size();
        tapAt(centreOf(button));
        ASSERT_NE(openGate(), nullptr);
        // The tap alone may open the gate but must not reach the bridge.
        EXPECT_EQ(bridge().calls.size(), before);
        answerGate([] { host().advance(1); }, tapAt, /*wrong=*/true);
        EXPECT_EQ(openGate(), nullptr);
        EXPECT_EQ(bridge().calls.size(), before);
        // The same button again after a failed gate: a wrong answer must not leave it dead.
        tapAt(centreOf(button));
        answerGate([] { host().advance(1); }, tapAt);
    }
    // The whole list is compared, so a doubled call or a swapped page fails as well.
    EXPECT_EQ(bridge().calls,
              (std::vector<std::string>{services("showMoreGames"), services("showRatingPage")}));
    EXPECT_EQ(front<HomeLayer>(), home);
}

TEST_F(HomeTest, PlayOpensTheMapThroughAWhiteFade) {
    HomeLayer* home = readyHome();
    // The map is looked up by class name at run time, which lets this test build and skip when
    // that class is not registered.
    if (!DynObject::findClassInfo("MapLayer"))
        GTEST_SKIP() << "the map is not built into this tree yet";
    tapAt(centreOf(showOf(home)->playBtn));
    EXPECT_TRUE(mapOpened());
    // The tap has already advanced the frames in which the scene changes, so the transition is the
    // running scene by now.
    auto* fade = dynamic_cast<TransitionFade*>(running());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getColor(), Color3B::WHITE);
    seconds(1.0f);
    EXPECT_EQ(front<HomeLayer>(), nullptr);
    // One scene means the map replaced the home screen and was not pushed over it.
    EXPECT_EQ(director()->getSceneStackSize(), 1u);
}

TEST_F(HomeTest, PrivacyAndParentsButtonsOpenTheirPagesBehindTheGate) {
    HomeLayer* home = readyHome();
    for (const char* button : {"btn_privacy", "btn_parents"}) {
        SCOPED_TRACE(button);
        Node* b = home->studioLayer->getNodeByName(button);
        ASSERT_NE(b, nullptr);
        tapAt(centreOf(b));
        // Neither page may show yet: the tap has only brought up the gate.
        EXPECT_EQ(front<PrivacyLayer>(), nullptr);
        EXPECT_EQ(front<ParentsLayer>(), nullptr);
        ASSERT_TRUE(answerGate([] { host().advance(1); }, tapAt));
        // The two page types differ, so both are cast to their common base to fit one conditional
        // expression.
        MyDialog* page = std::string(button) == "btn_privacy"
                             ? static_cast<MyDialog*>(front<PrivacyLayer>())
                             : static_cast<MyDialog*>(front<ParentsLayer>());
        ASSERT_NE(page, nullptr);
        host().back();  // the back key closes the page, and the home screen stays
        seconds(0.6f);
        EXPECT_EQ(front<PrivacyLayer>(), nullptr);
        EXPECT_EQ(front<ParentsLayer>(), nullptr);
    }
    EXPECT_TRUE(bridge().calls.empty());
    EXPECT_EQ(front<HomeLayer>(), home);
}

TEST_F(HomeTest, TheSoundButtonSilencesEverythingAndShowsIt) {
    // The settings folder is shared by these tests' runs: sound is on before and after.
    AudioHelp::getInstance()->setAllSoundOn(true);
    // The destructor turns the sound on even when a failed assertion leaves the test early; a
    // plain call at the end would be passed over.
    struct SoundBackOn {
        ~SoundBackOn() { AudioHelp::getInstance()->setAllSoundOn(true); }
    } backOn;
    HomeLayer* home = readyHome();
    auto* button = dynamic_cast<Button*>(home->studioLayer->getNodeByName("btn_sound"));
    ASSERT_NE(button, nullptr);
    // Kept as a pointer: the icon counts as changed when the button draws another texture object,
    // and as restored when this one is back.
    const Texture2D* on = button->getRendererNormal()->getTexture();
    tapAt(centreOf(button));
    EXPECT_TRUE(AudioEngine::isSilent());
    // The default is the opposite of what is expected, so a setting that was never written fails
    // the check.
    EXPECT_FALSE(UserDefault::getInstance().getBoolForKey("sound", true));
    EXPECT_NE(button->getRendererNormal()->getTexture(), on);  // the crossed-out speaker
    audio().clearRecords();
    // One voice line and one ordinary effect, since a switch that silenced just one kind would
    // otherwise go unnoticed.
    SoundPlayer::getInstance()->playEffect("sound/Voice Over/cool.mp3");
    SoundPlayer::getInstance()->playEffect("sound/General/eat.mp3");
    EXPECT_TRUE(audio().recordsOf("playEffect").empty());
    tapAt(centreOf(button));
    EXPECT_FALSE(AudioEngine::isSilent());
    EXPECT_TRUE(UserDefault::getInstance().getBoolForKey("sound", false));
    EXPECT_EQ(button->getRendererNormal()->getTexture(), on);
}

TEST_F(HomeTest, ExitQuestionNoKeepsTheGame) {
    HomeLayer* home = readyHome();
    host().back();
    host().advance(1);
    MyDialog* dialog = front<MyDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->message, "Are you sure you want to exit this game?");
    // The question is a child of the home scene itself, so closing it needs no change of scene.
    EXPECT_EQ(dialog->getScene(), home->getScene());
    answer(dialog, MyDialog::noName);
    EXPECT_EQ(front<MyDialog>(), nullptr);
    EXPECT_TRUE(bridge().calls.empty());
    EXPECT_FALSE(director()->isEnded());
    // Input has to be on again after a no, or the game would stay on screen without answering
    // touches.
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
}

}  // namespace
