#include "game/make/MixPoint.h"

#include <algorithm>

#include "engine/action/actions.h"
#include "engine/base/random.h"
#include "engine/render/sprite.h"

using namespace engine;

MixPoint* MixPoint::create() {
    auto* point = new MixPoint();
    if (!point->init()) {
        delete point;
        return nullptr;
    }
    return static_cast<MixPoint*>(point->autorelease());
}

bool MixPoint::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void MixPoint::run(float interval) {
    interval_ = interval;
    if (running_) return;
    running_ = true;
    scheduleUpdate();
}

void MixPoint::stop() {
    stopAllActions();
    unscheduleUpdate();
    running_ = false;
}

void MixPoint::update(float dt) {
    Node::update(dt);
    if (!running_) return;
    elapsed_ += dt;
    if (elapsed_ > interval_) {
        elapsed_ = 0;
        burst();
    }
}

void MixPoint::burst() {
    Random& random = Random::instance();
    const Size& size = getContentSize();
    const Vec2 centre{size.width / 2, size.height / 2};
    // Short intervals (fast stirring) make the drops fly quicker too.
    const float flight = std::clamp(interval_ * 0.5f, 0.2f, 0.5f);
    for (int k = 1; k <= dropsPerBurst; ++k) {
        Sprite* drop = Sprite::create(path_);
        if (!drop) return;   // no picture for this mix: nothing to throw
        drop->setRotation(static_cast<float>(random.nextInt(0, 359)));
        drop->setScale(0.5f + random.nextInt(0, 4) * 0.1f);
        // The ring's angle is 36 * k handed to a rotation in radians: the drops land at
        // scattered places around the bowl rather than at even steps.
        const float angle = 36.0f * k;
        const Vec2 start{0, radius_ - 10 + random.nextInt(0, 19) + size.height / 2};
        drop->setPosition(centre + (start - centre).rotated(angle));
        addChild(drop);
        drop->runAction(Sequence::create(
            Spawn::create(MoveBy::create(flight, Vec2{0, 25}.rotated(angle)), FadeTo::create(flight, 0)),
            RemoveSelf::create()));
    }
}
