#pragma once
// The device side of the audio engine. AudioEngine hands every call down to one backend:
// SdlMixerBackend plays through a sound card, RecordingBackend only writes down what was
// asked (tests, the headless runner). Effect ids are chosen by AudioEngine and are unique
// for the whole run, so a backend never sees one id twice.
// Volumes are 0..1. Paths arrive both as asked (`path`) and resolved (`fullPath`).

#include <set>
#include <string>

namespace engine {

struct EffectRequest {
    int id = 0;
    std::string path;      // as the game named it
    std::string fullPath;  // resolved through the search paths
    bool loop = false;
    float pitch = 1.0f;   // 1 = as recorded
    float pan = 0.0f;     // -1 left .. 0 centre .. 1 right
    float gain = 1.0f;    // this effect's own loudness
    float volume = 1.0f;  // the engine's effect volume when the effect started
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Starts an effect; a file that cannot be played is reported once and plays nothing.
    virtual void playEffect(const EffectRequest& request) = 0;
    virtual void pauseEffect(int id) = 0;  // unknown or finished ids are ignored
    virtual void resumeEffect(int id) = 0;
    virtual void stopEffect(int id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    // Changes the loudness of effects that are playing now, as well as later ones.
    virtual void setEffectsVolume(float volume) = 0;
    // True while the effect still holds its channel (playing or paused).
    virtual bool isEffectPlaying(int id) = 0;
    virtual void preloadEffect(const std::string& path, const std::string& fullPath) = 0;
    virtual void unloadEffect(const std::string& fullPath) = 0;  // stops effects that use it

    // The one music channel: a new piece replaces the current one.
    virtual void playMusic(const std::string& path, const std::string& fullPath, bool loop,
                           float volume) = 0;
    virtual void stopMusic(bool releaseData) = 0;  // keeps the decoded piece unless asked
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual bool isMusicPlaying() = 0;  // started, not paused, not stopped, not finished

protected:
    // Logs one line the first time `path` fails; later failures of it stay quiet, so a
    // missing sound played every frame does not flood the log.
    void reportUnplayable(const std::string& path, const std::string& why);

private:
    std::set<std::string> reported_;
};

}  // namespace engine
