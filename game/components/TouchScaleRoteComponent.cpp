/*
 * Builds and drives the editing frame of the owner node. createUI() attaches a frame sprite with
 * two handle sprites; touchBeganLis() picks a handle into handle_, touchMoveLis() acts on the zoom
 * handle alone, and touchEndLis() carries out a close. Every hide timer shares the key kHideKey,
 * so starting a new one first drops the pending one. The handles exist only once createUI() has
 * found an owner, which is why a touch is refused while frame_ is null.
 */
#include "game/components/TouchScaleRoteComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/event/event.h"
#include "engine/platform/file_utils.h"
#include "engine/render/sprite.h"

using namespace engine;

namespace {
constexpr char kHideKey[] = "hideFrame";
constexpr Color3B kPressed{128, 128, 128};

// A missing picture gives an empty sprite, so the frame still works without its art.
Sprite* pictureOrEmpty(const std::string& path) {
    if (Sprite* s = path.empty() ? nullptr : Sprite::create(path)) return s;
    return Sprite::create();
}
}  // namespace

TouchScaleRoteComponent* TouchScaleRoteComponent::create() {
    return qorvCreate(new TouchScaleRoteComponent());
}

void TouchScaleRoteComponent::onAdd() {
    TouchComponent::onAdd();
    if (!frame_) createUI();
}

void TouchScaleRoteComponent::createUI() {
    Node* owner = getOwner();
    if (!owner) return;
    // A second call rebuilds the frame with the current picture paths; the old one must leave the
    // owner first or both would be drawn.
    if (frame_) frame_->removeFromParent();
    const Size& os = owner->getContentSize();
    Sprite* frame = uiBgPath_.empty() ? nullptr : Sprite::create(uiBgPath_);
    if (!frame) {
        frame = Sprite::create();
        frame->setContentSize(os);
    }
    frame_ = frame;
    frame->setPosition(os.width / 2, os.height / 2);
    owner->addChild(frame);
    const Size& fs = frame->getContentSize();
    radius_ = std::sqrt(fs.width * fs.width + fs.height * fs.height) / 2;
    close_ = pictureOrEmpty(closeButtonPath_);
    close_->setPosition(0, fs.height);
    frame->addChild(close_.get());
    zoom_ = pictureOrEmpty(eventButtonPath_);
    zoom_->setPosition(fs.width, 0);
    frame->addChild(zoom_.get());
}

void TouchScaleRoteComponent::startHide(float period) {
    unSchedule(kHideKey);
    // The schedule repeats, but hideUI() unschedules the key, so the first tick is also the last.
    schedule([this](float) { hideUI(); }, kHideKey, period);
}

void TouchScaleRoteComponent::showUI() {
    if (!frame_ || frame_->isVisible()) return;
    frame_->setVisible(true);
    startHide(1.0f);
}

void TouchScaleRoteComponent::hideUI() {
    unSchedule(kHideKey);
    if (frame_ && frame_->isVisible()) frame_->setVisible(false);
}

void TouchScaleRoteComponent::onResume() { startHide(1.5f); }

bool TouchScaleRoteComponent::touchBeganLis(Touch* touch, Event*) {
    if (!frame_) return false;
    Vec2 p = touch->getLocation();
    if (!frame_->isVisible()) {
        if (isPointInNode(getOwner(), p)) {
            unSchedule(kHideKey);
            frame_->setVisible(true);
            schedule([this](float) { hideUI(); }, kHideKey, 1.5f, 0);
        }
        // The touch that reveals the frame is not claimed, so using a handle takes another touch.
        return false;
    }
    if (isPointInNode(close_.get(), p)) {
        close_->setColor(kPressed);
        handle_ = kClose;
        return true;
    }
    if (isPointInNode(zoom_.get(), p)) {
        zoom_->setColor(kPressed);
        handle_ = kZoom;
        return true;
    }
    return false;
}

void TouchScaleRoteComponent::touchMoveLis(Touch* touch, Event*) {
    if (handle_ != kZoom || radius_ <= 0) return;
    Node* owner = getOwner();
    const Size& fs = frame_->getContentSize();
    Vec2 c = frame_->convertToWorldSpace(Vec2(fs.width / 2, fs.height / 2));
    // The scale is absolute, not added to the old one. A 60 x 80 frame has radius_ 50, so a finger
    // 100 from the centre asks for 2 and gets the default limit 1.5.
    float scale = std::clamp(touch->getLocation().distance(c) / radius_, minScale_, maxScale_);
    owner->setScale(scale);
    Vec2 a = touch->getPreviousLocation() - c, b = touch->getLocation() - c;
    // atan2(cross, dot) is the signed angle from the previous finger direction to the new one,
    // counter-clockwise positive. From (1, 0) to (0, 1) it is 90 degrees, and the rotation drops
    // by 90 because node rotation counts clockwise.
    owner->setRotation(owner->getRotation() - radiansToDegrees(std::atan2(a.cross(b), a.dot(b))));
}

void TouchScaleRoteComponent::releaseButtons() {
    close_->setColor(Color3B::WHITE);
    zoom_->setColor(Color3B::WHITE);
}

void TouchScaleRoteComponent::touchEndLis(Touch*, Event*) {
    releaseButtons();
    startHide(1.0f);
    Handle handle = handle_;
    // Cleared before the event goes out, so a listener calling getHandle() already reads kNone.
    handle_ = kNone;
    if (handle == kClose) {
        dispatcherEvent(removeNode);
        if (getOwner()) getOwner()->removeFromParent();
    }
}

void TouchScaleRoteComponent::touchCanceLis(Touch*, Event*) {
    releaseButtons();
    startHide(1.0f);
    handle_ = kNone;
}
