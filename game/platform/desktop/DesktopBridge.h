#pragma once
// The desktop's answers to the Android application layer, so every screen works in the
// desktop program and the headless runner:
//   camera        pictures come from a sample picture of the content ("desktop/camera_sample.jpg")
//   album picker  answers with the same sample picture
//   permissions   granted, unless the setting "desktop_refuse_permissions" is true
//   storage root  the XDG pictures folder (xdg-user-dir PICTURES unless that is the home
//                 folder itself, else ~/Pictures); in a sandboxed run "Pictures" in the
//                 writable directory
//   gallery       refresh does nothing
//   share         xdg-email with subject, body and attachment, else xdg-open on the file;
//                 both started directly, never through a shell; a sandboxed run only
//                 records the request (engine/platform/outbound.h)
//   diagonal      set by the host, else from the display's size and DPI when a window
//                 is open, else no answer
//   services      more-games and rating are recorded as requests to leave the game,
//                 news and end-of-play are logged
// Replies the Android side would send later through the native entry points go to the
// reply handler, on the caller's (main) thread.

#include <functional>
#include <optional>

#include "game/platform/android/AndroidBridge.h"

class DesktopBridge : public AndroidBridge {
public:
    // entryPoint is the native function's short name: "pictureCaptureNative", "resultPath",
    // "nativeNotifyGranted".
    using ReplyHandler = std::function<void(const std::string& entryPoint,
                                            const std::vector<JavaArg>& args)>;

    void setReplyHandler(ReplyHandler handler) { replyHandler_ = std::move(handler); }
    void setScreenDiagonal(std::optional<float> inches) { diagonal_ = inches; }
    bool isCameraOpen() const { return cameraOpen_; }

    bool callStaticVoid(const std::string& cls, const std::string& method,
                        const std::string& signature) override;
    std::optional<bool> callStaticBool(const std::string& cls, const std::string& method,
                                       const std::string& signature) override;
    std::optional<float> callStaticFloat(const std::string& cls, const std::string& method,
                                         const std::string& signature) override;
    bool callObjectVoid(const std::string& object, const std::string& method,
                        const std::string& signature, const std::vector<JavaArg>& args) override;
    std::optional<std::string> callObjectString(const std::string& object,
                                                const std::string& method,
                                                const std::string& signature) override;

    static std::string picturesFolder();
    // Removes the share copies and camera copies an earlier run left behind; only files
    // named as this game names them. Returns how many went.
    static int cleanTemporaryFiles();
    // Starts a program with arguments, without a shell; false when it could not start.
    static bool spawnDetached(const std::vector<std::string>& argv);

private:
    void reply(const std::string& entryPoint, const std::vector<JavaArg>& args);
    std::string samplePictureCopy();

    ReplyHandler replyHandler_;
    std::optional<float> diagonal_;
    bool cameraOpen_ = false;
};
