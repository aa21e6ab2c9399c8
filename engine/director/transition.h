#pragma once
// Scene transitions: a TransitionScene wraps the incoming scene and is handed to
// replaceScene or pushScene in its place. While it runs, the event dispatcher is off.
//
// Lifecycle: when the transition starts, the old scene gets onExitTransitionDidStart and
// the new scene onEnter; when it ends, the old scene gets onExit (and its cleanup unless it
// was pushed over) and the new scene onEnterTransitionDidFinish. Then the new scene is the
// running scene and the dispatcher is on again.

#include <functional>

#include "engine/base/ref_ptr.h"
#include "engine/scene/scene.h"

namespace engine {

class TransitionScene : public Scene {
public:
    Scene* getInScene() const { return inScene_.get(); }
    Scene* getOutScene() const { return outScene_.get(); }
    float getDuration() const { return duration_; }
    float getProgress() const { return progress_; }  // 0..1

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    bool findCover(const AffineTransform& parentToWorld, const Rect& view,
                   std::vector<Node*>& path) override;

protected:
    TransitionScene() = default;
    ~TransitionScene() override;
    bool initWithDuration(float duration, Scene* scene);
    virtual void start() {}               // the scenes are set; progress 0
    virtual void step(float progress) {}  // progress 0..1, eased by the subclass
    virtual void done() {}                // restore what start() and step() changed
    void finish();
    bool inSceneOnTop_ = true;

private:
    friend class Director;
    RefPtr<Scene> inScene_, outScene_;
    float duration_ = 0, elapsed_ = 0, progress_ = 0;
    bool finished_ = false;
    bool cleanupOutScene_ = true;
};

// Fades the old scene into a colour, then the new scene out of it.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene,
                                  const Color3B& color = Color3B::BLACK);
    const Color3B& getColor() const { return color_; }
    // The full-window overlay drawn on top; its opacity runs 0 -> 255 -> 0.
    Node* getOverlay() const { return overlay_.get(); }
    // Makes the overlay (a drawable colour layer); without it a plain node carries the
    // colour and opacity. Set once by the render module.
    static void setOverlayFactory(std::function<Node*(const Color4B&, const Size&)> factory);

protected:
    void start() override;
    void step(float progress) override;
    void done() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    bool findCover(const AffineTransform& parentToWorld, const Rect& view,
                   std::vector<Node*>& path) override;

private:
    Color3B color_;
    RefPtr<Node> overlay_;
};

// The new scene slides in from the right edge over the old one, easing out.
class TransitionSlideInR : public TransitionScene {
public:
    static TransitionSlideInR* create(float duration, Scene* scene);

protected:
    void start() override;
    void step(float progress) override;
    void done() override;
};

}  // namespace engine
