#pragma once
// An Android side for tests: records every call and answers like the device would, through
// the native entry points, optionally from a thread of its own. Storage goes to a folder the
// test names, never to the user's pictures.

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "game/platform/android/AndroidBridge.h"
#include "game/platform/android/NativeEntryPoints.h"

namespace share_testing {

class FakeBridge : public AndroidBridge {
public:
    struct Call {
        std::string target, method, signature;
        std::vector<JavaArg> args;
    };

    // Makes one and installs it as the bridge; the bridge slot owns it.
    static FakeBridge* install() {
        auto bridge = std::make_unique<FakeBridge>();
        FakeBridge* raw = bridge.get();
        AndroidBridge::install(std::move(bridge));
        return raw;
    }

    bool cameraEnabled = true;
    bool grant = true;
    bool answerFromThread = true;   // as on the device: the Android side's own thread
    std::string storageRoot;        // "" = no answer
    std::string picture;            // what "capture" and "openAlumn" report
    bool answerCapture = true;      // false: "capture" never comes back
    std::vector<Call> calls;

    size_t count(const std::string& method) const {
        size_t n = 0;
        for (const Call& c : calls) n += c.method == method;
        return n;
    }
    const Call* last(const std::string& method) const {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->method == method) return &*it;
        return nullptr;
    }

    bool callStaticVoid(const std::string& cls, const std::string& method,
                        const std::string& signature) override {
        calls.push_back({cls, method, signature, {}});
        if (cls == android_names::kCameraClass && signature == "()V") {
            if (method == "capture" && answerCapture) answer([p = picture] { native_entry::pictureCaptureNative(p); });
            return method == "capture" || method == "openCamera" || method == "closeCamera" ||
                   method == "switchCamera";
        }
        if (cls == android_names::kAlbumClass && method == "openAlumn" && signature == "()V") {
            answer([p = picture] { native_entry::resultPath(p); });
            return true;
        }
        return false;
    }
    std::optional<bool> callStaticBool(const std::string& cls, const std::string& method,
                                       const std::string& signature) override {
        calls.push_back({cls, method, signature, {}});
        if (cls == android_names::kCameraClass && method == "isCameraEnable" && signature == "()Z")
            return cameraEnabled;
        return std::nullopt;
    }
    std::optional<float> callStaticFloat(const std::string&, const std::string&,
                                         const std::string&) override {
        return std::nullopt;
    }
    bool callObjectVoid(const std::string& object, const std::string& method,
                        const std::string& signature, const std::vector<JavaArg>& args) override {
        calls.push_back({object, method, signature, args});
        if (object == android_names::kPermissionObject && method == "requestRuntimePermissions") {
            int code = std::get<int>(args.at(0));
            answer([code, g = grant] { native_entry::nativeNotifyGranted(code, g); });
        }
        return true;
    }
    std::optional<std::string> callObjectString(const std::string& object,
                                                const std::string& method,
                                                const std::string& signature) override {
        calls.push_back({object, method, signature, {}});
        if (method == "getSdCardPath" && !storageRoot.empty()) return storageRoot;
        return std::nullopt;
    }

private:
    template <class F> void answer(F f) {
        if (!answerFromThread) return f();
        std::thread(f).join();
    }
};

}  // namespace share_testing
