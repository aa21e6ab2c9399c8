/*
 * Tests the UserDefault store against real files: values through a save and a load, damaged and
 * non-finite input, a change of directory, and a writer process killed during a save. The store is
 * a singleton shared by all these tests, so the fixture points it at a fresh directory and reloads
 * it before each one. Sets change only memory until flush writes them. A reload drops what was not
 * flushed and reads the file again, which shows what really reached the disk.
 */
#include "engine/platform/user_default.h"

#include <gtest/gtest.h>

#include <cmath>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "engine/base/log.h"
#include "temp_dir.h"

using engine::UserDefault;

namespace {

// Has to be made after the test files are written and before the reload whose lines are counted.
// The destructor removes the sink because it points into this object.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        engine::setLogSink([this](engine::LogLevel, const std::string& t) { lines.push_back(t); });
    }
    ~LogCapture() { engine::setLogSink({}); }
};

// Each test gets its own writable directory and a store that reads from it.
class UserDefaultTest : public ::testing::Test {
protected:
    // The path comes first, since the reload looks for the file in the writable directory set at
    // that time.
    void SetUp() override {
        engine::FileUtils::getInstance().setWritablePath(dir.path());
        UserDefault::getInstance().reload();
    }
    // Drops values left unflushed. It runs before `dir` is destroyed, so the reload still looks
    // below the test's own directory.
    void TearDown() override { UserDefault::getInstance().reload(); }
    std::string file() const { return dir.path() + "UserDefault.xml"; }
    TempDir dir;
};

// Only sets values; the caller flushes. The samples are chosen to be easy to spoil: a negative
// number, a third that needs full double precision, and a string with markup characters and outer
// spaces.
void storeSample(UserDefault& ud) {
    ud.setBoolForKey("Lanched", true);
    ud.setBoolForKey("effect", false);
    ud.setIntegerForKey("level", -17);
    ud.setFloatForKey("musicVolume", 0.8f);
    ud.setDoubleForKey("precise", 1.0 / 3.0);
    ud.setStringForKey("name", " Jelly <gum> & drop ");
}

TEST_F(UserDefaultTest, ValuesSurviveFlushAndReload) {
    auto& ud = UserDefault::getInstance();
    EXPECT_EQ(ud.getFilePath(), file());
    EXPECT_FALSE(ud.getBoolForKey("Lanched"));
    EXPECT_TRUE(ud.getBoolForKey("effect", true));
    EXPECT_FLOAT_EQ(ud.getFloatForKey("musicVolume", 0.8f), 0.8f);
    storeSample(ud);
    ud.setStringForKey("doomed", "x");
    ud.deleteValueForKey("doomed");
    ASSERT_TRUE(ud.flush());

    ud.reload();
    EXPECT_TRUE(ud.getBoolForKey("Lanched"));
    // The default is the opposite of the stored value, so a lost key would show.
    EXPECT_FALSE(ud.getBoolForKey("effect", true));
    EXPECT_EQ(ud.getIntegerForKey("level"), -17);
    EXPECT_EQ(ud.getFloatForKey("musicVolume"), 0.8f);  // exactly the float that was stored
    EXPECT_EQ(ud.getDoubleForKey("precise"), 1.0 / 3.0);
    EXPECT_EQ(ud.getStringForKey("name"), " Jelly <gum> & drop ");
    EXPECT_EQ(ud.getStringForKey("doomed", "default"), "default");

    // Sets without a flush are gone after a reload.
    ud.setIntegerForKey("level", 99);
    ud.reload();
    EXPECT_EQ(ud.getIntegerForKey("level"), -17);
}

