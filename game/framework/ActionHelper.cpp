/*
 * Flies nodes in and out past the edges of the visible area and builds small one-shot or looping
 * motions for titles and hints. The back, bounce and elastic fly-ins share one path:
 * offScreenPoint works out the start, setStartPostion puts the node there, and thenCall chains the
 * optional callback behind the eased move. hide uses the same kind of point as its destination,
 * and showTitle joins a fly-in, a shake and hide. The shake is found again through titleActionTag.
 */
#include "game/framework/ActionHelper.h"

#include "engine/action/actions.h"
#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/event/event_listener.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/scene/node.h"

using namespace engine;

int ActionHelper::titleActionTag = 9112;

namespace {

Rect visibleRect() {
    auto* d = Director::getInstance();
    return {d->getVisibleOrigin(), d->getVisibleSize()};
}

// A position is held in the parent's space, so the parent converts it; without a parent the point
// already counts as a world point.
Vec2 toWorld(Node* node, Vec2 p) {
    Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(p) : p;
}

Vec2 toParent(Node* node, Vec2 p) {
    Node* parent = node->getParent();
    return parent ? parent->convertToNodeSpace(p) : p;
}

// Move, then the call-back (when there is one).
FiniteTimeAction* thenCall(FiniteTimeAction* move, const ActionHelper::Callback& callback) {
    if (!callback) return move;
    return Sequence::create(move, CallFunc::create(callback));
}

}  // namespace

// Converts to world space because the screen edges are known there. The anchor's share of the size
// makes the node touch the edge from outside: with the top at 640, height 100 and anchor 0.5, y
// becomes 690 and the lower edge lies at 640. The content size is used, so the node's own scale is
// not counted.
Vec2 ActionHelper::offScreenPoint(Node* node, const Vec2& reference, int side) {
    Rect v = visibleRect();
    Size s = node->getContentSize();
    Vec2 a = node->getAnchorPoint();
    Vec2 w = toWorld(node, reference);
    Vec2 p;
    switch (side) {
        case kTop: p = {w.x, v.getMaxY() + s.height * a.y}; break;
        case kBottom: p = {w.x, v.getMinY() - s.height * (1 - a.y)}; break;
        case kLeft: p = {v.getMinX() - s.width * (1 - a.x), w.y}; break;
        case kRight: p = {v.getMaxX() + s.width * a.x, w.y}; break;
        default: return Vec2::ZERO;
    }
    return toParent(node, p);
}

void ActionHelper::setStartPostion(Node* node, Vec2 target, int side) {
    if (node) node->setPosition(offScreenPoint(node, target, side));
}

void ActionHelper::showBackInOut(Node* node, Vec2 target, int side, Callback callback,
                                 float duration) {
    if (!node) return;
    const Vec2 to = target;   // callers pass node->getPosition(), which the start overwrites
    setStartPostion(node, to, side);
    node->runAction(thenCall(EaseBackInOut::create(MoveTo::create(duration, to)), callback));
}

void ActionHelper::showBouce(Node* node, Vec2 target, int side, Callback callback,
                             float duration) {
    if (!node) return;
    const Vec2 to = target;
    setStartPostion(node, to, side);
    node->runAction(thenCall(EaseBounceOut::create(MoveTo::create(duration, to)), callback));
}

void ActionHelper::show(Node* node, Vec2 target, int side, Callback callback,
                        float duration, float period) {
    if (!node) return;
    const Vec2 to = target;
    setStartPostion(node, to, side);
    node->runAction(
        thenCall(EaseElasticInOut::create(MoveTo::create(duration, to), period), callback));
}

