#pragma once
// ScrollView: a panel that shows part of a larger inner container and scrolls it by
// dragging. Children added to the view go into the inner container (origin at its
// bottom-left). The view clips to its rect by default, so parts scrolled away neither
// show nor take touches. A touch that begins on a child widget still reaches that
// widget; once the finger has moved more than kDragThreshold points the view takes the
// touch over: it scrolls, and the child's touch ends as CANCELED instead of a click.
//
// The content offset is the inner container's position in the view; it stays within
// [view - inner, 0] on each scrolling axis (0 when the inner container is not larger).
// With bounce on, a drag may pull up to half the view past an edge; on release the
// container slides back over kBounceTime seconds. New views show the top-left.

#include "engine/layout/panel.h"

namespace engine {

class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    static constexpr float kDragThreshold = 8.0f;
    static constexpr float kBounceTime = 0.2f;

    static ScrollView* create();
    bool init() override;

    // The node that holds the children a layout file lists under `node`: the inner
    // container of a scroll view, otherwise `node` itself.
    static Node* childParentOf(Node* node);

    Layout* getInnerContainer() const { return inner_; }
    void setInnerContainerSize(const Size& size);   // at least the view's size
    const Size& getInnerContainerSize() const;
    void setDirection(Direction direction);         // default VERTICAL
    Direction getDirection() const { return direction_; }
    void setBounceEnabled(bool enabled) { bounce_ = enabled; }
    bool isBounceEnabled() const { return bounce_; }
    void setScrollBarEnabled(bool enabled) { scrollBar_ = enabled; }
    bool isScrollBarEnabled() const { return scrollBar_; }
    void setScrollBarOpacity(uint8_t opacity) { scrollBarOpacity_ = opacity; }
    uint8_t getScrollBarOpacity() const { return scrollBarOpacity_; }

    Vec2 getContentOffset() const;
    void setContentOffset(const Vec2& offset);      // clamped to the bounds
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    bool isDragging() const { return dragging_; }

    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

protected:
    ScrollView() = default;
    ~ScrollView() override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void onSizeChanged() override;

private:
    void dragBegan(Touch* touch);
    void dragMoved(Touch* touch, Widget* sender);
    void dragEnded();
    Vec2 minOffset() const;                          // the lowest allowed offset per axis
    Vec2 clampOffset(const Vec2& offset, float slack) const;
    bool scrollsX() const { return direction_ == Direction::HORIZONTAL || direction_ == Direction::BOTH; }
    bool scrollsY() const { return direction_ == Direction::VERTICAL || direction_ == Direction::BOTH; }
    void drawScrollBars(Renderer& renderer, const AffineTransform& nodeToWorld);

    Layout* inner_ = nullptr;                        // a child, owned by the tree
    Direction direction_ = Direction::VERTICAL;
    bool bounce_ = false, scrollBar_ = true;
    uint8_t scrollBarOpacity_ = 100;
    bool tracking_ = false, dragging_ = false;
    Vec2 trackStart_;                                // where the tracked touch began (world)
    bool returning_ = false;
    float returnTime_ = 0;
    Vec2 returnFrom_, returnTo_;
};

}  // namespace engine
