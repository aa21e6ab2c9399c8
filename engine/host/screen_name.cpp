/*
 * Gives scripts and the monkey a name for the screen a scene shows. It comes from the installed
 * resolver or, when there is none, from the class of the scene's front Layer. A running transition
 * yields no name, while activeScene looks through it to the incoming scene, so nodes can be found
 * before the screen counts as arrived.
 */
#include "engine/host/screen_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "engine/director/director.h"
#include "engine/director/transition.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

ScreenNameResolver& resolver() {
    static ScreenNameResolver r;
    return r;
}

Scene* unwrap(Scene* scene) {
    if (auto* t = dynamic_cast<TransitionScene*>(scene)) return t->getInScene();
    return scene;
}

}  // namespace

void setScreenNameResolver(ScreenNameResolver r) {
    resolver() = std::move(r);
}

std::string screenNameOf(Scene* scene) {
    if (!scene || dynamic_cast<TransitionScene*>(scene)) return "";
    return resolver() ? resolver()(scene) : frontLayerClassName(scene);
}

Scene* activeScene() {
    return unwrap(Director::getInstance()->getRunningScene());
}

std::string classNameOf(const Node* node) {
    if (!node) return "";
    // Asked every frame under --stats: each class is demangled once.
    static std::unordered_map<std::type_index, std::string> names;
    const std::type_info& type = typeid(*node);
    auto [it, added] = names.try_emplace(type);
    if (added) {
        int status = 0;
        char* pretty = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
        // When demangling fails the raw type name is kept; free takes the null pointer this
        // leaves.
        it->second = status == 0 && pretty ? pretty : type.name();
        std::free(pretty);
    }
    return it->second;
}

std::string frontLayerClassName(Scene* scene) {
    if (!scene) return "";
    const auto& children = scene->getChildren();  // drawing order: the last is in front
    // Children that are not Layers are passed over, so a plain node in front does not name the
    // screen.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (dynamic_cast<Layer*>(*it)) return classNameOf(*it);
    }
    return "";
}

}  // namespace engine
