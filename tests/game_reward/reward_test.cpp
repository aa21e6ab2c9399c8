/*
 * Plays the reward show in a scene of its own and checks how the gift box falls, can be dragged,
 * opens and plays again, along with its sounds, buttons and pictures. Time passes only when a test
 * steps the director's main loop in frames of 1/60 s, touches go straight to the dispatcher, and
 * sounds end up in a recording backend, so results do not depend on the clock or on a sound
 * device. The director, file lookup, settings and food kind are shared by the process; the fixture
 * sets up the scene and the search path anew, and tests that change more restore it themselves.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_engine.h"
#include "engine/audio/recording_backend.h"
#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/user_default.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/scene/scene.h"
#include "game/audio/AudioHelp.h"
#include "game/data/FoodData.h"
#include "game/framework/StudioLayer.h"
#include "game/reward/RewardLayer.h"
#include "game_common/gl_environment.h"

using namespace engine;

namespace {

class RewardTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<RecordingBackend>();
        // The raw pointer is taken before the backend is moved into the engine. With a new backend
        // for each test, the records start empty.
        audio_ = backend.get();
        AudioEngine::useBackend(std::move(backend));
        FileUtils::getInstance().setSearchPaths({GLIMMER_SOURCE_DIR "/tests/fixtures/reward/"});
        auto* d = Director::getInstance();
        d->setFrameSize(960, 640);
        d->setDesignResolutionSize(960, 640, ResolutionPolicy::SHOW_ALL);
        scene_ = Scene::create();
        // runWithScene is for the very first scene; the director lives on between tests, so later
        // ones replace the scene that is still running.
        if (d->getRunningScene()) d->replaceScene(scene_);
        else d->runWithScene(scene_);
        // One frame makes the new scene the running one before anything is added.
        step(1);
    }
    void TearDown() override { FileUtils::getInstance().setSearchPaths({}); }
    RewardLayer* open(RewardType type) {
        RewardLayer* r = RewardLayer::create(type);
        scene_->addChild(r, 30);
        return r;
    }
    static void step(int frames) {
        for (int i = 0; i < frames; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    }
    // Rounded to the nearest frame: 3.4 s is 204 frames.
    static void seconds(float s) { step(static_cast<int>(s * 60 + 0.5f)); }
    static void touch(TouchPhase phase, Vec2 p) {
        Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, 0, p);
    }
    // Press and release come without a frame between them, so a tap takes no time.
    static void tapAt(Vec2 p) {
        touch(TouchPhase::Began, p);
        touch(TouchPhase::Ended, p);
    }
    size_t plays(const std::string& path) const {
        size_t n = 0;
        for (const auto& r : audio_->recordsOf("playEffect")) n += r.path == path;
        return n;
    }
    // Not owned: the audio engine holds the backend.
    RecordingBackend* audio_ = nullptr;
    Scene* scene_ = nullptr;
};

TEST_F(RewardTest, EarlyTouchesOnlyDragAndSpringBack) {
    RewardLayer* r = open(0);
    seconds(2.5f);                   // the box is on its way down
    ASSERT_FALSE(r->tappable);
    Vec2 held = r->giftBox->getPosition();
    Vec2 p = r->giftBox->getParent()->convertToWorldSpace(held);
    touch(TouchPhase::Began, p);
    touch(TouchPhase::Moved, p + Vec2{40, 0});
    // While held, the box is lifted to z-order 1000, above its siblings.
    EXPECT_EQ(r->giftBox->getLocalZOrder(), 1000);
    touch(TouchPhase::Ended, p + Vec2{40, 0});
    EXPECT_EQ(plays("sound/General/present tap.mp3"), 0u);
    EXPECT_FALSE(r->opened);
    // The release came at 2.5 s, so this is 3.7 s into the show, when the box must have settled
    // and become tappable.
    seconds(1.2f);
    EXPECT_EQ(r->giftBox->getLocalZOrder(), 0);   // back where it was held, saved z-order again
    EXPECT_TRUE(r->tappable);
    EXPECT_NEAR(r->giftBox->getPositionX(), held.x, 1);
}

// A child catching the box in the first moments of its drop, letting go at once or holding
// it a while: it always comes to rest at its landing place, wholly on the screen.
TEST_F(RewardTest, BoxCaughtInMidDropLandsWhereItBelongs) {
    // into is the time after the drop begins, pull the distance the finger drags the box, and hold
    // the seconds before it lets go.
    struct Catch { float into; Vec2 pull; float hold; };
    for (const Catch& c : {Catch{0.05f, {0, 0}, 0}, Catch{0.15f, {0, 120}, 0},
                           Catch{0.28f, {-60, 200}, 1.5f}, Catch{0.1f, {0, -150}, 2.0f}}) {
        SCOPED_TRACE(c.into);
        RewardLayer* r = open(0);
        // Read before the first frame, when the box still waits 500 points above its landing
        // place.
        const Vec2 landing = r->giftBox->getPosition() - Vec2{0, 500};
        // For example, into = 0.05 gives 2.325 s, when the box has barely started to fall.
        seconds(2.275f + c.into);                      // the drop starts at 2.275 s
        Vec2 p = r->giftBox->getParent()->convertToWorldSpace(r->giftBox->getPosition());
        // The screen is 640 high, and a finger cannot press above its edge.
        p.y = std::min(p.y, 630.0f);                   // the part of the box already on screen
        touch(TouchPhase::Began, p);
        touch(TouchPhase::Moved, p + c.pull);
        seconds(c.hold);
        touch(TouchPhase::Ended, p + c.pull);
        seconds(2.5f);
        EXPECT_NEAR(r->giftBox->getPositionX(), landing.x, 0.5f);
        EXPECT_NEAR(r->giftBox->getPositionY(), landing.y, 0.5f);
        Rect box = r->giftBox->getBoundingBox();
        // Both opposite corners inside the screen mean that the whole box is.
        EXPECT_TRUE(Rect(0, 0, 960, 640).containsPoint({box.getMinX(), box.getMinY()}) &&
                    Rect(0, 0, 960, 640).containsPoint({box.getMaxX(), box.getMaxY()}));
        // Otherwise the old layer would still receive the next round's touches.
        r->removeFromParent();
    }
}

TEST_F(RewardTest, TapOpensTheBoxAndASecondTapReplays) {
    RewardLayer* r = open(0);
    seconds(3.4f);
    ASSERT_TRUE(r->tappable);
    Vec2 lidStart = r->boxLid->getPosition();
    tapAt({480, 300});
    EXPECT_EQ(plays("sound/General/present tap.mp3"), 1u);
    EXPECT_TRUE(r->opened);
    // The closed box vanishes at once on the tap, before another frame is played.
    EXPECT_EQ(r->giftBox->getOpacity(), 0);
    seconds(3.0f);
    EXPECT_EQ(plays("sound/General/present out.mp3"), 1u);
    EXPECT_NEAR(r->rewardNode->getScale(), 1, 0.01);
    EXPECT_GT(r->boxLid->getPositionX(), lidStart.x + 400);
    EXPECT_EQ(plays("sound/General/stamp.mp3"), 1u);

    tapAt({480, 300});               // after the spring-back: the whole show again
    seconds(3.0f);
    // The records were not cleared, so 2 means one more play for the second tap.
    EXPECT_EQ(plays("sound/General/present tap.mp3"), 2u);
    EXPECT_EQ(plays("sound/General/present out.mp3"), 2u);
}

TEST_F(RewardTest, GiftSoundsFollowTheStoredEffectSwitch) {
    // The switch is stored: keep it in this test's own settings, away from other programs.
    auto& files = FileUtils::getInstance();
    const std::string writable = files.getWritablePath();
    const auto own = std::filesystem::temp_directory_path() / ("reward-" + std::to_string(::getpid()));
    files.setWritablePath(own.string());
    // The settings are read again so that they come from the new folder and not from values loaded
    // earlier.
    UserDefault::getInstance().reload();
    auto* help = AudioHelp::getInstance();
    // Off first and then on, which leaves the effects switched on at the end.
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        // switchEffect() toggles, so it is called just when the state differs from the wanted one.
        if (help->isEffectOn() != on) help->switchEffect();
        // Each round counts from zero, so one play per sound is the full number for a show.
        audio_->clearRecords();
        RewardLayer* r = open(0);
        seconds(3.4f);
        tapAt({480, 300});
        seconds(3.0f);
        // The cheer goes through the other sound player; the switch reaches it all the same.
        for (const char* sound : {"sound/General/present in.mp3", "sound/General/present tap.mp3",
                                  "sound/General/present out.mp3", "sound/General/stamp.mp3",
                                  "sound/General/cheer_star.mp3"})
            EXPECT_EQ(plays(sound), on ? 1u : 0u) << sound;
        r->removeFromParent();
    }
    // The path goes back before the reload, so that the usual settings are loaded again, and the
    // folder is deleted last.
    files.setWritablePath(writable);
    UserDefault::getInstance().reload();
    std::filesystem::remove_all(own);
}

TEST_F(RewardTest, MissingLayoutStillRunsTheShowWithoutNodes) {
    // With no search path the layout cannot be found, so the layer has to cope with null nodes.
    FileUtils::getInstance().setSearchPaths({});
    RewardLayer* r = open(1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->giftBox, nullptr);
    EXPECT_EQ(r->rewardNode, nullptr);
    seconds(3.4f);
    // The timeline does not hang on the nodes: the layer becomes tappable on schedule, and the tap
    // must not crash.
    EXPECT_TRUE(r->tappable);
    tapAt({480, 300});
    seconds(3.0f);
    EXPECT_EQ(r->getParent(), scene_);
}

TEST_F(RewardTest, ButtonsRunTheirCallbacksByTag) {
    RewardLayer* r = open(0);
    std::vector<int> ran;
    r->callback10 = [&] { ran.push_back(10); };
    r->callback30 = [&] { ran.push_back(30); };
    seconds(0.2f);
    Node* other = r->layout->getNodeByName("btn_other");
    // Zero relative to the anchor gives the world position of the node's anchor point, where the
    // tap lands.
    tapAt(other->convertToWorldSpaceAR(Vec2::ZERO));     // tag 40: nothing
    Node* ok = r->layout->getNodeByName("btn_ok");
    Node* next = r->layout->getNodeByName("btn_next");
    Node* eat = r->layout->getNodeByName("btn_eat");
    // Full scale and, for the first button, visibility are forced here so that the taps can land
    // without waiting for the show.
    for (Node* b : {ok, next, eat}) b->setScale(1);
    ok->setVisible(true);
    tapAt(ok->convertToWorldSpaceAR(Vec2::ZERO));
    tapAt(next->convertToWorldSpaceAR(Vec2::ZERO));      // no callback 20: nothing
    tapAt(eat->convertToWorldSpaceAR(Vec2::ZERO));
    // The tags come in tap order, and the button without a callback leaves no trace.
    EXPECT_EQ(ran, (std::vector<int>{10, 30}));
    EXPECT_EQ(r->getParent(), scene_);                    // never removes itself
}

TEST_F(RewardTest, BoxGiftShowsTheKindsFirstBoxPictures) {
    requireGL();
    std::string picture = game_testing::writePicture("box0.png", 20, 20, {0, 200, 0, 255});
    // Cut just after the last slash, so root ends in one and the folder names can be appended
    // directly.
    std::string root = picture.substr(0, picture.rfind('/') + 1);
    std::filesystem::create_directories(root + "PNG/3jelly gum dorp/decoration/box");
    std::filesystem::rename(picture, root + "PNG/3jelly gum dorp/decoration/box/box0.png");
    FileUtils::getInstance().setContentRoot(root);
    // Set before the layer is created, as its pictures depend on the kind: 1 leads to the jelly
    // folder made above.
    FoodData::foodIndex = 1;
    RewardLayer* r = open(1);
    auto* first = dynamic_cast<Sprite*>(r->layout->getNodeByName("box0_1"));
    auto* second = dynamic_cast<Sprite*>(r->layout->getNodeByName("box0_2"));
    ASSERT_TRUE(first && second);
    ASSERT_NE(first->getTexture(), nullptr);
    EXPECT_NE(first->getTexture()->getPath().find("box0.png"), std::string::npos);
    // There is just one picture in the folder, so the second sprite stays without a texture and
    // does not repeat the first.
    EXPECT_EQ(second->getTexture(), nullptr);
    // The content root is shared, so it is put back for the tests that follow.
    FileUtils::getInstance().setContentRoot("");
}

}  // namespace
