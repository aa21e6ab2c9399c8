#include "game/share/CheckEatPercent.h"

#include <cmath>

#include "engine/director/director.h"
#include "engine/render/render_texture.h"
#include "engine/scene/node.h"

using namespace engine;

CheckEatPercent* CheckEatPercent::create() {
    auto* component = new CheckEatPercent();
    if (!component->init()) {
        delete component;
        return nullptr;
    }
    return static_cast<CheckEatPercent*>(component->autorelease());
}

bool CheckEatPercent::init() {
    setName("CheckEatPercent");
    return true;
}

uint32_t CheckEatPercent::calcute(const Image& image) {
    uint32_t count = 0;
    const uint8_t* p = image.getData();
    const size_t pixels = size_t(image.getWidth()) * size_t(image.getHeight());
    for (size_t i = 0; i < pixels; ++i, p += 4)
        if (p[3] > 10 && (p[0] | p[1] | p[2]) != 0) ++count;
    return count;
}

void CheckEatPercent::addCheckNode(Node* node) {
    if (node) checkNodes_.emplace_back(node);
}

void CheckEatPercent::reset() {
    baseCount_ = 0;
    currentCount_ = 0;
}

bool CheckEatPercent::isChecking() const {
    Node* owner = getOwner();
    return owner && owner->isScheduled(kScheduleKey);
}

void CheckEatPercent::startChecking() {
    Node* owner = getOwner();
    if (!owner || isChecking()) return;
    owner->schedule([this](float dt) { checkSchedle(dt); }, kInterval, kRepeatForever, 0,
                    kScheduleKey);
}

void CheckEatPercent::stopChecking() {
    if (Node* owner = getOwner()) owner->unschedule(kScheduleKey);
}

void CheckEatPercent::setEnabled(bool enabled) {
    Component::setEnabled(enabled);
    if (enabled) startChecking();
    else stopChecking();
}

void CheckEatPercent::onEnter() {
    if (isEnabled()) startChecking();
}

void CheckEatPercent::onExit() { stopChecking(); }

void CheckEatPercent::onRemove() { stopChecking(); }

void CheckEatPercent::checkSchedle(float) {
    if (!isEnabled() || checkNodes_.empty()) return;
    const Size visible = Director::getInstance()->getVisibleSize();
    const int width = int(std::lround(visible.width)), height = int(std::lround(visible.height));
    // At the measuring density of 1 a point is a pixel, so the target's size tells its points.
    if (!picture_ || picture_->getPixelsWide() != width || picture_->getPixelsHigh() != height)
        picture_ = RefPtr<RenderTexture>(RenderTexture::create(width, height, kMeasureDensity));
    if (!picture_) return;
    picture_->clear(0, 0, 0, 0);
    for (const auto& node : checkNodes_) picture_->renderNode(node.get());
    lastImage_ = picture_->newImage();
    const uint32_t count = calcute(lastImage_);
    if (baseCount_ == 0) {
        baseCount_ = count == 0 ? 1 : count;
        return;
    }
    currentCount_ = count;
    if (percentCallback) percentCallback(1.0f - float(currentCount_) / float(baseCount_));
}
