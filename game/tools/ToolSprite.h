#pragma once
// A sprite that answers touches itself and reports them to a delegate: a tap (the map's
// houses) or a drag, optionally confined to one direction or to a move rectangle, tested
// against target rectangles and flown back to its origin when released.
//
// Rectangles live in design-area coordinates (the 960x640 area, without the screen
// adapter's offset). The point tested against them, the judge position, is
// position + response offset + m_oOrginOffset, so the tool's parent must sit at the world
// origin (the screen layer).

#include <string>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/render/sprite.h"

namespace engine {
class EventListenerTouchOneByOne;
class Texture2D;
class Touch;
}  // namespace engine

class ToolSprite;

// Every call does nothing unless the owner overrides it.
class ToolSpriteDelegate {
public:
    virtual ~ToolSpriteDelegate() = default;
    virtual void onTouchCancel(ToolSprite* tool, engine::Touch* touch) {}
    virtual void onTouchDown(ToolSprite* tool, engine::Touch* touch) {}
    virtual void onTouchMove(ToolSprite* tool, engine::Touch* touch) {}
    virtual void onTouchUp(ToolSprite* tool, engine::Touch* touch) {}
    virtual void onTouchMoveInRect(ToolSprite* tool, engine::Touch* touch,
                                   const engine::Rect& rect, int index) {}
    virtual void onTouchMoveOutRect(ToolSprite* tool, engine::Touch* touch) {}
    virtual void onTouchUpInRect(ToolSprite* tool, engine::Touch* touch,
                                 const engine::Rect& rect, int index) {}
    virtual void onTouchUpOutRect(ToolSprite* tool, engine::Touch* touch) {}
    virtual void onMoveBackCallback(ToolSprite* tool) {}
};

enum eDirection { kDirectionHorizontal = 0, kDirectionVertical = 1, kDirectionFree = 2 };

class ToolSprite : public engine::Sprite {
public:
    // Shows `secondFile` when given, otherwise `file`; null when the picture cannot load.
    static ToolSprite* create(const std::string& file, const std::string& secondFile = "");
    static ToolSprite* createWithTexture(engine::Texture2D* texture);
    void setTextureByFileName(const std::string& file, const std::string& secondFile = "");

    void setDelegate(ToolSpriteDelegate* delegate) { delegate_ = delegate; }   // not owned
    ToolSpriteDelegate* getDelegate() const { return delegate_; }
    void setDrag(bool v) { drag_ = v; }
    void setDragBack(bool v) { dragBack_ = v; }
    void setNeedDragBack(bool v) { needDragBack_ = v; }
    void setScaleBtn(bool v) { scaleBtn_ = v; }
    void setShadeBtn(bool v) { shadeBtn_ = v; }
    void setSwallowTouch(bool v);
    void setAllowTouch(bool v) { allowTouch_ = v; }
    void cancelEvent(bool v) { cancelled_ = v; }
    void setLimitDirection(eDirection d) { limitDirection_ = d; }
    void setFlag(int f) { flag_ = f; }
    int getFlag() const { return flag_; }
    bool isDrag() const { return drag_; }
    bool isDragBack() const { return dragBack_; }
    bool isEventCancelled() const { return cancelled_; }
    bool isAllowTouch() const { return allowTouch_; }

    void setOriginPoint(const engine::Vec2& p) { originPoint_ = p; }
    void setOriginalPoint(const engine::Vec2& p) { originPoint_ = p; }
    const engine::Vec2& getOriginPoint() const { return originPoint_; }
    void setResponsePoint(const engine::Vec2& p);        // in anchor units of the content
    engine::Vec2 getJudgePosition() const;

    void addRect(const engine::Rect& rect) { rects_.push_back(rect); }
    // The node's on-screen box, moved and grown by (dx, dy, dw, dh); shown in red on
    // `debugParent` when one is given.
    void addRectByNode(engine::Node* node, float dx = 0, float dy = 0, float dw = 0, float dh = 0,
                       engine::Node* debugParent = nullptr);
    // Without `exact` the rectangle also covers the screen margins on both sides.
    void setMoveRectByNode(engine::Node* node, float dx = 0, float dy = 0, float dw = 0,
                           float dh = 0, bool exact = true);
    void setMoveRect(const engine::Rect& rect) { moveRect_ = rect; }
    const engine::Rect& getMoveRect() const { return moveRect_; }
    int isInRect(const engine::Vec2& point) const;        // first containing rect, or -1
    void clearRect() { rects_.clear(); }
    void removeRectByID(int) {}
    const std::vector<engine::Rect>& getRects() const { return rects_; }
    void moveBack();

    void onEnter() override;

    engine::Vec2 m_oOrginOffset;

protected:
    ToolSprite() = default;
    ~ToolSprite() override;
    bool initTool(engine::Texture2D* texture);
    bool touchBegan(engine::Touch* touch);
    void touchMoved(engine::Touch* touch);
    void touchEnded(engine::Touch* touch, bool lost = false);   // lost: cancelled by the system
    engine::Rect nodeRectInDesign(engine::Node* node) const;

    ToolSpriteDelegate* delegate_ = nullptr;
    bool drag_ = false, dragBack_ = false, needDragBack_ = false, cancelled_ = false;
    bool scaleBtn_ = false, shadeBtn_ = false, swallowTouch_ = true, allowTouch_ = true;
    eDirection limitDirection_ = kDirectionFree;
    int flag_ = -1;
    engine::Vec2 originPoint_, responsePoint_, responseOffset_;
    std::vector<engine::Rect> rects_;
    engine::Rect moveRect_;
    engine::Size touchSize_;
    engine::Size firstSize_, secondSize_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
};
