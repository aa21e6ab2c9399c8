// One program per data directory: the lock holds against a second taker until released.
#include "engine/platform/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(InstanceLock, ASecondTakerFailsUntilTheFirstLetsGo) {
    fs::path dir = fs::temp_directory_path() / ("glimmer-lock-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::string error;
    auto first = engine::InstanceLock::acquire((dir / "data").string(), &error);
    ASSERT_TRUE(first) << error;  // the directory is made on the way
    EXPECT_FALSE(engine::InstanceLock::acquire((dir / "data").string(), &error));
    EXPECT_NE(error.find("already running"), std::string::npos) << error;
    // Another process meets the same lock.
    pid_t child = ::fork();
    if (child == 0) _exit(engine::InstanceLock::acquire((dir / "data").string(), nullptr) ? 0 : 7);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 7);
    // A second start asks the holder to show itself; the holder hears it once.
    EXPECT_FALSE(first->raiseAsked());
    engine::InstanceLock::askHolderToRaise((dir / "data").string());
    EXPECT_TRUE(first->raiseAsked());
    EXPECT_FALSE(first->raiseAsked());
    // Another directory is another game.
    EXPECT_TRUE(engine::InstanceLock::acquire((dir / "other").string(), &error));
    first.reset();
    EXPECT_TRUE(engine::InstanceLock::acquire((dir / "data").string(), &error)) << error;

    // A directory that cannot be made: no lock, and the reason.
    fs::create_directories(dir);
    { std::FILE* f = std::fopen((dir / "file").c_str(), "w"); std::fclose(f); }
    error.clear();
    EXPECT_FALSE(engine::InstanceLock::acquire((dir / "file" / "data").string(), &error));
    EXPECT_FALSE(error.empty());
    fs::remove_all(dir);
}

}  // namespace
