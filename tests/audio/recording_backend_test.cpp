/*
 * Plays sounds through the static AudioEngine calls with a RecordingBackend installed, then checks
 * the records that backend kept. The fixture writes one real WAV and two fake mp3 files into a
 * temporary content root, hands the backend to the engine and keeps a raw pointer for reading the
 * records. Time comes from `now`, which a test sets by hand, so effect lengths and record times
 * come out exact without any waiting.
 */
#include "engine/audio/recording_backend.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "sound_fixtures.h"

using namespace engine;

namespace {

// The sink captures this object's address, so the destructor has to take the sink off before
// `lines` is gone.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        setLogSink([this](LogLevel, const std::string& t) { lines.push_back(t); });
    }
    ~LogCapture() { setLogSink({}); }
};

class RecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixtures::writeWav(content.root() + "sound/General/pop.wav", 0.05);
        fixtures::writeText(content.root() + "sound/bg.mp3", "ID3\x03 pretend mp3 frames");
        fixtures::writeText(content.root() + "sound/broken.mp3", "<html>404</html>");
        // With "sound" as search path, the tests name files without that folder: "bg.mp3" resolves
        // to the content root plus "sound/bg.mp3".
        FileUtils::getInstance().setSearchPaths({"sound"});
        auto rec = std::make_unique<RecordingBackend>();
        rec->setClock([this] { return now; });
        // The pointer has to be taken before the move, which leaves `rec` null. From then on the
        // engine owns the backend, and this pointer is good only while the engine keeps it.
        recorder = rec.get();
        AudioEngine::useBackend(std::move(rec));
    }
    // Runs before the fixture's members are destroyed, so the backend's clock can still read `now`
    // while the engine shuts down.
    void TearDown() override { AudioEngine::end(); }

    fixtures::ContentDir content;
    RecordingBackend* recorder = nullptr;
    double now = 0.0;
};

TEST_F(RecordingTest, LogsEveryCallWithTimeIdsAndVolumes) {
    AudioEngine::playMusic("bg.mp3");
    EXPECT_TRUE(AudioEngine::isMusicPlaying());
    now = 0.5;
    AudioEngine::setEffectsVolume(0.5f);
    int pop = AudioEngine::playEffect("General/pop.wav");
    int pour = AudioEngine::playEffect("General/pop.wav", true, 1.0f, -0.5f, 0.8f);
    EXPECT_TRUE(AudioEngine::isEffectPlaying(pop));  // a one-shot lasts its file's 0.05 s
    EXPECT_TRUE(AudioEngine::isEffectPlaying(pour));
    // The one-shot started at 0.5 and lasts 0.05 s, so it is over at 0.55. The loop started at the
    // same moment has no end of its own.
    now = 0.56;
    EXPECT_FALSE(AudioEngine::isEffectPlaying(pop));
    EXPECT_TRUE(AudioEngine::isEffectPlaying(pour));
    now = 1.0;
    AudioEngine::pauseEffect(pour);
    AudioEngine::resumeEffect(pour);
    AudioEngine::stopEffect(pour);
    EXPECT_FALSE(AudioEngine::isEffectPlaying(pour));
    // play2d goes on record as "playEffect"; its 0.25 lands in `gain`, while `volume` stays the
    // effects volume of 0.5.
    int again = AudioEngine::play2d("General/pop.wav", true, 0.25f);
    AudioEngine::stopAllEffects();
    EXPECT_FALSE(AudioEngine::isEffectPlaying(again));
    now = 2.0;
    AudioEngine::setMusicVolume(0.8f);
    AudioEngine::pauseMusic();
    EXPECT_FALSE(AudioEngine::isMusicPlaying());
    AudioEngine::resumeMusic();
    EXPECT_TRUE(AudioEngine::isMusicPlaying());
    AudioEngine::stopMusic();
    EXPECT_FALSE(AudioEngine::isMusicPlaying());

    EXPECT_GT(pop, 0);
    EXPECT_EQ(std::set<int>({pop, pour, again}).size(), 3u);
    // `volume` and `gain` are kept apart, not multiplied: the second effect has 0.5 and 0.8, not
    // 0.4. Operations that carry no volume are expected with 0 and a gain of 1.
    struct Want {
        double time;
        const char* op;
        std::string path;
        int id;
        bool loop;
        float volume;
        float gain;
    };
    const std::string popPath = content.root() + "sound/General/pop.wav";
    const std::vector<Want> want = {
        {0.0, "playMusic", content.root() + "sound/bg.mp3", 0, true, 1.0f, 1.0f},
        {0.5, "setEffectsVolume", "", 0, false, 0.5f, 1.0f},
        {0.5, "playEffect", popPath, pop, false, 0.5f, 1.0f},
        {0.5, "playEffect", popPath, pour, true, 0.5f, 0.8f},
        {1.0, "pauseEffect", "", pour, false, 0.0f, 1.0f},
        {1.0, "resumeEffect", "", pour, false, 0.0f, 1.0f},
        {1.0, "stopEffect", "", pour, false, 0.0f, 1.0f},
        {1.0, "playEffect", popPath, again, true, 0.5f, 0.25f},
        {1.0, "stopAllEffects", "", 0, false, 0.0f, 1.0f},
        {2.0, "setMusicVolume", "", 0, false, 0.8f, 1.0f},
        {2.0, "pauseMusic", "", 0, false, 0.0f, 1.0f},
        {2.0, "resumeMusic", "", 0, false, 0.0f, 1.0f},
        {2.0, "stopMusic", "", 0, false, 0.0f, 1.0f},
    };
    const auto& got = recorder->records();
    // Stops the test on a length mismatch, since the loop and the fixed indices below would read
    // past the end.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].time, want[i].time);
        EXPECT_EQ(got[i].op, want[i].op);
        EXPECT_EQ(got[i].fullPath, want[i].path);
        EXPECT_EQ(got[i].id, want[i].id);
        EXPECT_EQ(got[i].loop, want[i].loop);
        EXPECT_FLOAT_EQ(got[i].volume, want[i].volume);
        EXPECT_FLOAT_EQ(got[i].gain, want[i].gain);
    }
    // Record 3 is the looping effect, the one call given a pan; record 12 is the final stopMusic,
    // called without asking for its data to be released.
    EXPECT_FLOAT_EQ(got[3].pan, -0.5f);
    EXPECT_FALSE(got[12].releaseData);
    // `path` keeps the name as the caller passed it, while `fullPath` holds the resolved file;
    // hasPlayed accepts either form.
    EXPECT_EQ(got[2].path, "General/pop.wav");
    EXPECT_TRUE(recorder->hasPlayed("General/pop.wav"));
    EXPECT_TRUE(recorder->hasPlayed(popPath));
    EXPECT_TRUE(recorder->hasPlayed("bg.mp3"));
    EXPECT_FALSE(recorder->hasPlayed("other.mp3"));
    EXPECT_EQ(recorder->recordsOf("playEffect").size(), 3u);
}

