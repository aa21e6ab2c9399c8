#include "game/share/CameraHelper.h"

#include <memory>

#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/director/scheduler.h"
#include "engine/platform/file_utils.h"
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
    // A photo takes tens of milliseconds to decode and upload: that happens in the background,
    // and what is left of it after kLoadWait seconds is done at once, so the picture comes
    // within that time however busy the machine is.
    const std::string path = androidCameraSavePath;
    if (!engine::FileUtils::getInstance().isFileExist(path)) {
        engine::log("camera: picture %s could not be loaded", path.c_str());
        callback_->completeCapture(nullptr);
        return;
    }
    auto delivered = std::make_shared<bool>(false);
    auto& cache = engine::TextureCache::getInstance();
    cache.addImageAsync(path, [this, path, delivered](engine::Texture2D* texture) {
        *delivered = true;
        if (!texture) engine::log("camera: picture %s could not be loaded", path.c_str());
        if (callback_) callback_->completeCapture(texture);
    });
    if (*delivered) return;
    engine::Director::getInstance()->getScheduler()->scheduleOnce(
        [path, delivered](float) {
            if (!*delivered) engine::TextureCache::getInstance().addImage(path);
        },
        this, kLoadWait, "camera picture " + path);
}
