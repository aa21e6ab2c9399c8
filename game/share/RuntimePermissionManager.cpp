/*
 * Sends permission requests to the Android side and passes each answer to the one handler set at
 * that moment, whatever the request code.
 */
#include "game/share/RuntimePermissionManager.h"

#include "game/platform/android/AndroidBridge.h"
#include "game/share/MainThreadCall.h"

RuntimePermissionManager* RuntimePermissionManager::getInstance() {
    static RuntimePermissionManager* instance = new RuntimePermissionManager();
    return instance;
}

void RuntimePermissionManager::requestRuntimePermissions(int requestCode, long long permissions) {
    MainThreadCall::getInstance()->hook();   // the answer needs the queue ready
    AndroidBridge::get().callObjectVoid(android_names::kPermissionObject,
                                        "requestRuntimePermissions", "(IJ)V",
                                        {JavaArg{requestCode}, JavaArg{permissions}});
}

void RuntimePermissionManager::notifyGranted(int requestCode, bool granted) {
    if (!resultHandler) return;
    // Assigning resultHandler during the call would destroy the function being run, so a copy runs
    // instead.
    ResultHandler handler = resultHandler;   // it may replace or clear itself
    handler(requestCode, granted);
}
