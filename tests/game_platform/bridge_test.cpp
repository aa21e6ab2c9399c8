/*
 * Checks how the desktop bridge answers calls addressed by Java class or object, method and
 * signature, and what it does with files and other programs on the host. The first tests need just
 * a bridge: they read its return values, its replies and the log. The later ones run in a fixture
 * that redirects the home folder, the search path for programs and the writable path into a
 * temporary folder, so that started programs are small scripts whose traces can be read back. The
 * log sink, the settings and the sandbox switch are shared by the whole process, so tests that
 * change them must put them back.
 */
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/platform/user_default.h"
#include "game/platform/desktop/DesktopBridge.h"

namespace {

// One answer from the bridge, copied by the handler so that it can be examined after the calls are
// over.
struct Reply {
    std::string entry;
    std::vector<JavaArg> args;
};

TEST(DesktopBridge, PermissionAnswerFollowsSetting) {
    DesktopBridge bridge;
    std::vector<Reply> replies;
    bridge.setReplyHandler([&](const std::string& e, const std::vector<JavaArg>& a) {
        replies.push_back({e, a});
    });
    auto& settings = engine::UserDefault::getInstance();
    // Granted first, then refused, so replies[0] must carry 1 and replies[1] must carry 0.
    for (bool refuse : {false, true}) {
        settings.setBoolForKey("desktop_refuse_permissions", refuse);
        // The arguments match the signature (IJ)V: an int, the request code 7, and a long.
        EXPECT_TRUE(bridge.callObjectVoid("permission", "requestRuntimePermissions", "(IJ)V",
                                          {JavaArg{7}, JavaArg{3LL}}));
    }
    // The setting is stored, so it is removed to keep it out of other tests.
    settings.deleteValueForKey("desktop_refuse_permissions");
    // Checked without waiting: the reply has to arrive before callObjectVoid returns.
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].entry, "nativeNotifyGranted");
    EXPECT_EQ(std::get<int>(replies[0].args[0]), 7);   // the request code comes back
    EXPECT_EQ(std::get<int>(replies[0].args[1]), 1);
    EXPECT_EQ(std::get<int>(replies[1].args[1]), 0);
}

TEST(DesktopBridge, UnknownMethodsAreLoggedAndSkipped) {
    DesktopBridge bridge;
    std::vector<std::string> lines;
    engine::setLogSink([&](engine::LogLevel, const std::string& s) { lines.push_back(s); });
    EXPECT_FALSE(bridge.callStaticVoid("com/common/camera/CameraInterface", "explode", "()V"));
    // Until a diagonal has been set, this query is treated like an unknown method: it yields
    // nothing and adds one of the three log lines.
    EXPECT_FALSE(bridge.callStaticFloat("com/common/android/DeviceInfo", "getDiagonal", "()F"));
    // Wrong signature is a different method.
    EXPECT_FALSE(bridge.callStaticVoid("com/common/camera/CameraInterface", "openCamera", "(I)V"));
    // The sink refers to the local vector, so it must be taken out before the test returns.
    engine::setLogSink({});
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("explode"), std::string::npos);

    bridge.setScreenDiagonal(6.1f);
    // The same call that failed above now answers, with exactly the value that was set.
    EXPECT_EQ(bridge.callStaticFloat("com/common/android/DeviceInfo", "getDiagonal", "()F"), 6.1f);
}

TEST(DesktopBridge, CameraStateAndStorageRoot) {
    DesktopBridge bridge;
    EXPECT_TRUE(bridge.callStaticVoid("com/common/camera/CameraInterface", "openCamera", "()V"));
    EXPECT_TRUE(bridge.isCameraOpen());
    EXPECT_TRUE(bridge.callStaticVoid("com/common/camera/CameraInterface", "closeCamera", "()V"));
    EXPECT_FALSE(bridge.isCameraOpen());
    auto root = bridge.callObjectString("system", "getSdCardPath", "()Ljava/lang/String;");
    // ASSERT, because the next line dereferences the result.
    ASSERT_TRUE(root);
    EXPECT_FALSE(root->empty());
}

}  // namespace

// --- leaving the game and the files it leaves behind ------------------------------------

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/platform/file_utils.h"
#include "engine/platform/outbound.h"

