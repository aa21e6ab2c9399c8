#pragma once
// What the native entry points do once their Java arguments are plain values. The JNI
// functions (Java_com_common_..., built where jni.h is found) and the desktop's replies both
// come through here, so a reply takes the same way on every platform: store the value, queue
// a message for the game thread, nothing else. Safe to call from any thread.

#include <string>
#include <vector>

#include "game/platform/android/AndroidBridge.h"

namespace native_entry {

void pictureCaptureNative(const std::string& path);   // camera: the saved picture, "" on failure
void resultPath(const std::string& path);             // album picker: the chosen file
void nativeNotifyGranted(int requestCode, bool granted);

// A reply by the entry point's short name ("pictureCaptureNative", "resultPath",
// "nativeNotifyGranted") with its arguments; unknown names and bad arguments are logged.
void reply(const std::string& entryPoint, const std::vector<JavaArg>& args);

}  // namespace native_entry
