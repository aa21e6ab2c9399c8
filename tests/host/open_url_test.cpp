// The browser call hands the address to the opener as one argument, never to a shell.

#include "engine/host/open_url.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

class OpenUrl : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("glimmer-openurl-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // A stand-in opener first on PATH: writes each argument on its own line.
        fs::path opener = dir_ / "xdg-open";
        std::ofstream(opener) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                              << (dir_ / "args").string() << ".tmp\"\nmv \""
                              << (dir_ / "args").string() << ".tmp\" \"" << (dir_ / "args").string()
                              << "\"\n";
        ::chmod(opener.c_str(), 0755);
        const char* path = std::getenv("PATH");
        oldPath_ = path ? path : "";
        ::setenv("PATH", (dir_.string() + ":" + oldPath_).c_str(), 1);
    }
    void TearDown() override {
        ::setenv("PATH", oldPath_.c_str(), 1);
        fs::remove_all(dir_);
    }
    std::string argsSeen() {
        for (int i = 0; i < 200 && !fs::exists(dir_ / "args"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(dir_ / "args");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir_;
    std::string oldPath_;
};

TEST_F(OpenUrl, AddressArrivesWholeAndRunsNothing) {
    std::string url =
        "https://example.org/a b?x=1&y=$(touch " + (dir_ / "pwned").string() + ");echo `id`";
    ASSERT_TRUE(engine::openURL(url));
    EXPECT_EQ(argsSeen(), url + "\n");
    EXPECT_FALSE(fs::exists(dir_ / "pwned"));
}

TEST_F(OpenUrl, RefusesWhatTheOpenerWouldReadAsAnOption) {
    EXPECT_FALSE(engine::openURL(""));
    EXPECT_FALSE(engine::openURL("--help"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::exists(dir_ / "args"));
}

}  // namespace
