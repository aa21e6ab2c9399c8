#pragma once
// Small sound files written by the tests themselves: a real PCM WAV of a given length,
// plus files that only pretend to be sounds.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/file_utils.h"

namespace fixtures {

// A mono 16-bit 22050 Hz sine tone of `seconds`.
inline void writeWav(const std::string& path, double seconds, double hz = 440.0) {
    const uint32_t rate = 22050;
    const uint32_t samples = static_cast<uint32_t>(seconds * rate);
    const uint32_t dataBytes = samples * 2;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (uint32_t i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(2 * M_PI * hz * i / rate))));
}

inline void writeText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A content root in a fresh temp directory, put back and removed afterwards.
class ContentDir {
public:
    ContentDir() {
        std::string tmpl =
            std::filesystem::temp_directory_path().string() + "/glimmer-audio-XXXXXX";
        root_ = ::mkdtemp(tmpl.data()) ? tmpl + "/" : std::string();
        auto& fu = engine::FileUtils::getInstance();
        savedRoot_ = fu.getContentRoot();
        savedSearch_ = fu.getSearchPaths();
        fu.setContentRoot(root_);
        fu.setSearchPaths({});
    }
    ~ContentDir() {
        auto& fu = engine::FileUtils::getInstance();
        fu.setContentRoot(savedRoot_);
        fu.setSearchPaths(savedSearch_);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    const std::string& root() const { return root_; }

private:
    std::string root_;
    std::string savedRoot_;
    std::vector<std::string> savedSearch_;
};

}  // namespace fixtures
