#pragma once
// A headless host on the demo application with a small content folder of its own (the
// demo's three sounds as tiny WAV streams) and a fresh writable directory.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "demo/demo_app.h"
#include "engine/host/headless_host.h"
#include "engine/host/screen_name.h"

namespace hosttest {

// A short mono 8 kHz WAV stream.
inline void writeWav(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    const uint32_t samples = 800, rate = 8000;
    std::vector<uint8_t> b;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); };
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    tag("RIFF"); u32(36 + samples * 2); tag("WAVE");
    tag("fmt "); u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    tag("data"); u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i) u16(uint16_t(int16_t((i % 40) * 400 - 8000)));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

class DemoHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("glimmer-host-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        for (const char* s : {"bounce.mp3", "all button_sound.mp3", "sound/Kids Fun.mp3"}) writeWav(dir_ / "content" / s);
        engine::HeadlessHost::Options o;
        o.files.contentDir = (dir_ / "content").string();
        o.files.dataDir = (dir_ / "data").string();
        host_ = std::make_unique<engine::HeadlessHost>(o);
        delegate_ = std::make_unique<DemoApplication>();
        ASSERT_TRUE(host_->launch(*delegate_));
    }
    void TearDown() override {
        host_.reset();
        engine::setScreenNameResolver(nullptr);
        std::filesystem::remove_all(dir_);
    }

    std::filesystem::path dir_;
    std::unique_ptr<engine::HeadlessHost> host_;
    std::unique_ptr<DemoApplication> delegate_;
};

}  // namespace hosttest
