#pragma once
// The demo's content for tests: its three sounds as tiny WAV streams (sound files are
// recognised by their contents, so the demo's ".mp3" names hold WAV data here).

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace hosttest {

// A short mono 8 kHz WAV stream.
inline void writeWav(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    const uint32_t samples = 800, rate = 8000;
    std::vector<uint8_t> b;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i]));
    };
    tag("RIFF");
    u32(36 + samples * 2);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i) u16(uint16_t(int16_t((i % 40) * 400 - 8000)));
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

inline void writeDemoContent(const std::filesystem::path& content) {
    for (const char* s : {"bounce.mp3", "all button_sound.mp3", "sound/Kids Fun.mp3"})
        writeWav(content / s);
}

}  // namespace hosttest