// Enters from below the screen, at the left for kLeft and at the right for any other side.
void ActionHelper::showBezier(Node* node, Vec2 target, int side, Callback callback,
                              float duration) {
    if (!node) return;
    Size s = node->getContentSize();
    Vec2 a = node->getAnchorPoint();
    float vw = Director::getInstance()->getVisibleSize().width;
    Vec2 start;
    // When the anchor is ignored, the position is the lower left corner, so the whole size is
    // taken off; otherwise only the part reaching past the anchor.
    if (node->isIgnoreAnchorPointForPosition())
        start = side == kLeft ? Vec2{-s.width, -s.height} : Vec2{vw + s.width, -s.height};
    else
        start = side == kLeft ? Vec2{-s.width * (1 - a.x), -s.height * (1 - a.y)}
                              : Vec2{vw + s.width * a.x, -s.height * (1 - a.y)};
    const Vec2 to = target;
    node->setPosition(start);
    // Both control points lie 80 above the target, so the node rises over it and settles from
    // above. A start x of 1010 and a target x of 480 give a control x of 745.
    Vec2 control{(start.x + to.x) / 2, to.y + 80};
    node->runAction(thenCall(BezierTo::create(duration, {control, control, to}), callback));
}

void ActionHelper::hide(Node* node, int side, Callback callback, bool remove, float duration) {
    if (!node) return;
    Vec2 to = offScreenPoint(node, node->getPosition(), side);
    std::vector<FiniteTimeAction*> steps{EaseExponentialIn::create(MoveTo::create(duration, to))};
    // Removal comes before the callback, so with `remove` set the callback must not count on the
    // node still having a parent.
    if (remove) steps.push_back(RemoveSelf::create());
    if (callback) steps.push_back(CallFunc::create(callback));
    node->runAction(Sequence::createWithVector(steps));
}

void ActionHelper::showTitle(Node* node, int side) {
    if (!node) return;
    // Ends the shake of an earlier call, which would otherwise add its offsets to the new fly-in.
    node->stopActionByTag(titleActionTag);
    Vec2 target = node->getPosition();
    showBackInOut(node, target, side, [node, side] {
        auto* shaking = RepeatForever::create(Sequence::create(
            DelayTime::create(2.0f), createShakeAction(5, 0.05f), createShakeAction(5, 0.05f)));
        shaking->setTag(titleActionTag);
        node->runAction(shaking);

        // The first touch anywhere sends the title away; the touch itself goes on.
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(false);
        listener->onTouchBegan = [node, side, listener](Touch*, Event*) {
            // Switched off at once, so a second touch during the 0.6 s exit cannot start another
            // hide.
            listener->setEnabled(false);
            node->stopActionByTag(titleActionTag);
            hide(node, side == kLeft ? kRight : kLeft, nullptr, true, 0.6f);
            return false;
        };
        // Registered only after the fly-in has landed, so touches during its 0.75 s do not dismiss
        // the title. The listener is tied to the node and goes when the node is removed.
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener, node);
    }, 0.75f);
    // Shown only after the node has been put off screen, so a title hidden until now does not
    // flash at its resting place.
    node->setVisible(true);
}

void ActionHelper::delayFunc(float delay, Node* node, Callback callback) {
    if (!node) return;
    node->runAction(Sequence::create(DelayTime::create(delay), CallFunc::create(std::move(callback))));
}

// The four offsets add up to zero, so the node ends where it began, after 6 * t seconds. With d =
// 5 and t = 0.05 it swings between -5 and +5 on both axes in 0.3 s.
ActionInterval* ActionHelper::createShakeAction(float d, float t) {
    return Sequence::create(MoveBy::create(t, {-d, -d}), MoveBy::create(2 * t, {2 * d, 2 * d}),
                            MoveBy::create(2 * t, {-2 * d, -2 * d}), MoveBy::create(t, {d, d}));
}

// Angles are absolute: two swings of 4 * t seconds each, ending upright whatever the rotation was
// before.
ActionInterval* ActionHelper::createRoteAction(float angle, float t) {
    return Repeat::create(Sequence::create(RotateTo::create(t, angle),
                                           RotateTo::create(2 * t, -angle), RotateTo::create(t, 0)),
                          2);
}

