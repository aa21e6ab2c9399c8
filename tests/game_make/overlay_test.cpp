/*
 * Checks the two overlays that celebrate a success, the candy fountains and the praise picture
 * with its spoken word. The fixture builds a temporary content folder whose praise pictures differ
 * in width, so a test can tell from the sprite's size which one was chosen. Sounds go to a
 * recording backend and time advances only through step, which makes the callback's moment
 * checkable to the frame. The content root and the running scene are shared state, so the root is
 * cleared after each test.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/audio/audio_engine.h"
#include "engine/audio/recording_backend.h"
#include "engine/base/random.h"
#include "engine/director/director.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/file_utils.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene.h"
#include "game/make/FlowerLayer.h"
#include "game/make/ParticleLayer.h"
#include "game_common/gl_environment.h"

using namespace engine;

namespace {

// The praise pictures and their spoken words, as the content names them.
struct Praise { const char* picture; const char* word; };
const Praise kPraise[] = {{"wonderful.png", "sound/wonderful.mp3"},
                          {"welldone.png", "sound/well done.mp3"},
                          {"great.png", "sound/Great.mp3"}};

class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        requireGL();
        auto backend = std::make_unique<RecordingBackend>();
        audio_ = backend.get();
        AudioEngine::useBackend(std::move(backend));
        // Praise pictures of distinct widths tell which one was shown.
        auto& files = FileUtils::getInstance();
        // This picture is written only to learn the output folder, which is cut from its path up
        // to and including the last slash.
        std::string dir = game_testing::writePicture("x.png", 1, 1, {0, 0, 0, 0});
        root_ = dir.substr(0, dir.rfind('/') + 1);
        std::filesystem::create_directories(root_ + "ui/public");
        for (int i = 0; i < 3; ++i) {
            // The widths are 10, 20 and 30 pixels. The same temporary name serves every round
            // because the rename moves the file away each time.
            std::string p = game_testing::writePicture("w.png", 10 * (i + 1), 10, {255, 0, 0, 255});
            std::filesystem::rename(p, root_ + "ui/public/" + kPraise[i].picture);
        }
        files.setContentRoot(root_);
        scene_ = Scene::create();
        auto* d = Director::getInstance();
        if (d->getRunningScene()) d->replaceScene(scene_);
        else d->runWithScene(scene_);
        step(1);
    }
    void TearDown() override { FileUtils::getInstance().setContentRoot(""); }
    static void step(int frames) {
        for (int i = 0; i < frames; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    }
    RecordingBackend* audio_ = nullptr;
    Scene* scene_ = nullptr;
    std::string root_;
};

TEST_F(OverlayTest, ParticleLayerCheersWithSevenCandyFountains) {
    std::filesystem::create_directories(root_ + "particles");
    // The particle file must be in place before the layer is created, since the layer loads it
    // then. Overwriting lets the test run again in the same folder.
    std::filesystem::copy_file(GLIMMER_SOURCE_DIR "/content/particles/happParticle.plist",
                               root_ + "particles/happParticle.plist",
                               std::filesystem::copy_options::overwrite_existing);
    ParticleLayer* cheer = ParticleLayer::create();
    scene_->addChild(cheer);
    EXPECT_EQ(audio_->recordsOf("playEffect").front().path, "sound/General/cheer_star.mp3");
    int fountains = 0;
    for (Node* c : cheer->getChildren()) {
        auto* p = dynamic_cast<ParticleSystem*>(c);
        if (!p) continue;
        ++fountains;
        EXPECT_EQ(p->getPosition(), (Vec2{cheer->getContentSize().width / 2, -10}));
    }
    EXPECT_EQ(fountains, 7);
}

TEST_F(OverlayTest, PraisePictureAndWordBelongTogetherAndCallbackComesAt2275ms) {
    std::set<int> shown;
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        audio_->clearRecords();
        // The choice of picture is random, so each round sets its own seed to make the outcome
        // repeatable.
        Random::instance().seed(seed);
        int calls = 0;
        FlowerLayer::Loading(scene_, [&] { ++calls; });
        auto* layer = dynamic_cast<FlowerLayer*>(scene_->getChildren().back());
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getLocalZOrder(), 10000);
        Sprite* word = nullptr;
        for (Node* c : layer->getChildren())
            if (auto* s = dynamic_cast<Sprite*>(c)) word = s;
        ASSERT_NE(word, nullptr);
        // Turns the width back into the index in kPraise, for example 30 / 10 - 1 = 2. An
        // unexpected width falls outside 0 to 2 and is caught before the array is read.
        int k = static_cast<int>(word->getContentSize().width / 10) - 1;
        std::vector<std::string> words;
        for (const auto& r : audio_->recordsOf("playEffect")) words.push_back(r.path);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 3);
        shown.insert(k);
        EXPECT_NE(std::find(words.begin(), words.end(), kPraise[k].word), words.end());
        // After 136 frames 2.267 seconds have passed and after 138 frames 2.3, so the callback at
        // 2.275 falls between the two checks.
        step(136);   // 2.267 s
        EXPECT_EQ(calls, 0);
        step(2);
        EXPECT_EQ(calls, 1);
        // The layer does not remove itself here, and the next round looks for its own layer at the
        // end of the child list.
        layer->removeFromParent();
    }
    EXPECT_EQ(shown.size(), 3u);   // every pair was checked
}

TEST_F(OverlayTest, PraiseWithoutCallbackStaysOnScreen) {
    FlowerLayer::Loading(scene_, nullptr);
    Node* layer = scene_->getChildren().back();
    // Four seconds, well past the moment when a callback would have come.
    step(240);
    EXPECT_EQ(layer->getParent(), scene_);
}

}  // namespace
