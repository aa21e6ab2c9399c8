/*
 * Plays nothing; it logs the requests it gets and tracks just enough to answer whether a sound
 * would still be going. Requests add a record through add(), stamped by clock_ when one is set.
 * Whether a file is playable, and how long it lasts, is judged from its first 4096 bytes, which
 * head() reads and caches by full path. Started loops are kept in loops_, and one-shots of known
 * length get an end time in endsAt_ that isEffectPlaying() compares with the clock.
 */
#include "engine/audio/recording_backend.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace engine {
namespace {

// A cheap look at the first bytes: enough to tell a sound file from a missing download,
// an HTML error page or a truncated copy.
bool looksLikeSound(const std::vector<unsigned char>& h, std::string& why) {
    const size_t n = h.size();
    // Each size test comes before its memcmp, so a short or empty file fails the test and is not
    // read past its end.
    bool wav = n >= 12 && std::memcmp(&h[0], "RIFF", 4) == 0 && std::memcmp(&h[8], "WAVE", 4) == 0;
    bool ogg = n >= 4 && std::memcmp(&h[0], "OggS", 4) == 0;
    bool id3 = n >= 3 && std::memcmp(&h[0], "ID3", 3) == 0;
    // An MPEG frame opens with eleven set bits: a full 0xFF, then the top three bits of the next
    // byte. 0xFF 0xFB passes, since 0xFB & 0xE0 is 0xE0.
    bool mpegFrame = n >= 2 && h[0] == 0xFF && (h[1] & 0xE0) == 0xE0;
    if (wav || ogg || id3 || mpegFrame) return true;
    why = "not a WAV, OGG or MP3 stream";
    return false;
}

// WAV sizes are little-endian, while the MP3 tag fields read below are big-endian. Each byte is
// widened before its shift, because a byte of 0x80 or more shifted by 24 would not fit a signed
// int.
uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint32_t be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Seconds of sound in a PCM WAV or an MP3 with a frame-count tag (what lame writes); 0 when
// the header does not tell.
double soundLength(const std::vector<unsigned char>& h) {
    const size_t n = h.size();
    if (n >= 44 && std::memcmp(h.data(), "RIFF", 4) == 0) {
        // These offsets hold when the format chunk comes first. The length is the data chunk's
        // declared size over the byte rate, so the samples need not have been read: 176400 bytes
        // at 88200 a second is 2 s.
        uint32_t rate = le32(&h[24]), bytesPerSec = le32(&h[28]);
        for (size_t pos = 12; pos + 8 <= n; pos += 8 + le32(&h[pos + 4]))
            if (std::memcmp(&h[pos], "data", 4) == 0)
                return rate && bytesPerSec ? double(le32(&h[pos + 4])) / bytesPerSec : 0.0;
        return 0.0;
    }
    // An ID3 tag stores its size in four bytes of seven bits each, not counting its own 10-byte
    // header. Size bytes 0, 0, 2, 1 mean 2 * 128 + 1 = 257, so the first frame is looked for at
    // 267. If that lies past the bytes read, the length stays unknown.
    size_t at = 0;
    if (n >= 10 && std::memcmp(h.data(), "ID3", 3) == 0)
        at = 10 + (size_t(h[6] & 0x7F) << 21 | size_t(h[7] & 0x7F) << 14 | size_t(h[8] & 0x7F) << 7 | size_t(h[9] & 0x7F));
    if (at + 4 > n || h[at] != 0xFF || (h[at + 1] & 0xE0) != 0xE0) return 0.0;
    int version = (h[at + 1] >> 3) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    static const int rates[3] = {44100, 48000, 32000};
    int rateIndex = (h[at + 2] >> 2) & 3;
    // Both values are reserved in the MPEG header, and index 3 would also run past the table of
    // three rates.
    if (rateIndex == 3 || version == 1) return 0.0;
    // MPEG-2 halves the MPEG-1 rate and MPEG-2.5 quarters it: 44100 becomes 22050 or 11025.
    int rate = rates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    bool mono = (h[at + 3] >> 6) == 3;
    // The tag follows the 4-byte frame header and the side information, whose size depends on
    // version and channels. For MPEG-1 stereo it starts 36 bytes into the frame.
    size_t side = version == 3 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    size_t tag = at + 4 + side;
    if (tag + 12 > n || (std::memcmp(&h[tag], "Xing", 4) != 0 && std::memcmp(&h[tag], "Info", 4) != 0))
        return 0.0;
    if (!(be32(&h[tag + 4]) & 1)) return 0.0;  // no frame count
    int samplesPerFrame = version == 3 ? 1152 : 576;
    // For example, 1000 MPEG-1 frames at 44100 Hz last 1000 * 1152 / 44100, about 26.1 s.
    return double(be32(&h[tag + 8])) * samplesPerFrame / rate;
}

}  // namespace

AudioRecord& RecordingBackend::add(const std::string& op, int id) {
    AudioRecord r;
    // Without a clock every record is stamped 0.
    r.time = clock_ ? clock_() : 0.0;
    r.op = op;
    r.id = id;
    records_.push_back(std::move(r));
    return records_.back();
}

const RecordingBackend::FileHead& RecordingBackend::head(const std::string& path,
                                                         const std::string& fullPath) {
    // Failures are cached too, so a missing file is not opened again on later calls with the same
    // full path.
    auto it = heads_.find(fullPath);
    if (it != heads_.end()) return it->second;
    FileHead h;
    // This reason stands only if the file does not open; looksLikeSound() replaces it when the
    // content is wrong.
    std::string why = "file not found";
    if (std::ifstream in{fullPath, std::ios::binary}) {
        std::vector<unsigned char> bytes(4096);
        in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
        // A file shorter than the buffer ends the read early. Trimming to the count really read
        // keeps the size checks from accepting padding zeros as file content.
        bytes.resize(size_t(in.gcount()));
        h.playable = looksLikeSound(bytes, why);
        if (h.playable) h.seconds = soundLength(bytes);
    }
    if (!h.playable) reportUnplayable(path, why);
    return heads_.emplace(fullPath, h).first->second;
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
    // The full path is stored with the id so that unloadEffect() can find the loops using that
    // file.
    if (r.played && q.loop) loops_[q.id] = q.fullPath;
    if (r.played && !q.loop) {
        // A length given for the path as asked wins over the one from the header. Started at 2.0
        // with length 1.5, the effect ends at 3.5. With length 0 no end is stored, and the effect
        // counts as finished at once.
        auto given = lengths_.find(q.path);
        double length = given != lengths_.end() ? given->second : head(q.path, q.fullPath).seconds;
        if (length > 0) endsAt_[q.id] = r.time + length;
    }
}

void RecordingBackend::pauseEffect(int id) {
    add("pauseEffect", id);
}
void RecordingBackend::resumeEffect(int id) {
    add("resumeEffect", id);
}

void RecordingBackend::stopEffect(int id) {
    add("stopEffect", id);
    // Erasing an id that is not there does nothing, so unknown and finished ids need no check.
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
    // With no clock the time stays 0, so a one-shot of known length counts as playing until it is
    // stopped.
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
    // A piece that cannot be played still replaces the current one, leaving no music on.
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
    // With no music on, the request is recorded but changes no state.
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
