/*
 * Turns one touch listener on a sprite into button presses and clicks. Both factories end in
 * createTexture, which sets up the sprite before initButton registers the listener. A touch
 * accepted by onTouchBegan leads to the moved, ended or cancelled handlers, which share the tint
 * and the stored click function.
 */
#include "game/app/MySpriteButton.h"

#include "engine/event/event_dispatcher.h"
#include "engine/event/event_listener.h"
#include "engine/render/gl_program.h"
#include "engine/render/texture2d.h"

using namespace engine;

namespace {
const Color3B kPressedGrey{160, 160, 160};
}

MySpriteButton* MySpriteButton::create(const std::string& file, Handler onClick, bool swallow,
                                       bool flag) {
    return createTexture(TextureCache::getInstance().addImage(file), std::move(onClick), swallow,
                         flag);
}

MySpriteButton* MySpriteButton::createTexture(Texture2D* texture, Handler onClick, bool swallow,
                                              bool flag) {
    auto* button = new MySpriteButton();
    button->flag_ = flag;
    // The checks run left to right, so a null texture is never measured. The button is not
    // autoreleased yet, so a failure deletes it directly.
    if (!texture ||
        !button->initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()), false) ||
        !button->initButton(std::move(onClick), swallow)) {
        delete button;
        return nullptr;
    }
    return static_cast<MySpriteButton*>(button->autorelease());
}

MySpriteButton::~MySpriteButton() {
    // The handlers hold a bare `this`, so the listener must go with the button. It is still null
    // when setup failed before initButton.
    if (listener_) getEventDispatcher()->removeEventListener(listener_.get());
}

// Tests in the button's own space, edges included: on a 100 by 50 picture, (100, 50) is inside and
// (101, 50) is not.
bool MySpriteButton::inside(Touch* touch) const {
    Vec2 p = convertToNodeSpace(touch->getLocation());
    const Size& s = getContentSize();
    return p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height;
}

bool MySpriteButton::initButton(Handler onClick, bool swallow) {
    click_ = std::move(onClick);
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(swallow);
    listener_->onTouchBegan = [this](Touch* touch, Event*) {
        if (!enabled_ || !inside(touch)) return false;
        if (touchBegan_) {
            touchBegan_(this);
        } else {
            pressedAt_ = touch->getLocation();
            setColor(kPressedGrey);
        }
        return true;
    };
    listener_->onTouchMoved = [this](Touch* touch, Event*) {
        // Sliding back in does not bring the grey back, though a release there still clicks.
        if (!inside(touch)) setColor(Color3B::WHITE);
    };
    listener_->onTouchEnded = [this](Touch* touch, Event*) {
        setColor(Color3B::WHITE);
        if (inside(touch) && click_) {
            RefPtr<MySpriteButton> keep(this);  // the click may take the button off the screen
            click_(this);
        }
    };
    // A cancelled touch (the app went to the background, say) never clicks.
    listener_->onTouchCancelled = [this](Touch*, Event*) { setColor(Color3B::WHITE); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_.get(), this);
    return true;
}
