/*
 * Carries the game's calls into Java. Each call takes the environment of the current thread, finds
 * the class or the stored object, looks the method up by name and signature, runs it and clears
 * what it threw. A target or method that can't be found is logged and reported as no answer.
 * Object calls work only after setObject() has stored their object; static calls also profit from
 * it, since it brings the application's class loader. The stored references are shared between
 * threads under mutex_.
 */
#include "game/platform/android/JniBridge.h"

#include <algorithm>
#include <atomic>

#include "engine/base/log.h"

using namespace android_names;

namespace {
// Not an owner: the bridge belongs to AndroidBridge. Atomic because current() may be asked from
// another thread than the installing one.
std::atomic<JniBridge*> installed{nullptr};

// Local references made while building one call's arguments, dropped when it is done.
struct LocalRefs {
    JNIEnv* env;
    std::vector<jobject> refs;
    // On a thread attached from native code, local references are not freed until it detaches, so
    // they would pile up without this.
    ~LocalRefs() {
        for (jobject r : refs) env->DeleteLocalRef(r);
    }
};
}  // namespace

// The first call decides the VM; later ones return the same bridge and ignore their argument. The
// pointer is published after the hand-over, so whoever sees it through current() finds the bridge
// already installed.
JniBridge* JniBridge::installFor(JavaVM* vm) {
    if (JniBridge* b = installed.load()) return b;
    auto bridge = std::unique_ptr<JniBridge>(new JniBridge(vm));
    JniBridge* raw = bridge.get();
    AndroidBridge::install(std::move(bridge));
    installed.store(raw);
    return raw;
}

JniBridge* JniBridge::current() { return installed.load(); }

JNIEnv* JniBridge::env() {
    JNIEnv* env = nullptr;
    if (vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) return env;
    if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
    return env;
}

// Most JNI functions must not be called while an exception is pending, so this runs before the
// next lookup or call. True means something was thrown.
bool JniBridge::clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// A null Java string becomes an empty one. The text is copied, so the VM's buffer can be released
// at once.
std::string JniBridge::toString(JNIEnv* env, jstring text) {
    if (!text) return {};
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) return {};
    std::string out(chars);
    env->ReleaseStringUTFChars(text, chars);
    return out;
}

// A null obj empties the slot but leaves the class loader in place. A name other than
// kPermissionObject goes to the system slot. The Java calls come before the lock, so no Java code
// runs while mutex_ is held.
void JniBridge::setObject(JNIEnv* env, const std::string& name, jobject obj) {
    jobject global = obj ? env->NewGlobalRef(obj) : nullptr;
    jobject loader = nullptr;
    if (obj) {
        // The application's class loader, so classes of the app are found from any thread.
        jclass objClass = env->GetObjectClass(obj);
        jclass classClass = env->FindClass("java/lang/Class");
        jmethodID getLoader =
            classClass ? env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;")
                       : nullptr;
        jobject l = getLoader ? env->CallObjectMethod(objClass, getLoader) : nullptr;
        if (clearException(env)) l = nullptr;
        if (l) loader = env->NewGlobalRef(l);
        env->DeleteLocalRef(l);
        env->DeleteLocalRef(classClass);
        env->DeleteLocalRef(objClass);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    jobject& slot = name == kPermissionObject ? permission_ : system_;
    if (slot) env->DeleteGlobalRef(slot);
    slot = global;
    if (loader) {
        if (classLoader_) env->DeleteGlobalRef(classLoader_);
        classLoader_ = loader;
    }
}

// On a natively attached thread FindClass sees only the system classes, so the application's
// loader is asked first and FindClass is the fallback. The caller deletes the returned local
// reference; null means not found.
jclass JniBridge::findClass(JNIEnv* env, const std::string& cls) {
    jobject loader;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A local reference of our own keeps the loader alive after the lock is released, even if
        // setObject() replaces the global one meanwhile.
        loader = classLoader_ ? env->NewLocalRef(classLoader_) : nullptr;
    }
    if (loader) {
        std::string dotted = cls;
        // loadClass expects dots where JNI names have slashes: com/common/android/DeviceInfo
        // becomes com.common.android.DeviceInfo.
        std::replace(dotted.begin(), dotted.end(), '/', '.');
        jclass loaderClass = env->GetObjectClass(loader);
        jmethodID loadClass =
            env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        jstring name = env->NewStringUTF(dotted.c_str());
        auto found = static_cast<jclass>(loadClass ? env->CallObjectMethod(loader, loadClass, name)
                                                   : nullptr);
        if (clearException(env)) found = nullptr;
        env->DeleteLocalRef(name);
        env->DeleteLocalRef(loaderClass);
        env->DeleteLocalRef(loader);
        if (found) return found;
    }
    jclass found = env->FindClass(cls.c_str());
    if (clearException(env)) return nullptr;
    return found;
}

