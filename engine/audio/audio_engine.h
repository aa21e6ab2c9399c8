#pragma once
// The audio engine: one music channel and any number of sound effects, each effect known by
// an int id. A static API; the calls go to the backend the host chose at start with
// useBackend() (a RecordingBackend until then, so nothing ever needs a sound card).
// Ids start at 1 and are never handed out twice in a run, so 0 can mean "no effect" and a
// stale id can never stop someone else's sound. A missing or undecodable file is logged
// once per path and plays nothing; the caller still gets an id.
// Paths are resolved through FileUtils. Volumes 0..1. Main thread only.
//
// Three kinds of sound can be muted apart: music, effects and voices (effects the voice rule
// names). While a voice line plays, the music ducks smoothly to kDuckDb and comes back after
// it; update() moves the duck and must run once a frame.

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"

namespace engine {

enum class SoundKind { Music, Effect, Voice };

class AudioEngine {
public:
    static constexpr float kDuckDb = -8.0f;      // music level under a voice line
    static constexpr float kDuckInSec = 0.15f;   // time to go down to it
    static constexpr float kDuckOutSec = 0.5f;   // time to come back after the last voice
    // Installs the backend every later call uses (null: a fresh RecordingBackend). Effects
    // and music of the previous backend end with it. Volumes are kept.
    static void useBackend(std::unique_ptr<AudioBackend> backend);
    static AudioBackend& backend();
    // Ends all sound and releases the backend (and its device); the next call makes a
    // RecordingBackend again. Volumes go back to 1.
    static void end();

    // Effects. The effect sounds at effect volume * gain.
    static int playEffect(const std::string& path, bool loop = false, float pitch = 1.0f,
                          float pan = 0.0f, float gain = 1.0f);
    static int play2d(const std::string& path, bool loop = false, float gain = 1.0f) {
        return playEffect(path, loop, 1.0f, 0.0f, gain);
    }
    static void pauseEffect(int id);
    static void resumeEffect(int id);
    static void stopEffect(int id);
    static void pauseAllEffects();
    static void resumeAllEffects();
    static void stopAllEffects();
    static bool isEffectPlaying(int id);         // still playing or paused
    static void setEffectsVolume(float volume);  // clamped to 0..1; also changes playing effects
    static float getEffectsVolume();
    static void preloadEffect(const std::string& path);  // decodes now to save the delay later
    static void unloadEffect(const std::string& path);

    // Music. Playing a piece replaces the current one.
    static void playMusic(const std::string& path, bool loop = true);
    static void stopMusic(bool releaseData = false);  // the decoded piece stays for a replay
    static void pauseMusic();
    static void resumeMusic();
    static void setMusicVolume(float volume);  // clamped to 0..1; applies at once
    static float getMusicVolume();
    static bool isMusicPlaying();

    // Which effects are voice lines (by path as asked); none until set. Kept across end().
    static void setVoiceRule(std::function<bool(const std::string& path)> isVoice);
    static SoundKind kindOf(const std::string& effectPath);  // Voice or Effect
    // A muted effect or voice does not start (its id is still handed out) and muting stops
    // those playing; muted music goes on silently, so unmuting brings it back in time.
    // Kept across end().
    static void setMuted(SoundKind kind, bool muted);
    static bool isMuted(SoundKind kind);
    // All sound muted at once, over the kinds' own mutes (a "mute" option, a child's button).
    static void setSilent(bool silent);
    static bool isSilent();

    // Moves the music duck by dt seconds; the host calls it once a frame.
    static void update(float dt);
    static float getMusicDuckDb();  // 0 when not ducked, down to kDuckDb
};

}  // namespace engine
