/*
 * Adds touch handling to a scene node and draws attached renderer nodes that are not in its child
 * list. A touch claimed by onTouchBegan() is followed through move and end; each event goes up to
 * the widget ancestors first and then to the widget's own callbacks through fire(). A
 * cancelHighlight() made on the way up therefore already counts when the widget chooses between
 * ENDED and CANCELED. The flags bright_ and highlighted_ decide the look, which updatePressState()
 * passes to the state hooks.
 */
#include "engine/layout/widget.h"

#include <algorithm>

#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/event/event_listener.h"

namespace engine {

Widget::Widget() = default;

Widget* Widget::create() {
    auto* w = new Widget();
    if (!w->init()) { delete w; return nullptr; }
    w->autorelease();
    return w;
}

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
    return true;
}

Widget::~Widget() {
    // The listener's callbacks hold a plain pointer to this widget, so the dispatcher must drop it
    // before the widget is gone.
    if (listener_ && listener_->isRegistered()) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
    }
}

void Widget::addTouchEventListener(ccWidgetTouchCallback callback) { touchCallback_ = std::move(callback); }

void Widget::addClickEventListener(ccWidgetClickCallback callback) { clickCallback_ = std::move(callback); }

void Widget::registerListener() {
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    // Both onEnter() and setTouchEnabled() come here; without this test one widget could have two
    // listeners and get each touch twice.
    if (listener_ && listener_->isRegistered()) return;
    // A listener dropped by a cleanup is not reused: the next one starts with no claims.
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(swallow_);
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(listener_.get(), this);
}

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    if (enabled) {
        registerListener();
    } else if (listener_) {
        if (listener_->isRegistered()) {
            Director::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
        }
        listener_.reset();
        highlighted_ = false;
    }
}

void Widget::onEnter() {
    Node::onEnter();
    // Replaces a listener that was dropped while the widget was out of the scene.
    if (touchEnabled_) registerListener();
}

void Widget::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Cleared so that enabling the widget again shows it normal and not still pressed.
    if (!enabled) highlighted_ = false;
    setBright(enabled);
}

// Changes the look only: onTouchBegan() tests enabled_ and not bright_, so a dimmed widget can
// still take touches.
void Widget::setBright(bool bright) {
    bright_ = bright;
    updatePressState();
}

void Widget::setSwallowTouches(bool swallow) {
    swallow_ = swallow;
    if (listener_) listener_->setSwallowTouches(swallow);
}

void Widget::updatePressState() {
    // Disabled wins over pressed, so a highlight does not show while the widget is not bright.
    if (!bright_) onPressStateChangedToDisabled();
    else if (highlighted_) onPressStateChangedToPressed();
    else onPressStateChangedToNormal();
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    // Testing in the widget's own space lets a plain rectangle from (0, 0) work for rotated and
    // scaled widgets too.
    Vec2 p = convertToNodeSpace(worldPoint);
    return Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(p);
}

bool Widget::shownToTouches(const Vec2& worldPoint) const {
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    // A clipping ancestor must contain the point as well, so the part of a child that is scrolled
    // out of view takes no touch.
    for (const Node* n = getParent(); n; n = n->getParent()) {
        auto* w = dynamic_cast<const Widget*>(n);
        if (w && w->clipsChildren() && !w->hitTest(worldPoint)) return false;
    }
    return true;
}

void Widget::cancelHighlight() {
    // Set even when the finger is off the widget; otherwise sliding back onto it would light it up
    // again. It lasts until the touch ends or is cancelled.
    taken_ = true;
    if (!highlighted_) return;
    highlighted_ = false;
    updatePressState();
}

void Widget::fire(TouchEventType type) {
    RefPtr<Widget> keep(this);   // a listener may remove the widget from the tree
    if (touchCallback_) {
        // The copy keeps the running function alive if the listener replaces or clears itself.
        auto callback = touchCallback_;
        callback(this, type);
    }
    // The click callback is read after the touch callback has run, so a change made there applies
    // to this same tap.
    if (type == TouchEventType::ENDED && clickCallback_) {
        auto callback = clickCallback_;
        callback(this);
    }
}

