/*
 * Plays effects on mixer channels and one music piece on the mixer's separate music stream. A
 * request passes from file path to cached chunk to free channel, and channelOwner_ and live_ then
 * tie the caller's id to that channel. Later calls on an id go through channelOf(), which refuses
 * it once its effect has ended or its channel has a newer owner. open() is the way to get an
 * object, and the destructor gives back what open() and the later loads took.
 */
#include "engine/audio/sdl_mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"

namespace engine {
namespace {

// The count at the start; playEffect() doubles it whenever all channels are busy, to 32, then 64.
constexpr int kFirstChannels = 16;

// Scales 0..1 to the mixer's 0..128, so 0.5 gives 64 and 1.7 is clamped to 128. The clamp also
// matters below zero, where the mixer would take a negative volume as a query and change nothing.
int mixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::open(int frequency) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logWarn("audio: no audio device (%s)", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(frequency, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logWarn("audio: cannot open the audio device (%s)", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not reach it.
    std::unique_ptr<SdlMixerBackend> b(new SdlMixerBackend());
    // One slot for each channel the mixer reports; 0 stands for no effect started there yet. The
    // vector's size also serves as the channel count, so it must grow together with the mixer.
    b->channelOwner_.assign(static_cast<size_t>(Mix_AllocateChannels(kFirstChannels)), 0);
    return b;
}

// Playback stops first, then chunks and music are freed while the mixer is still open, and the
// device and the SDL subsystem go last. Null entries in chunks_ are files that failed to load.
SdlMixerBackend::~SdlMixerBackend() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, chunk] : chunks_) {
        if (chunk) Mix_FreeChunk(chunk);
    }
    if (music_) Mix_FreeMusic(music_);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlMixerBackend::busyChannels() const {
    return Mix_Playing(-1);
}

// A failed load is cached as null too, so a broken file is read and reported once, until
// unloadEffect() removes its entry.
Mix_Chunk* SdlMixerBackend::chunkFor(const std::string& path, const std::string& fullPath) {
    auto it = chunks_.find(fullPath);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(fullPath.c_str());
    if (!chunk) reportUnplayable(path, Mix_GetError());
    chunks_[fullPath] = chunk;
    return chunk;
}

// If effect 7 ended on channel 2 and effect 9 started there, channelOwner_[2] is 9, so asking for
// 7 erases its entry and gives -1. Mix_Playing() also counts paused channels, so a paused effect
// keeps its id.
int SdlMixerBackend::channelOf(int id) {
    auto it = live_.find(id);
    if (it == live_.end()) return -1;
    int ch = it->second.channel;
    // A channel whose effect ended may already carry a newer one; the old id must not reach it.
    if (channelOwner_[static_cast<size_t>(ch)] != id || !Mix_Playing(ch)) {
        live_.erase(it);
        return -1;
    }
    return ch;
}

// Applies the test of channelOf() to every entry, so live_ does not pile up ids that nobody asks
// about again.
void SdlMixerBackend::forgetEnded() {
    for (auto it = live_.begin(); it != live_.end();) {
        int ch = it->second.channel;
        bool ended = channelOwner_[static_cast<size_t>(ch)] != it->first || !Mix_Playing(ch);
        it = ended ? live_.erase(it) : std::next(it);
    }
}

void SdlMixerBackend::playEffect(const EffectRequest& q) {
    Mix_Chunk* chunk = chunkFor(q.path, q.fullPath);
    if (!chunk) return;
    forgetEnded();
    int ch = -1;
    // The second pass serves only the case where the first had to grow the mixer: with 16 busy
    // channels it grows to 32 and the next pass finds channel 16. If the mixer did not grow, ch
    // stays -1 and the effect is dropped with a warning.
    for (int tries = 0; tries < 2 && ch < 0; ++tries) {
        int total = static_cast<int>(channelOwner_.size());
        int free = -1;
        for (int c = 0; c < total && free < 0; ++c) {
            if (!Mix_Playing(c)) free = c;
        }
        if (free < 0) {
            // Every channel is busy: double them rather than cut a sound short.
            int grown = Mix_AllocateChannels(total * 2);
            channelOwner_.resize(static_cast<size_t>(grown), 0);
            continue;
        }
        ch = free;
    }
    if (ch < 0) {
        logWarn("audio: no channel for \"%s\"", q.path.c_str());
        return;
    }
    // Volume and pan go on before the start, so the first samples already sound right.
    Mix_Volume(ch, mixVolume(q.volume * q.gain));
    float pan = std::clamp(q.pan, -1.0f, 1.0f);
    // Only the side away from the pan gets quieter: pan 0.5 gives left 128 and right 255, pan -1
    // gives 255 and 0, and the centre leaves both at 255.
    auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - pan)));
    auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + pan)));
    Mix_SetPanning(ch, left, right);
    // The last argument counts repeats after the first pass: 0 plays once, -1 repeats until
    // halted.
    if (Mix_PlayChannel(ch, chunk, q.loop ? -1 : 0) < 0) {
        logWarn("audio: cannot start \"%s\": %s", q.path.c_str(), Mix_GetError());
        return;
    }
    // Recorded only after a successful start, so a failed one leaves no id behind. Taking over the
    // slot also cuts off the id that used this channel before.
    channelOwner_[static_cast<size_t>(ch)] = q.id;
    live_[q.id] = Live{ch, q.gain};
}

