/*
 * Creates autoreleased scenes sized to the window and ties an opaque physics world to a scene's
 * lifetime. A registered factory is handed each scene made with physics, setPhysicsWorld() stores
 * a world together with the function that destroys it, and setStepHook() runs a per-frame callback
 * as a timer of the scene. The factory has to be registered before createWithPhysics() is called,
 * or the scene stays plain.
 */
#include "engine/scene/scene.h"

#include "engine/director/director.h"
#include "engine/director/scheduler.h"

namespace engine {

namespace {
// Built on first use, so registering from another file's static initialiser works in any order.
std::function<void(Scene*)>& physicsFactory() {
    static std::function<void(Scene*)> factory;
    return factory;
}
const std::string kStepKey = "engine.scene.step";
}  // namespace

Scene::Scene() {
    ignoreAnchor_ = true;
    anchorPoint_ = {0.5f, 0.5f};
}

Scene::~Scene() {
    if (physicsWorld_ && destroyPhysicsWorld_) destroyPhysicsWorld_(physicsWorld_);
}

Scene* Scene::create() {
    auto* scene = new Scene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

Scene* Scene::createWithPhysics() {
    auto* scene = new Scene();
    if (!scene->initWithPhysics()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return Node::init();
}

bool Scene::initWithPhysics() {
    if (!Scene::init()) return false;
    if (physicsFactory()) physicsFactory()(this);
    return true;
}

void Scene::setPhysicsWorld(void* world, std::function<void(void*)> destroy) {
    // Passing the same world again only swaps its destroy function; the world lives on.
    if (physicsWorld_ && destroyPhysicsWorld_ && physicsWorld_ != world)
        destroyPhysicsWorld_(physicsWorld_);
    physicsWorld_ = world;
    destroyPhysicsWorld_ = std::move(destroy);
}

void Scene::setStepHook(std::function<void(float dt)> hook) {
    stepHook_ = std::move(hook);
    if (!stepHook_) {
        unschedule(kStepKey);
        return;
    }
    // A keyed timer of the scene itself: it pauses while the scene is not running and
    // leaves the scene's own update() to the game.
    schedule(
        [this](float dt) {
            if (stepHook_) stepHook_(dt);
        },
        0, kStepKey);
}

void Scene::setPhysicsFactory(std::function<void(Scene*)> factory) {
    physicsFactory() = std::move(factory);
}

}  // namespace engine
