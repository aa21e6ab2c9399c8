/*
 * Opens the device's picture picker and later turns the chosen path into a texture for
 * resultCallback, which should be set before the answer arrives.
 */
#include "game/share/AlumnAdapter.h"

#include "engine/base/log.h"
#include "engine/render/image.h"
#include "engine/render/texture2d.h"
#include "game/platform/android/AndroidBridge.h"
#include "game/share/MainThreadCall.h"

AlumnAdapter& AlumnAdapter::getInstance() {
    static AlumnAdapter adapter;
    return adapter;
}

void AlumnAdapter::openAlumn() {
    MainThreadCall::getInstance()->hook();   // the answer needs the queue ready
    if (!AndroidBridge::get().callStaticVoid(android_names::kAlbumClass, "openAlumn", "()V"))
        engine::log("not fount======");
}

void AlumnAdapter::resultReady(const std::string& path) {
    engine::Image image;
    // Stays null for an empty path or an unreadable file; the callback still runs, so its owner
    // learns of the failure.
    engine::Texture2D* texture = nullptr;
    if (!path.empty() && image.initWithImageFile(path))
        texture = engine::Texture2D::createWithImage(image, path);
    if (resultCallback) resultCallback(texture);
}
