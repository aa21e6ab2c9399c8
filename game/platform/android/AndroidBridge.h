#pragma once
// The hosting Android application as the game sees it: methods called by Java class,
// method name and JNI signature, exactly as the Android side declares them, e.g.
//   AndroidBridge::get().callStaticVoid("com/common/camera/CameraInterface", "openCamera", "()V");
// Two implementations stand behind it: JNI on the device and the desktop answers.
// A method nobody answers is logged and skipped; callers get "no answer" and go on.
// Replies that the Android side sends later (a picture taken, a permission granted)
// come back through the native entry points and reach the game thread as messages.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// One argument of a Java call: int (I), long (J) or String (Ljava/lang/String;).
using JavaArg = std::variant<int, long long, std::string>;

class AndroidBridge {
public:
    // The bridge in use; the desktop answers until a host installs another one.
    static AndroidBridge& get();
    static void install(std::unique_ptr<AndroidBridge> bridge);

    virtual ~AndroidBridge() = default;

    // Static methods of a class. False / nullopt when nothing answers.
    virtual bool callStaticVoid(const std::string& cls, const std::string& method,
                                const std::string& signature) = 0;
    virtual std::optional<bool> callStaticBool(const std::string& cls, const std::string& method,
                                               const std::string& signature) = 0;
    virtual std::optional<float> callStaticFloat(const std::string& cls, const std::string& method,
                                                 const std::string& signature) = 0;

    // Methods on the objects the Android side hands over at start ("permission" from the
    // permission entry point, "system" from the system-function entry point).
    virtual bool callObjectVoid(const std::string& object, const std::string& method,
                                const std::string& signature, const std::vector<JavaArg>& args) = 0;
    virtual std::optional<std::string> callObjectString(const std::string& object,
                                                        const std::string& method,
                                                        const std::string& signature) = 0;

protected:
    // The one log line for a method nobody answers.
    static void logUnanswered(const std::string& cls, const std::string& method,
                              const std::string& signature);
};

// Class and method names the game calls that the Android side is free to choose.
namespace android_names {
inline constexpr const char* kCameraClass = "com/common/camera/CameraInterface";
inline constexpr const char* kAlbumClass = "com/common/alumn/AlumnAdapter";
inline constexpr const char* kDeviceInfoClass = "com/common/android/DeviceInfo";
inline constexpr const char* kServicesClass = "com/common/android/Services";
inline constexpr const char* kPermissionObject = "permission";
inline constexpr const char* kSystemObject = "system";
}  // namespace android_names
