// The music ducks under a voice line and comes back after it; muted kinds stay silent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/audio/audio_engine.h"
#include "engine/audio/recording_backend.h"
#include "engine/platform/file_utils.h"
#include "sound_fixtures.h"

using namespace engine;

namespace {

// Checks the music volume that AudioEngine hands its backend while voices, effects and mute
// switches come and go. A RecordingBackend logs the calls, and its clock reads a variable that the
// tests move forward together with AudioEngine::update(), so no real time passes. run() returns
// the music volumes set during a stretch of frames, and db() turns gains into decibels, where
// halving a gain takes off about 6. AudioEngine is used through static calls, so its switches,
// voice rule and backend are put back after each test.
float db(float gain) {
    return 20.0f * std::log10(gain);
}

class DuckTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixtures::writeText(content.root() + "sound/bg.mp3", "ID3\x03 pretend mp3 frames");
        fixtures::writeWav(content.root() + "sound/Voice Over/well done.wav", 0.05);
        fixtures::writeWav(content.root() + "sound/pop.wav", 0.05);
        FileUtils::getInstance().setSearchPaths({""});
        auto rec = std::make_unique<RecordingBackend>();
        rec->setClock([this] { return now; });
        // The file itself holds only 0.05 s. Counting it as 1 s gives the slope time to reach its
        // full depth while the voice still sounds.
        rec->setEffectLength(kVoice, 1.0);
        // The raw pointer is taken before the move hands ownership to the engine; it is for
        // reading the log and must not be deleted here.
        recorder = rec.get();
        AudioEngine::useBackend(std::move(rec));
        AudioEngine::setVoiceRule([](const std::string& p) { return p.find("Voice Over/") != std::string::npos; });
        AudioEngine::setMusicVolume(0.8f);
        AudioEngine::playMusic("sound/bg.mp3");
    }
    void TearDown() override {
        for (SoundKind k : {SoundKind::Music, SoundKind::Effect, SoundKind::Voice}) AudioEngine::setMuted(k, false);
        AudioEngine::setSilent(false);
        AudioEngine::setVoiceRule({});
        AudioEngine::end();
    }
    // Runs frames of 1/60 s for `seconds`; returns the music volumes the backend was given.
    std::vector<float> run(double seconds) {
        size_t from = recorder->records().size();
        // Adding 0.5 rounds to the nearest frame: 0.9 s gives 54.5, cut to 54 frames. Without it,
        // a product just under a whole number would lose a frame.
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i) {
            // The clock moves before the update, so the engine sees the time at the end of the
            // frame.
            now += 1.0 / 60.0;
            AudioEngine::update(1.0f / 60.0f);
        }
        std::vector<float> v;
        // Only records added during this call count, so an empty result means the engine left the
        // music volume alone.
        for (size_t i = from; i < recorder->records().size(); ++i)
            if (recorder->records()[i].op == "setMusicVolume") v.push_back(recorder->records()[i].volume);
        return v;
    }

    static constexpr const char* kVoice = "sound/Voice Over/well done.wav";
    fixtures::ContentDir content;
    RecordingBackend* recorder = nullptr;
    double now = 0.0;
};

TEST_F(DuckTest, MusicGoesDownSmoothlyUnderAVoiceAndComesBackAfterIt) {
    AudioEngine::playEffect(kVoice);
    std::vector<float> down = run(0.9);  // the line lasts 1 s
    ASSERT_FALSE(down.empty());
    // A difference in decibels is a ratio of gains, so this measures the duck relative to the 0.8
    // set in SetUp().
    EXPECT_NEAR(db(down.back()) - db(0.8f), AudioEngine::kDuckDb, 0.01);
    // No jump the ear would hear as a click: at most about 1 dB a frame, always downwards.
    float before = 0.8f;
    for (float v : down) {
        EXPECT_LE(v, before);
        // From 0.8, a step to 0.72 is about 0.92 dB and passes; a step to 0.70 is about 1.16 dB
        // and fails.
        EXPECT_LT(db(before) - db(v), 1.0f);
        before = v;
    }
    EXPECT_GT(down.size(), 5u);  // a slope over several frames, not a step

    // The voice ends about 0.1 s into this run, which leaves some 0.9 s for the climb back.
    std::vector<float> up = run(1.0);
    ASSERT_FALSE(up.empty());
    EXPECT_FLOAT_EQ(up.back(), 0.8f);
    before = down.back();
    for (float v : up) {
        EXPECT_GE(v, before);
        EXPECT_LT(db(v) - db(before), 1.0f);
        before = v;
    }
    EXPECT_FLOAT_EQ(AudioEngine::getMusicDuckDb(), 0.0f);
}

