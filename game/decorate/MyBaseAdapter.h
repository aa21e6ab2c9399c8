#pragma once
// Nubo::MyBaseAdapter: the source of an item list's items. It holds one picture path per item,
// makes a fresh Nubo::EventSprite for an item on request and carries the list's item-tap
// callback (item, its position in the list, the list).

#include <functional>
#include <string>
#include <vector>

#include "engine/base/ref.h"

namespace Nubo {

class EventSprite;
class MyScollView;

class MyBaseAdapter : public engine::Ref {
public:
    using ItemClick = std::function<void(EventSprite*, unsigned, MyScollView*)>;

    static MyBaseAdapter* create();                                    // no paths
    static MyBaseAdapter* create(const std::vector<std::string>& paths);

    virtual unsigned getCount() const { return static_cast<unsigned>(filePaths.size()); }
    // A new (autoreleased) item of path `index`; null for an index at or past getCount().
    virtual EventSprite* getItem(unsigned index);

    void setMyScollView(MyScollView* list) { scrollView = list; }   // set by the list
    MyScollView* getMyScollView() const { return scrollView; }

    std::vector<std::string> filePaths;
    ItemClick itemClick;

protected:
    MyBaseAdapter() = default;
    MyScollView* scrollView = nullptr;   // not owned: the list owns its adapter
};

}  // namespace Nubo
