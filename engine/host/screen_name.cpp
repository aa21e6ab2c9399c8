#include "engine/host/screen_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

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
    const char* raw = typeid(*node).name();
    int status = 0;
    char* pretty = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    std::string name = status == 0 && pretty ? pretty : raw;
    std::free(pretty);
    return name;
}

std::string frontLayerClassName(Scene* scene) {
    if (!scene) return "";
    const auto& children = scene->getChildren();  // drawing order: the last is in front
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (dynamic_cast<Layer*>(*it)) return classNameOf(*it);
    }
    return "";
}

}  // namespace engine
