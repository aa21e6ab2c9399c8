#pragma once
// The Android application layer over JNI: classes found by name (through the application's
// class loader once the Android side has handed over an object, so game threads find app
// classes too), methods by name and signature, a missing one logged and skipped. The two
// objects the Android side hands over at start ("permission", "system") are kept as global
// references. Built only where jni.h is available.

#include <jni.h>

#include <mutex>
#include <string>

#include "game/platform/android/AndroidBridge.h"

class JniBridge : public AndroidBridge {
public:
    // The bridge for this VM, made and installed as AndroidBridge on first call.
    static JniBridge* installFor(JavaVM* vm);
    static JniBridge* current();   // null before installFor

    // Keeps `object` (a global reference) as the named object; replaces an earlier one.
    void setObject(JNIEnv* env, const std::string& name, jobject object);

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

    // A Java string as UTF-8 ("" for null).
    static std::string toString(JNIEnv* env, jstring text);

private:
    explicit JniBridge(JavaVM* vm) : vm_(vm) {}
    JNIEnv* env();
    jclass findClass(JNIEnv* env, const std::string& cls);   // a local reference or null
    jobject object(JNIEnv* env, const std::string& name);    // a local reference or null
    static bool clearException(JNIEnv* env);                 // true when one was pending
    // Finds a static method and runs `invoke(env, class, method)` on it. Null (and the one
    // log line) when the class or method is missing; `threw` tells whether the call threw.
    template <class T, class Invoke>
    std::optional<T> callStatic(const std::string& cls, const std::string& method,
                                const std::string& signature, bool& threw, Invoke invoke);

    JavaVM* vm_;
    std::mutex mutex_;            // the objects arrive on the Android side's thread
    jobject permission_ = nullptr;
    jobject system_ = nullptr;
    jobject classLoader_ = nullptr;
};
