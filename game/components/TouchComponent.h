#pragma once
// TouchComponent: one-finger touch handling on the owner. Its touch listener sits at the
// owner's place in the drawing order (front-most first) and swallows the touches it takes
// unless told otherwise. Subclasses override the four handlers; began decides whether the
// touch is taken (the base takes every touch isCotain accepts, which is every touch).

#include "game/components/QorvComponent.h"

namespace engine { class Event; class Touch; }

class TouchComponent : public QorvComponent {
    DYN_DECLARE_CLASS(TouchComponent)
public:
    static TouchComponent* create();
    void createLis() override;

    virtual bool isCotain(engine::Touch* touch) { return true; }
    virtual bool touchBeganLis(engine::Touch* touch, engine::Event* event) { return isCotain(touch); }
    virtual void touchMoveLis(engine::Touch* touch, engine::Event* event) {}
    virtual void touchEndLis(engine::Touch* touch, engine::Event* event) {}
    virtual void touchCanceLis(engine::Touch* touch, engine::Event* event) {}

    // The world point lies in (0, 0, content width, content height) of the node.
    static bool isPointInNode(engine::Node* node, const engine::Vec2& worldPoint);
    void setSwallowTouches(bool swallow);   // default true
    bool isSwallowTouches() const { return swallow_; }

protected:
    TouchComponent() = default;

private:
    bool swallow_ = true;
};
