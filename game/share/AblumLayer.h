#pragma once
// The album pop-up: shows a picture the game has just made (a snapshot of the eating screen,
// a camera photo with the gift box) over the screen and offers to save it to the device's
// photo album ("btn_ablum"), share it ("btn_share") or close ("btn_close"). Saving and sharing
// first ask for the storage permission (request codes 1 and 2, mask 8388608); the work runs
// on the frame after the answer.
//   album file  <storage root>/<mailTitle>/<local "Y-MM-DD hh:mm:ss">.jpg, RGB; a second save
//               in the same second replaces the first
//   share file  <storage root>/shareCache/share/<milliseconds since 1970>.png, RGB; written
//               once per pop-up, later shares send the same file
// The storage root is whatever the Android side answers; without one nothing is written.
// While it opens ("in") and closes ("out") the whole touch dispatching is off. After closing
// it removes itself and runs `closeCallback`. While it is up, the screen under it, and the
// pop-up too once it stands still, are shown from one copy of the frame (engine::StillMark).
// Registered by class name "AblumLayer".

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/ref_ptr.h"
#include "engine/render/image.h"
#include "game/framework/BaseStepLayer.h"

namespace engine { class RenderTexture; }

class AblumLayer : public BaseStepLayer {
public:
    static AblumLayer* create();                               // "albumLayer.csb"
    static AblumLayer* create(const std::string& layoutFile);
    bool init() override;
    void onEnterTransitionDidFinish() override;

    // Takes the picture: kept as an image for saving and sharing, and shown covering
    // "contanier". Replaces an earlier one.
    void setRender(engine::RenderTexture* renderTexture);
    void touchEnd(engine::Widget* widget) override;
    void onPermissionGrantedResult(int requestCode, bool granted);
    void saveImage();
    void shareImage();

    // The picture's pixels, read back from its render target when first asked for (saving,
    // sharing), so opening the pop-up spends no frame on the read-back.
    const engine::Image& getPicture() const;
    const std::string& getSharePath() const { return sharePath_; }

    std::function<void()> closeCallback;   // run once the pop-up has closed

    static std::string mailTitle;     // the share title, also the album folder's name
    static std::string mailcontent;   // the share text
    // Where the file names' times come from (the system clock unless replaced).
    static std::function<std::chrono::system_clock::time_point()> clock;

    DYN_DECLARE_CLASS(AblumLayer)

protected:
    AblumLayer() = default;
    ~AblumLayer() override;

private:
    void close();
    void showResult(const std::string& message);   // OK dialog with the outcome
    static std::string storageRoot();   // "" when the Android side gives none

    mutable engine::Image picture_;
    mutable engine::RefPtr<engine::RenderTexture> unread_;   // holds the picture until read
    std::string sharePath_;
    std::string layoutFile_ = "albumLayer.csb";
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);   // guards late answers
};
