#pragma once
// Nubo::EventSprite: an item picture of an item list. It has its own touch listener (tied to
// the sprite, not swallowing, so the list behind it can still scroll) and hands the touch to
// the callbacks its list installs: touch-down only for a touch that lands inside its content
// rectangle while it and its parents are visible; the rest of that touch only when the
// touch-down callback accepted it. A touch the system cancels (a call comes in, the app goes
// to the background) never reaches the touch-up callback: it chooses nothing.

#include <functional>
#include <string>

#include "engine/render/sprite.h"

namespace engine {
class EventListenerTouchOneByOne;
class Touch;
}  // namespace engine

namespace Nubo {

class EventSprite : public engine::Sprite {
public:
    using TouchDown = std::function<bool(EventSprite*, engine::Touch*)>;
    using TouchUp = std::function<void(EventSprite*, engine::Touch*)>;

    // A sprite of the picture; a missing picture gives an empty (size 0, untappable) item, so
    // the items of a list keep the positions of their paths.
    static EventSprite* create(const std::string& path);

    void setTouchDownCallback(TouchDown callback) { touchDown_ = std::move(callback); }
    void setTouchUpCallback(TouchUp callback) { touchUp_ = std::move(callback); }
    void setTouchCancelCallback(TouchUp callback) { touchCancel_ = std::move(callback); }
    void savePosition() { savedPosition_ = getPosition(); }   // remembers where it was laid out
    const engine::Vec2& getSavedPosition() const { return savedPosition_; }
    // Whether the world point lies inside the content rectangle.
    bool containsWorldPoint(const engine::Vec2& world) const;

protected:
    EventSprite() = default;
    ~EventSprite() override;
    bool initItem(const std::string& path);

private:
    bool shownOnScreen() const;
    TouchDown touchDown_;
    TouchUp touchUp_;
    TouchUp touchCancel_;
    engine::Vec2 savedPosition_;
    engine::EventListenerTouchOneByOne* listener_ = nullptr;   // held by the dispatcher
};

}  // namespace Nubo
