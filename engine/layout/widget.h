#pragma once
// Widget: the base of every touchable element of a layout (buttons, check boxes, image
// views, texts, bars, panels, scroll views). A widget with touch enabled claims a touch
// that begins inside its content rect (0, 0, width, height in its own space) while it and
// all its ancestors are visible, it is enabled, and every clipping panel above it shows
// that point. Its one touch listener then hears BEGAN, MOVED, ENDED (the touch was let go
// over the widget and no scroll view took it over) or CANCELED (let go elsewhere, taken
// by a scrolling parent, or cancelled by the system); the click listener hears ENDED.
//
// Widgets draw their pictures through inner renderer nodes that are not children, so
// the tree holds only what the layout file lists. Those renderers follow the widget's
// displayed opacity and colour.

#include <functional>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/scene/node.h"

namespace engine {

class EventListenerTouchOneByOne;
class Event;
class Touch;

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ccWidgetClickCallback = std::function<void(Ref*)>;

    static Widget* create();
    bool init() override;

    // The widget's touch listener (one; a new one replaces the old, empty removes it).
    void addTouchEventListener(ccWidgetTouchCallback callback);
    // Called after ENDED (a completed tap).
    void addClickEventListener(ccWidgetClickCallback callback);

    virtual void setTouchEnabled(bool enabled);   // default false (buttons: true)
    bool isTouchEnabled() const { return touchEnabled_; }
    virtual void setEnabled(bool enabled);         // also sets bright to the same value
    bool isEnabled() const { return enabled_; }
    virtual void setBright(bool bright);           // false: the disabled look
    bool isBright() const { return bright_; }
    void setSwallowTouches(bool swallow);          // default true
    bool isSwallowTouches() const { return swallow_; }
    bool isHighlighted() const { return highlighted_; }   // a claimed touch is over it

    // Whether `worldPoint` lies in the content rect.
    virtual bool hitTest(const Vec2& worldPoint) const;
    Vec2 getTouchBeganPosition() const { return touchBegan_; }
    Vec2 getTouchMovePosition() const { return touchMoved_; }
    Vec2 getTouchEndPosition() const { return touchEnded_; }

    // A scroll view above this widget has taken the touch over: the widget stops showing
    // it pressed and its touch will end as CANCELED.
    void cancelHighlight();
    // Called on every scrolling ancestor for the touches of the widgets below it.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {}

    // Widgets that clip their children (panels with clipping, scroll views) hide touches
    // outside their rect from the widgets below them.
    virtual bool clipsChildren() const { return false; }

    void onEnter() override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void setContentSize(const Size& size) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    // One of its pictures covers `view` opaquely.
    bool coversOpaquely(const AffineTransform& nodeToWorld, const Rect& view) const override;
    // The opaque part of one of its pictures (opaque art as its background picture).
    void opaqueInside(const AffineTransform& nodeToWorld, std::vector<Rect>& world) const override;
    // Nothing inside a widget that clips its children covers the screen.
    bool findCover(const AffineTransform& parentToWorld, const Rect& view,
                   std::vector<Node*>& path) override;

protected:
    Widget();
    ~Widget() override;

    // The look for the current state; subclasses swap pictures here.
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    virtual void onSizeChanged() {}
    // A completed tap, after the ENDED and click listeners ran (a check box toggles here).
    virtual void onTapped() {}
    // Inner renderers drawn at the widget's place in the drawing order, in this order.
    void addRenderer(Node* renderer);
    void removeRenderer(Node* renderer);
    void updatePressState();

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // Hands the touch to every scrolling ancestor.
    void propagateTouch(TouchEventType type, Touch* touch);
    void fire(TouchEventType type);

private:
    bool shownToTouches(const Vec2& worldPoint) const;
    void registerListener();
    void syncRenderers();

    bool touchEnabled_ = false, enabled_ = true, bright_ = true, swallow_ = true;
    bool highlighted_ = false;
    bool taken_ = false;         // a scrolling ancestor took the current touch over
    Vec2 touchBegan_, touchMoved_, touchEnded_;
    ccWidgetTouchCallback touchCallback_;
    ccWidgetClickCallback clickCallback_;
    RefPtr<EventListenerTouchOneByOne> listener_;
    std::vector<RefPtr<Node>> renderers_;
};

}  // namespace engine
