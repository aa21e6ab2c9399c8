#include "game/decorate/MyScollView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/gl_program.h"
#include "engine/render/texture2d.h"
#include "engine//event/event.h"
#include "engine/scene/layer.h"
#include "game/decorate/EventSprite.h"
#include "game/decorate/MyBaseAdapter.h"

using namespace engine;

namespace Nubo {

MyScollView* MyScollView::create(float width, float height) {
    auto* list = new MyScollView();
    if (!list->initWithViewSize(width, height)) {
        delete list;
        return nullptr;
    }
    list->autorelease();
    return list;
}

bool MyScollView::initWithViewSize(float width, float height) {
    if (!ScrollView::init()) return false;
    setContentSize({width, height});
    // Screens place the list by its middle (the centre of its panel).
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint({0.5f, 0.5f});
    getInnerContainer()->setContentSize(Size::ZERO);
    getInnerContainer()->setPosition(Vec2::ZERO);
    dragLayer = Layer::create();
    Layout::addChild(dragLayer, 20);   // over the container, not inside it
    return true;
}

MyScollView::~MyScollView() {
    if (adapter) adapter->setMyScollView(nullptr);
    forgetItems();
}

void MyScollView::forgetItems() {
    // An item kept alive elsewhere must not call back into this list any more.
    for (auto& item : items) {
        item->setTouchDownCallback(nullptr);
        item->setTouchUpCallback(nullptr);
        item->setTouchCancelCallback(nullptr);
    }
    items.clear();
}

Node* MyScollView::getContainer() const { return getInnerContainer(); }

void MyScollView::setDirection(int direction) {
    ScrollView::setDirection(direction == 0 ? Direction::HORIZONTAL : Direction::VERTICAL);
}

void MyScollView::setAdapter(MyBaseAdapter* next) {
    RefPtr<MyBaseAdapter> keep(next);   // the old adapter may be the only owner of `next`
    if (adapter) adapter->setMyScollView(nullptr);
    adapter = keep;
    if (adapter) adapter->setMyScollView(this);

    forgetItems();
    float widest = 0, tallest = 0;
    unsigned count = adapter ? adapter->getCount() : 0;
    for (unsigned i = 0; i < count; ++i) {
        EventSprite* item = adapter->getItem(i);
        if (!item) continue;
        item->setName("listItem" + std::to_string(i));  // for scripts: the item's place in the list
        items.emplace_back(item);
        widest = std::max(widest, item->getContentSize().width);
        tallest = std::max(tallest, item->getContentSize().height);
    }
    for (auto& item : items) {
        item->setTouchDownCallback([this](EventSprite* s, Touch* t) { return touchDown(s, t); });
        item->setTouchUpCallback([this](EventSprite* s, Touch* t) { touchEnd(s, t); });
        item->setTouchCancelCallback([this](EventSprite*, Touch*) { pressedItem = nullptr; });
    }
    if (isVertical()) layoutVertical(widest, tallest);
    else layoutHorizontal(widest, tallest);
}

void MyScollView::layoutVertical(float widest, float tallest) {
    const Size view = getContentSize();
    float column = std::max(widest, view.width);
    float x = marginLeft + column / 2;
    float y = marginBottom;
    // Laid out bottom-up from the last item, so the first one ends at the top.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        EventSprite* item = it->get();
        float h = item->getContentSize().height;
        y += h / 2;
        item->setPosition(x, y);
        y += space + h / 2;
        addChild(item);
        item->savePosition();
    }
    Size content{x + widest / 2 + marginRight, y + marginTop - space};
    content.width = std::max(0.0f, content.width);
    content.height = std::max(0.0f, content.height);
    getInnerContainer()->setContentSize(content);
    // Unclamped on purpose: a short list still starts at the top of the view.
    getInnerContainer()->setPosition(0, view.height - content.height);
}

void MyScollView::layoutHorizontal(float widest, float tallest) {
    const Size view = getContentSize();
    float row = std::max(tallest, view.height);
    float y = marginBottom + row / 2;
    float x = marginLeft;
    for (auto& ref : items) {
        EventSprite* item = ref.get();
        float w = item->getContentSize().width;
        x += w / 2;
        item->setPosition(x, y);
        x += w / 2 + 2 * space;   // the pen row is laid out with twice the gap
        addChild(item);
        item->savePosition();
    }
    Size content{x + marginRight - space, y + tallest / 2 + marginTop};
    content.width = std::max(0.0f, content.width);
    content.height = std::max(0.0f, content.height);
    getInnerContainer()->setContentSize(content);
    getInnerContainer()->setPosition(Vec2::ZERO);
}

void MyScollView::changeAdapter(MyBaseAdapter* next) {
    RefPtr<MyBaseAdapter> keep(next);
    unscheduleAllCallbacks();
    pressedItem = nullptr;
    moved = false;
    getInnerContainer()->removeAllChildren();
    dragLayer->removeAllChildren();
    getInnerContainer()->stopAllActions();
    getInnerContainer()->setPosition(Vec2::ZERO);
    dragLayer->setPosition(Vec2::ZERO);
    setAdapter(next);
}

bool MyScollView::touchDown(EventSprite* item, Touch* touch) {
    if (dragLayer->getChildrenCount() > 0) {
        // Only the item being dragged out may take the touch.
        return item->getParent() == dragLayer;
    }
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    if (isClippingEnabled()) {
        Vec2 p = convertToNodeSpace(touch->getLocation());
        const Size& view = getContentSize();
        if (p.x < 0 || p.y < 0 || p.x > view.width || p.y > view.height) return false;
    }
    pressedItem = item;
    return true;
}

void MyScollView::touchEnd(EventSprite* item, Touch* touch) {
    RefPtr<MyScollView> self(this);    // the tap may replace the items and the adapter
    RefPtr<EventSprite> keepItem(item);
    RefPtr<MyBaseAdapter> keepAdapter(adapter);
    if (!moved) {
        unsigned index = static_cast<unsigned>(-1);
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].get() == item) index = static_cast<unsigned>(i);
        if (keepAdapter && keepAdapter->itemClick) keepAdapter->itemClick(item, index, this);
    }
    // A moved touch simply ends without a tap: the list scrolled instead.
    pressedItem = nullptr;
}

bool MyScollView::onTouchBegan(Touch* touch, Event* event) {
    if (dragLayer->getChildrenCount() > 0) return false;
    moved = false;
    return ScrollView::onTouchBegan(touch, event);
}

void MyScollView::onTouchMoved(Touch* touch, Event* event) {
    ScrollView::onTouchMoved(touch, event);
    Vec2 d = touch->getLocation() - touch->getStartLocation();
    if (std::abs(isVertical() ? d.y : d.x) > kTapSlop) moved = true;
}

}  // namespace Nubo
