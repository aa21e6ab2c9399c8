/*
 * Runs AudioEngine against a real SdlMixerBackend and checks channel use, effect ids, music state
 * and the handling of unplayable files. The fixture opens the backend, gives it to the engine and
 * keeps a raw pointer for asking about channels directly. Since the mixer runs in real time, tests
 * either use looping sounds that cannot run out or wait for silence with a time limit.
 */
#include "engine/audio/sdl_mixer_backend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <thread>

#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "sound_fixtures.h"

using namespace engine;

namespace {

// Plays through SDL2_mixer on the dummy driver: real decoding and mixing, no speakers.
class SdlMixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // SDL reads the driver name from the environment when audio is opened, so the variable has
        // to be set before this call.
        auto b = SdlMixerBackend::open();
        // Skipping returns from SetUp here, leaving `backend` null and the files unwritten. The
        // test body is then not run, but TearDown still is.
        if (!b) GTEST_SKIP() << "no SDL audio driver could be opened";
        backend = b.get();
        AudioEngine::useBackend(std::move(b));
        fixtures::writeWav(content.root() + "long.wav", 1.0);
        fixtures::writeWav(content.root() + "blip.wav", 0.03, 880.0);
        fixtures::writeText(content.root() + "broken.ogg", "OggS but nothing after it");
    }
    void TearDown() override { AudioEngine::end(); }

    // Waits (bounded) until the mixer has finished everything, asking the mixer itself so
    // that no id lookup happens in between.
    bool waitUntilSilent() {
        // At most 500 waits of 10 ms, so a mixer that never falls silent fails the caller after
        // about 5 s instead of hanging the run.
        for (int i = 0; i < 500 && backend->busyChannels() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return backend->busyChannels() == 0;
    }

    fixtures::ContentDir content;
    SdlMixerBackend* backend = nullptr;
};

TEST_F(SdlMixerTest, EffectsPlayPauseStopAndGetMoreChannelsWhenBusy) {
    int id = AudioEngine::playEffect("long.wav", true, 1.0f, 0.7f, 0.5f);
    EXPECT_TRUE(AudioEngine::isEffectPlaying(id));
    AudioEngine::pauseEffect(id);
    EXPECT_TRUE(AudioEngine::isEffectPlaying(id));  // paused still holds its channel
    AudioEngine::resumeEffect(id);
    AudioEngine::stopEffect(id);
    EXPECT_FALSE(AudioEngine::isEffectPlaying(id));

    std::set<int> ids;
    // Loops do not end by themselves, so all 40 must hold a channel at once; the pool has to grow
    // rather than refuse a sound or cut one off.
    for (int i = 0; i < 40; ++i) ids.insert(AudioEngine::playEffect("long.wav", true));
    EXPECT_EQ(ids.size(), 40u);
    EXPECT_GE(backend->channelCount(), 40);
    for (int i : ids) EXPECT_TRUE(AudioEngine::isEffectPlaying(i)) << i;
    AudioEngine::setEffectsVolume(0.3f);
    AudioEngine::stopAllEffects();
    for (int i : ids) EXPECT_FALSE(AudioEngine::isEffectPlaying(i)) << i;
}

TEST_F(SdlMixerTest, AFinishedEffectsIdCannotReachTheNextEffectOnItsChannel) {
    int blip = AudioEngine::playEffect("blip.wav");
    ASSERT_TRUE(waitUntilSilent());
    int loop = AudioEngine::playEffect("long.wav", true);  // takes the first free channel again
    // The old id is used after its channel may have gone to `loop`. Both calls must do nothing,
    // which works only if ids are tied to a single play and not to a channel number.
    AudioEngine::stopEffect(blip);
    AudioEngine::pauseEffect(blip);
    EXPECT_TRUE(AudioEngine::isEffectPlaying(loop));
    EXPECT_NE(loop, blip);
}

TEST_F(SdlMixerTest, MusicPausesResumesAndStopsKeepingItsData) {
    AudioEngine::setMusicVolume(0.8f);
    AudioEngine::playMusic("long.wav");
    EXPECT_TRUE(AudioEngine::isMusicPlaying());
    AudioEngine::pauseMusic();
    // Unlike a paused effect, paused music reports that it is not playing.
    EXPECT_FALSE(AudioEngine::isMusicPlaying());
    AudioEngine::resumeMusic();
    EXPECT_TRUE(AudioEngine::isMusicPlaying());
    AudioEngine::stopMusic();
    EXPECT_FALSE(AudioEngine::isMusicPlaying());
    // Starting the same piece again after a plain stop must work; the stop after it passes true to
    // take the releasing path as well.
    AudioEngine::playMusic("long.wav");
    EXPECT_TRUE(AudioEngine::isMusicPlaying());
    AudioEngine::stopMusic(true);
    EXPECT_FALSE(AudioEngine::isMusicPlaying());
}

TEST_F(SdlMixerTest, UnplayableFilesAreLoggedOnceAndPlayNothing) {
    std::vector<std::string> lines;
    setLogSink([&](LogLevel, const std::string& t) { lines.push_back(t); });
    int a = AudioEngine::playEffect("missing.wav");
    int b = AudioEngine::playEffect("missing.wav");
    int c = AudioEngine::playEffect("broken.ogg");
    AudioEngine::playEffect("broken.ogg");
    AudioEngine::playMusic("missing music.mp3");
    AudioEngine::playMusic("missing music.mp3");
    // The sink refers to the local `lines`, so it is taken off before that vector goes out of
    // scope.
    setLogSink({});
    EXPECT_EQ(std::set<int>({a, b, c}).size(), 3u);
    EXPECT_FALSE(AudioEngine::isEffectPlaying(a));
    EXPECT_FALSE(AudioEngine::isEffectPlaying(c));
    EXPECT_FALSE(AudioEngine::isMusicPlaying());
    // Six failing calls over three paths leave one line per path, for effects and music alike.
    EXPECT_EQ(lines.size(), 3u);
}

}  // namespace
