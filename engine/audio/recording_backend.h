#pragma once
// An audio backend without a device: it writes down every call with the virtual time of the
// host's clock, for tests and the headless runner (which checks "was this sound played?").
// It checks that each file exists and looks like a WAV, OGG or MP3 stream, so broken content
// shows up without a sound card. A one-shot effect lasts as long as its file says (a WAV's
// data, an MP3's frame-count tag; no time when the header does not tell) or the length it
// was given, on the clock's time; a looping one lasts until it is stopped. Music plays until
// stopped.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

struct AudioRecord {
    double time = 0.0;     // the clock's reading when the call arrived
    std::string op;        // the call's name: "playEffect", "stopMusic", "setEffectsVolume", ...
    std::string path;      // as asked ("" for calls without a file)
    std::string fullPath;  // resolved
    int id = 0;            // effect id, 0 for calls without one
    bool loop = false;
    float volume = 0.0f;  // effect or music volume in force; the new volume for set calls
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;
    bool played = false;       // a play call whose file could be played
    bool releaseData = false;  // stopMusic only
};

class RecordingBackend : public AudioBackend {
public:
    // Times of later records come from `clock` (seconds); without one they read 0.
    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }

    const std::vector<AudioRecord>& records() const { return records_; }
    void clearRecords() { records_.clear(); }
    // True when an effect or music with this path (as asked or resolved) actually played.
    bool hasPlayed(const std::string& path) const;
    // The records of one call name, in order.
    std::vector<AudioRecord> recordsOf(const std::string& op) const;
    const std::string& currentMusic() const { return musicPath_; }
    // One-shot effects of this path (as asked) then last `seconds`, whatever the file says.
    void setEffectLength(const std::string& path, double seconds) { lengths_[path] = seconds; }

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
    AudioRecord& add(const std::string& op, int id = 0);
    // What a sound file's first bytes tell, read once per file.
    struct FileHead {
        bool playable = false;
        double seconds = 0;  // 0: the header does not tell
    };
    const FileHead& head(const std::string& path, const std::string& fullPath);
    bool playable(const std::string& path, const std::string& fullPath) {
        return head(path, fullPath).playable;
    }

    std::function<double()> clock_;
    std::vector<AudioRecord> records_;
    std::map<std::string, FileHead> heads_;  // full path -> what its header tells
    std::map<int, std::string> loops_;     // looping effects still running -> full path
    std::map<std::string, double> lengths_;  // path as asked -> seconds a one-shot lasts
    std::map<int, double> endsAt_;          // one-shots with a length -> clock time they end
    float effectsVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    std::string musicPath_;
    bool musicOn_ = false;
    bool musicPaused_ = false;
};

}  // namespace engine
