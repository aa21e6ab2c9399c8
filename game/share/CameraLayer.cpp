#include "game/share/CameraLayer.h"

#include <algorithm>

#include "engine/action/actions.h"
#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/platform/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "game/audio/SoundPlayer.h"
#include "game/components/QorvPolygon.h"
#include "game/components/TouchMoveComponent.h"
#include "game/framework/ActionHelper.h"
#include "game/framework/MyDialog.h"
#include "game/framework/StudioLayer.h"
#include "game/share/AblumLayer.h"
#include "game/share/CameraHelper.h"
#include "game/share/MainThreadCall.h"
#include "game/share/RuntimePermissionManager.h"

using namespace engine;

DYN_DEFINE_CLASS(CameraLayer)

namespace {
const char* const kNoCamera =
    "You have no access to the camera. Please check your device settings and try again";
const char* const kNotSaved =
    "Image was unable to be saved. Please check your device settings and try again.";
const char* const kFrameSizePicture = "ui/popup/tips_bg_2.png";

void addToRunningScene(Node* node) {
    if (Scene* scene = Director::getInstance()->getRunningScene()) scene->addChild(node);
}

// The size of a picture in points (the screen before loads it); zero when it cannot be read.
Size pictureSize(const std::string& name) {
    Texture2D* texture = TextureCache::getInstance().addImage(name);
    return texture ? texture->getContentSize() : Size::ZERO;
}

// The camera picture scaled to cover the whole visible screen, whatever its shape, so neither
// the screen behind the album nor the photo (the design area) shows an empty band.
Sprite* screenCovering(Texture2D* texture) {
    Sprite* s = Sprite::createWithTexture(texture);
    // In points: a texture of the 2x set has twice the pixels.
    const Size size = texture ? texture->getContentSize() : Size::ZERO;
    const Size visible = Director::getInstance()->getVisibleSize();
    if (s && size.width > 0 && size.height > 0)
        s->setScale(std::max(visible.width / size.width, visible.height / size.height));
    return s;
}
}  // namespace

CameraLayer* CameraLayer::create() {
    auto* layer = new CameraLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    return static_cast<CameraLayer*>(layer->autorelease());
}

std::vector<std::string> CameraLayer::picturesShownFirst() {
    return layoutPictures({"CameraLayer.csb", "albumLayer.csb"}, {kFrameSizePicture});
}

CameraLayer::~CameraLayer() {
    *alive_ = false;
    stopListening();
}

bool CameraLayer::init() {
    if (!BaseStepLayer::init()) return false;
    MainThreadCall::getInstance()->hook();
    CameraHelper::getInstance()->open();
    photoFrame_ = Layer::create();
    photoFrame_->setIgnoreAnchorPointForPosition(false);
    photoFrame_->setAnchorPoint({0.5f, 0.5f});
    Size tips = pictureSize(kFrameSizePicture);
    photoFrame_->setContentSize(Size(tips.width * 2, tips.height * 2));
    const Size& mine = getContentSize();
    photoFrame_->setPosition(mine.width / 2, mine.height / 2);
    addChild(photoFrame_);

    auto& files = FileUtils::getInstance();
    std::string box = files.getWritablePath() + "cotainer.png";
    if (files.isFileExist(box)) boxPicture_ = Sprite::create(box);
    if (boxPicture_) {
        const Size& f = photoFrame_->getContentSize();
        boxPicture_->setPosition(f.width / 2, f.height / 2);
        boxPicture_->setScale(0.7f);
        photoFrame_->addChild(boxPicture_, 100);
        auto* drag = TouchMoveComponent::create();
        drag->setMoveType(1);
        auto* director = Director::getInstance();
        drag->setTarget(QorvRect::create(Rect(director->getVisibleOrigin(), director->getVisibleSize())));
        boxPicture_->addComponent(drag);
    }
    // The buttons lie over the box, so a box dragged next to them never takes their taps.
    studioLayer = StudioLayer::create("CameraLayer.csb");
    if (studioLayer) addChild(studioLayer);
    return true;
}

void CameraLayer::onEnterTransitionDidFinish() {
    BaseMakeLayer::onEnterTransitionDidFinish();
    if (studioLayer) ActionHelper::showTitle(studioLayer->getNodeByName("title"), 2);
    SoundPlayer::getInstance()->playEffect("sound/General/ingredients_fly_in.mp3");
    SoundPlayer::getInstance()->playEffect("sound/Voice Over/take a photo with your candies.mp3");
    listenToCamera();
}

void CameraLayer::onExitTransitionDidStart() {
    BaseMakeLayer::onExitTransitionDidStart();
    stopListening();
}

void CameraLayer::listenToCamera() { CameraHelper::getInstance()->setCaptureCallback(this); }

void CameraLayer::stopListening() {
    auto* camera = CameraHelper::getInstance();
    if (camera->getCaptureCallback() == this) camera->setCaptureCallback(nullptr);
}

