#include "game/share/CheckEatPercent.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/director/director.h"
#include "engine/render/clipping_node.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/scene/layer.h"
#include "engine/scene/node.h"
#include "game/share/EatSprite.h"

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

namespace {

// Nodes that draw nothing of their own, only their children.
bool drawsOnlyChildren(const Node& node) {
    const std::type_info& type = typeid(node);
    return type == typeid(Node) || type == typeid(Layer) || type == typeid(ClippingNode) ||
           type == typeid(EatSprite);
}

// Grows `bounds` by what `node`'s visible subtree draws through `parentToTarget`. False when
// some node draws in a way not known here (then all of the target may count).
bool addDrawnBounds(Node* node, const AffineTransform& parentToTarget, Rect& bounds, bool& any) {
    if (!node->isVisible()) return true;
    const AffineTransform toTarget = node->getNodeToParentTransform().concat(parentToTarget);
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        const Rect r = toTarget.apply(sprite->getDrawRect());
        bounds = any ? bounds.unionWithRect(r) : r;
        any = true;
    } else if (!drawsOnlyChildren(*node)) {
        return false;
    }
    for (Node* child : node->getChildren())
        if (!addDrawnBounds(child, toTarget, bounds, any)) return false;
    return true;
}

}  // namespace

Rect CheckEatPercent::countedRect() const {
    const Size visible = Director::getInstance()->getVisibleSize();
    const Rect whole(0, 0, float(std::lround(visible.width)), float(std::lround(visible.height)));
    Rect bounds;
    bool any = false;
    for (const auto& node : checkNodes_)
        if (!addDrawnBounds(node.get(), AffineTransform::IDENTITY, bounds, any)) return whole;
    if (!any) return Rect();
    // Whole pixels (a point is a pixel at the measuring density), so every pixel centre
    // falls where it fell on a picture of the whole view.
    const float x0 = std::max(whole.getMinX(), std::floor(bounds.getMinX()));
    const float y0 = std::max(whole.getMinY(), std::floor(bounds.getMinY()));
    const float x1 = std::min(whole.getMaxX(), std::ceil(bounds.getMaxX()));
    const float y1 = std::min(whole.getMaxY(), std::ceil(bounds.getMaxY()));
    if (x1 <= x0 || y1 <= y0) return Rect();
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void CheckEatPercent::checkSchedle(float) {
    if (!isEnabled() || checkNodes_.empty()) return;
    Renderer* renderer = Renderer::current();
    if (!renderer) return;
    // Only the candies' bounds are drawn and read back: outside them nothing would count.
    const Rect counted = countedRect();
    uint32_t count = 0;
    lastImage_ = Image();
    if (counted.size.width > 0) {
        const int width = int(counted.size.width), height = int(counted.size.height);
        // At the measuring density of 1 a point is a pixel, so the target's size tells its points.
        if (!picture_ || picture_->getPixelsWide() != width || picture_->getPixelsHigh() != height)
            picture_ = RefPtr<RenderTexture>(RenderTexture::create(width, height, kMeasureDensity));
        if (!picture_) return;
        picture_->beginWithClear(0, 0, 0, 0);
        const AffineTransform shift = AffineTransform::IDENTITY.translated(-counted.getMinX(), -counted.getMinY());
        // Each node with its own transform only, as if drawn into a picture of the whole view.
        for (const auto& node : checkNodes_) node->visit(*renderer, shift);
        picture_->end();
        lastImage_ = picture_->newImage();
        count = calcute(lastImage_);
    }
    if (baseCount_ == 0) {
        baseCount_ = count == 0 ? 1 : count;
        return;
    }
    currentCount_ = count;
    if (percentCallback) percentCallback(1.0f - float(currentCount_) / float(baseCount_));
}