void SdlMixerBackend::pauseEffect(int id) {
    if (int ch = channelOf(id); ch >= 0) Mix_Pause(ch);
}

void SdlMixerBackend::resumeEffect(int id) {
    if (int ch = channelOf(id); ch >= 0) Mix_Resume(ch);
}

void SdlMixerBackend::stopEffect(int id) {
    if (int ch = channelOf(id); ch >= 0) Mix_HaltChannel(ch);
    live_.erase(id);
}

void SdlMixerBackend::pauseAllEffects() {
    Mix_Pause(-1);
}
void SdlMixerBackend::resumeAllEffects() {
    Mix_Resume(-1);
}

// channelOwner_ keeps its old ids; without an entry in live_ they no longer lead to a channel.
void SdlMixerBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
    live_.clear();
}

void SdlMixerBackend::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
    // Ended entries must go first, or an old id would put its own gain on a channel that now plays
    // another effect.
    forgetEnded();
    // Each effect keeps its own gain under the common volume: 0.5 with gain 0.8 gives 0.4, which
    // is 51 of 128.
    for (auto& [id, live] : live_) Mix_Volume(live.channel, mixVolume(volume * live.gain));
}

// A paused effect still counts as playing here, unlike paused music in isMusicPlaying().
bool SdlMixerBackend::isEffectPlaying(int id) {
    return channelOf(id) >= 0;
}

void SdlMixerBackend::preloadEffect(const std::string& path, const std::string& fullPath) {
    chunkFor(path, fullPath);
}

void SdlMixerBackend::unloadEffect(const std::string& fullPath) {
    auto it = chunks_.find(fullPath);
    if (it == chunks_.end()) return;
    if (it->second) Mix_FreeChunk(it->second);  // halts the channels that play it
    chunks_.erase(it);
    // Freeing the chunk may have halted channels, so their ids are dropped at once.
    forgetEnded();
}

void SdlMixerBackend::playMusic(const std::string& path, const std::string& fullPath, bool loop,
                                float volume) {
    Mix_HaltMusic();
    // The same file is started again from the loaded piece. After a failed load music_ is null, so
    // the next request tries the file again.
    if (!music_ || musicPath_ != fullPath) {
        if (music_) Mix_FreeMusic(music_);
        music_ = Mix_LoadMUS(fullPath.c_str());
        musicPath_ = fullPath;
        if (!music_) {
            reportUnplayable(path, Mix_GetError());
            return;
        }
    }
    Mix_VolumeMusic(mixVolume(volume));
    // Here the number counts whole plays, so 1 plays once, where Mix_PlayChannel() takes 0 for
    // that.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0)
        logWarn("audio: cannot start music \"%s\": %s", path.c_str(), Mix_GetError());
}

void SdlMixerBackend::stopMusic(bool releaseData) {
    Mix_HaltMusic();
    // Without releaseData the piece stays loaded, and playMusic() with the same file skips the
    // load.
    if (releaseData && music_) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
        musicPath_.clear();
    }
}

void SdlMixerBackend::pauseMusic() {
    Mix_PauseMusic();
}
void SdlMixerBackend::resumeMusic() {
    Mix_ResumeMusic();
}
void SdlMixerBackend::setMusicVolume(float volume) {
    Mix_VolumeMusic(mixVolume(volume));
}
bool SdlMixerBackend::isMusicPlaying() {
    return Mix_PlayingMusic() && !Mix_PausedMusic();
}

}  // namespace engine
