#include "game/share/CameraHelper.h"

#include "engine/base/log.h"
#include "engine/render/image.h"
#include "engine/render/texture2d.h"
#include "game/platform/android/AndroidBridge.h"
#include "game/share/CaptureCallback.h"
#include "game/share/MainThreadCall.h"

std::string androidCameraSavePath;

namespace {
bool callCamera(const char* method) {
    return AndroidBridge::get().callStaticVoid(android_names::kCameraClass, method, "()V");
}
}  // namespace

CameraHelper* CameraHelper::getInstance() {
    static CameraHelper* instance = new CameraHelper();
    return instance;
}

void CameraHelper::open() { callCamera("openCamera"); }
void CameraHelper::close() { callCamera("closeCamera"); }
bool CameraHelper::swapFrontAndBackCameras() { return callCamera("switchCamera"); }

void CameraHelper::capture() {
    MainThreadCall::getInstance()->hook();   // the answer needs the queue ready
    callCamera("capture");
}

bool CameraHelper::isCameraEnable() {
    return AndroidBridge::get()
        .callStaticBool(android_names::kCameraClass, "isCameraEnable", "()Z")
        .value_or(false);
}

void CameraHelper::captureEnd() {
    if (!callback_) return;
    if (androidCameraSavePath.empty()) {
        callback_->completeCapture(nullptr);
        return;
    }
    engine::Image image;
    engine::Texture2D* texture = nullptr;
    if (image.initWithImageFile(androidCameraSavePath))
        texture = engine::Texture2D::createWithImage(image, androidCameraSavePath);
    else
        engine::log("camera: picture %s could not be loaded", androidCameraSavePath.c_str());
    callback_->completeCapture(texture);
}
