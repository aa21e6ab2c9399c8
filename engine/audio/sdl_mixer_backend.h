#pragma once
// Sound through SDL2_mixer: WAV, OGG and MP3 effects and music on the default audio device
// (or whatever SDL_AUDIODRIVER names). Each effect takes a free mixer channel; when all are
// busy the mixer gets more. Decoded effects are cached by file, the music piece is kept
// until another piece or a stop with releaseData replaces it. Pitch is not supported by
// the mixer and is ignored; pan uses the mixer's stereo panning.

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;  // NOLINT(bugprone-reserved-identifier): the mixer's own tag

namespace engine {

class SdlMixerBackend : public AudioBackend {
public:
    // Opens the audio device; null (and one log line) when there is none to open.
    static std::unique_ptr<SdlMixerBackend> open(int frequency = 44100);
    ~SdlMixerBackend() override;

    int channelCount() const { return static_cast<int>(channelOwner_.size()); }
    int busyChannels() const;  // channels playing or paused right now

    void playEffect(const EffectRequest& request) override;
    void pauseEffect(int id) override;
    void resumeEffect(int id) override;
    void stopEffect(int id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    bool isEffectPlaying(int id) override;
    void preloadEffect(const std::string& path, const std::string& fullPath) override;
    void unloadEffect(const std::string& fullPath) override;

    void playMusic(const std::string& path, const std::string& fullPath, bool loop,
                   float volume) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    bool isMusicPlaying() override;

private:
    SdlMixerBackend() = default;
    struct Live {
        int channel;
        float gain;
    };
    Mix_Chunk* chunkFor(const std::string& path, const std::string& fullPath);
    int channelOf(int id);  // -1 once the effect has ended
    void forgetEnded();

    float effectsVolume_ = 1.0f;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // full path -> chunk; null = unplayable
    std::vector<int> channelOwner_;                       // channel -> id of its latest effect
    std::unordered_map<int, Live> live_;                  // id -> channel, for started effects
    Mix_Music* music_ = nullptr;
    std::string musicPath_;  // full path of music_
};

}  // namespace engine
