// glimmerpop-run as a program: exit statuses, failure lines, its temporary data directory.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "../host/wav_fixture.h"
#include "process.h"

namespace fs = std::filesystem;

namespace {

// Runs the script runner as a separate process and judges it by its exit status, stdout and
// stderr. Each test has its own directory with demo content; run() writes the script there, starts
// the program, waits for it and leaves its text in out_ and err_. Every run in a test reuses the
// same script and output files, so one run's text has to be checked before the next run starts.
class RunnerCli : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("glimmer-cli-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        hosttest::writeDemoContent(dir_ / "content");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the runner on `script` (written to a file) with extra options; the exit status.
    int run(const std::string& script, std::vector<std::string> options = {}) {
        std::ofstream(dir_ / "t.script") << script;
        std::vector<std::string> argv = {GLIMMER_BINARY_DIR "/apps/glimmerpop-run/glimmerpop-run-demo",
                                         "--content", (dir_ / "content").string(), "--script",
                                         (dir_ / "t.script").string()};
        argv.insert(argv.end(), options.begin(), options.end());
        // TMPDIR points into the test's own directory, so a data directory the runner makes for
        // itself lands where a test can list it and TearDown() removes it.
        apptest::Child c =
            apptest::spawnChild(argv, {"TMPDIR=" + dir_.string()}, (dir_ / "run").string());
        EXPECT_GT(c.pid, 0);
        // A run that hangs past 60 seconds or dies by a signal gives -1, which matches none of the
        // expected statuses.
        int status = apptest::waitChild(c, 60);
        out_ = apptest::readFile(c.out);
        err_ = apptest::readFile(c.err);
        return status;
    }

    fs::path dir_;
    std::string out_, err_;
};

TEST_F(RunnerCli, StatusesAndFailureLines) {
    EXPECT_EQ(
        run("expect-screen DemoHomeLayer\ntap-node btn_play\nuntil-screen DemoSecondLayer 2\n"), 0)
        << err_;
    EXPECT_EQ(run("wait 1\nexpect-screen DemoSecondLayer\n"), 1);
    EXPECT_NE(err_.find("t.script:2: expect-screen DemoSecondLayer: the screen is DemoHomeLayer"),
              std::string::npos)
        << err_;
    EXPECT_EQ(run("wait 1\n\ntap 1\n"), 2);
    EXPECT_NE(err_.find("t.script:3: missing argument"), std::string::npos) << err_;
    EXPECT_EQ(run("", {"--frame", "12by3"}), 2);
}

TEST_F(RunnerCli, DataDirectoryIsTemporaryUnlessKept) {
    auto runs = [&] {
        std::vector<fs::path> dirs;
        // rfind with position 0 matches only at the start of the name, which keeps run.out,
        // run.err and t.script out of the list.
        for (auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().rfind("glimmerpop-run-", 0) == 0)
                dirs.push_back(e.path());
        return dirs;
    };
    ASSERT_EQ(run("wait 0.1\n"), 0);
    EXPECT_TRUE(runs().empty());
    ASSERT_EQ(run("wait 0.1\n", {"--keep-data"}), 0);
    // The run before left nothing behind, so the one directory found here belongs to the run with
    // --keep-data.
    ASSERT_EQ(runs().size(), 1u);
    EXPECT_NE(err_.find(runs()[0].string()), std::string::npos) << err_;
}

TEST_F(RunnerCli, MonkeyAndStatsPrintTheirSummaries) {
    ASSERT_EQ(
        run("wait 0.1\n", {"--monkey", "200", "--seed", "5", "--stats", "--render-every", "30"}), 0)
        << err_;
    EXPECT_NE(out_.find("monkey: 200 events"), std::string::npos) << out_;
    EXPECT_TRUE(std::regex_search(out_, std::regex("stats: [0-9]+ frames, [0-9]+ drawn"))) << out_;
    EXPECT_NE(out_.find("stats: draw calls"), std::string::npos) << out_;
}

}  // namespace
