/*
 * Answers the game's calls to the Android layer on a desktop by matching class or object name,
 * method and signature, and logs what it does not know. Camera, album and permission calls produce
 * their reply at once: the reply handler runs inside the call, before it returns to the game.
 * Pictures handed out are fresh copies in the writable folder, and cleanTemporaryFiles later
 * recognises them by their names. Sharing starts outside programs directly, while the pictures
 * folder is looked up by running one and reading its output.
 */
#include "game/platform/desktop/DesktopBridge.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/base/frame_trace.h"
#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/outbound.h"
#include "engine/platform/user_default.h"

// The process environment, passed to the programs started below so they inherit the desktop
// session's variables.
extern char** environ;

using namespace android_names;

namespace {
const char* const kSamplePicture = "desktop/camera_sample.jpg";

// Runs a program, waits for it to finish and returns what it printed, without trailing line ends.
// The result is empty when the pipe or the start fails; the exit status is not looked at. Despite
// the name, inner line breaks would be kept.
std::string runAndReadLine(const std::vector<std::string>& argv) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, standard output becomes the pipe's write end, and the read end, which belongs
    // to the parent, is closed.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> args;
    // posix_spawnp wants char* but does not change the strings. The pointers refer to argv's own
    // storage, which outlives the call, and the list must end with a null.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its write end before reading. While it stayed open, read would never
    // report the end of the output and the loop below would hang.
    close(pipeFds[1]);
    std::string out;
    if (rc == 0) {
        char buf[512];
        ssize_t n;
        while ((n = read(pipeFds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
        // Waiting comes after the output is drained: a child that had filled the pipe would
        // otherwise block on its write while the parent blocked here.
        waitpid(pid, nullptr, 0);
    }
    close(pipeFds[0]);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}
}  // namespace

// True means the program was started, not that it did its work, since its exit status is thrown
// away. The program name is searched for in PATH.
bool DesktopBridge::spawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    // Reap it in the background so it leaves no zombie; the game never waits on it.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

// Outside a sandboxed run each call starts xdg-user-dir and blocks until it answers, so this is
// not something to call every frame.
std::string DesktopBridge::picturesFolder() {
    // A sandboxed run keeps its album and share files with the rest of its data.
    if (engine::outbound::isSandboxed())
        return engine::FileUtils::getInstance().getWritablePath() + "Pictures";
    const char* homeEnv = std::getenv("HOME");
    // Trailing slashes go from both paths because they are compared as text: a HOME of "/home/me/"
    // must equal an answer of "/home/me". A lone "/" is kept.
    std::string home = homeEnv && *homeEnv ? homeEnv : "/tmp";
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    std::string dir = runAndReadLine({"xdg-user-dir", "PICTURES"});
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // Without a pictures folder set up, xdg-user-dir answers the home folder itself.
    if (!dir.empty() && dir != home) return dir;
    return home + "/Pictures";
}

namespace {
bool allDigits(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}
}  // namespace

// File system errors go into error codes instead of exceptions, so a folder that does not exist
// simply adds nothing to the count.
int DesktopBridge::cleanTemporaryFiles() {
    namespace fs = std::filesystem;
    int removed = 0;
    // Two error codes are used on purpose: ec belongs to the directory walk and ends it, while
    // fileError takes the trouble of a single file, which must not stop the sweep.
    auto sweep = [&](const fs::path& dir, const std::string& prefix, const std::string& ext) {
        std::error_code ec, fileError;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            std::string name = it->path().filename().string();
            // The length test guards the subtraction below, which would wrap around for a shorter
            // name. It also demands at least one character in the middle: "camera_.jpg" has 11
            // characters, exactly 7 + 4, and is skipped.
            if (!it->is_regular_file(fileError) || name.size() <= prefix.size() + ext.size())
                continue;
            // For "camera_1700.jpg" this takes 15 - 7 - 4 = 4 characters from position 7, "1700".
            // The prefix and extension are verified just after, so until then the middle may be
            // meaningless.
            std::string middle =
                name.substr(prefix.size(), name.size() - prefix.size() - ext.size());
            if (name.rfind(prefix, 0) != 0 || !name.ends_with(ext) || !allDigits(middle)) continue;
            if (fs::remove(it->path(), fileError)) ++removed;
        }
    };
    // Only the files this bridge and the album make ("<ms>.png", "camera_<ms>.jpg"), so a
    // picture of the user's own that sits there is never touched.
    sweep(fs::path(picturesFolder()) / "shareCache" / "share", "", ".png");
    sweep(fs::path(engine::FileUtils::getInstance().getWritablePath()), "camera_", ".jpg");
    return removed;
}

// Runs the handler synchronously on the caller's thread. A reply made before a handler is set is
// logged and lost, not kept for later.
void DesktopBridge::reply(const std::string& entryPoint, const std::vector<JavaArg>& args) {
    if (replyHandler_) replyHandler_(entryPoint, args);
    else engine::log("android(desktop): reply %s has no receiver yet", entryPoint.c_str());
}

// The sample picture is copied so the game may move or delete "its" photo freely.
std::string DesktopBridge::samplePictureCopy() {
    // Returns the path of the new copy, or an empty string when the sample is missing or cannot be
    // written. The name must keep the form "camera_<digits>.jpg", or cleanTemporaryFiles will no
    // longer find it.
    engine::FrameTrace::Zone zone("camera sample copied");
    auto& files = engine::FileUtils::getInstance();
    auto data = files.getDataFromFile(kSamplePicture);
    if (data.empty()) return {};
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::system_clock::now().time_since_epoch()).count();
    std::string path = files.getWritablePath() + "camera_" + std::to_string(ms) + ".jpg";
    return files.writeDataToFile(data, path) ? path : std::string();
}

