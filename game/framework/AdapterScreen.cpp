/*
 * Fits a fixed design area into screens of other shapes and places nodes relative to that area, to
 * the screen edges or to another node. setUpScreenAdapter has to run first, because it computes
 * the offsets that setExactPosition and getExactPostion add. Positions are worked out once per
 * call and do not follow later changes.
 */
#include "game/framework/AdapterScreen.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/scene/node.h"

using engine::Director;
using engine::Vec2;

AdapterScreen* AdapterScreen::m_pAdapterScreen = nullptr;

AdapterScreen* AdapterScreen::getInstance() {
    if (!m_pAdapterScreen) m_pAdapterScreen = new AdapterScreen();
    return m_pAdapterScreen;
}

void AdapterScreen::setUpScreenAdapter(float designWidth, float designHeight) {
    auto* director = Director::getInstance();
    engine::Size frame = director->getFrameSize();
    // The smaller ratio keeps the whole design area visible. For a 960x640 design on a 1920x1080
    // frame it is 1.6875, the world becomes about 1137.8x640, and offsetX_ is about 88.9 with
    // offsetY_ 0.
    float scale = std::min(frame.width / designWidth, frame.height / designHeight);
    // The world keeps the frame's aspect ratio, so show-all fills the screen exactly.
    director->setDesignResolutionSize(frame.width / scale, frame.height / scale,
                                      engine::ResolutionPolicy::SHOW_ALL);
    engine::Size win = director->getWinSize();
    offsetX_ = (win.width - designWidth) * 0.5f;
    offsetY_ = (win.height - designHeight) * 0.5f;

    engine::Size visible = director->getVisibleSize();
    Vec2 origin = director->getVisibleOrigin();
    engine::log("=====================================");
    engine::log("frameSize:width=%f,height=%f", frame.width, frame.height);
    engine::log("winSize:width=%f,height=%f", win.width, win.height);
    engine::log("g_oOffset:x=%f,y=%f", offsetX_, offsetY_);
    engine::log("visibleSize:width=%f,height=%f", visible.width, visible.height);
    engine::log("orginPoint:x=%f,y=%f", origin.x, origin.y);
    engine::log("=====================================");
}

void AdapterScreen::setExactPosition(engine::Node* node, float x, float y, const Vec2& anchor,
                                     int borderX, int borderY) {
    if (!node) return;
    auto* director = Director::getInstance();
    engine::Size visible = director->getVisibleSize();
    Vec2 origin = director->getVisibleOrigin();
    // The first matching flag wins; with none the coordinate stays as given. For the right and top
    // borders it is a distance inwards from that edge.
    if (borderX & kBorderDesign) x += offsetX_;
    else if (borderX & kBorderLeft) x += origin.x;
    else if (borderX & kBorderRight) x = origin.x + visible.width - x;
    if (borderY & kBorderDesign) y += offsetY_;
    else if (borderY & kBorderBottom) y += origin.y;
    else if (borderY & kBorderTop) y = origin.y + visible.height - y;
    node->setAnchorPoint(anchor);
    // Set without conversion, so it is a true screen place only if the parent's origin is the
    // world's.
    node->setPosition(x, y);
}

Vec2 AdapterScreen::getExactPostion(const Vec2& point) const {
    return {point.x + offsetX_, point.y + offsetY_};
}

// Expects both nodes to share a parent. `gap` lies between the facing edges: a reference at x 200,
// 100 wide, and a node 40 wide, both with anchor 0.5, give 200 + 50 + 20 + 10 = 280 on the right
// for a gap of 10. The other coordinate is copied, so the centres line up only if the anchors
// match there.
Vec2 AdapterScreen::setPositionByNode(engine::Node* node, engine::Node* reference, float gap,
                                      int where) {
    if (!node || !reference) return Vec2::ZERO;
    Vec2 r = reference->getPosition(), ra = reference->getAnchorPoint();
    engine::Size rs = reference->getContentSize();
    Vec2 na = node->getAnchorPoint();
    engine::Size ns = node->getContentSize();
    Vec2 p;
    switch (where) {
        case kRelativeLeft:
            p = {r.x - ra.x * rs.width - (1 - na.x) * ns.width - gap, r.y};
            break;
        case kRelativeAbove:
            p = {r.x, r.y + (1 - ra.y) * rs.height + na.y * ns.height + gap};
            break;
        case kRelativeRight:
            p = {r.x + (1 - ra.x) * rs.width + na.x * ns.width + gap, r.y};
            break;
        case kRelativeBelow:
            p = {r.x, r.y - ra.y * rs.height - (1 - na.y) * ns.height - gap};
            break;
        default: break;
    }
    node->setPosition(p);
    return p;
}

// Takes (x, y) as the node's lower left corner and does not read its real position: (10, 20) with
// a size of 100x40 gives (60, 40).
Vec2 AdapterScreen::getCenterFromNode(engine::Node* node, float x, float y) const {
    if (!node) return {x, y};
    engine::Size s = node->getContentSize();
    return {x + s.width / 2, y + s.height / 2};
}
