/*
 * Holds the sound switches and volumes in members, loads them from UserDefault once, and passes
 * every change on to AudioEngine. The engine is shared with SoundPlayer, so the switches reach
 * sounds started there too. Changing a switch updates the member, hands all switches over through
 * applySwitches, then stores the key. One looping effect and one water loop are tracked by id,
 * with 0 meaning none.
 */
#include "game/audio/AudioHelp.h"

#include "engine/audio/audio_engine.h"
#include "engine/platform/user_default.h"

using engine::AudioEngine;
using engine::UserDefault;

int AudioHelp::waterEffectId = 0;

// The first call also loads the stored switches and hands them to the engine, so they have no
// effect before it.
AudioHelp* AudioHelp::getInstance() {
    static AudioHelp* help = new AudioHelp();  // lives until the program ends
    return help;
}

AudioHelp::AudioHelp() {
    auto& settings = UserDefault::getInstance();
    // Keep the key's spelling: under another name this block would run again on existing installs
    // and overwrite the stored switches and volumes.
    if (!settings.getBoolForKey("Lanched", false)) {
        settings.setBoolForKey("effect", true);
        settings.setBoolForKey("music", true);
        settings.setFloatForKey("effectVolume", 1.0f);
        settings.setFloatForKey("musicVolume", 1.0f);
        settings.setBoolForKey("Lanched", true);
    }
    effectOn_ = settings.getBoolForKey("effect", true);
    musicOn_ = settings.getBoolForKey("music", true);
    effectVolume_ = settings.getFloatForKey("effectVolume", 1.0f);
    musicVolume_ = settings.getFloatForKey("musicVolume", 0.8f);
    voiceOn_ = settings.getBoolForKey("voice", true);
    // A host started silent (the desktop's --mute) stays silent until the child asks.
    allOn_ = settings.getBoolForKey("sound", true) && !AudioEngine::isSilent();
    // Lets the engine tell spoken lines from effects, so the voice switch can act on them
    // separately.
    AudioEngine::setVoiceRule(&AudioHelp::isVoiceLine);
    applySwitches();
}

// The folder may appear anywhere in the path, but the listed names must match in full:
// "sound/Great.mp3" is a voice line, "Great.mp3" is not.
bool AudioHelp::isVoiceLine(const std::string& path) {
    static const char* const spoken[] = {"sound/wonderful.mp3", "sound/well done.mp3",
                                         "sound/Great.mp3", "congratulation.mp3",
                                         "choose a truck.mp3"};
    if (path.find("Voice Over/") != std::string::npos) return true;
    for (const char* s : spoken)
        if (path == s) return true;
    return false;
}

// The child's button uses the engine's separate silent state, so turning it back on leaves the
// parents' three choices as they were.
void AudioHelp::applySwitches() const {
    AudioEngine::setMuted(engine::SoundKind::Music, !musicOn_);
    AudioEngine::setMuted(engine::SoundKind::Effect, !effectOn_);
    AudioEngine::setMuted(engine::SoundKind::Voice, !voiceOn_);
    AudioEngine::setSilent(!allOn_);
}

namespace {
void storeSwitch(const char* key, bool on) {
    auto& settings = UserDefault::getInstance();
    settings.setBoolForKey(key, on);
    settings.flush();
}
}  // namespace

// switchSound flips the value, so it may run only when the wanted state differs; otherwise setting
// "on" twice would turn music off.
void AudioHelp::setMusicOn(bool on) {
    if (on != musicOn_) switchSound();
}

void AudioHelp::setEffectOn(bool on) {
    if (on != effectOn_) switchEffect();
}

void AudioHelp::setVoiceOn(bool on) {
    voiceOn_ = on;
    applySwitches();
    storeSwitch("voice", on);
}

void AudioHelp::setAllSoundOn(bool on) {
    allOn_ = on;
    applySwitches();
    storeSwitch("sound", on);
}

void AudioHelp::playEffect(const std::string& path) {
    if (!effectOn_ && !force_) return;
    // SoundPlayer sets this same engine volume, so it is set again before each effect.
    AudioEngine::setEffectsVolume(effectVolume_);
    AudioEngine::playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

// A second request is ignored until stopLoofEffect clears the id. The engine's current effect
// volume is used as it is.
void AudioHelp::playLoofEffect(const std::string& path) {
    if (!force_ && (loopEffectId_ != 0 || !effectOn_)) return;
    loopEffectId_ = AudioEngine::playEffect(path, true, 1.0f, 0.0f, 1.0f);
}

void AudioHelp::playLoofEffectOnce(const std::string& path) {
    if (!force_ && (loopEffectId_ != 0 || !effectOn_)) return;
    AudioEngine::setEffectsVolume(effectVolume_);
    loopEffectId_ = AudioEngine::playEffect(path, true, 1.0f, 0.0f, 1.0f);
}

void AudioHelp::stopLoofEffect() {
    if (loopEffectId_ == 0) return;
    AudioEngine::stopEffect(loopEffectId_);
    loopEffectId_ = 0;
}

// The id is kept while paused, so a new loop is still refused then.
void AudioHelp::pauseLoofEffect() { if (loopEffectId_) AudioEngine::pauseEffect(loopEffectId_); }
void AudioHelp::resumeLoofEffect() { if (loopEffectId_) AudioEngine::resumeEffect(loopEffectId_); }

void AudioHelp::switchEffect() {
    effectOn_ = !effectOn_;
    AudioEngine::stopAllEffects();
    // Clears the id; left non-zero, it would make every later loop request be ignored.
    stopLoofEffect();
    applySwitches();
    storeSwitch("effect", effectOn_);
}

void AudioHelp::switchSound() {
    musicOn_ = !musicOn_;
    // Pausing rather than stopping lets the track go on when music is switched back on.
    if (musicOn_) AudioEngine::resumeMusic();
    else AudioEngine::pauseMusic();
    applySwitches();
    storeSwitch("music", musicOn_);
}

void AudioHelp::setEffectVolume(float v) {
    effectVolume_ = v;
    AudioEngine::setEffectsVolume(v);
    auto& settings = UserDefault::getInstance();
    settings.setFloatForKey("effectVolume", v);
    settings.flush();
}

// This is the music volume, despite the name.
void AudioHelp::setSoundVolume(float v) {
    musicVolume_ = v;
    AudioEngine::setMusicVolume(v);
    auto& settings = UserDefault::getInstance();
    settings.setFloatForKey("musicVolume", v);
    settings.flush();
}

void AudioHelp::playBackgroundMusic(const std::string& path) {
    AudioEngine::playMusic(path, true);
    AudioEngine::setMusicVolume(musicVolume_);
    // The track is started even with music off, so that switchSound has something to resume.
    if (!musicOn_) AudioEngine::pauseMusic();
}

void AudioHelp::StopBackgroundMusic() { AudioEngine::stopMusic(false); }

void AudioHelp::PauseBackgroundMusic() {
    if (musicOn_) AudioEngine::pauseMusic();
}

void AudioHelp::ResumeBackgroundMusic() {
    if (!musicOn_) return;
    AudioEngine::setMusicVolume(musicVolume_);
    AudioEngine::resumeMusic();
}

void AudioHelp::playWaterLoopEffect() {
    // A second loop would overwrite the id, and the first could no longer be stopped from here.
    if (waterEffectId != 0) return;
    waterEffectId = AudioEngine::playEffect("add water.mp3", true, 1.0f, 0.0f, 1.0f);
}

void AudioHelp::stopWaterEffect() {
    if (waterEffectId == 0) return;
    AudioEngine::stopEffect(waterEffectId);
    waterEffectId = 0;
}
