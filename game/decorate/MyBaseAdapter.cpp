/*
 * Makes list items on demand from stored picture paths, so two requests for one index give two
 * separate sprites.
 */
#include "game/decorate/MyBaseAdapter.h"

#include "engine/render/gl_program.h"
#include "engine/render/texture2d.h"
#include "engine//base/log.h"
#include "game/decorate/EventSprite.h"

namespace Nubo {

MyBaseAdapter* MyBaseAdapter::create() { return create({}); }

MyBaseAdapter* MyBaseAdapter::create(const std::vector<std::string>& paths) {
    auto* a = new MyBaseAdapter();
    a->filePaths = paths;
    a->autorelease();
    return a;
}

EventSprite* MyBaseAdapter::getItem(unsigned index) {
    // The index is unsigned, so a -1 passed in becomes huge and is refused here too.
    if (index >= filePaths.size()) {
        engine::logWarn("item list: no item %u of %zu", index, filePaths.size());
        return nullptr;
    }
    return EventSprite::create(filePaths[index]);
}

}  // namespace Nubo