Action* ActionHelper::createUpDownPrompt() {
    return RepeatForever::create(
        Sequence::create(MoveBy::create(0.35f, {0, 10}), MoveBy::create(0.35f, {0, -10})));
}

// Squashes height and width in turn, by less as it goes, in 0.58 s. The scales are absolute, so it
// suits a node whose normal scale is 1.
ActionInterval* ActionHelper::getJellyAction() {
    return Sequence::create(ScaleTo::create(0.13f, 1.0f, 0.9f), ScaleTo::create(0.11f, 0.92f, 1.0f),
                            ScaleTo::create(0.10f, 1.0f, 0.96f), ScaleTo::create(0.09f, 0.98f, 1.0f),
                            ScaleTo::create(0.08f, 1.0f, 0.99f), ScaleTo::create(0.07f, 0.99f, 1.0f));
}

void ActionHelper::runMoveHideAction(Node* node, const Vec2& from, const Vec2& to, float duration) {
    if (!node) return;
    // Place runs before Show, so the jump back to `from` is not seen.
    node->runAction(RepeatForever::create(Sequence::create(
        Place::create(from), Show::create(), MoveTo::create(duration, to), Hide::create(),
        DelayTime::create(2.7f))));
}

void ActionHelper::runBezierMoveHideAction(Node* node, const Vec2& from, const Vec2& to,
                                           float duration) {
    // Hides by opacity instead of visibility, so the node has to be visible before the loop
    // starts.
    if (!node) return;
    node->setVisible(true);
    Vec2 control{(from.x + to.x) / 2, std::max(from.y, to.y) + 160};
    node->runAction(RepeatForever::create(Sequence::create(
        Place::create(from), FadeTo::create(0, 255), BezierTo::create(duration, {control, control, to}),
        FadeTo::create(0, 0), DelayTime::create(2.7f))));
}

void ActionHelper::changeFade(Sprite* oldSprite, Sprite* newSprite) {
    if (!oldSprite || !newSprite || oldSprite->getTexture() == newSprite->getTexture()) return;
    // Keeps the new sprite alive while it changes parents and until `finish` has read its frame.
    RefPtr<Sprite> keepNew(newSprite);
    RefPtr<Texture2D> oldTexture(oldSprite->getTexture());
    Size oldSize = oldSprite->getContentSize();
    Vec2 centre{oldSize.width / 2, oldSize.height / 2};

    // The old sprite turns transparent but stays as the parent of both fading pictures; without
    // this switch its zero opacity would hide them too.
    oldSprite->setCascadeOpacityEnabled(false);
    oldSprite->setOpacity(0);
    oldSprite->stopAllActions();
    // Also drops the children of a cross-fade still under way, and with its copy that fade's
    // `finish`.
    oldSprite->removeAllChildren();

    Sprite* copy = Sprite::createWithSpriteFrame(oldSprite->getSpriteFrame());
    if (copy) {
        copy->setCascadeOpacityEnabled(false);
        copy->setOpacity(255);
        copy->setPosition(centre);
        oldSprite->addChild(copy);
    }
    newSprite->removeFromParentAndCleanup(false);
    newSprite->setOpacity(0);
    newSprite->setPosition(centre);
    oldSprite->addChild(newSprite);

    newSprite->runAction(FadeIn::create(0.5f));
    auto finish = CallFunc::create([oldSprite, keepNew, oldTexture] {
        // The cache lets go of the old picture only if the new sprite does not use it by now.
        if (oldTexture.get() != keepNew->getTexture())
            TextureCache::getInstance().removeTexture(oldTexture.get());
        oldSprite->setSpriteFrame(keepNew->getSpriteFrame());
        oldSprite->removeAllChildren();
        oldSprite->setOpacity(255);
    });
    // Without a copy there is nothing to fade out, so the old sprite itself waits the same half
    // second.
    if (copy) copy->runAction(Sequence::create(FadeOut::create(0.5f), finish));
    else oldSprite->runAction(Sequence::create(DelayTime::create(0.5f), finish));
}