// After the cut before the end tag the stored values are still in the text, yet level must read as
// 5 and not -17: a damaged file is dropped whole, not used in part. A missing file also logs one
// line.
TEST_F(UserDefaultTest, DamagedFileGivesDefaultsAndOneLogLine) {
    auto& ud = UserDefault::getInstance();
    storeSample(ud);
    ASSERT_TRUE(ud.flush());
    std::string good;
    {
        std::ifstream in(file(), std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(good.size(), 100u);
    // The noise begins with a zero byte, so its length is given; 12 counts the literal's closing
    // zero too.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"missing", ""},
        {"truncated", good.substr(0, good.size() / 2)},
        {"cut before the end tag", good.substr(0, good.rfind("</plist>"))},
        {"empty", std::string()},
        {"binary noise", std::string("\x00\xff\x13garbage\x7f", 12)},
        {"wrong root", "<plist><array><true/></array></plist>"},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        std::filesystem::remove(file());
        if (std::string(what) != "missing") std::ofstream(file(), std::ios::binary) << text;
        LogCapture log;
        ud.reload();
        EXPECT_FALSE(ud.getBoolForKey("Lanched"));
        EXPECT_EQ(ud.getIntegerForKey("level", 5), 5);
        EXPECT_EQ(log.lines.size(), 1u);
        // The store works on: the next flush replaces the damaged file.
        ud.setIntegerForKey("level", 3);
        ASSERT_TRUE(ud.flush());
        ud.reload();
        EXPECT_EQ(ud.getIntegerForKey("level"), 3);
    }
}

// A NaN volume in the settings file used to be kept and saved back as "nan".
TEST_F(UserDefaultTest, NonFiniteNumbersReadAsTheDefaultAndAreNotStored) {
    std::ofstream(file()) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                             "<key>musicVolume</key><real>nan</real><key>effectVolume</key><real>inf</real>"
                             "<key>effect</key><true/></dict></plist>";
    auto& ud = UserDefault::getInstance();
    ud.reload();
    // Defaults other than 0 tell "entry ignored" apart from "read as zero".
    EXPECT_EQ(ud.getFloatForKey("musicVolume", 0.5f), 0.5f);
    EXPECT_EQ(ud.getDoubleForKey("effectVolume", 0.25), 0.25);
    EXPECT_TRUE(ud.getBoolForKey("effect"));
    ud.setFloatForKey("musicVolume", std::nanf(""));
    ud.setDoubleForKey("effectVolume", -HUGE_VAL);
    EXPECT_EQ(ud.getFloatForKey("musicVolume", 0.5f), 0.5f);
    ASSERT_TRUE(ud.flush());
    std::ifstream in(file());
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // Searches the whole file, so the test's keys must not contain these letters themselves.
    EXPECT_EQ(text.find("nan"), std::string::npos) << text;
    EXPECT_EQ(text.find("inf"), std::string::npos) << text;
}

// Temp files of saves cut off by a kill (settings and pictures alike) are swept at start;
// other files stay.
TEST_F(UserDefaultTest, LeftoverTempFilesOfAnySaveAreRemoved) {
    // What marks a leftover is ".tmp." followed by six characters at the end of the name. The
    // names to keep have three or eleven characters there, or no such part.
    const std::vector<std::string> leftovers = {"UserDefault.xml.tmp.a1B2c3", "candy0.png.tmp.Zz9yX8",
                                                "cotainer.png.tmp.000000"};
    const std::vector<std::string> kept = {"candy0.png", "notes.tmp.txt", "x.tmp.toolongname"};
    for (const auto& n : leftovers) std::ofstream(dir.path() + n) << "half";
    for (const auto& n : kept) std::ofstream(dir.path() + n) << "whole";
    engine::FileUtils::getInstance().removeLeftoverTempFiles(dir.path());
    for (const auto& n : leftovers) EXPECT_FALSE(std::filesystem::exists(dir.path() + n)) << n;
    for (const auto& n : kept) EXPECT_TRUE(std::filesystem::exists(dir.path() + n)) << n;
}

TEST_F(UserDefaultTest, FollowsTheWritableDirectory) {
    auto& ud = UserDefault::getInstance();
    ud.setIntegerForKey("level", 1);
    ASSERT_TRUE(ud.flush());
    // Given without a closing slash; the file path checked below has one all the same.
    engine::FileUtils::getInstance().setWritablePath(dir.path() + "other");
    ud.reload();
    EXPECT_EQ(ud.getFilePath(), dir.path() + "other/UserDefault.xml");
    EXPECT_EQ(ud.getIntegerForKey("level"), 0);
}

// A writer process flushes ever-growing counters and is killed at an arbitrary moment.
// Whatever it reported as flushed must be readable afterwards, with a consistent payload.
TEST_F(UserDefaultTest, WriterKilledDuringFlushLosesNothingFlushedBefore) {
    auto& ud = UserDefault::getInstance();
    // Length and letter both follow from n: 100 gives 40003 times 'w'. The pair repeats only after
    // 97 * 26 = 2522 steps, so a payload from a neighbouring flush cannot pass for the right one.
    auto payloadFor = [](int n) {
        return std::string(40000 + n % 97, static_cast<char>('a' + n % 26));
    };
    int lastFlushed = 0;
    // The fixed seed repeats the same delays in every run, though where the kill lands still
    // depends on scheduling.
    std::mt19937 rng(7);
    for (int round = 0; round < 30; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            // Silences the child only; after the fork the parent has its own copy of the sink.
            engine::setLogSink([](engine::LogLevel, const std::string&) {});
            ud.reload();
            // Goes on from the stored counter, so numbers keep growing from round to round.
            for (int n = ud.getIntegerForKey("counter") + 1; n < 1000000; ++n) {
                ud.setIntegerForKey("counter", n);
                ud.setStringForKey("payload", payloadFor(n));
                // _exit leaves without running destructors or exit handlers, so the child cannot
                // delete the directory it shares with the parent.
                if (!ud.flush()) ::_exit(2);
                // Reported only after flush has returned, so a number in the pipe stands for a
                // finished save.
                if (::write(fds[1], &n, sizeof n) != sizeof n) ::_exit(3);
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        // Let the writer get a few flushes in, then kill it somewhere inside a later one.
        int wanted = 2 + round % 4, got = 0, n = 0;
        // Waits for 2 to 5 reports, depending on the round. If the writer dies early, read returns
        // 0 and the loop ends, because the parent has closed its own writing end.
        while (got < wanted && ::read(fds[0], &n, sizeof n) == sizeof n) {
            lastFlushed = n;
            ++got;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 1500));
        ::kill(pid, SIGKILL);
        while (::read(fds[0], &n, sizeof n) == sizeof n) lastFlushed = n;
        ::close(fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // An exit code of 2 or 3 from the child means that the flush or the report failed, and the
        // round proves nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended on its own, status " << status;

        LogCapture log;
        ud.reload();
        int stored = ud.getIntegerForKey("counter");
        // front() is evaluated only when the check fails, so there is a line to show.
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
        // The kill may land after a rename but before the report, so one more is fine.
        EXPECT_TRUE(stored == lastFlushed || stored == lastFlushed + 1)
            << stored << " vs " << lastFlushed;
        // Counter and payload must come from the same flush; a mix of two saves would differ here.
        EXPECT_EQ(ud.getStringForKey("payload"), payloadFor(stored));
        lastFlushed = stored;
    }
    // Temp files of killed writers are swept when the store loads.
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename(), "UserDefault.xml");
}

}  // namespace
