/*
 * Lets a finger press, drag and release one node. A touch is claimed if it begins on the visible
 * node, which saves its position and z order and raises it; moves then shift the node by the
 * finger's delta, held inside the allowed area. The release either leaves it there or springs it
 * back and restores its z order. The on/off flag is checked when a touch begins, and stays off
 * during the spring so the node cannot be caught on its way.
 */
#include "game/reward/MoveLisenter.h"

#include "engine/action/actions.h"
#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/scene/node.h"

using namespace engine;

MoveLisenter* MoveLisenter::create() {
    auto* l = new MoveLisenter();
    // Swallowing keeps a claimed touch from listeners behind this one. A cancelled touch is
    // handled like a release, so the node is not left hanging where the finger was.
    l->setSwallowTouches(true);
    l->onTouchBegan = [l](Touch* t, Event*) { return l->began(t); };
    l->onTouchMoved = [l](Touch* t, Event*) { l->moved(t); };
    l->onTouchEnded = [l](Touch* t, Event*) { l->ended(t); };
    l->onTouchCancelled = [l](Touch* t, Event*) { l->ended(t); };
    auto* d = Director::getInstance();
    l->area_ = {d->getVisibleOrigin(), d->getVisibleSize()};
    return static_cast<MoveLisenter*>(l->autorelease());
}

void MoveLisenter::attachTo(Node* node) {
    node_ = node;
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(this, node);
}

void MoveLisenter::setOrginOffset() {
    Node* parent = node_ ? node_->getParent() : nullptr;
    if (!parent) return;
    Size s = parent->getContentSize();
    // moved() adds this offset to the node's position to get a world point: with the parent's
    // corner at (100, 50), a node at (20, 30) counts as (120, 80). Call it after attachTo, since
    // without a node it does nothing.
    offset_ = parent->getNodeToWorldTransform().apply(Rect{0, 0, s.width, s.height}).origin;
}

// The rectangle is fixed in world space at this moment and does not follow the node later.
void MoveLisenter::addRectByNode(Node* node) {
    if (!node) return;
    Size s = node->getContentSize();
    rects_.push_back(node->getNodeToWorldTransform().apply(Rect{0, 0, s.width, s.height}));
}

// Where rectangles overlap, the one added first wins; -1 means none.
int MoveLisenter::isInRect(const Vec2& p) const {
    for (size_t i = 0; i < rects_.size(); ++i)
        if (rects_[i].containsPoint(p)) return static_cast<int>(i);
    return -1;
}

bool MoveLisenter::began(Touch* touch) {
    if (!touchOn_ || !node_ || !node_->isVisible()) return false;
    Node* parent = node_->getParent();
    Vec2 p = parent ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    if (!node_->getBoundingBox().containsPoint(p)) return false;
    startPosition_ = node_->getPosition();
    startZOrder_ = node_->getLocalZOrder();
    if (onTouchDownCallback) onTouchDownCallback(node_, this);
    node_->setLocalZOrder(1000);
    return true;
}

void MoveLisenter::moved(Touch* touch) {
    if (!draggable_ || !node_) return;
    Vec2 delta = touch->getLocation() - touch->getPreviousLocation();
    Vec2 next = node_->getPosition() + offset_ + delta;
    if (area_.containsPoint(next)) {
        node_->setPosition(node_->getPosition() + delta);
        int index = isInRect(next);
        if (index >= 0 && onTouchMoveInRect) onTouchMoveInRect(node_, this, index);
        return;
    }
    Vec2 pos = node_->getPosition() + delta;
    // Each axis is clamped separately, so the node slides along an edge. With a right edge of 800
    // and an offset of 100, a move to x = 720 stops at 700.
    if (next.x < area_.getMinX()) pos.x = area_.getMinX() - offset_.x;
    else if (next.x > area_.getMaxX()) pos.x = area_.getMaxX() - offset_.x;
    if (next.y < area_.getMinY()) pos.y = area_.getMinY() - offset_.y;
    else if (next.y > area_.getMaxY()) pos.y = area_.getMaxY() - offset_.y;
    node_->setPosition(pos);
}

void MoveLisenter::ended(Touch*) {
    if (!node_) return;
    touchOn_ = false;
    if (!backToStart_) {
        // Switched on before the callback, so the callback can still switch it off.
        touchOn_ = true;
        if (onTouchUpCallback) onTouchUpCallback(node_, this);
        return;
    }
    Node* node = node_;
    int z = startZOrder_;
    node->runAction(Sequence::create(
        EaseElasticOut::create(MoveTo::create(1.0f, home_.value_or(startPosition_)), 1.0f),
        CallFunc::create([this, node, z] {
            node->setLocalZOrder(z);
            touchOn_ = true;
            if (onTouchUpCallback) onTouchUpCallback(node, this);
        })));
}
