#pragma once
// Director: the single owner of the running scene, the frame clock and the screen geometry.
//
// Scene stack: runWithScene starts it; replaceScene swaps the top; pushScene covers the top
// (the covered scene exits but is kept); popScene uncovers it (the popped scene is cleaned
// up; popping the last scene ends the director); popToRootScene keeps only the bottom scene.
// The change happens in the next mainLoop, after that frame's updates. Without a transition
// the old scene gets onExitTransitionDidStart, onExit (and cleanup unless pushed over), then
// the new one onEnter and onEnterTransitionDidFinish. With a transition see transition.h.
//
// Frame: mainLoop(dt) runs the scheduler (actions first), switches scenes, draws if a draw
// hook is set and a draw was requested for this frame, then drains the autorelease pool.
//
// Screen: the frame size is the window in pixels; the design resolution is the world in
// points (window size). Show-all scales the whole design area into the frame with bars if
// the aspect ratios differ, so the visible area is the whole design area.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math_types.h"
#include "engine/base/ref_ptr.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;

enum class ResolutionPolicy {
    SHOW_ALL,      // whole design area visible, uniform scale, bars on one axis
    EXACT_FIT,     // whole design area stretched to the frame
    NO_BORDER,     // frame filled with a uniform scale, design area cropped on one axis
    FIXED_WIDTH,   // design width kept, height follows the frame's aspect ratio
    FIXED_HEIGHT,  // design height kept, width follows the frame's aspect ratio
};

class Director {
public:
    static Director* getInstance();  // made on first use, lives until the program ends

    // --- scenes ------------------------------------------------------------------------
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    void popToRootScene();
    Scene* getRunningScene() const { return runningScene_.get(); }
    size_t getSceneStackSize() const { return stack_.size(); }
    // True from the moment a transition starts until its new scene is running.
    bool isTransitionRunning() const;
    bool isSendCleanupToScene() const { return sendCleanupToScene_; }

    // --- frame clock ---------------------------------------------------------------------
    void setAnimationInterval(float seconds) { animationInterval_ = seconds; }  // default 1/60
    float getAnimationInterval() const { return animationInterval_; }
    void mainLoop() { mainLoop(animationInterval_); }  // one fixed step (headless runs)
    void mainLoop(float dt);
    float getDeltaTime() const { return deltaTime_; }  // of the current/last frame
    unsigned getTotalFrames() const { return totalFrames_; }
    void pause();  // stops updates and actions; frames still draw
    void resume();
    bool isPaused() const { return paused_; }
    void stopAnimation() { animating_ = false; }  // mainLoop does nothing until started
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void end() { ended_ = true; }  // the next mainLoop purges; the host quits
    bool isEnded() const { return ended_; }
    // Exits and releases every scene, drops all listeners and schedules; the director can
    // run a new scene afterwards (shutdown, and between tests).
    void purge();

    // --- screen --------------------------------------------------------------------------
    void setFrameSize(float width, float height);  // pixels
    const Size& getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    const Size& getWinSize() const { return winSize_; }  // points
    Size getVisibleSize() const { return visibleSize_; }
    Vec2 getVisibleOrigin() const { return visibleOrigin_; }
    float getScaleX() const { return scaleX_; }  // pixels per point
    float getScaleY() const { return scaleY_; }
    Rect getViewport() const { return viewport_; }  // pixels, origin bottom-left
    // A point in frame pixels (origin top-left, as windows report) to world points.
    Vec2 convertFrameToWorld(Vec2 framePixel) const;
    Vec2 convertWorldToFrame(Vec2 world) const;  // the inverse: world points to frame pixels

    // --- density -------------------------------------------------------------------------
    // The picture sets the content has, in pixels per point (say {1, 2, 3}). With sets given,
    // every change of frame size or design resolution picks the set for the frame and points
    // the file utilities at its density folders ("2x/"); pictures loaded from then on come
    // from that set, while sizes, positions and touches stay in points. Without sets (the
    // default) the factor stays as set.
    void setContentDensities(std::vector<float> densities);
    // Pixels per point of new render targets and of pictures from outside the content
    // (default 1); also selects the density folders of the sets up to it.
    void setContentScaleFactor(float factor);
    float getContentScaleFactor() const { return contentScale_; }
    // The set nearest to `pixelsPerPoint`, a tie going to the sharper one; 1 with no sets.
    static float pickContentScaleFactor(float pixelsPerPoint, const std::vector<float>& densities);
    static std::string densityFolder(float density);  // "2x/"; "1x/" is never used as a folder

    // --- drawing -------------------------------------------------------------------------
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }  // not owned
    Renderer* getRenderer() const { return renderer_; }
    // Runs after every frame that changed the running scene, once the old scene is released
    // (the host lets the texture cache drop the pictures nobody shows any more).
    void setSceneChangedHook(std::function<void()> hook) { sceneChangedHook_ = std::move(hook); }
    // Runs every frame after the updates, paused or not (the host uploads the pictures
    // loaded in the background).
    void setFrameWorkHook(std::function<void()> hook) { frameWorkHook_ = std::move(hook); }
    // Draws the running scene (visit with the renderer between its frame calls).
    void setDrawHook(std::function<void(Scene*)> hook) { drawHook_ = std::move(hook); }
    void requestDraw() { drawRequested_ = true; }  // for the next mainLoop only
    void drawScene();                              // now, if a hook is set

    // --- parts ---------------------------------------------------------------------------
    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }

private:
    Director();
    ~Director();
    void setNextScene();
    void exitAndReleaseScenes();
    void updateGeometry();
    void scheduleActions();

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;

    std::vector<RefPtr<Scene>> stack_;
    RefPtr<Scene> runningScene_;
    RefPtr<Scene> nextScene_;
    bool sendCleanupToScene_ = false;

    float animationInterval_ = 1.0f / 60.0f;
    float deltaTime_ = 0;
    unsigned totalFrames_ = 0;
    bool paused_ = false;
    bool animating_ = true;
    bool ended_ = false;

    Size frameSize_{960, 640};
    Size designSize_{960, 640};
    ResolutionPolicy policy_ = ResolutionPolicy::SHOW_ALL;
    Size winSize_{960, 640};
    Size visibleSize_{960, 640};
    Vec2 visibleOrigin_;
    float scaleX_ = 1, scaleY_ = 1;
    Rect viewport_{0, 0, 960, 640};
    std::vector<float> densities_;
    float contentScale_ = 1;

    Renderer* renderer_ = nullptr;
    std::function<void(Scene*)> drawHook_;
    std::function<void()> sceneChangedHook_;
    std::function<void()> frameWorkHook_;
    bool drawRequested_ = false;
};

}  // namespace engine
