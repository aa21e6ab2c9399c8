/*
 * A sprite that can be pressed or dragged and reports to a delegate what happens to it. Target
 * rects and an optional movement bound are taken from other nodes and kept in design coordinates;
 * the tool is compared with them through one judge point, its position plus two offsets. Entering
 * the scene fixes those offsets and the home position, then registers the touch listener. A touch
 * runs from touchBegan through touchMoved to touchEnded, which may send the tool home; until it
 * arrives, cancelled_ keeps new touches out.
 */
#include "game/tools/ToolSprite.h"

#include <algorithm>
#include <cmath>

#include "engine/action/actions.h"
#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/event/event_listener.h"
#include "engine/render/gl_program.h"
#include "engine/render/layer_color.h"
#include "engine/render/texture2d.h"
#include "game/framework/AdapterScreen.h"

using namespace engine;

ToolSprite::~ToolSprite() = default;

ToolSprite* ToolSprite::create(const std::string& file, const std::string& secondFile) {
    auto& cache = TextureCache::getInstance();
    Texture2D* first = cache.addImage(file);
    Texture2D* second = secondFile.empty() ? nullptr : cache.addImage(secondFile);
    // The second picture is shown if it loads, otherwise the first; creation fails only when
    // neither is there.
    Texture2D* shown = second ? second : first;
    if (!shown) return nullptr;
    auto* tool = new ToolSprite();
    if (!tool->initTool(shown)) {
        delete tool;
        return nullptr;
    }
    if (first) tool->firstSize_ = first->getContentSize();
    if (second) tool->secondSize_ = second->getContentSize();
    return static_cast<ToolSprite*>(tool->autorelease());
}

ToolSprite* ToolSprite::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    auto* tool = new ToolSprite();
    if (!tool->initTool(texture)) {
        delete tool;
        return nullptr;
    }
    tool->firstSize_ = texture->getContentSize();
    return static_cast<ToolSprite*>(tool->autorelease());
}

bool ToolSprite::initTool(Texture2D* texture) {
    Size s = texture->getContentSize();
    if (!init() || !initWithTexture(texture, Rect{0, 0, s.width, s.height}, false)) return false;
    // A zero rect means that movement has no bound.
    moveRect_ = Rect::ZERO;
    m_oOrginOffset = Vec2::ZERO;
    // Starting at the anchor makes the response offset zero, so the judge point follows the
    // position itself.
    responsePoint_ = getAnchorPoint();
    touchSize_ = getContentSize();
    return true;
}

// Only the recorded sizes change here, not the texture on show. A file that fails to load leaves
// its size as it was.
void ToolSprite::setTextureByFileName(const std::string& file, const std::string& secondFile) {
    auto& cache = TextureCache::getInstance();
    if (Texture2D* t = cache.addImage(file)) firstSize_ = t->getContentSize();
    if (!secondFile.empty())
        if (Texture2D* t = cache.addImage(secondFile)) secondSize_ = t->getContentSize();
}

void ToolSprite::setSwallowTouch(bool v) {
    swallowTouch_ = v;
    // Before the first onEnter there is no listener; the stored flag is applied when it is made.
    if (listener_) listener_->setSwallowTouches(v);
}

// The point is given in anchor units. For a 100 x 80 picture anchored at (0.5, 0.5), the point
// (0.5, 1) gives an offset of (0, 40), without regard to scale or rotation.
void ToolSprite::setResponsePoint(const Vec2& p) {
    responsePoint_ = p;
    Size s = getContentSize();
    Vec2 d = p - getAnchorPoint();
    responseOffset_ = {d.x * s.width, d.y * s.height};
}

// m_oOrginOffset holds the negated adapter offsets, the same shift nodeRectInDesign applies, so
// the result can be compared with rects_ and moveRect_.
Vec2 ToolSprite::getJudgePosition() const {
    return getPosition() + responseOffset_ + m_oOrginOffset;
}

Rect ToolSprite::nodeRectInDesign(Node* node) const {
    Size s = node->getContentSize();
    Rect world = node->getNodeToWorldTransform().apply(Rect{0, 0, s.width, s.height});
    auto* adapter = AdapterScreen::getInstance();
    world.origin -= Vec2{adapter->getOffsetX(), adapter->getOffsetY()};
    return world;
}

