#include <gtest/gtest.h>

#include <filesystem>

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

RecordingBackend* freshRecorder() {
    auto backend = std::make_unique<RecordingBackend>();
    RecordingBackend* raw = backend.get();
    AudioEngine::useBackend(std::move(backend));
    return raw;
}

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
    EXPECT_EQ(rec->recordsOf("playMusic").size(), 1u);
    EXPECT_EQ(rec->recordsOf("stopMusic").size(), 1u);
    player->playBackGroundMusic("sound/b.mp3");
    auto plays = rec->recordsOf("playMusic");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[1].path, "sound/b.mp3");
    EXPECT_TRUE(plays[1].loop);
    EXPECT_FLOAT_EQ(plays[1].volume, 0.8f);
    EXPECT_FALSE(rec->recordsOf("stopMusic").back().releaseData);
}

TEST(SoundPlayer, DelayedEffectsPlayInOrderEachOnce) {
    auto* rec = freshRecorder();
    auto* player = SoundPlayer::getInstance();
    player->playEffect("sound/first.mp3", 0.3f);
    player->playEffect("sound/second.mp3", 0.3f);
    auto* director = engine::Director::getInstance();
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
    EXPECT_EQ(rec->recordsOf("stopEffect").back().id, id);
}

// AudioHelp is made once per process, so its first-launch rules are checked in one test.
TEST(AudioHelp, FirstLaunchSettingsSwitchesAndLoopRule) {
    // A fresh install of its own: the stored switches never touch another program's settings.
    auto& files = engine::FileUtils::getInstance();
    const std::string writable = files.getWritablePath();
    const auto own = std::filesystem::temp_directory_path() / ("audio-help-" + std::to_string(::getpid()));
    std::filesystem::remove_all(own);
    files.setWritablePath(own.string());
    auto& settings = engine::UserDefault::getInstance();
    settings.reload();
    auto* rec = freshRecorder();
    auto* help = AudioHelp::getInstance();
    EXPECT_TRUE(settings.getBoolForKey("Lanched"));
    EXPECT_TRUE(help->isEffectOn());
    EXPECT_FLOAT_EQ(help->getSoundVolume(), 1.0f);  // stored 1.0 on the first launch

    help->playLoofEffect("brush.mp3");
    help->playLoofEffect("sponge.mp3");  // one loop at a time
    EXPECT_EQ(paths(rec, "playEffect"), (std::vector<std::string>{"brush.mp3"}));
    help->stopLoofEffect();
    help->playLoofEffect("sponge.mp3");
    EXPECT_EQ(paths(rec, "playEffect").size(), 2u);
    help->stopLoofEffect();

    help->switchEffect();  // off
    EXPECT_FALSE(settings.getBoolForKey("effect", true));
    help->playEffect("right.mp3");
    help->playLoofEffect("towel.mp3");
    EXPECT_EQ(paths(rec, "playEffect").size(), 2u);
    help->playWaterLoopEffect();  // the water loop ignores the switch
    help->playWaterLoopEffect();
    EXPECT_EQ(paths(rec, "playEffect").back(), "add water.mp3");
    EXPECT_EQ(paths(rec, "playEffect").size(), 3u);
    help->stopWaterEffect();
    EXPECT_EQ(AudioHelp::waterEffectId, 0);
    help->switchEffect();  // back on
    files.setWritablePath(writable);
    settings.reload();
    std::filesystem::remove_all(own);
}

}  // namespace
