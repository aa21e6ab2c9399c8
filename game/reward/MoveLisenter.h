#pragma once
// A one-touch listener that makes a node tappable and draggable within the visible screen:
// it raises the node while held and, by default, springs it back to where the touch
// began, or to its home position once one is set. While "off" (setTouchOn(false)) it takes
// no new touch, but a touch it already holds still moves and ends, so the release can switch
// it on again.

#include <functional>
#include <optional>
#include <vector>

#include "engine/base/math_types.h"
#include "engine/event/event_listener.h"

class MoveLisenter : public engine::EventListenerTouchOneByOne {
public:
    using NodeCallback = std::function<void(engine::Node*, MoveLisenter*)>;

    static MoveLisenter* create();
    // Ties the listener to `node` at its scene-graph priority (registers it).
    void attachTo(engine::Node* node);
    // The offset: minimum corner of the node's parent's bounds in world space.
    void setOrginOffset();

    void setTouchOn(bool on) { touchOn_ = on; }
    bool isTouchOn() const { return touchOn_; }
    void setBackToStart(bool v) { backToStart_ = v; }
    void setDraggable(bool v) { draggable_ = v; }
    void setAllowedArea(const engine::Rect& area) { area_ = area; }
    // Where a release springs the node back to, in its parent's space, instead of where the
    // touch began (for a node caught while it is still on its way in).
    void setHomePosition(const engine::Vec2& home) { home_ = home; }

    void addRect(const engine::Rect& rect) { rects_.push_back(rect); }
    void addRectByNode(engine::Node* node);
    void clearRectVector() { rects_.clear(); }
    int isInRect(const engine::Vec2& worldPoint) const;

    NodeCallback onTouchDownCallback;
    std::function<void(engine::Node*, MoveLisenter*, int)> onTouchMoveInRect;
    NodeCallback onTouchUpCallback;

protected:
    MoveLisenter() = default;
    bool began(engine::Touch* touch);
    void moved(engine::Touch* touch);
    void ended(engine::Touch* touch);

    engine::Node* node_ = nullptr;   // kept alive by the tree; the listener goes with it
    engine::Rect area_;
    engine::Vec2 offset_;
    engine::Vec2 startPosition_;
    std::optional<engine::Vec2> home_;
    int startZOrder_ = 0;
    bool backToStart_ = true, draggable_ = true, touchOn_ = true;
    std::vector<engine::Rect> rects_;
};