// The result says whether the call was recognised, not whether it had an effect: switchCamera does
// nothing and still answers true.
bool DesktopBridge::callStaticVoid(const std::string& cls, const std::string& method,
                                   const std::string& signature) {
    if (cls == kCameraClass && signature == "()V") {
        if (method == "openCamera") { cameraOpen_ = true; return true; }
        if (method == "closeCamera") { cameraOpen_ = false; return true; }
        if (method == "switchCamera") return true;
        // The reply arrives before this call returns, so the caller must be ready for it when it
        // asks. An empty path tells it that the capture failed.
        if (method == "capture") {
            reply("pictureCaptureNative", {samplePictureCopy()});
            return true;
        }
    }
    if (cls == kAlbumClass && method == "openAlumn" && signature == "()V") {
        reply("resultPath", {samplePictureCopy()});
        return true;
    }
    if (cls == kServicesClass && signature == "()V") {
        // The desktop has no store or promotion pages to show; leaving for them is still
        // a request to leave the game, recorded as such.
        if (method == "showMoreGames") engine::outbound::request("more-games", method);
        else if (method == "showRatingPage") engine::outbound::request("rating", method);
        else engine::log("android(desktop): service page %s", method.c_str());
        return true;
    }
    logUnanswered(cls, method, signature);
    return false;
}

// The camera counts as available exactly when there is a sample picture to hand out.
std::optional<bool> DesktopBridge::callStaticBool(const std::string& cls, const std::string& method,
                                                  const std::string& signature) {
    if (cls == kCameraClass && method == "isCameraEnable" && signature == "()Z")
        return engine::FileUtils::getInstance().isFileExist(kSamplePicture);
    logUnanswered(cls, method, signature);
    return std::nullopt;
}

// The diagonal of the display the window is on, from its size in pixels and its DPI;
// nothing without a window (the headless runner) or when the display reports no DPI.
static std::optional<float> displayDiagonal() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return std::nullopt;
    float ddpi = 0;
    SDL_Rect bounds;
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) != 0 || ddpi <= 0) return std::nullopt;
    if (SDL_GetDisplayBounds(0, &bounds) != 0) return std::nullopt;
    // Pythagoras in pixels, divided by dots per inch: 1920 by 1080 at 96 DPI gives about 2203 /
    // 96, or 22.9 inches. A DPI of zero or less has been turned away above.
    return std::sqrt(float(bounds.w) * bounds.w + float(bounds.h) * bounds.h) / ddpi;
}

std::optional<float> DesktopBridge::callStaticFloat(const std::string& cls,
                                                    const std::string& method,
                                                    const std::string& signature) {
    if (cls == kDeviceInfoClass && method == "getDiagonal" && signature == "()F") {
        // A diagonal set by the host wins over the measured one, so it also works where there is
        // no display.
        if (diagonal_) return diagonal_;
        if (auto inches = displayDiagonal()) return inches;
        // Expected without a window (the headless runner): the caller has its default.
        engine::log("android(desktop): no screen diagonal here");
        return std::nullopt;
    }
    logUnanswered(cls, method, signature);
    return std::nullopt;
}

bool DesktopBridge::callObjectVoid(const std::string& object, const std::string& method,
                                   const std::string& signature,
                                   const std::vector<JavaArg>& args) {
    // The request code goes back unchanged as the first argument, with 0 or 1 as an int for the
    // answer, the form native_entry::reply reads. The second argument is ignored.
    if (object == kPermissionObject && method == "requestRuntimePermissions" &&
        signature == "(IJ)V" && args.size() == 2 && std::holds_alternative<int>(args[0])) {
        bool refused = engine::UserDefault::getInstance().getBoolForKey("desktop_refuse_permissions");
        reply("nativeNotifyGranted", {args[0], refused ? 0 : 1});
        return true;
    }
    if (object == kSystemObject && method == "refreshDCIM" &&
        signature == "(Ljava/lang/String;)V") {
        return true;  // desktop file managers see new files without being told
    }
    if (object == kSystemObject && method == "sendEmailAndFilePic" &&
        signature == "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V" &&
        args.size() == 3) {
        const auto* title = std::get_if<std::string>(&args[0]);
        const auto* text = std::get_if<std::string>(&args[1]);
        const auto* file = std::get_if<std::string>(&args[2]);
        if (!title || !text || !file) return false;
        // A false result means the request must not be carried out. The call still counts as
        // answered, and no program is started.
        if (!engine::outbound::request("share", *file)) return true;
        // The fallback to xdg-open is taken when xdg-email cannot be started. A mail program that
        // starts and fails later goes unnoticed.
        if (spawnDetached({"xdg-email", "--subject", *title, "--body", *text, "--attach", *file}))
            return true;
        if (spawnDetached({"xdg-open", *file})) return true;
        engine::logWarn("android(desktop): no program to share %s", file->c_str());
        return true;
    }
    logUnanswered(object, method, signature);
    return false;
}

std::optional<std::string> DesktopBridge::callObjectString(const std::string& object,
                                                           const std::string& method,
                                                           const std::string& signature) {
    if (object == kSystemObject && method == "getSdCardPath" &&
        signature == "()Ljava/lang/String;")
        return picturesFolder();
    logUnanswered(object, method, signature);
    return std::nullopt;
}
