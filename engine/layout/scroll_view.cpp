/*
 * Scrolls an inner panel by moving its position within limits worked out from the two sizes.
 * Touches arrive either on the view itself or through interceptTouchEvent from a child widget, and
 * both routes feed the same began, moved and ended steps. A release outside the limits starts a
 * timed slide that update carries out. Setters and size changes pass through setContentOffset,
 * which clamps at once, while drags and the slide set the position directly and may lie past an
 * edge.
 */
#include "engine/layout/scroll_view.h"

#include <algorithm>

#include "engine/event/event.h"
#include "engine/layout/layout_draw.h"
#include "engine/render/renderer.h"

namespace engine {

ScrollView* ScrollView::create() {
    auto* s = new ScrollView();
    if (!s->init()) { delete s; return nullptr; }
    s->autorelease();
    return s;
}

bool ScrollView::init() {
    if (!Layout::init()) return false;
    inner_ = Layout::create();
    // The qualified call makes the inner panel a child of the view itself; this class's own
    // addChild would forward to inner_.
    Layout::addChild(inner_, 1);
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

ScrollView::~ScrollView() = default;

Node* ScrollView::childParentOf(Node* node) {
    auto* s = dynamic_cast<ScrollView*>(node);
    return s ? s->getInnerContainer() : node;
}

void ScrollView::addChild(Node* child) { inner_->addChild(child); }
void ScrollView::addChild(Node* child, int z) { inner_->addChild(child, z); }
void ScrollView::addChild(Node* child, int z, int tag) { inner_->addChild(child, z, tag); }
void ScrollView::addChild(Node* child, int z, const std::string& name) { inner_->addChild(child, z, name); }
// Only the inner panel's children go. The panel stays, so the raw inner_ pointer remains valid.
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { inner_->removeAllChildrenWithCleanup(cleanup); }

const Size& ScrollView::getInnerContainerSize() const { return inner_->getContentSize(); }

void ScrollView::setInnerContainerSize(const Size& size) {
    // Keep the top edge where it is: lists grow downwards.
    float top = inner_->getPositionY() + inner_->getContentSize().height;
    inner_->setContentSize({std::max(size.width, contentSize_.width), std::max(size.height, contentSize_.height)});
    // With a 100-high view and inner panel at 0, the top is 100; growing the panel to 300 gives
    // offset -200. The new size must be set before this call, since the clamp reads it.
    setContentOffset({inner_->getPositionX(), top - inner_->getContentSize().height});
}

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    // The size can change during Layout::init, before the inner panel exists.
    if (!inner_) return;
    const Size& s = inner_->getContentSize();
    inner_->setContentSize({std::max(s.width, contentSize_.width), std::max(s.height, contentSize_.height)});
    // Setting the same offset again clamps it to the limits of the new sizes.
    setContentOffset(getContentOffset());
}

void ScrollView::setDirection(Direction direction) {
    direction_ = direction;
    setContentOffset(getContentOffset());
}

Vec2 ScrollView::minOffset() const {
    const Size& s = inner_->getContentSize();
    // A 100-high view over a 300-high panel gives -200. The cap at 0 keeps the lower limit from
    // passing the upper one, as std::clamp requires.
    return {std::min(0.0f, contentSize_.width - s.width), std::min(0.0f, contentSize_.height - s.height)};
}

Vec2 ScrollView::clampOffset(const Vec2& offset, float slack) const {
    Vec2 lo = minOffset();
    Vec2 out = offset;
    // Slack is a fraction of the view's size: 0.5 widens a range of -200..0 to -250..50 for a
    // 100-wide view. An axis that does not scroll ignores the requested offset and keeps its
    // current position, clamped.
    out.x = scrollsX() ? std::clamp(offset.x, lo.x - slack * contentSize_.width, slack * contentSize_.width)
                       : std::clamp(inner_->getPositionX(), lo.x, 0.0f);
    out.y = scrollsY() ? std::clamp(offset.y, lo.y - slack * contentSize_.height, slack * contentSize_.height)
                       : std::clamp(inner_->getPositionY(), lo.y, 0.0f);
    return out;
}

Vec2 ScrollView::getContentOffset() const { return inner_->getPosition(); }

void ScrollView::setContentOffset(const Vec2& offset) {
    Vec2 lo = minOffset();
    inner_->setPosition({std::clamp(offset.x, lo.x, 0.0f), std::clamp(offset.y, lo.y, 0.0f)});
}

// The origin is at the bottom, so showing the top means moving the panel down to its lowest
// offset.
void ScrollView::jumpToTop() { setContentOffset({inner_->getPositionX(), minOffset().y}); }
void ScrollView::jumpToBottom() { setContentOffset({inner_->getPositionX(), 0}); }
void ScrollView::jumpToLeft() { setContentOffset({0, inner_->getPositionY()}); }
void ScrollView::jumpToRight() { setContentOffset({minOffset().x, inner_->getPositionY()}); }

void ScrollView::dragBegan(Touch* touch) {
    tracking_ = true;
    dragging_ = false;
    // A new touch stops a running slide and leaves the panel where it was caught.
    returning_ = false;
    trackStart_ = touch->getLocation();
}

void ScrollView::dragMoved(Touch* touch, Widget* sender) {
    if (!tracking_) return;
    // Points are converted to the view's space, so distances match the offset's units even when
    // the view is scaled or turned.
    Vec2 local = convertToNodeSpace(touch->getLocation());
    if (!dragging_) {
        Vec2 moved = local - convertToNodeSpace(trackStart_);
        float along = direction_ == Direction::VERTICAL ? std::abs(moved.y)
                      : direction_ == Direction::HORIZONTAL ? std::abs(moved.x)
                      : moved.length();
        // Only movement along the scrolling axis counts: in a vertical view a move of 20 sideways
        // and 5 up stays below the threshold, leaving the touch with the child.
        if (direction_ == Direction::NONE || along <= kDragThreshold) return;
        dragging_ = true;
        if (sender && sender != this) sender->cancelHighlight();
    }
    // The step runs from the previous touch point, not the start, so the panel does not jump by
    // the distance used up in passing the threshold.
    Vec2 delta = local - convertToNodeSpace(touch->getPreviousLocation());
    Vec2 offset = getContentOffset();
    Vec2 lo = minOffset();
    // Past an edge the container follows the finger at half speed, as if on a spring.
    auto step = [&](float pos, float d, float low) {
        return (pos > 0 || pos < low) ? d * 0.5f : d;
    };
    Vec2 next{offset.x + (scrollsX() ? step(offset.x, delta.x, lo.x) : 0),
              offset.y + (scrollsY() ? step(offset.y, delta.y, lo.y) : 0)};
    inner_->setPosition(bounce_ ? clampOffset(next, 0.5f) : clampOffset(next, 0));
}

void ScrollView::dragEnded() {
    tracking_ = false;
    dragging_ = false;
    Vec2 offset = getContentOffset();
    Vec2 lo = minOffset();
    Vec2 target{std::clamp(offset.x, lo.x, 0.0f), std::clamp(offset.y, lo.y, 0.0f)};
    // A release inside the limits needs no slide.
    if (target == offset) return;
    returning_ = true;
    returnTime_ = 0;
    returnFrom_ = offset;
    returnTo_ = target;
    scheduleUpdate();
}

void ScrollView::update(float dt) {
    Layout::update(dt);
    if (!returning_) return;
    returnTime_ += dt;
    float t = std::min(1.0f, returnTime_ / kBounceTime);
    // The slide starts fast and slows down: halfway through the time, e is 0.75. Capping t at 1
    // stops a long frame from overshooting the target.
    float e = 1 - (1 - t) * (1 - t);
    inner_->setPosition(returnFrom_ + (returnTo_ - returnFrom_) * e);
    if (t >= 1) {
        returning_ = false;
        // Components live off the same update; leave it to them if there are any.
        if (getComponents().empty()) unscheduleUpdate();
    }
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (!isEnabled() || !isTouchEnabled()) return;
    switch (type) {
        case TouchEventType::BEGAN: dragBegan(touch); break;
        case TouchEventType::MOVED: dragMoved(touch, sender); break;
        case TouchEventType::ENDED:
        // An end without a tracked beginning is ignored.
        case TouchEventType::CANCELED: if (tracking_) dragEnded(); break;
    }
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    // A touch the base class refuses is not tracked.
    if (!Layout::onTouchBegan(touch, event)) return false;
    dragBegan(touch);
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    // The view is its own sender here, so dragMoved cancels no child highlight.
    dragMoved(touch, this);
    Layout::onTouchMoved(touch, event);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    if (tracking_) dragEnded();
    Layout::onTouchEnded(touch, event);
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    if (tracking_) dragEnded();
    Layout::onTouchCancelled(touch, event);
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // The bars come after the base visit has popped its clip, so they lie over the children.
    Layout::visit(renderer, parentToWorld);
    if (scrollBar_ && isVisible() && scrollBarOpacity_ > 0) {
        drawScrollBars(renderer, getNodeToParentTransform().concat(parentToWorld));
    }
}

void ScrollView::drawScrollBars(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const float width = 6, margin = 4;
    const Size& in = inner_->getContentSize();
    const Size& v = contentSize_;
    uint8_t opacity = static_cast<uint8_t>(scrollBarOpacity_ * getDisplayedOpacity() / 255);
    Color3B grey{52, 65, 87};
    Vec2 off = getContentOffset();
    if (scrollsY() && in.height > v.height) {
        // A 100-high view over a 400-high panel gets a bar 25 long. Very long content still leaves
        // a bar of 12.
        float len = std::max(width * 2, v.height * v.height / in.height);
        // In that case offset -300 gives 1, putting the bar at the top, and offset 0 puts it at
        // the bottom. The clamp holds the bar inside the view during a pull past an edge, and the
        // size test above rules out a zero divisor.
        float frac = std::clamp(-off.y / (in.height - v.height), 0.0f, 1.0f);
        float y = frac * (v.height - len);
        drawSolidRect(renderer, nodeToWorld, {v.width - width - margin, y, width, len}, grey, opacity);
    }
    if (scrollsX() && in.width > v.width) {
        float len = std::max(width * 2, v.width * v.width / in.width);
        // Here offset 0 is the left end, so the bar moves right as the offset falls.
        float frac = std::clamp(-off.x / (in.width - v.width), 0.0f, 1.0f);
        float x = frac * (v.width - len);
        drawSolidRect(renderer, nodeToWorld, {x, margin, len, width}, grey, opacity);
    }
}

}  // namespace engine