TEST_F(DuckTest, EffectsAndAMusicVolumeChangeDoNotDuckAndTheDuckKeepsTheNewVolume) {
    AudioEngine::playEffect("sound/pop.wav", true);
    EXPECT_TRUE(run(0.5).empty());
    AudioEngine::playEffect(kVoice);
    // Half a second in, the 1 s voice still sounds, so the volume change below arrives while the
    // music is ducked.
    run(0.5);
    AudioEngine::setMusicVolume(0.5f);
    EXPECT_NEAR(db(recorder->records().back().volume), db(0.5f) + AudioEngine::kDuckDb, 0.01);
    EXPECT_FLOAT_EQ(run(2.0).back(), 0.5f);
}

TEST_F(DuckTest, MutedKindsDoNotStartAndMutingStopsWhatPlays) {
    // A looping effect would not end by itself, so muting must be what stops it.
    int loop = AudioEngine::playEffect("sound/pop.wav", true);
    AudioEngine::setMuted(SoundKind::Effect, true);
    EXPECT_FALSE(AudioEngine::isEffectPlaying(loop));
    recorder->clearRecords();
    EXPECT_GT(AudioEngine::playEffect("sound/pop.wav"), 0);  // an id all the same
    EXPECT_TRUE(recorder->recordsOf("playEffect").empty());
    AudioEngine::playEffect(kVoice);  // voices are their own switch
    EXPECT_TRUE(recorder->hasPlayed(kVoice));

    AudioEngine::setMuted(SoundKind::Voice, true);
    recorder->clearRecords();
    AudioEngine::playEffect(kVoice);
    EXPECT_TRUE(recorder->recordsOf("playEffect").empty());
    EXPECT_TRUE(run(0.5).empty());  // an unheard voice ducks nothing
}

TEST_F(DuckTest, MutedMusicPlaysOnSilentlyAndSilenceMutesEverything) {
    AudioEngine::setMuted(SoundKind::Music, true);
    EXPECT_FLOAT_EQ(recorder->records().back().volume, 0.0f);
    AudioEngine::playMusic("sound/bg.mp3");
    // The newest record must be the zero volume even after a fresh start of the track, or the
    // music would be heard despite the mute.
    EXPECT_FLOAT_EQ(recorder->records().back().volume, 0.0f);
    AudioEngine::setMuted(SoundKind::Music, false);
    EXPECT_FLOAT_EQ(recorder->records().back().volume, 0.8f);
    EXPECT_TRUE(AudioEngine::isMusicPlaying());

    AudioEngine::setSilent(true);
    EXPECT_FLOAT_EQ(recorder->records().back().volume, 0.0f);
    recorder->clearRecords();
    AudioEngine::playEffect(kVoice);
    AudioEngine::playEffect("sound/pop.wav");
    EXPECT_TRUE(recorder->recordsOf("playEffect").empty());
    AudioEngine::setSilent(false);
    EXPECT_FLOAT_EQ(recorder->records().back().volume, 0.8f);
    // Silence is a switch apart from the mutes of each kind and leaves those as they were.
    EXPECT_FALSE(AudioEngine::isMuted(SoundKind::Effect));
}

// The recording backend reads how long a built voice line lasts from its MP3 header, so a
// headless run ducks the music for as long as the line would sound.
TEST(DuckOnBuiltContent, AVoiceLineDucksForItsOwnLength) {
    const std::string built = GLIMMER_BINARY_DIR "/content/";
    if (!std::filesystem::exists(built + "sound/well done.mp3")) GTEST_SKIP() << "no built content";
    const std::string savedRoot = FileUtils::getInstance().getContentRoot();
    FileUtils::getInstance().setContentRoot(built);
    double now = 0.0;
    auto rec = std::make_unique<RecordingBackend>();
    rec->setClock([&] { return now; });
    AudioEngine::useBackend(std::move(rec));
    AudioEngine::setVoiceRule([](const std::string& p) { return p == "sound/well done.mp3"; });
    AudioEngine::playMusic("sound/Kids Fun.mp3");
    int id = AudioEngine::playEffect("sound/well done.mp3");
    double heard = 0.0;
    float deepest = 0.0f;
    // The 10 s limit ends the loop even if the voice never reports its end.
    while (AudioEngine::isEffectPlaying(id) && now < 10.0) {
        now += 1.0 / 60.0;
        AudioEngine::update(1.0f / 60.0f);
        heard = now;
        // The duck is zero or negative decibels, so the minimum is its deepest point.
        deepest = std::min(deepest, AudioEngine::getMusicDuckDb());
    }
    EXPECT_GT(heard, 0.4);  // "Well done!" at a child's pace
    EXPECT_LT(heard, 2.5);
    EXPECT_NEAR(deepest, AudioEngine::kDuckDb, 0.01);
    AudioEngine::setVoiceRule({});
    // The backend's clock refers to the local `now`, so the engine is shut down before this
    // function returns.
    AudioEngine::end();
    FileUtils::getInstance().setContentRoot(savedRoot);
}

}  // namespace