void Widget::propagateTouch(TouchEventType type, Touch* touch) {
    for (Node* n = getParent(); n; n = n->getParent()) {
        if (auto* w = dynamic_cast<Widget*>(n)) w->interceptTouchEvent(type, this, touch);
    }
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    Vec2 p = touch->getLocation();
    // Returning false leaves the touch unclaimed, and nothing in the widget has changed by then.
    if (!touchEnabled_ || !enabled_ || !isRunning() || !hitTest(p) || !shownToTouches(p)) return false;
    touchBegan_ = touchMoved_ = p;
    highlighted_ = true;
    updatePressState();
    RefPtr<Widget> keep(this);
    propagateTouch(TouchEventType::BEGAN, touch);
    fire(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    touchMoved_ = touch->getLocation();
    RefPtr<Widget> keep(this);
    propagateTouch(TouchEventType::MOVED, touch);
    // A scrolling parent may have taken the touch over; it stays off until the end.
    if (highlighted_ != hitTest(touchMoved_) && !taken_) {
        highlighted_ = !highlighted_;
        updatePressState();
    }
    fire(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    touchEnded_ = touch->getLocation();
    // Needed beyond the guard inside fire(), because onTapped() still runs on the widget after the
    // listeners have returned.
    RefPtr<Widget> keep(this);
    propagateTouch(TouchEventType::ENDED, touch);
    // Read after the ancestors have seen the event and before the flags are cleared. The end point
    // is not hit tested again: a finger that last moved off the widget left highlighted_ false, so
    // the release gives CANCELED, with no click and no onTapped().
    bool inside = highlighted_ && !taken_;
    highlighted_ = false;
    taken_ = false;
    // The pressed look is gone before the callbacks run, so they find the widget already released.
    updatePressState();
    TouchEventType type = inside && enabled_ ? TouchEventType::ENDED : TouchEventType::CANCELED;
    fire(type);
    if (type == TouchEventType::ENDED) onTapped();
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    RefPtr<Widget> keep(this);
    propagateTouch(TouchEventType::CANCELED, touch);
    highlighted_ = false;
    taken_ = false;
    updatePressState();
    fire(TouchEventType::CANCELED);
}

void Widget::addRenderer(Node* renderer) {
    if (!renderer) return;
    renderers_.emplace_back(renderer);
    // syncRenderers() runs only when the widget's opacity or colour is updated, so a new renderer
    // takes over the current values here.
    renderer->updateDisplayedOpacity(displayedOpacity_);
    renderer->updateDisplayedColor(displayedColor_);
}

void Widget::removeRenderer(Node* renderer) {
    renderers_.erase(std::remove(renderers_.begin(), renderers_.end(), RefPtr<Node>(renderer)),
                     renderers_.end());
}

void Widget::syncRenderers() {
    for (auto& r : renderers_) {
        r->updateDisplayedOpacity(displayedOpacity_);
        r->updateDisplayedColor(displayedColor_);
    }
}

// The base call comes first because it works out the displayed value that syncRenderers() hands
// on; renderers are not children and get it no other way.
void Widget::updateDisplayedOpacity(uint8_t parentOpacity) { Node::updateDisplayedOpacity(parentOpacity); syncRenderers(); }
void Widget::updateDisplayedColor(const Color3B& parentColor) { Node::updateDisplayedColor(parentColor); syncRenderers(); }

void Widget::setContentSize(const Size& size) {
    // The size is stored first, so onSizeChanged() can rely on contentSize_.
    Node::setContentSize(size);
    onSizeChanged();
}

void Widget::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // Renderers are drawn in the order they were added, later ones on top, with the widget's
    // transform as their parent's.
    for (auto& r : renderers_) r->visit(renderer, nodeToWorld);
}

bool Widget::coversOpaquely(const AffineTransform& nodeToWorld, const Rect& view) const {
    for (const auto& r : renderers_)
        if (r->isVisible() && r->coversOpaquely(r->getNodeToParentTransform().concat(nodeToWorld), view))
            return true;
    return false;
}

void Widget::opaqueInside(const AffineTransform& nodeToWorld, std::vector<Rect>& world) const {
    // Its draw draws every renderer, so the opaque part of any of them ends up opaque.
    for (const auto& r : renderers_)
        if (r->isVisible()) r->opaqueInside(r->getNodeToParentTransform().concat(nodeToWorld), world);
}

bool Widget::findCover(const AffineTransform& parentToWorld, const Rect& view, std::vector<Node*>& path) {
    // A clipping widget may cut its children, so a child large enough to fill the view does not
    // prove that the view is filled.
    return !clipsChildren() && Node::findCover(parentToWorld, view, path);
}

}  // namespace engine