// dx and dy shift the corner while dw and dh change the size: a box at (100, 50) of 200 x 100 with
// 10, 10, -20, -20 becomes (110, 60) of 180 x 80. The rect is a snapshot and does not follow the
// node later. Its place in the order of adding is the index the delegate receives.
void ToolSprite::addRectByNode(Node* node, float dx, float dy, float dw, float dh,
                               Node* debugParent) {
    if (!node) return;
    if (!node->getParent()) log("this node has not been added to parent,rect maybe incorrect!");
    Rect box = nodeRectInDesign(node);
    Rect rect{box.getMinX() + dx, box.getMinY() + dy, box.size.width + dw, box.size.height + dh};
    log("====================>minX:%f  minY:%f  maxX:%f    maxY:%f", rect.getMinX(), rect.getMinY(),
        rect.getMaxX(), rect.getMaxY());
    if (debugParent) {
        auto* shade = LayerColor::create(Color4B{255, 0, 0, 100}, rect.size.width, rect.size.height);
        shade->setPosition(rect.origin);
        debugParent->addChild(shade);
    }
    rects_.push_back(rect);
}

void ToolSprite::setMoveRectByNode(Node* node, float dx, float dy, float dw, float dh, bool exact) {
    if (!node) return;
    Rect box = nodeRectInDesign(node);
    auto* adapter = AdapterScreen::getInstance();
    // Unless exact is set, an adapter offset of 30 widens the bound by 60. The corner does not
    // move for it, so the growth goes to the right and upwards.
    float grow_w = exact ? 0 : 2 * adapter->getOffsetX();
    float grow_h = exact ? 0 : 2 * adapter->getOffsetY();
    moveRect_ = {box.getMinX() + dx, box.getMinY() + dy, box.size.width + dw + grow_w,
                 box.size.height + dh + grow_h};
}

// Where rects overlap, the one added first wins; -1 means none was hit.
int ToolSprite::isInRect(const Vec2& point) const {
    for (size_t i = 0; i < rects_.size(); ++i)
        if (rects_[i].containsPoint(point)) return static_cast<int>(i);
    return -1;
}