void CameraLayer::touchEnd(Widget* widget) {
    if (!widget) return;
    const std::string& name = widget->getName();
    if (name == "btn_pre") {
        if (studioLayer) studioLayer->setIsChange(true);
        CameraHelper::getInstance()->close();
        stopListening();
        Director::getInstance()->popScene();
    } else if (name == "btn_photo") {
        // One picture at a time: a press while one is being taken, or while the album shows
        // the last one (the camera is closed then), is ignored.
        if (busy_ || CameraHelper::getInstance()->getCaptureCallback() != this) return;
        std::weak_ptr<bool> alive = alive_;
        auto* manager = RuntimePermissionManager::getInstance();
        manager->setResultHandler([this, alive](int requestCode, bool granted) {
            if (alive.lock()) onPermissionGrantedResult(requestCode, granted);
        });
        manager->requestRuntimePermissions(RuntimePermissionManager::kAlbumRequest,
                                           RuntimePermissionManager::kStorageMask);
    }
}

void CameraLayer::onPermissionGrantedResult(int requestCode, bool granted) {
    if (requestCode != RuntimePermissionManager::kAlbumRequest) return;
    if (!granted) {
        engine::log("camera: permission %d was not granted", requestCode);
        return;
    }
    ActionHelper::delayFunc(0, this, [this] { saveImage(); });
}

void CameraLayer::saveImage() {
    auto* camera = CameraHelper::getInstance();
    if (busy_) return;   // a second answer to presses made while the first was asked for
    if (camera->isCameraEnable()) {
        busy_ = true;
        // The photo's memory is made while the camera takes it.
        const Size frameSize = photoFrame_->getContentSize();
        RenderTexture::prepare(int(frameSize.width + 0.5f), int(frameSize.height + 0.5f));
        camera->capture();
        setAllTouches(false);   // until the picture comes back
        // A platform that never answers must not leave the screen without touches.
        Action* timeout = Sequence::create(DelayTime::create(kCaptureTimeout), CallFunc::create([this] {
            engine::logWarn("camera: no picture after %.0f s", double(kCaptureTimeout));
            completeCapture(nullptr);
        }), nullptr);
        timeout->setTag(kCaptureTimeoutTag);
        runAction(timeout);
        return;
    }
    if (auto* dialog = MyDialog::create(kNoCamera, MyDialog::oneBtnPath)) addToRunningScene(dialog);
}

void CameraLayer::completeCapture(Texture2D* texture) {
    if (!busy_) {   // late, after the timeout gave up on it
        engine::log("camera: a picture nobody waits for is dropped");
        return;
    }
    stopActionByTag(kCaptureTimeoutTag);
    busy_ = false;
    if (!texture) {
        if (auto* dialog = MyDialog::create(kNotSaved, MyDialog::oneBtnPath)) {
            if (Node* panel = dialog->getNodeByName("Panel_3")) panel->setOpacity(0);
            addToRunningScene(dialog);
        }
        setAllTouches(true);
        return;
    }
    auto* camera = CameraHelper::getInstance();
    camera->close();
    stopListening();

    // The photo: the camera picture covering the screen, the box on top, cut to the frame.
    // Drawn when the album first shows it or reads it (or the next frame begins), not in
    // this frame: the picture has just gone up and the GPU has the screen to draw.
    const Size frameSize = photoFrame_->getContentSize();
    RefPtr<Sprite> photo(screenCovering(texture));
    RefPtr<RenderTexture> rt(
        RenderTexture::create(int(frameSize.width + 0.5f), int(frameSize.height + 0.5f)));
    Renderer* renderer = Renderer::current();
    if (rt && photo && renderer) {
        photo->setPosition(frameSize.width / 2, frameSize.height / 2);
        // The target holds the texture that holds this: the draw (or the renderer's end)
        // lets go of it.
        RefPtr<RenderTexture> target = rt;
        RefPtr<Node> frame(photoFrame_);
        renderer->drawBeforeUse(target->getTexture(), [target, photo, frame] {
            Vec2 anchor = frame->getAnchorPoint(), position = frame->getPosition();
            frame->setAnchorPoint(Vec2::ZERO);
            frame->setPosition(Vec2::ZERO);
            target->renderNode(photo.get());
            target->renderNode(frame.get());
            frame->setAnchorPoint(anchor);
            frame->setPosition(position);
        });
    } else {
        engine::logWarn("camera: no off-screen picture for the photo");
    }

    // Touches come back before the pop-up opens, so its own lock holds while it plays "in".
    setAllTouches(true);
    AblumLayer* album = AblumLayer::create();
    if (!album) return;
    addChild(album);
    album->setRender(rt.get());
    Sprite* behind = screenCovering(texture);
    if (behind) {
        const Size& mine = getContentSize();
        behind->setPosition(mine.width / 2, mine.height / 2);
        addChild(behind, -1);
    }
    std::weak_ptr<bool> alive = alive_;
    album->closeCallback = [this, alive, behind] {
        if (!alive.lock()) return;
        if (behind) behind->removeFromParent();
        CameraHelper::getInstance()->open();
        listenToCamera();
    };
}