namespace {

namespace fs = std::filesystem;

// A home folder of its own, and stand-ins for xdg-user-dir and xdg-email first on PATH:
// xdg-user-dir answers what `pictures` holds, xdg-email writes its arguments down.
class DesktopFiles : public ::testing::Test {
protected:
    // The process id in the folder name keeps parallel runs apart, and remove_all clears what an
    // earlier run with the same id may have left.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("glimmer-desktop-files-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "bin");
        fs::create_directories(dir_ / "home");
        fs::create_directories(dir_ / "data");
        // The script reads the file each time it runs, so answerPictures() can change the answer
        // in the middle of a test.
        script("xdg-user-dir", "cat \"" + (dir_ / "pictures").string() + "\"\n");
        // Each argument goes on a line of its own, which shows where one ends and the next begins.
        script("xdg-email", "printf '%s\\n' \"$@\" > \"" + (dir_ / "email").string() + "\"\n");
        // The scripts' folder comes first so that they win, and the old path stays behind it
        // because the scripts themselves call cat.
        keep("PATH", dir_.string() + "/bin:" + env("PATH"));
        keep("HOME", (dir_ / "home").string());
        // Read before the path is replaced, so that TearDown can restore it.
        oldWritable_ = engine::FileUtils::getInstance().getWritablePath();
        engine::FileUtils::getInstance().setWritablePath((dir_ / "data").string());
        engine::outbound::setSandboxed(false);
        engine::outbound::clearRecorded();
    }
    void TearDown() override {
        // Restores in the order of saving. Keep a name once per test: a second entry would hold
        // the changed value and, being restored last, would win.
        for (auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
        engine::FileUtils::getInstance().setWritablePath(oldWritable_);
        engine::outbound::setSandboxed(false);
        fs::remove_all(dir_);
    }
    // getenv returns null for an unset variable, and a std::string must not be built from null;
    // such a variable reads as empty.
    static std::string env(const char* name) {
        const char* v = std::getenv(name);
        return v ? v : "";
    }
    void keep(const std::string& name, const std::string& value) {
        // The old value has to be saved before setenv overwrites it.
        saved_.emplace_back(name, env(name.c_str()));
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    void script(const std::string& name, const std::string& body) {
        fs::path p = dir_ / "bin" / name;
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before it is made executable.
        std::ofstream(p) << "#!/bin/sh\n" << body;
        ::chmod(p.c_str(), 0755);
    }
    // The line ends in a newline, as from a real command, so the bridge has to strip it; an empty
    // answer is a lone newline.
    void answerPictures(const std::string& path) { std::ofstream(dir_ / "pictures") << path << "\n"; }
    static void touch(const fs::path& p) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "x";
    }

    fs::path dir_;
    std::string oldWritable_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(DesktopFiles, PicturesGoToTheXdgPicturesFolderUnlessThatIsHome) {
    std::string home = (dir_ / "home").string();
    struct Case {
        std::string answer, expected;
    };
    // Home itself counts as no answer, with or without a trailing slash, and the result then falls
    // back to Pictures under home.
    const Case cases[] = {
        {(dir_ / "Bilder").string(), (dir_ / "Bilder").string()},
        {home, home + "/Pictures"},         // no pictures folder set up
        {home + "/", home + "/Pictures"},
        {"", home + "/Pictures"},           // xdg-user-dir answers nothing
    };
    for (const Case& c : cases) {
        answerPictures(c.answer);
        EXPECT_EQ(DesktopBridge::picturesFolder(), c.expected) << "answer \"" << c.answer << "\"";
    }
    engine::outbound::setSandboxed(true);  // a headless run keeps them with its data
    EXPECT_EQ(DesktopBridge::picturesFolder(), (dir_ / "data").string() + "/Pictures");
}

TEST_F(DesktopFiles, SharingInASandboxedRunRecordsTheRequestAndStartsNothing) {
    DesktopBridge bridge;
    const std::vector<JavaArg> args{JavaArg{std::string("Glimmerpop")}, JavaArg{std::string("Look")},
                                    JavaArg{std::string("/pictures/1.png")}};
    const char* sig = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
    engine::outbound::setSandboxed(true);
    EXPECT_TRUE(bridge.callObjectVoid("system", "sendEmailAndFilePic", sig, args));
    EXPECT_TRUE(bridge.callStaticVoid(android_names::kServicesClass, "showMoreGames", "()V"));
    EXPECT_TRUE(bridge.callStaticVoid(android_names::kServicesClass, "showRatingPage", "()V"));
    // A program started by mistake would write its file a little later, so its absence means
    // something only after a pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(dir_ / "email"));
    const auto& asked = engine::outbound::recorded();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].kind, "share");
    // For a share the target is the picture's path, the third argument, and not the subject or the
    // body.
    EXPECT_EQ(asked[0].target, "/pictures/1.png");
    EXPECT_EQ(asked[1].kind, "more-games");
    EXPECT_EQ(asked[2].kind, "rating");

    // Not sandboxed: the mail program gets the picture, each part as one argument.
    engine::outbound::setSandboxed(false);
    EXPECT_TRUE(bridge.callObjectVoid("system", "sendEmailAndFilePic", sig, args));
    // The mail program runs on its own, so the test polls for its file, for at most 200 * 10 ms =
    // 2 s.
    for (int i = 0; i < 200 && !fs::exists(dir_ / "email"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(dir_ / "email");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, "--subject\nGlimmerpop\n--body\nLook\n--attach\n/pictures/1.png\n");
}

TEST_F(DesktopFiles, StartingCleansOnlyTheShareAndCameraCopiesItMade) {
    // The share folder lies below the pictures folder, so that answer must be in place before the
    // cleaning starts.
    answerPictures((dir_ / "Pictures").string());
    fs::path share = dir_ / "Pictures/shareCache/share";
    fs::path data = dir_ / "data";
    // Names that must go: digits alone before .png in the share folder, and camera_ with digits
    // before .jpg in the data folder.
    for (const char* f : {"1767225600437.png", "12.png"}) touch(share / f);
    for (const char* f : {"camera_1767225600437.jpg"}) touch(data / f);
    // Not ours: left alone.
    const fs::path kept[] = {share / "holiday.png", share / "12.png.txt", data / "camera_x.jpg",
                             data / "candy0.png", dir_ / "Pictures/Glimmerpop/2026-12-25 10.00.00.jpg"};
    for (const fs::path& p : kept) touch(p);
    // Two share copies and one camera copy. The kept files each miss the pattern in one way:
    // letters for digits, a further ending or another folder.
    EXPECT_EQ(DesktopBridge::cleanTemporaryFiles(), 3);
    EXPECT_FALSE(fs::exists(share / "12.png"));
    EXPECT_FALSE(fs::exists(data / "camera_1767225600437.jpg"));
    for (const fs::path& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
    EXPECT_EQ(DesktopBridge::cleanTemporaryFiles(), 0);  // and nothing breaks when it is clean
}

}  // namespace
