#pragma once
// Nubo::MyScollView: the scrolling list of item pictures on the decoration screens. Items come
// from a Nubo::MyBaseAdapter and are laid out in one column (vertical list, first item at the
// top) or one row (horizontal list, first item at the left), with `space` between them and
// margins around them. A touch on an item that moves at most 10 points along the list is a
// tap (the adapter's itemClick); one that moves further scrolls the list instead.
//
// Positioned by its anchor point, the middle of the view by default. Children added with addChild go into the
// scrolling container; `dragLayer` (for items dragged out of the list) sits over it at z 20.

#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/layout/scroll_view.h"

namespace engine {
class Layer;
class Touch;
}  // namespace engine

namespace Nubo {

class EventSprite;
class MyBaseAdapter;

class MyScollView : public engine::ScrollView {
public:
    static constexpr float kTapSlop = 10.0f;   // more movement than this along the list scrolls

    // A list whose view is width x height, with an empty container, anchored at its middle.
    // Vertical by default.
    static MyScollView* create(float width, float height);

    void setSpace(float space) { this->space = space; }
    void setMarginLeft(float m) { marginLeft = m; }
    void setMarginRight(float m) { marginRight = m; }
    void setMarginTop(float m) { marginTop = m; }
    void setMarginBottom(float m) { marginBottom = m; }
    // 0 = horizontal, 1 = vertical (the engine's enum form stays available).
    using engine::ScrollView::setDirection;
    void setDirection(int direction);
    bool isVertical() const { return getDirection() == Direction::VERTICAL; }

    // Retains `adapter` (releasing the old one) and lays out all its items afresh.
    void setAdapter(MyBaseAdapter* adapter);
    // Drops the current items, drag state and container movement first, then setAdapter.
    void changeAdapter(MyBaseAdapter* adapter);
    MyBaseAdapter* getAdapter() const { return adapter.get(); }
    engine::Node* getContainer() const;   // the scrolling container

    // Item touch callbacks installed on every item.
    bool touchDown(EventSprite* item, engine::Touch* touch);
    void touchEnd(EventSprite* item, engine::Touch* touch);

    std::vector<engine::RefPtr<EventSprite>> items;   // in adapter order
    bool moved = false;
    float space = 0;
    float marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
    engine::RefPtr<MyBaseAdapter> adapter;
    EventSprite* pressedItem = nullptr;
    engine::Layer* dragLayer = nullptr;   // child of the list

protected:
    MyScollView() = default;
    ~MyScollView() override;
    bool initWithViewSize(float width, float height);
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;

private:
    void forgetItems();
    void layoutVertical(float widest, float tallest);
    void layoutHorizontal(float widest, float tallest);
};

}  // namespace Nubo
