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
#include "wav_fixture.h"

namespace hosttest {

class DemoHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("glimmer-host-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        writeDemoContent(dir_ / "content");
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
