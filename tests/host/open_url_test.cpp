// The browser call hands a web address to the opener as one argument, never to a shell,
// refuses every other scheme, and in a sandboxed run opens nothing at all.

#include "engine/host/open_url.h"

#include "engine/platform/outbound.h"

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
        // The script writes to a .tmp file and renames it, so args appears only once it is
        // complete and argsSeen() can't read half of it. The temporary stream closes at the end of
        // this statement, before the script is made executable.
        std::ofstream(opener) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                              << (dir_ / "args").string() << ".tmp\"\nmv \""
                              << (dir_ / "args").string() << ".tmp\" \"" << (dir_ / "args").string()
                              << "\"\n";
        ::chmod(opener.c_str(), 0755);
        const char* path = std::getenv("PATH");
        // Copied into a string because the setenv below may invalidate the pointer from getenv.
        oldPath_ = path ? path : "";
        ::setenv("PATH", (dir_.string() + ":" + oldPath_).c_str(), 1);
        engine::outbound::setSandboxed(false);  // other tests of this binary run headless hosts
        engine::outbound::clearRecorded();
    }
    void TearDown() override {
        engine::outbound::setSandboxed(false);
        ::setenv("PATH", oldPath_.c_str(), 1);
        fs::remove_all(dir_);
    }
    std::string argsSeen() {
        // Waits at most 200 x 10 ms, about two seconds. If the file never appears, the stream
        // doesn't open and the result is an empty string.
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
    // The $( ), backquotes, ; and & all mean something to a shell. The opener prints one line per
    // argument, so a split or expanded address would not match url + "\n".
    std::string url =
        "https://example.org/a?x=1&y=$(touch%20" + (dir_ / "pwned").string() + ");echo%20`id`";
    ASSERT_TRUE(engine::openURL(url));
    EXPECT_EQ(argsSeen(), url + "\n");
    EXPECT_FALSE(fs::exists(dir_ / "pwned"));
    ASSERT_EQ(engine::outbound::recorded().size(), 1u);
    EXPECT_EQ(engine::outbound::recorded()[0].kind, "web");
}

TEST_F(OpenUrl, OpensOnlyWebAddresses) {
    for (const char* url : {"file:///etc/passwd", "FILE:///etc/passwd", "javascript:alert(1)",
                            "mailto:a@b.c", "ftp://example.org/", "https://", "https:///x",
                            "http://example.org/a b", "https://example.org/\n-x", "example.org",
                            "sms:123"}) {
        EXPECT_FALSE(engine::openURL(url)) << url;
        EXPECT_FALSE(engine::outbound::isWebAddress(url)) << url;
    }
    for (const char* url : {"https://example.org/privacy", "HTTP://example.org", "http://a.b/?q=1#x"})
        EXPECT_TRUE(engine::outbound::isWebAddress(url)) << url;
    // Gives an opener started by mistake time to write its file; checked at once, its absence
    // would prove little. The calls to isWebAddress only classify, so the record must still be
    // empty.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::exists(dir_ / "args"));
    EXPECT_TRUE(engine::outbound::recorded().empty());
}

TEST_F(OpenUrl, ASandboxedRunRecordsTheRequestAndStartsNothing) {
    engine::outbound::setSandboxed(true);
    // True here means the request was accepted, although no opener is started; the record is the
    // only trace of it.
    EXPECT_TRUE(engine::openURL("https://example.org/privacy"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(dir_ / "args"));
    ASSERT_EQ(engine::outbound::recorded().size(), 1u);
    EXPECT_EQ(engine::outbound::recorded()[0].kind, "web");
    EXPECT_EQ(engine::outbound::recorded()[0].target, "https://example.org/privacy");
}

TEST_F(OpenUrl, RefusesWhatTheOpenerWouldReadAsAnOption) {
    EXPECT_FALSE(engine::openURL(""));
    EXPECT_FALSE(engine::openURL("--help"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::exists(dir_ / "args"));
}

}  // namespace
