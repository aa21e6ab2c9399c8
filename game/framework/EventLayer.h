#pragma once
// A translucent black layer (alpha 125) that catches touches over its whole size and
// reports where each ended. Its touch listener exists from the end of its enter
// transition until its exit transition starts.

#include <functional>

#include "engine/base/ref_ptr.h"
#include "engine/render/layer_color.h"

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Touch;
}  // namespace engine

class EventLayer : public engine::LayerColor {
public:
    static EventLayer* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

    void setTouchEnable(bool enabled);
    void setSwallowTouche(bool swallow);

    virtual bool touchBegine(engine::Touch* touch, engine::Event* event);
    virtual void touchEnd(engine::Touch* touch, engine::Event* event);
    virtual void touchCancle(engine::Touch* touch, engine::Event* event) {}

    std::function<void(EventLayer*, int, engine::Touch*)> touchEndCallback;
    bool touchEnabled = true;
    bool swallowTouches = true;

protected:
    EventLayer() = default;
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
};
