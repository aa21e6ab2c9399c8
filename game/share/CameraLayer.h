#pragma once
// The photo screen: the live camera (shown by the Android side) with the packed gift box
// ("cotainer.png" from the writable directory) floating over it; the box can be dragged
// anywhere on the screen. "btn_photo" asks for the permission (code 1, mask 8388608) and then
// takes a picture; the picture and the box become one image of the photo frame's size (twice
// "ui/popup/tips_bg_2.png"), which opens in the album pop-up. Closing the pop-up reopens the
// camera. "btn_pre" closes the camera and pops this scene. The back key does nothing here.
// Layout "CameraLayer.csb": "title", "btn_photo", "btn_pre".

#include <memory>

#include "game/make/BaseMakeLayer.h"
#include "game/share/CaptureCallback.h"

namespace engine { class Layer; class Sprite; class Texture2D; }

class CameraLayer : public BaseMakeLayer, public CaptureCallback {
public:
    // A capture the platform has not answered after this long fails like an empty answer.
    static constexpr float kCaptureTimeout = 10.0f;

    static CameraLayer* create();
    // What it and its album show (for the screen before it to load).
    static std::vector<std::string> picturesShownFirst();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    bool onBack() override { return true; }

    void touchEnd(engine::Widget* widget) override;
    void onPermissionGrantedResult(int requestCode, bool granted);
    void saveImage();   // takes the picture, or says there is no camera
    bool isTakingPicture() const { return busy_; }   // from the capture until the picture is done

    void completeCapture(engine::Texture2D* texture) override;
    void saveToAlbum(bool saved) override {}

    engine::Layer* getPhotoFrame() const { return photoFrame_; }
    engine::Sprite* getBoxPicture() const { return boxPicture_; }

    DYN_DECLARE_CLASS(CameraLayer)

protected:
    CameraLayer() = default;
    ~CameraLayer() override;

private:
    void listenToCamera();
    void stopListening();

    engine::Layer* photoFrame_ = nullptr;   // in the tree
    engine::Sprite* boxPicture_ = nullptr;  // in the tree, or null without "cotainer.png"
    bool busy_ = false;                     // a picture is being taken
    static constexpr int kCaptureTimeoutTag = 8201;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);   // guards late answers
};
