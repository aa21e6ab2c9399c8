/*
 * Answers content queries by calling four methods of a Java reader object. create() looks up the
 * method IDs once and pins the reader with a global reference; each query then fetches the
 * environment of its own thread, passes the name as a Java string and turns the reply into a C++
 * value. A query that throws, or gets no environment, reports the content as absent instead of
 * failing.
 */
#include "game/platform/android/JavaContentSource.h"

#include <memory>

#include "engine/base/log.h"

namespace {
// A thrown exception is cleared so the next JNI call is legal; the call counts as "no".
bool threw(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}
}  // namespace

std::shared_ptr<JavaContentSource> JavaContentSource::create(JNIEnv* env, jobject reader) {
    if (!env || !reader) return nullptr;
    std::shared_ptr<JavaContentSource> source(new JavaContentSource());
    if (env->GetJavaVM(&source->vm_) != JNI_OK) return nullptr;
    jclass cls = env->GetObjectClass(reader);
    source->isFile_ = env->GetMethodID(cls, "isFile", "(Ljava/lang/String;)Z");
    source->isFolder_ = env->GetMethodID(cls, "isFolder", "(Ljava/lang/String;)Z");
    source->read_ = env->GetMethodID(cls, "read", "(Ljava/lang/String;)[B");
    source->countFiles_ = env->GetMethodID(cls, "countFiles", "(Ljava/lang/String;)I");
    env->DeleteLocalRef(cls);
    // A missing method leaves a null ID and a pending NoSuchMethodError, which has to be cleared
    // before control returns to Java.
    if (threw(env) || !source->isFile_ || !source->isFolder_ || !source->read_ ||
        !source->countFiles_) {
        engine::logError("android: the content reader lacks isFile, isFolder, read or countFiles");
        return nullptr;
    }
    // The reader argument is a local reference that dies with the native call. The global one also
    // keeps its class loaded, which the stored method IDs depend on.
    source->reader_ = env->NewGlobalRef(reader);
    return source;
}

JavaContentSource::~JavaContentSource() {
    // reader_ is still null when create() gave up early, and vm_ may be too, so env() is reached
    // only with a reader.
    if (JNIEnv* e = reader_ ? env() : nullptr) e->DeleteGlobalRef(reader_);
}

JNIEnv* JavaContentSource::env() const {
    JNIEnv* env = nullptr;
    if (vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) return env;
    if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
    return env;
}

bool JavaContentSource::ask(jmethodID method, const std::string& name) const {
    JNIEnv* e = env();
    if (!e) return false;
    jstring jname = e->NewStringUTF(name.c_str());
    jboolean answer = e->CallBooleanMethod(reader_, method, jname);
    e->DeleteLocalRef(jname);
    // threw() comes first because the returned value means nothing after an exception, and the
    // exception has to be cleared either way.
    return !threw(e) && answer == JNI_TRUE;
}

bool JavaContentSource::isFile(const std::string& name) const {
    return ask(isFile_, name);
}

bool JavaContentSource::isFolder(const std::string& name) const {
    return ask(isFolder_, name);
}

std::optional<std::vector<uint8_t>> JavaContentSource::read(const std::string& name) const {
    JNIEnv* e = env();
    if (!e) return std::nullopt;
    jstring jname = e->NewStringUTF(name.c_str());
    auto bytes = static_cast<jbyteArray>(e->CallObjectMethod(reader_, read_, jname));
    e->DeleteLocalRef(jname);
    // A null array means no such content, while a zero-length array is an existing empty file and
    // yields an empty vector.
    if (threw(e) || !bytes) return std::nullopt;
    std::vector<uint8_t> data(size_t(e->GetArrayLength(bytes)));
    if (!data.empty()) e->GetByteArrayRegion(bytes, 0, jsize(data.size()), reinterpret_cast<jbyte*>(data.data()));
    e->DeleteLocalRef(bytes);
    return data;
}

int JavaContentSource::countFiles(const std::string& name) const {
    JNIEnv* e = env();
    if (!e) return 0;
    jstring jname = e->NewStringUTF(name.c_str());
    jint count = e->CallIntMethod(reader_, countFiles_, jname);
    e->DeleteLocalRef(jname);
    // Zero covers an exception and a negative count alike.
    return threw(e) || count < 0 ? 0 : int(count);
}