void ToolSprite::onEnter() {
    Sprite::onEnter();
    // The offset depends on the anchor and content size, which may have changed since the point
    // was set.
    setResponsePoint(responsePoint_);
    if (getParent()) {
        auto* adapter = AdapterScreen::getInstance();
        m_oOrginOffset = {-adapter->getOffsetX(), -adapter->getOffsetY()};
        log("m_oOrginOffset.x==========%f", m_oOrginOffset.x);
        log("m_oOrginOffset.y==========%f", m_oOrginOffset.y);
    }
    // Home is wherever the tool stands on entering, so its position has to be set before that.
    // moveBack and the direction limits measure from here.
    originPoint_ = getPosition();
    if (listener_) return;  // entering again keeps the one listener
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(swallowTouch_);
    listener_->onTouchBegan = [this](Touch* t, Event*) { return touchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t, Event*) { touchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { touchEnded(t); };
    listener_->onTouchCancelled = [this](Touch* t, Event*) { touchEnded(t, true); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener_.get(), this);
}

bool ToolSprite::touchBegan(Touch* touch) {
    if (!allowTouch_ || cancelled_ || !delegate_ || !isVisible()) return false;
    Vec2 p = getParent() ? getParent()->convertToNodeSpace(touch->getLocation())
                         : touch->getLocation();
    Vec2 a = getAnchorPoint();
    // The whole unscaled picture counts, transparent corners included.
    Rect area{getPositionX() - a.x * touchSize_.width, getPositionY() - a.y * touchSize_.height,
              touchSize_.width, touchSize_.height};
    if (!area.containsPoint(p)) return false;
    // A tool that cannot be dragged reports a cancel first, then the press.
    if (!drag_) delegate_->onTouchCancel(this, touch);
    if (scaleBtn_) setScale(1.1f);
    if (shadeBtn_) {
        // Halving drops the odd unit: 255 becomes 127 here and 254 when touchEnded doubles it.
        Color3B c = getColor();
        setColor({static_cast<uint8_t>(c.r / 2), static_cast<uint8_t>(c.g / 2),
                  static_cast<uint8_t>(c.b / 2)});
    }
    delegate_->onTouchDown(this, touch);
    return true;
}

void ToolSprite::touchMoved(Touch* touch) {
    if (!drag_ || cancelled_) return;
    Vec2 d = touch->getLocation() - touch->getPreviousLocation();
    // Steps of 5 or less on both axes are not reported here, but they still move the tool below.
    if (delegate_ && (std::fabs(d.x) > 5 || std::fabs(d.y) > 5)) delegate_->onTouchMove(this, touch);
    Vec2 next = getJudgePosition() + d;

    if (!(moveRect_ == Rect::ZERO) && !moveRect_.containsPoint(next)) {
        // Clamp the judge point to the edge it crossed instead of moving.
        Vec2 pos = getPosition();
        // This is getJudgePosition solved for the position. With the edge at 500, a response
        // offset of 20 and an origin offset of -30, x becomes 510, and 510 + 20 - 30 is 500 again.
        // An axis that crossed no edge keeps its old value, and the step ends without a rect
        // report.
        if (next.x >= moveRect_.getMaxX()) pos.x = moveRect_.getMaxX() - responseOffset_.x - m_oOrginOffset.x;
        else if (next.x <= moveRect_.getMinX()) pos.x = moveRect_.getMinX() - responseOffset_.x - m_oOrginOffset.x;
        if (next.y >= moveRect_.getMaxY()) pos.y = moveRect_.getMaxY() - responseOffset_.y - m_oOrginOffset.y;
        else if (next.y <= moveRect_.getMinY()) pos.y = moveRect_.getMinY() - responseOffset_.y - m_oOrginOffset.y;
        setPosition(pos);
        return;
    }
    switch (limitDirection_) {
        case kDirectionVertical: {
            float y = getPositionY() + d.y;
            // A step beyond the range is dropped, not clamped. From a home y of 300 the tool can
            // be dragged between 220 and 500.
            if (y >= originPoint_.y - 80 && y <= originPoint_.y + 200) setPositionY(y);
            break;
        }
        case kDirectionHorizontal: {
            float x = getPositionX() + d.x;
            if (std::fabs(x - originPoint_.x) < 60) setPositionX(x);
            break;
        }
        default: {
            setPosition(getPosition() + d);
            if (!delegate_) break;
            int index = isInRect(next);
            if (index >= 0) {
                // Being over a rect decides through needDragBack_ whether the tool goes home when
                // the touch ends.
                dragBack_ = needDragBack_;
                delegate_->onTouchMoveInRect(this, touch, rects_[index], index);
            } else {
                delegate_->onTouchMoveOutRect(this, touch);
            }
        }
    }
}

void ToolSprite::touchEnded(Touch* touch, bool lost) {
    RefPtr<ToolSprite> keep(this);   // the delegate may remove the tool
    if (delegate_) {
        if (scaleBtn_) setScale(1.0f);
        if (shadeBtn_) {
            Color3B c = getColor();
            auto twice = [](uint8_t v) { return static_cast<uint8_t>(std::min(255, v * 2)); };
            setColor({twice(c.r), twice(c.g), twice(c.b)});
        }
        // A touch the system took away (a call, the app going to the background) chooses
        // nothing: the tool only looks as before the touch.
        if (!lost) delegate_->onTouchUp(this, touch);
    }
    if (drag_ && !cancelled_ && delegate_) {
        // A lost touch counts as a drop outside every rect, so a dragged tool still gets its
        // closing report.
        int index = lost ? -1 : isInRect(getJudgePosition());
        if (index >= 0) {
            dragBack_ = needDragBack_;
            delegate_->onTouchUpInRect(this, touch, rects_[index], index);
        } else {
            delegate_->onTouchUpOutRect(this, touch);
        }
    }
    if (dragBack_) moveBack();
}

void ToolSprite::moveBack() {
    if (!dragBack_) return;
    // For the 0.2 seconds of the way home this refuses new touches and ignores moves of a running
    // one, which would pull against the action.
    cancelled_ = true;
    runAction(Sequence::create(MoveTo::create(0.2f, originPoint_), CallFunc::create([this] {
        cancelled_ = false;
        if (delegate_) delegate_->onMoveBackCallback(this);
        // Set after the callback, so the tool accepts touches again even if the callback had
        // switched them off.
        allowTouch_ = true;
    })));
}
