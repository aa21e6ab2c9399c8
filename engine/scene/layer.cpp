/*
 * Builds a window-sized layer in two steps, giving null when init fails.
 */
#include "engine/scene/layer.h"

#include "engine/director/director.h"

namespace engine {

Layer* Layer::create() {
    auto* layer = new Layer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    // Drops the creation reference later, so the caller must retain the layer or add it to a
    // parent.
    layer->autorelease();
    return layer;
}

bool Layer::init() {
    if (!Node::init()) return false;
    ignoreAnchor_ = true;
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
