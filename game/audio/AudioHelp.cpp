#include "game/audio/AudioHelp.h"

#include "engine/audio/audio_engine.h"
#include "engine/platform/user_default.h"

using engine::AudioEngine;
using engine::UserDefault;

int AudioHelp::waterEffectId = 0;

AudioHelp* AudioHelp::getInstance() {
    static AudioHelp* help = new AudioHelp();  // lives until the program ends
    return help;
}

AudioHelp::AudioHelp() {
    auto& settings = UserDefault::getInstance();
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
}

void AudioHelp::playEffect(const std::string& path) {
    if (!effectOn_ && !force_) return;
    AudioEngine::setEffectsVolume(effectVolume_);
    AudioEngine::playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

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

void AudioHelp::pauseLoofEffect() { if (loopEffectId_) AudioEngine::pauseEffect(loopEffectId_); }
void AudioHelp::resumeLoofEffect() { if (loopEffectId_) AudioEngine::resumeEffect(loopEffectId_); }

void AudioHelp::switchEffect() {
    effectOn_ = !effectOn_;
    AudioEngine::stopAllEffects();
    stopLoofEffect();
    auto& settings = UserDefault::getInstance();
    settings.setBoolForKey("effect", effectOn_);
    settings.flush();
}

void AudioHelp::switchSound() {
    musicOn_ = !musicOn_;
    if (musicOn_) AudioEngine::resumeMusic();
    else AudioEngine::pauseMusic();
    auto& settings = UserDefault::getInstance();
    settings.setBoolForKey("music", musicOn_);
    settings.flush();
}

void AudioHelp::setEffectVolume(float v) {
    effectVolume_ = v;
    AudioEngine::setEffectsVolume(v);
    auto& settings = UserDefault::getInstance();
    settings.setFloatForKey("effectVolume", v);
    settings.flush();
}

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
    if (waterEffectId != 0) return;
    waterEffectId = AudioEngine::playEffect("add water.mp3", true, 1.0f, 0.0f, 1.0f);
}

void AudioHelp::stopWaterEffect() {
    if (waterEffectId == 0) return;
    AudioEngine::stopEffect(waterEffectId);
    waterEffectId = 0;
}
