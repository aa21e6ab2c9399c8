#pragma once
// Scene: the root of a node tree that the Director runs. A scene fills the window
// (content size = window size) and ignores its anchor point for positioning.
//
// Physics: a scene made by createWithPhysics() asks the physics module (through the
// factory it registers) for a world. The world is an opaque object owned by the scene
// and destroyed with it; the step hook runs once per frame while the scene runs.

#include <functional>

#include "engine/scene/node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    static Scene* createWithPhysics();  // a plain scene when no physics module is linked
    bool init() override;
    virtual bool initWithPhysics();

    bool isPhysicsEnabled() const { return physicsWorld_ != nullptr; }
    void* getPhysicsWorld() const { return physicsWorld_; }
    // Hands the scene a world and the way to destroy it (replaces and destroys an earlier one).
    void setPhysicsWorld(void* world, std::function<void(void*)> destroy);
    // Called with the frame time every frame while the scene runs (empty: none).
    void setStepHook(std::function<void(float dt)> hook);
    // Set once by the physics module: builds the world of a scene made by createWithPhysics().
    static void setPhysicsFactory(std::function<void(Scene*)> factory);

protected:
    Scene();
    ~Scene() override;

private:
    void* physicsWorld_ = nullptr;
    std::function<void(void*)> destroyPhysicsWorld_;
    std::function<void(float)> stepHook_;
};

}  // namespace engine
