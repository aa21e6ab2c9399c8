#include "engine/audio/audio_engine.h"

#include <algorithm>

#include "engine/audio/recording_backend.h"
#include "engine/platform/file_utils.h"

namespace engine {
namespace {

struct State {
    std::unique_ptr<AudioBackend> backend;
    int lastId = 0;
    float effectsVolume = 1.0f;
    float musicVolume = 1.0f;
};

State& state() {
    static State s;
    return s;
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

std::string resolve(const std::string& path) {
    return FileUtils::getInstance().fullPathForFilename(path);
}

}  // namespace

void AudioEngine::useBackend(std::unique_ptr<AudioBackend> backend) {
    State& s = state();
    // Nothing plays on a fresh backend, and every play carries its volume, so the stored
    // volumes need not be pushed down here.
    s.backend = backend ? std::move(backend) : std::make_unique<RecordingBackend>();
}

AudioBackend& AudioEngine::backend() {
    State& s = state();
    if (!s.backend) useBackend(nullptr);
    return *s.backend;
}

void AudioEngine::end() {
    State& s = state();
    s.backend.reset();
    s.effectsVolume = 1.0f;
    s.musicVolume = 1.0f;
}

int AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan,
                            float gain) {
    EffectRequest r;
    r.id = ++state().lastId;
    r.path = path;
    r.fullPath = resolve(path);
    r.loop = loop;
    r.pitch = pitch;
    r.pan = std::clamp(pan, -1.0f, 1.0f);
    r.gain = clamp01(gain);
    r.volume = state().effectsVolume;
    backend().playEffect(r);
    return r.id;
}

void AudioEngine::pauseEffect(int id) {
    backend().pauseEffect(id);
}
void AudioEngine::resumeEffect(int id) {
    backend().resumeEffect(id);
}
void AudioEngine::stopEffect(int id) {
    backend().stopEffect(id);
}
void AudioEngine::pauseAllEffects() {
    backend().pauseAllEffects();
}
void AudioEngine::resumeAllEffects() {
    backend().resumeAllEffects();
}
void AudioEngine::stopAllEffects() {
    backend().stopAllEffects();
}
bool AudioEngine::isEffectPlaying(int id) {
    return id > 0 && backend().isEffectPlaying(id);
}

void AudioEngine::setEffectsVolume(float volume) {
    state().effectsVolume = clamp01(volume);
    backend().setEffectsVolume(state().effectsVolume);
}
float AudioEngine::getEffectsVolume() {
    return state().effectsVolume;
}

void AudioEngine::preloadEffect(const std::string& path) {
    backend().preloadEffect(path, resolve(path));
}
void AudioEngine::unloadEffect(const std::string& path) {
    backend().unloadEffect(resolve(path));
}

void AudioEngine::playMusic(const std::string& path, bool loop) {
    backend().playMusic(path, resolve(path), loop, state().musicVolume);
}
void AudioEngine::stopMusic(bool releaseData) {
    backend().stopMusic(releaseData);
}
void AudioEngine::pauseMusic() {
    backend().pauseMusic();
}
void AudioEngine::resumeMusic() {
    backend().resumeMusic();
}

void AudioEngine::setMusicVolume(float volume) {
    state().musicVolume = clamp01(volume);
    backend().setMusicVolume(state().musicVolume);
}
float AudioEngine::getMusicVolume() {
    return state().musicVolume;
}
bool AudioEngine::isMusicPlaying() {
    return backend().isMusicPlaying();
}

}  // namespace engine
