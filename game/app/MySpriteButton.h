#pragma once
// A picture that acts as a button: a press inside its picture tints it grey (or runs the
// touch-began function instead), sliding off restores the tint, and a release still inside
// runs the click function. A disabled button refuses presses.

#include <functional>
#include <string>

#include "engine/base/ref_ptr.h"
#include "engine/render/sprite.h"

namespace engine {
class EventListenerTouchOneByOne;
class Texture2D;
class Touch;
}  // namespace engine

class MySpriteButton : public engine::Sprite {
public:
    using Handler = std::function<void(MySpriteButton*)>;

    // `flag` is kept for callers that pass it and changes nothing.
    static MySpriteButton* create(const std::string& file, Handler onClick, bool swallow,
                                  bool flag);
    static MySpriteButton* createTexture(engine::Texture2D* texture, Handler onClick, bool swallow,
                                         bool flag);
    bool getFlag() const { return flag_; }

    void setSelectorTouchBegan(Handler began) { touchBegan_ = std::move(began); }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

protected:
    MySpriteButton() = default;
    ~MySpriteButton() override;
    bool initButton(Handler onClick, bool swallow);
    bool inside(engine::Touch* touch) const;

private:
    Handler click_;
    Handler touchBegan_;
    bool enabled_ = true;
    bool flag_ = true;
    engine::Vec2 pressedAt_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
};
