/*
 * Turns answers from the platform layer into messages on the MainThreadCall queue, so the calling
 * thread does no game work itself. The three typed functions fill in a message kind and its values
 * and push it. The by-name reply checks its argument list and then goes through the same three
 * functions, so both ways in queue identical messages.
 */
#include "game/platform/android/NativeEntryPoints.h"

#include "engine/base/log.h"
#include "game/share/MainThreadCall.h"

namespace native_entry {

void pictureCaptureNative(const std::string& path) {
    MainThreadCall::Message m;
    m.message = MainThreadCall::kCaptureReady;
    m.path = path;
    MainThreadCall::getInstance()->pushMesssage(std::move(m));
}

void resultPath(const std::string& path) {
    MainThreadCall::Message m;
    m.message = MainThreadCall::kAlumnResult;
    m.path = path;
    MainThreadCall::getInstance()->pushMesssage(std::move(m));
}

void nativeNotifyGranted(int requestCode, bool granted) {
    MainThreadCall::Message m;
    m.message = MainThreadCall::kPermissionAnswer;
    m.requestCode = requestCode;
    m.granted = granted;
    MainThreadCall::getInstance()->pushMesssage(std::move(m));
}

namespace {
// Null covers both an index past the end and a value of another type. The pointer points into args
// and lives no longer than it.
const std::string* stringArg(const std::vector<JavaArg>& args, size_t i) {
    return i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
}
const int* intArg(const std::vector<JavaArg>& args, size_t i) {
    return i < args.size() ? std::get_if<int>(&args[i]) : nullptr;
}
}  // namespace

// A known name with missing or mistyped arguments does not return from its branch and ends at the
// warning, like an unknown name.
void reply(const std::string& entryPoint, const std::vector<JavaArg>& args) {
    if (entryPoint == "pictureCaptureNative") {
        if (const auto* path = stringArg(args, 0)) return pictureCaptureNative(*path);
    } else if (entryPoint == "resultPath") {
        if (const auto* path = stringArg(args, 0)) return resultPath(*path);
    } else if (entryPoint == "nativeNotifyGranted") {
        const int* code = intArg(args, 0);
        const int* granted = intArg(args, 1);
        if (code && granted) return nativeNotifyGranted(*code, *granted != 0);
    }
    engine::logWarn("android: reply %s with unexpected arguments, dropped", entryPoint.c_str());
}

}  // namespace native_entry
