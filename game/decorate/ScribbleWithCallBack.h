#pragma once
// ScribbleWithCallBack: a reveal canvas that paints with the finger. Its own one-touch listener
// (fixed priority 1, swallowing) takes every touch while enabled, wherever it lands: a dab at
// touch-down, a stroke from each new location back to the previous one, a dab at the release
// (each phase can be switched off), and after each painted phase the callback hears the touch
// with kBegan (1), kMoved (2) or kEnded (4). Off until setEnabled(true).

#include <functional>

#include "game/decorate/ScribbleNode.h"

namespace engine {
class EventListenerTouchOneByOne;
class Touch;
}  // namespace engine

class ScribbleWithCallBack : public ScribbleNode {
public:
    enum TouchType { kBegan = 1, kMoved = 2, kEnded = 4 };
    using Callback = std::function<void(engine::Touch*, int)>;

    static ScribbleWithCallBack* create(const engine::Size& size);
    bool init(const engine::Size& size) override;

    void setEnabled(bool on) { enabled = on; }
    bool isEnabled() const { return enabled; }

    bool enabled = false;
    bool paintOnBegan = true;
    bool paintOnMoved = true;
    bool paintOnEnded = true;
    Callback callback;

protected:
    ScribbleWithCallBack() = default;
    ~ScribbleWithCallBack() override;

private:
    engine::EventListenerTouchOneByOne* listener_ = nullptr;   // held by the dispatcher
};
