#pragma once
// The device camera, driven by the Android side's static methods of
// "com/common/camera/CameraInterface" (looked up at each call; a missing one is logged and
// skipped). capture() asks for a picture; the Android side saves it to a file and calls back
// with its path, which reaches captureEnd() on the game thread through MainThreadCall. The
// capture callback (one screen at a time, not owned) then gets the picture as a texture.
// One instance for the whole run, made on first use.

#include <string>

namespace engine { class Image; class Texture2D; }
class CaptureCallback;

// The file path of the last picture the Android side reported; empty at start. Written on
// the game thread when the camera's message is handled.
extern std::string androidCameraSavePath;

class CameraHelper {
public:
    static CameraHelper* getInstance();

    virtual bool getAutorotate() const { return autorotate_; }
    virtual void setAutorotate(bool autorotate) { autorotate_ = autorotate; }
    virtual void open();                      // "openCamera"
    virtual void close();                     // "closeCamera"
    virtual bool swapFrontAndBackCameras();   // "switchCamera"; whether it was answered
    virtual void capture();                   // "capture"; the answer comes later
    // The reported picture to the capture callback: loaded from androidCameraSavePath (in the
    // background, within kLoadWait seconds), or null for an empty path or an unreadable file.
    // Nothing without a callback (then, or when the picture is loaded).
    virtual void captureEnd();
    static constexpr float kLoadWait = 0.25f;
    virtual void saveToAlbum(engine::Image* image) {}
    virtual void saveCall(bool saved) {}
    virtual bool isCameraEnable();            // "isCameraEnable"; false when not answered
    virtual engine::Texture2D* getCaptureTex() { return nullptr; }

    void setCaptureCallback(CaptureCallback* callback) { callback_ = callback; }
    CaptureCallback* getCaptureCallback() const { return callback_; }

protected:
    CameraHelper() = default;
    virtual ~CameraHelper() = default;

private:
    bool autorotate_ = true;
    CaptureCallback* callback_ = nullptr;
};