TEST_F(RecordingTest, MissingOrBrokenFilesAreLoggedOncePerPathAndStillGetIds) {
    LogCapture log;
    std::set<int> ids;
    for (int i = 0; i < 3; ++i) {
        ids.insert(AudioEngine::playEffect("nope.mp3", true));
        ids.insert(AudioEngine::playEffect("broken.mp3"));
        AudioEngine::playMusic("missing music.mp3");
    }
    // Three rounds of two failing effects must give six different ids, none of them 0, even though
    // the same two names repeat.
    EXPECT_EQ(ids.size(), 6u);
    EXPECT_EQ(ids.count(0), 0u);
    // Nine failing calls name only three paths, so three lines are expected, in the order the
    // paths first failed.
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_NE(log.lines[0].find("nope.mp3"), std::string::npos);
    EXPECT_NE(log.lines[1].find("broken.mp3"), std::string::npos);
    EXPECT_NE(log.lines[2].find("missing music.mp3"), std::string::npos);
    for (int id : ids) EXPECT_FALSE(AudioEngine::isEffectPlaying(id));
    EXPECT_FALSE(AudioEngine::isMusicPlaying());
    EXPECT_FALSE(recorder->hasPlayed("nope.mp3"));
    EXPECT_FALSE(recorder->hasPlayed("broken.mp3"));
    EXPECT_FALSE(recorder->hasPlayed("missing music.mp3"));
    // The calls themselves are still on the record, marked as not played.
    EXPECT_EQ(recorder->recordsOf("playEffect").size(), 6u);
    EXPECT_EQ(recorder->recordsOf("playMusic").size(), 3u);
}

TEST_F(RecordingTest, IdsStayUniqueAcrossBackendsAndVolumesClamp) {
    int first = AudioEngine::playEffect("General/pop.wav");
    AudioEngine::useBackend(nullptr);
    int second = AudioEngine::playEffect("General/pop.wav");
    // Ids keep counting when the backend is swapped, so one kept from the earlier backend cannot
    // name a newer effect.
    EXPECT_GT(second, first);
    // Out-of-range volumes are pulled to the nearest end of 0 to 1: 3.0 becomes 1.0 and -1.0
    // becomes 0.0.
    AudioEngine::setEffectsVolume(3.0f);
    AudioEngine::setMusicVolume(-1.0f);
    EXPECT_EQ(AudioEngine::getEffectsVolume(), 1.0f);
    EXPECT_EQ(AudioEngine::getMusicVolume(), 0.0f);
}

}  // namespace
