/*
 * Builds a component and hands it out autoreleased, or null when init fails.
 */
#include "engine/scene/component.h"

namespace engine {

Component* Component::create() {
    auto* c = new Component();
    if (!c->init()) {
        delete c;
        return nullptr;
    }
    c->autorelease();
    return c;
}

}  // namespace engine
