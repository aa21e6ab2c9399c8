/*
 * Keeps volumes, mutes and the voice duck in one static state and passes the resulting requests to
 * the current backend. An effect that starts goes on the voice or the effect list; muting uses the
 * lists to find what to stop, and update() ducks the music while the voice list is not empty.
 * Listed ids may already have ended, so forgetEnded() prunes them by asking the backend. A mute
 * does not stop music, it only takes its volume to 0.
 */
#include "engine/audio/audio_engine.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/recording_backend.h"
#include "engine/base/frame_trace.h"
#include "engine/platform/file_utils.h"

namespace engine {
namespace {

struct State {
    std::unique_ptr<AudioBackend> backend;
    // Raised before use, so the first id is 1. Neither end() nor useBackend() resets it, or an old
    // id could name a newer sound.
    int lastId = 0;
    float effectsVolume = 1.0f;
    float musicVolume = 1.0f;
    std::function<bool(const std::string&)> isVoice;
    bool muted[3] = {false, false, false};  // by SoundKind
    bool silent = false;
    std::vector<int> voices;                 // voice lines started and maybe still playing
    std::vector<int> effects;                // other effects, for muting them
    float duckDb = 0.0f;
    float sentMusicVolume = -1.0f;           // what the backend last heard, to skip repeats
};

State& state() {
    // Built on the first call, so the state exists whichever part of the program asks for it
    // first.
    static State s;
    return s;
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

std::string resolve(const std::string& path) {
    return FileUtils::getInstance().fullPathForFilename(path);
}

bool& mutedFlag(SoundKind kind) {
    // The cast relies on the order of SoundKind, with values 0 to 2 matching the array. Returning
    // a reference lets setMuted() write through it.
    return state().muted[static_cast<int>(kind)];
}

bool heard(SoundKind kind) {
    return !state().silent && !mutedFlag(kind);
}

// The music the listener hears: its volume, under the duck, or nothing when muted.
float heardMusicVolume() {
    State& s = state();
    if (!heard(SoundKind::Music)) return 0.0f;
    // Turns decibels into a factor: -8 dB is 10^(-0.4), about 0.40, so a set volume of 0.5 is
    // heard at about 0.20.
    return s.musicVolume * std::pow(10.0f, s.duckDb / 20.0f);
}

void sendMusicVolume() {
    State& s = state();
    float v = heardMusicVolume();
    if (v == s.sentMusicVolume) return;
    s.sentMusicVolume = v;
    AudioEngine::backend().setMusicVolume(v);
}

void forgetEnded(std::vector<int>& ids) {
    // A paused effect still holds its channel and stays listed, so a paused voice line keeps the
    // music ducked.
    ids.erase(std::remove_if(ids.begin(), ids.end(),
                             [](int id) { return !AudioEngine::backend().isEffectPlaying(id); }),
              ids.end());
}

// Stops what may no longer be heard and sets the music to what may.
void applyMutes() {
    State& s = state();
    // Music is left out because it is silenced by volume alone and keeps its place. The lists are
    // emptied after the stops, so unmuting restarts nothing.
    for (SoundKind kind : {SoundKind::Effect, SoundKind::Voice}) {
        if (heard(kind)) continue;
        std::vector<int>& ids = kind == SoundKind::Voice ? s.voices : s.effects;
        for (int id : ids) AudioEngine::backend().stopEffect(id);
        ids.clear();
    }
    sendMusicVolume();
}

}  // namespace

void AudioEngine::useBackend(std::unique_ptr<AudioBackend> backend) {
    State& s = state();
    // Nothing plays on a fresh backend, and every play carries its volume, so the stored
    // volumes need not be pushed down here.
    s.backend = backend ? std::move(backend) : std::make_unique<RecordingBackend>();
    // These ids were started on the old backend and mean nothing to the new one.
    s.voices.clear();
    s.effects.clear();
    // No real volume is negative, so the next sendMusicVolume() cannot mistake its value for a
    // repeat.
    s.sentMusicVolume = -1.0f;
}

AudioBackend& AudioEngine::backend() {
    State& s = state();
    if (!s.backend) useBackend(nullptr);
    return *s.backend;
}

void AudioEngine::end() {
    State& s = state();
    // lastId, the mutes, the silent flag and the voice rule are deliberately absent from the
    // resets below.
    s.backend.reset();
    s.effectsVolume = 1.0f;
    s.musicVolume = 1.0f;
    s.voices.clear();
    s.effects.clear();
    s.duckDb = 0.0f;
    s.sentMusicVolume = -1.0f;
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
    // The rule sees the path as asked, not the resolved one. A muted sound leaves with its id
    // before the backend hears of it.
    SoundKind kind = kindOf(path);
    if (!heard(kind)) return r.id;
    {
        FrameTrace::Zone zone("sound", path);
        backend().playEffect(r);
    }
    std::vector<int>& ids = kind == SoundKind::Voice ? state().voices : state().effects;
    // update() prunes only the voices, so this call is what keeps the effect list from growing
    // with every sound played.
    forgetEnded(ids);
    ids.push_back(r.id);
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
    // An id of 0 means no effect, so it is answered without asking, or creating, a backend.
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
    state().sentMusicVolume = heardMusicVolume();
    backend().playMusic(path, resolve(path), loop, state().sentMusicVolume);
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
    state().sentMusicVolume = heardMusicVolume();
    backend().setMusicVolume(state().sentMusicVolume);
}
float AudioEngine::getMusicVolume() {
    return state().musicVolume;
}
bool AudioEngine::isMusicPlaying() {
    return backend().isMusicPlaying();
}

void AudioEngine::setVoiceRule(std::function<bool(const std::string&)> isVoice) {
    state().isVoice = std::move(isVoice);
}

SoundKind AudioEngine::kindOf(const std::string& effectPath) {
    // An empty std::function tests false, and calling it would throw, so it is tested first.
    const auto& rule = state().isVoice;
    return rule && rule(effectPath) ? SoundKind::Voice : SoundKind::Effect;
}

void AudioEngine::setMuted(SoundKind kind, bool muted) {
    mutedFlag(kind) = muted;
    applyMutes();
}

bool AudioEngine::isMuted(SoundKind kind) {
    return mutedFlag(kind);
}

void AudioEngine::setSilent(bool silent) {
    state().silent = silent;
    applyMutes();
}

bool AudioEngine::isSilent() {
    return state().silent;
}

void AudioEngine::update(float dt) {
    State& s = state();
    // Ended lines must go before the list is tested, or the duck would not lift.
    forgetEnded(s.voices);
    float target = s.voices.empty() ? 0.0f : kDuckDb;
    // Exact equality works because the clamp below lands on the target itself.
    if (s.duckDb == target) return;
    // A straight line in decibels sounds even to the ear, down as well as up.
    float rate = -kDuckDb / (target < s.duckDb ? kDuckInSec : kDuckOutSec);
    // Going down covers 8 dB in 0.15 s, about 53 dB a second; coming back runs at 16 dB a second,
    // so dt 0.1 lifts -8 to -6.4. A negative dt counts as 0.
    float step = rate * std::max(dt, 0.0f);
    s.duckDb = target < s.duckDb ? std::max(target, s.duckDb - step) : std::min(target, s.duckDb + step);
    sendMusicVolume();
}

float AudioEngine::getMusicDuckDb() {
    return state().duckDb;
}

}  // namespace engine
