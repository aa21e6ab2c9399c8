/*
 * Exercises the two sound helpers against a recording audio backend, so the checks look at which
 * operations reach the engine and nothing needs to be heard. Each test installs a new recorder,
 * acts on the process-wide SoundPlayer or AudioHelp, then reads the records back by operation
 * name. Delayed sounds need the director's main loop to be stepped by hand. The helpers and the
 * settings store outlive a test, so the AudioHelp tests work in a temporary settings folder,
 * switch back on what they switched off and restore the old path last.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/audio/audio_engine.h"
#include "engine/audio/recording_backend.h"
#include "engine/director/director.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/user_default.h"
#include "game/audio/AudioHelp.h"
#include "game/audio/SoundPlayer.h"

using engine::AudioEngine;
using engine::RecordingBackend;

namespace {

// The raw pointer is taken before the move because ownership passes to the engine. It is borrowed:
// use it only until another backend is installed.
RecordingBackend* freshRecorder() {
    auto backend = std::make_unique<RecordingBackend>();
    RecordingBackend* raw = backend.get();
    AudioEngine::useBackend(std::move(backend));
    return raw;
}

// Keeps the recorded order, so one comparison checks which sounds played, how often and in what
// sequence.
std::vector<std::string> paths(const RecordingBackend* rec, const std::string& op) {
    std::vector<std::string> out;
    for (const auto& r : rec->recordsOf(op)) out.push_back(r.path);
    return out;
}

TEST(SoundPlayer, SameMusicTwiceKeepsPlayingAnotherRestartsAtItsVolume) {
    auto* rec = freshRecorder();
    auto* player = SoundPlayer::getInstance();
    player->playBackGroundMusic("sound/a.mp3");
    player->playBackGroundMusic("sound/a.mp3");
    // Two calls with one path give one play and one stop in total, so the repeat must not restart
    // the track.
    EXPECT_EQ(rec->recordsOf("playMusic").size(), 1u);
    EXPECT_EQ(rec->recordsOf("stopMusic").size(), 1u);
    player->playBackGroundMusic("sound/b.mp3");
    auto plays = rec->recordsOf("playMusic");
    // Asserted, not just expected, because the next lines index plays[1].
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[1].path, "sound/b.mp3");
    EXPECT_TRUE(plays[1].loop);
    EXPECT_FLOAT_EQ(plays[1].volume, 0.8f);
    // Changing tracks stops the old one without releasing its data.
    EXPECT_FALSE(rec->recordsOf("stopMusic").back().releaseData);
}

// Both effects get the same 0.3 s delay, so the result also shows that equal delays keep the order
// of the calls.
TEST(SoundPlayer, DelayedEffectsPlayInOrderEachOnce) {
    auto* rec = freshRecorder();
    auto* player = SoundPlayer::getInstance();
    player->playEffect("sound/first.mp3", 0.3f);
    player->playEffect("sound/second.mp3", 0.3f);
    auto* director = engine::Director::getInstance();
    // 10 frames are about 0.17 s, still short of the delay. The next 20 bring the total to 0.5 s,
    // and the last 30 show that neither effect repeats.
    for (int i = 0; i < 10; ++i) director->mainLoop(1.0f / 60);
    EXPECT_TRUE(paths(rec, "playEffect").empty());  // not before 0.3 s
    for (int i = 0; i < 20; ++i) director->mainLoop(1.0f / 60);
    EXPECT_EQ(paths(rec, "playEffect"),
              (std::vector<std::string>{"sound/first.mp3", "sound/second.mp3"}));
    for (int i = 0; i < 30; ++i) director->mainLoop(1.0f / 60);
    EXPECT_EQ(paths(rec, "playEffect").size(), 2u);
}

TEST(SoundPlayer, LoopingEffectIdStopsThatEffect) {
    auto* rec = freshRecorder();
    int id = SoundPlayer::getInstance()->playEffectLoop("sound/loop.mp3");
    EXPECT_TRUE(rec->recordsOf("playEffect").back().loop);
    SoundPlayer::getInstance()->stopEffectLoop(id);
    // The id handed to the caller must be the one the backend knows, or the loop could not be
    // stopped.
    EXPECT_EQ(rec->recordsOf("stopEffect").back().id, id);
}

// AudioHelp is made once per process, so its first-launch rules are checked in one test.
TEST(AudioHelp, FirstLaunchSettingsSwitchesAndLoopRule) {
    // A fresh install of its own: the stored switches never touch another program's settings.
    auto& files = engine::FileUtils::getInstance();
    // Saved first, because the path is shared by the whole process and has to be put back at the
    // end.
    const std::string writable = files.getWritablePath();
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto own = std::filesystem::temp_directory_path() / ("audio-help-" + std::to_string(::getpid()));
    std::filesystem::remove_all(own);
    files.setWritablePath(own.string());
    auto& settings = engine::UserDefault::getInstance();
    // Has to come after the path change and before the first AudioHelp::getInstance(), so that the
    // helper is built on empty settings and takes its first-launch branch.
    settings.reload();
    auto* rec = freshRecorder();
    auto* help = AudioHelp::getInstance();
    EXPECT_TRUE(settings.getBoolForKey("Lanched"));
    EXPECT_TRUE(help->isEffectOn());
    EXPECT_FLOAT_EQ(help->getSoundVolume(), 1.0f);  // stored 1.0 on the first launch

    help->playLoofEffect("brush.mp3");
    help->playLoofEffect("sponge.mp3");  // one loop at a time
    EXPECT_EQ(paths(rec, "playEffect"), (std::vector<std::string>{"brush.mp3"}));
    // Stopping frees the single loop slot, so the same sponge.mp3 that was ignored above now
    // plays.
    help->stopLoofEffect();
    help->playLoofEffect("sponge.mp3");
    EXPECT_EQ(paths(rec, "playEffect").size(), 2u);
    help->stopLoofEffect();

    help->switchEffect();  // off
    // The default passed is true, so a false result can only come from a stored value.
    EXPECT_FALSE(settings.getBoolForKey("effect", true));
    help->playEffect("right.mp3");
    help->playLoofEffect("towel.mp3");
    // Still the two loops from before: with effects off, neither the single sound nor the loop
    // reaches the backend.
    EXPECT_EQ(paths(rec, "playEffect").size(), 2u);
    help->switchEffect();  // back on
    help->playWaterLoopEffect();  // one water loop at a time
    help->playWaterLoopEffect();
    EXPECT_EQ(paths(rec, "playEffect").back(), "add water.mp3");
    // Two earlier loops plus one water loop make 3; the second water call adds nothing.
    EXPECT_EQ(paths(rec, "playEffect").size(), 3u);
    help->stopWaterEffect();
    // An id of 0 stands for no water loop running.
    EXPECT_EQ(AudioHelp::waterEffectId, 0);
    // The path goes back before the reload; the other way round, the settings would be read from
    // the temporary folder again.
    files.setWritablePath(writable);
    settings.reload();
    std::filesystem::remove_all(own);
}

// The switches reach the audio engine, so sounds that bypass both helpers (a bite played
// straight through the engine) obey them too.
TEST(AudioHelp, SwitchesAreStoredAndSilenceTheirKindOnEveryPath) {
    auto& files = engine::FileUtils::getInstance();
    const std::string writable = files.getWritablePath();
    const auto own = std::filesystem::temp_directory_path() / ("audio-switch-" + std::to_string(::getpid()));
    std::filesystem::remove_all(own);
    files.setWritablePath(own.string());
    auto& settings = engine::UserDefault::getInstance();
    settings.reload();
    auto* rec = freshRecorder();
    auto* help = AudioHelp::getInstance();
    auto* player = SoundPlayer::getInstance();
    const std::string voice = "sound/Voice Over/cool.mp3", effect = "sound/General/eat.mp3";
    // Sends three sounds by two routes, SoundPlayer and the engine directly, and returns those
    // that reached the backend. Clearing the records first makes each call independent of the
    // last.
    auto played = [&] {
        rec->clearRecords();
        player->playEffect(voice);
        player->playEffect("sound/Great.mp3");
        AudioEngine::playEffect(effect);
        return paths(rec, "playEffect");
    };
    EXPECT_EQ(played(), (std::vector<std::string>{voice, "sound/Great.mp3", effect}));

    // One row per switch: how to set it, the key it is stored under and what is still heard while
    // it is off. "sound/Great.mp3" goes silent with the voices although it lies outside the Voice
    // Over folder.
    struct Case {
        const char* what;
        std::function<void(bool)> set;
        const char* key;
        std::vector<std::string> heardWhenOff;
    };
    const Case cases[] = {
        {"voices", [&](bool on) { help->setVoiceOn(on); }, "voice", {effect}},
        {"effects", [&](bool on) { help->setEffectOn(on); }, "effect", {voice, "sound/Great.mp3"}},
        {"all sound", [&](bool on) { help->setAllSoundOn(on); }, "sound", {}},
    };
    // Each row is switched on again before the next, so one switch never hides the effect of
    // another. The defaults passed are the opposite of the expected values, so a key that was not
    // stored fails the check.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set(false);
        EXPECT_FALSE(settings.getBoolForKey(c.key, true));
        EXPECT_EQ(played(), c.heardWhenOff);
        c.set(true);
        EXPECT_TRUE(settings.getBoolForKey(c.key, false));
        EXPECT_EQ(played().size(), 3u);
    }

    player->playBackGroundMusic("sound/General/bg_minigame.mp3");
    help->setMusicOn(false);
    EXPECT_FALSE(settings.getBoolForKey("music", true));
    // Music is silenced by volume, not by a stop, so it can come back when the switch is turned
    // on.
    EXPECT_FLOAT_EQ(rec->recordsOf("setMusicVolume").back().volume, 0.0f);
    // This call also clears the records, so the volume checked below must come from
    // setMusicOn(true).
    EXPECT_EQ(played().size(), 3u);  // effects and voices go on
    help->setMusicOn(true);
    EXPECT_GT(rec->recordsOf("setMusicVolume").back().volume, 0.0f);
    EXPECT_TRUE(AudioHelp::isVoiceLine("sound/Voice Over/watch out.mp3"));
    EXPECT_FALSE(AudioHelp::isVoiceLine("sound/General/pour_water.mp3"));

    files.setWritablePath(writable);
    settings.reload();
    std::filesystem::remove_all(own);
}

}  // namespace
