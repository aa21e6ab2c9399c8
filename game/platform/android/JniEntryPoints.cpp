// The native functions the Android application calls. They run on its thread: each only
// copies its arguments and hands them to the game thread (NativeEntryPoints.h).
#include <jni.h>

#include "game/platform/android/JniBridge.h"
#include "game/platform/android/NativeEntryPoints.h"

namespace {
// Gives the installed bridge, or installs one from the VM behind env, so a nativeInit call works
// even when none was made at load time. Null means the VM could not be had, and the callers then
// skip the object.
JniBridge* bridgeFor(JNIEnv* env) {
    if (JniBridge* b = JniBridge::current()) return b;
    JavaVM* vm = nullptr;
    if (env->GetJavaVM(&vm) != JNI_OK || !vm) return nullptr;
    return JniBridge::installFor(vm);
}
}  // namespace

extern "C" {

// The VM calls this while it loads the library, so the bridge exists before the functions below
// are used. The returned number is the JNI version the library needs, and the VM refuses to load
// it if it does not support that version.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JniBridge::installFor(vm);
    return JNI_VERSION_1_6;
}

// The jstring is a local reference, valid just during this call and on this thread, so it becomes
// a std::string before it goes to the queue.
JNIEXPORT void JNICALL Java_com_common_camera_CameraInterface_pictureCaptureNative(JNIEnv* env,
                                                                                  jclass,
                                                                                  jstring path) {
    native_entry::pictureCaptureNative(JniBridge::toString(env, path));
}

JNIEXPORT void JNICALL Java_com_common_alumn_AlumnAdapter_resultPath(JNIEnv* env, jclass,
                                                                     jstring path) {
    native_entry::resultPath(JniBridge::toString(env, path));
}

JNIEXPORT void JNICALL Java_com_common_android_permission_PermissionJNI_nativeInit(JNIEnv* env,
                                                                                  jobject object) {
    if (JniBridge* b = bridgeFor(env)) b->setObject(env, android_names::kPermissionObject, object);
}

JNIEXPORT void JNICALL Java_com_common_android_permission_PermissionJNI_nativeNotifyGranted(
    JNIEnv*, jobject, jint requestCode, jboolean granted) {
    native_entry::nativeNotifyGranted(requestCode, granted == JNI_TRUE);
}

JNIEXPORT void JNICALL Java_com_common_android_system_SystemFunction_nativeInit(JNIEnv* env,
                                                                               jobject object) {
    if (JniBridge* b = bridgeFor(env)) b->setObject(env, android_names::kSystemObject, object);
}

}  // extern "C"
