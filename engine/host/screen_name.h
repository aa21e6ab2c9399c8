#pragma once
// Screen names for scripts and the monkey: which screen the running scene shows. The game
// knows its screens' class names; it installs a resolver once at start. Without one, the
// name is the C++ class of the front-most Layer directly under the scene.

#include <functional>
#include <string>

namespace engine {

class Node;
class Scene;

using ScreenNameResolver = std::function<std::string(Scene*)>;
void setScreenNameResolver(ScreenNameResolver resolver);  // empty: back to the default
// The screen of `scene` ("" for null, a scene without a screen, or a transition still
// running: a screen counts once it has arrived).
std::string screenNameOf(Scene* scene);
// The scene a script acts on: the running scene, or the incoming one during a transition.
Scene* activeScene();
// The default: the demangled class of the front-most Layer child of `scene`, or "".
std::string frontLayerClassName(Scene* scene);
// The demangled dynamic class name of `node` ("" for null).
std::string classNameOf(const Node* node);

}  // namespace engine
