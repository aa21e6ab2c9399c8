/*
 * Passes effects and background music to AudioEngine at this player's own volumes. Immediate
 * effects return the engine's id, which the caller uses to stop, pause or resume them. Delayed
 * effects wait in a queue that scheduler timers empty.
 */
#include "game/audio/SoundPlayer.h"

#include "engine/audio/audio_engine.h"
#include "engine/director/director.h"
#include "engine/director/scheduler.h"
#include "engine/platform/user_default.h"

using engine::AudioEngine;

SoundPlayer* SoundPlayer::getInstance() {
    static SoundPlayer* player = new SoundPlayer();  // lives until the program ends
    return player;
}

int SoundPlayer::playEffect(const std::string& path) {
    // setSoundV only stores its value, and AudioHelp sets the same engine volume, so it is applied
    // before each effect.
    AudioEngine::setEffectsVolume(effectVolume_);
    return AudioEngine::playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

int SoundPlayer::playEffectLoop(const std::string& path) {
    AudioEngine::setEffectsVolume(effectVolume_);
    return AudioEngine::playEffect(path, true, 1.0f, 0.0f, 1.0f);
}

void SoundPlayer::stopEffectLoop(int id) { AudioEngine::stopEffect(id); }
void SoundPlayer::pauseMusic(int id) { AudioEngine::pauseEffect(id); }
void SoundPlayer::resumMusic(int id) { AudioEngine::resumeEffect(id); }
void SoundPlayer::stopAllEffect() { AudioEngine::stopAllEffects(); }

void SoundPlayer::playEffect(const std::string& path, float delay) {
    delayed_.push_back(path);
    // Every delayed effect gets its own one-shot timer: reusing one key would merge two
    // quick requests into one timer and leave the second sound queued forever.
    std::string key = "SoundPlayer.playSchedule." + std::to_string(delayedCalls_++);
    // The timer may hold this pointer because the player is never destroyed.
    engine::Director::getInstance()->getScheduler()->scheduleOnce(
        [this](float dt) { playSchedule(dt); }, this, delay, key);
}

void SoundPlayer::playSchedule(float) {
    // The method is public and may be called with nothing queued, where front() would be
    // undefined. Paths leave in the order they were requested.
    if (delayed_.empty()) return;
    std::string path = delayed_.front();
    delayed_.pop_front();
    playEffect(path);
}

void SoundPlayer::playBackGroundMusic(const std::string& path) {
    if (path == currentMusic_) return;
    currentMusic_ = path;
    // The old track stops before the volume changes, so the new level is first heard on the new
    // track.
    AudioEngine::stopMusic(false);
    AudioEngine::setMusicVolume(musicVolume_);
    AudioEngine::playMusic(path, true);
}

void SoundPlayer::pauseBackGroundMusic() { AudioEngine::pauseMusic(); }
void SoundPlayer::resumeBackGroundMusic() { AudioEngine::resumeMusic(); }
void SoundPlayer::stopBackGroundMusic() { AudioEngine::stopMusic(false); }

void SoundPlayer::setMusicV(float v) {
    musicVolume_ = v;
    AudioEngine::setMusicVolume(v);
}

// These keys differ from AudioHelp's, so the two volume pairs are stored apart. Only the members
// change here; music already playing keeps its level.
void SoundPlayer::initVolume() {
    auto& settings = engine::UserDefault::getInstance();
    effectVolume_ = settings.getFloatForKey("game_sound", 1.0f);
    musicVolume_ = settings.getFloatForKey("game_music", 0.8f);
}

void SoundPlayer::flushVolume() {
    auto& settings = engine::UserDefault::getInstance();
    settings.setFloatForKey("game_sound", effectVolume_);
    settings.setFloatForKey("game_music", musicVolume_);
    settings.flush();
}
