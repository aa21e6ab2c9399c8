// Linked into every test binary.
// - Before the tests: the writable directory (and with it the settings file) is a fresh
//   temporary folder, so tests never read or change a player's real settings and two test
//   binaries running at once never share one file.
// - After the tests: what they left in the autorelease pool is released while the engine's
//   singletons still exist; otherwise leak checking reports every autoreleased test object.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/base/autorelease_pool.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/user_default.h"

namespace {

class TestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("glimmer-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        engine::FileUtils::getInstance().setWritablePath(dir_.string());
        engine::UserDefault::getInstance().reload();
    }
    void TearDown() override {
        engine::AutoreleasePool::instance().drain();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

private:
    std::filesystem::path dir_;
};

const bool kRegistered = (::testing::AddGlobalTestEnvironment(new TestEnvironment), true);

}  // namespace
