#pragma once
// What a screen that takes photos hears from CameraHelper, on the game thread.

namespace engine { class Texture2D; }

class CaptureCallback {
public:
    virtual ~CaptureCallback() = default;
    // The picture just taken, or null when it could not be taken or loaded.
    virtual void completeCapture(engine::Texture2D* texture) = 0;
    virtual void saveToAlbum(bool saved) = 0;
};