// Hands out a new local reference, for the same reason as in findClass(); the caller has to delete
// it. An unknown name gives null.
jobject JniBridge::object(JNIEnv* env, const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    jobject obj = name == kPermissionObject ? permission_ : name == kSystemObject ? system_ : nullptr;
    return obj ? env->NewLocalRef(obj) : nullptr;
}

// Shared path of the static calls; invoke makes the typed call once class and method are found.
// Nullopt means nothing was called, whereas threw means the method ran and its answer must not be
// used.
template <class T, class Invoke>
std::optional<T> JniBridge::callStatic(const std::string& cls, const std::string& method,
                                       const std::string& signature, bool& threw, Invoke invoke) {
    threw = false;
    JNIEnv* e = env();
    jclass c = e ? findClass(e, cls) : nullptr;
    jmethodID m = c ? e->GetStaticMethodID(c, method.c_str(), signature.c_str()) : nullptr;
    // A failed lookup leaves an exception pending, which would make the next JNI call illegal.
    if (e && clearException(e)) m = nullptr;
    if (!m) {
        if (c) e->DeleteLocalRef(c);
        logUnanswered(cls, method, signature);
        return std::nullopt;
    }
    T answer = invoke(e, c, m);
    threw = clearException(e);
    e->DeleteLocalRef(c);
    return answer;
}

bool JniBridge::callStaticVoid(const std::string& cls, const std::string& method,
                               const std::string& signature) {
    bool threw;
    // A method that ran counts as answered, even when it threw.
    return callStatic<bool>(cls, method, signature, threw, [](JNIEnv* e, jclass c, jmethodID m) {
               e->CallStaticVoidMethod(c, m);
               return true;
           }).has_value();
}

std::optional<bool> JniBridge::callStaticBool(const std::string& cls, const std::string& method,
                                              const std::string& signature) {
    bool threw;
    auto answer = callStatic<bool>(cls, method, signature, threw, [](JNIEnv* e, jclass c, jmethodID m) {
        return e->CallStaticBooleanMethod(c, m) == JNI_TRUE;
    });
    // When no method was found, threw is false and answer is already nullopt, so both failures
    // look alike to the caller.
    return threw ? std::nullopt : answer;
}

std::optional<float> JniBridge::callStaticFloat(const std::string& cls, const std::string& method,
                                                const std::string& signature) {
    bool threw;
    auto answer = callStatic<float>(cls, method, signature, threw, [](JNIEnv* e, jclass c, jmethodID m) {
        return static_cast<float>(e->CallStaticFloatMethod(c, m));
    });
    return threw ? std::nullopt : answer;
}

bool JniBridge::callObjectVoid(const std::string& objectName, const std::string& method,
                               const std::string& signature, const std::vector<JavaArg>& args) {
    JNIEnv* e = env();
    jobject obj = e ? object(e, objectName) : nullptr;
    if (!obj) {
        logUnanswered(objectName, method, signature);
        return false;
    }
    // From here each return path drops the object, its class and the string arguments.
    LocalRefs refs{e, {obj}};
    jclass c = e->GetObjectClass(obj);
    refs.refs.push_back(c);
    jmethodID m = e->GetMethodID(c, method.c_str(), signature.c_str());
    if (clearException(e) || !m) {
        logUnanswered(objectName, method, signature);
        return false;
    }
    std::vector<jvalue> values(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        // The union member has to match the type in the signature: for (IJLjava/lang/String;)V the
        // arguments fill i, j and l in turn.
        if (const int* v = std::get_if<int>(&args[i])) values[i].i = *v;
        else if (const long long* l = std::get_if<long long>(&args[i])) values[i].j = *l;
        else {
            jstring s = e->NewStringUTF(std::get<std::string>(args[i]).c_str());
            refs.refs.push_back(s);
            values[i].l = s;
        }
    }
    e->CallVoidMethodA(obj, m, values.data());
    // As with static calls, a method that threw still counts as answered.
    clearException(e);
    return true;
}

std::optional<std::string> JniBridge::callObjectString(const std::string& objectName,
                                                       const std::string& method,
                                                       const std::string& signature) {
    JNIEnv* e = env();
    jobject obj = e ? object(e, objectName) : nullptr;
    if (!obj) {
        logUnanswered(objectName, method, signature);
        return std::nullopt;
    }
    LocalRefs refs{e, {obj}};
    jclass c = e->GetObjectClass(obj);
    refs.refs.push_back(c);
    jmethodID m = e->GetMethodID(c, method.c_str(), signature.c_str());
    if (clearException(e) || !m) {
        logUnanswered(objectName, method, signature);
        return std::nullopt;
    }
    auto text = static_cast<jstring>(e->CallObjectMethod(obj, m));
    // Unlike the void call, an exception here means no answer, since there is no text to return.
    if (clearException(e)) return std::nullopt;
    refs.refs.push_back(text);
    // A Java null comes back as an empty string, not as nullopt.
    return toString(e, text);
}
