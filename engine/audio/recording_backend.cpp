#include "engine/audio/recording_backend.h"

#include <cstring>
#include <fstream>

namespace engine {
namespace {

// A cheap look at the first bytes: enough to tell a sound file from a missing download,
// an HTML error page or a truncated copy.
bool looksLikeSound(const std::string& fullPath, std::string& why) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        why = "file not found";
        return false;
    }
    unsigned char h[12] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    auto n = in.gcount();
    bool wav = n >= 12 && std::memcmp(h, "RIFF", 4) == 0 && std::memcmp(h + 8, "WAVE", 4) == 0;
    bool ogg = n >= 4 && std::memcmp(h, "OggS", 4) == 0;
    bool id3 = n >= 3 && std::memcmp(h, "ID3", 3) == 0;
    bool mpegFrame = n >= 2 && h[0] == 0xFF && (h[1] & 0xE0) == 0xE0;
    if (wav || ogg || id3 || mpegFrame) return true;
    why = "not a WAV, OGG or MP3 stream";
    return false;
}

}  // namespace

AudioRecord& RecordingBackend::add(const std::string& op, int id) {
    AudioRecord r;
    r.time = clock_ ? clock_() : 0.0;
    r.op = op;
    r.id = id;
    records_.push_back(std::move(r));
    return records_.back();
}

bool RecordingBackend::playable(const std::string& path, const std::string& fullPath) {
    auto it = checked_.find(fullPath);
    if (it != checked_.end()) return it->second;
    std::string why;
    bool ok = looksLikeSound(fullPath, why);
    if (!ok) reportUnplayable(path, why);
    checked_[fullPath] = ok;
    return ok;
}

bool RecordingBackend::hasPlayed(const std::string& path) const {
    for (const auto& r : records_) {
        if (r.played && (r.path == path || r.fullPath == path)) return true;
    }
    return false;
}

std::vector<AudioRecord> RecordingBackend::recordsOf(const std::string& op) const {
    std::vector<AudioRecord> out;
    for (const auto& r : records_) {
        if (r.op == op) out.push_back(r);
    }
    return out;
}

void RecordingBackend::playEffect(const EffectRequest& q) {
    AudioRecord& r = add("playEffect", q.id);
    r.path = q.path;
    r.fullPath = q.fullPath;
    r.loop = q.loop;
    r.volume = q.volume;
    r.pitch = q.pitch;
    r.pan = q.pan;
    r.gain = q.gain;
    r.played = playable(q.path, q.fullPath);
    if (r.played && q.loop) loops_[q.id] = q.fullPath;
    if (auto it = lengths_.find(q.path); r.played && !q.loop && it != lengths_.end())
        endsAt_[q.id] = r.time + it->second;
}

void RecordingBackend::pauseEffect(int id) {
    add("pauseEffect", id);
}
void RecordingBackend::resumeEffect(int id) {
    add("resumeEffect", id);
}

void RecordingBackend::stopEffect(int id) {
    add("stopEffect", id);
    loops_.erase(id);
    endsAt_.erase(id);
}

void RecordingBackend::pauseAllEffects() {
    add("pauseAllEffects");
}
void RecordingBackend::resumeAllEffects() {
    add("resumeAllEffects");
}

void RecordingBackend::stopAllEffects() {
    add("stopAllEffects");
    loops_.clear();
    endsAt_.clear();
}

void RecordingBackend::setEffectsVolume(float volume) {
    add("setEffectsVolume").volume = volume;
    effectsVolume_ = volume;
}

bool RecordingBackend::isEffectPlaying(int id) {
    if (loops_.count(id) > 0) return true;
    auto it = endsAt_.find(id);
    return it != endsAt_.end() && (clock_ ? clock_() : 0.0) < it->second;
}

void RecordingBackend::preloadEffect(const std::string& path, const std::string& fullPath) {
    AudioRecord& r = add("preloadEffect");
    r.path = path;
    r.fullPath = fullPath;
    playable(path, fullPath);
}

void RecordingBackend::unloadEffect(const std::string& fullPath) {
    add("unloadEffect").fullPath = fullPath;
    for (auto it = loops_.begin(); it != loops_.end();)
        it = it->second == fullPath ? loops_.erase(it) : std::next(it);
}

void RecordingBackend::playMusic(const std::string& path, const std::string& fullPath, bool loop,
                                 float volume) {
    AudioRecord& r = add("playMusic");
    r.path = path;
    r.fullPath = fullPath;
    r.loop = loop;
    r.volume = volume;
    r.played = playable(path, fullPath);
    musicVolume_ = volume;
    musicPath_ = r.played ? path : "";
    musicOn_ = r.played;
    musicPaused_ = false;
}

void RecordingBackend::stopMusic(bool releaseData) {
    add("stopMusic").releaseData = releaseData;
    musicOn_ = false;
    musicPaused_ = false;
}

void RecordingBackend::pauseMusic() {
    add("pauseMusic");
    if (musicOn_) musicPaused_ = true;
}

void RecordingBackend::resumeMusic() {
    add("resumeMusic");
    musicPaused_ = false;
}

void RecordingBackend::setMusicVolume(float volume) {
    add("setMusicVolume").volume = volume;
    musicVolume_ = volume;
}

bool RecordingBackend::isMusicPlaying() {
    return musicOn_ && !musicPaused_;
}

}  // namespace engine
