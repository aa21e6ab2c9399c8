/*
 * Keeps the scene stack, advances the frame and maps frame pixels to world points. The stack
 * methods change stack_ at once but leave runningScene_ alone: they record the target in
 * nextScene_ and the old scene's fate in sendCleanupToScene_. mainLoop then calls setNextScene
 * after the scheduler has run, so the running scene is not swapped out in the middle of an update.
 * The screen setters feed updateGeometry, which derives scales, viewport and visible area
 * together.
 */
#include "engine/director/director.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/action/action_manager.h"
#include "engine/base/autorelease_pool.h"
#include "engine/base/frame_trace.h"
#include "engine/base/log.h"
#include "engine/director/scheduler.h"
#include "engine/director/transition.h"
#include "engine/event/event_dispatcher.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/scene.h"

namespace engine {

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach their director.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()) {
    scheduleActions();
}

Director::~Director() = default;

// The action manager is an ordinary update entry keyed by its own pointer, with the smallest
// possible priority so that it sorts to the front. purge() wipes the scheduler and must call this
// again, or actions would stop advancing.
void Director::scheduleActions() {
    ActionManager* actions = actionManager_.get();
    scheduler_->scheduleUpdate(actions, Scheduler::kPrioritySystem, false,
                               [actions](float dt) { actions->update(dt); });
}

// --- scenes ----------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (!stack_.empty()) {
        logWarn("runWithScene: a scene is already running; replacing it");
        replaceScene(scene);
        return;
    }
    pushScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (stack_.empty()) {
        pushScene(scene);
        return;
    }
    if (scene == nextScene_.get()) return;
    // Replacing a scene pushed this frame still covers the scene below it, not ends it.
    bool pendingPush = nextScene_ && !sendCleanupToScene_;
    // The pending scene can already be running, because a finished transition enters its new scene
    // before handing it over; that is why onExit depends on isRunning.
    if (nextScene_ && nextScene_ != runningScene_) {
        // A change asked for earlier this frame is overtaken; the scene it would have
        // shown never runs.
        if (nextScene_->isRunning()) nextScene_->onExit();
        nextScene_->cleanup();
    }
    // With A running, pushScene(B) then replaceScene(C) in one frame leaves A, C on the stack and
    // the flag false, so A exits without cleanup.
    sendCleanupToScene_ = !pendingPush;
    stack_.back() = scene;
    nextScene_ = scene;
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    sendCleanupToScene_ = false;
    stack_.emplace_back(scene);
    nextScene_ = scene;
}

void Director::popScene() {
    if (stack_.empty()) return;
    stack_.pop_back();
    if (stack_.empty()) {
        end();
        return;
    }
    sendCleanupToScene_ = true;
    nextScene_ = stack_.back();
}

void Director::popToRootScene() {
    if (stack_.size() <= 1) return;
    while (stack_.size() > 1) {
        RefPtr<Scene> top = stack_.back();
        stack_.pop_back();
        // The running scene exits in setNextScene like any replaced scene; the covered
        // ones already exited when they were pushed over.
        if (top != runningScene_) top->cleanup();
    }
    sendCleanupToScene_ = true;
    nextScene_ = stack_.back();
}

// A transition that is still waiting in nextScene_ counts too, so this turns true before its first
// frame.
bool Director::isTransitionRunning() const {
    return dynamic_cast<TransitionScene*>(runningScene_.get()) ||
           dynamic_cast<TransitionScene*>(nextScene_.get());
}

void Director::setNextScene() {
    // Taking the request out first leaves nextScene_ free, so a change asked for inside onEnter
    // waits there for the next mainLoop.
    RefPtr<Scene> next = std::move(nextScene_);
    RefPtr<Scene> old = runningScene_;
    auto* runningTransition = dynamic_cast<TransitionScene*>(old.get());
    auto* nextTransition = dynamic_cast<TransitionScene*>(next.get());
    if (nextTransition) {
        // The transition takes over the old scene and finishes its exit.
        nextTransition->outScene_ = old;
        // Copied because the transition's finish() calls replaceScene, which sets the director's
        // flag anew. The transition has to remember whether its old scene was replaced or only
        // pushed over.
        nextTransition->cleanupOutScene_ = sendCleanupToScene_;
    } else if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        if (sendCleanupToScene_) old->cleanup();
    }
    runningScene_ = next;
    // A finished transition has already entered its new scene.
    bool entered = runningTransition && runningTransition->getInScene() == next.get();
    if (next && !entered) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
}

void Director::exitAndReleaseScenes() {
    if (nextScene_ && nextScene_ != runningScene_ && !nextScene_->isRunning())
        nextScene_->cleanup();
    nextScene_.reset();
    if (runningScene_) {
        if (runningScene_->isRunning()) {
            runningScene_->onExitTransitionDidStart();
            runningScene_->onExit();
        }
        runningScene_->cleanup();
    }
    for (auto& scene : stack_)
        if (scene != runningScene_) scene->cleanup();
    stack_.clear();
    runningScene_.reset();
}

// Scenes go first, so their exit callbacks still find listeners and schedules in place. Hooks,
// screen geometry, densities and the frame count are kept.
void Director::purge() {
    exitAndReleaseScenes();
    eventDispatcher_->removeAllEventListeners();
    eventDispatcher_->cancelAllTouches();
    eventDispatcher_->setEnabled(true);
    scheduler_->unscheduleAll();
    scheduler_->setTimeScale(1);
    scheduleActions();
    paused_ = false;
    animating_ = true;
    ended_ = false;
    AutoreleasePool::instance().drain();
}

// --- frame clock -----------------------------------------------------------------------

void Director::mainLoop(float dt) {
    // Ending releases the scenes but leaves ended_ set, so later calls only come back here until
    // purge() clears it.
    if (ended_) {
        if (runningScene_ || !stack_.empty()) exitAndReleaseScenes();
        AutoreleasePool::instance().drain();
        return;
    }
    if (!animating_) return;
    deltaTime_ = dt;
    if (!paused_) {
        FrameTrace::Zone zone("scheduler");
        scheduler_->update(dt);
    }
    if (frameWorkHook_) {
        FrameTrace::Zone zone("frame work");
        frameWorkHook_();
    }
    // Remembered because setNextScene empties nextScene_, while the hook at the end must wait
    // until the pool has dropped its references.
    const bool changing = bool(nextScene_);
    if (changing) {
        FrameTrace::Zone zone("scene change");
        setNextScene();
    }
    if (drawRequested_) {
        // Cleared before drawing, so a request made by the draw hook counts for the next frame.
        drawRequested_ = false;
        drawScene();
    }
    ++totalFrames_;
    {
        FrameTrace::Zone zone("autorelease");
        AutoreleasePool::instance().drain();
    }
    if (changing && sceneChangedHook_) {
        FrameTrace::Zone zone("after the scene change");
        sceneChangedHook_();
    }
}

void Director::pause() {
    paused_ = true;
}
void Director::resume() {
    paused_ = false;
}

void Director::drawScene() {
    if (drawHook_ && runningScene_) drawHook_(runningScene_.get());
}

// --- screen ----------------------------------------------------------------------------

void Director::setFrameSize(float width, float height) {
    frameSize_ = {width, height};
    updateGeometry();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) {
        logWarn("setDesignResolutionSize: size %f x %f ignored", width, height);
        return;
    }
    designSize_ = {width, height};
    policy_ = policy;
    updateGeometry();
}

void Director::updateGeometry() {
    // A frame without area keeps the last scales; a scale of zero would make convertFrameToWorld
    // divide by zero.
    if (frameSize_.width <= 0 || frameSize_.height <= 0) return;
    Size design = designSize_;
    float sx = frameSize_.width / design.width;
    float sy = frameSize_.height / design.height;
    switch (policy_) {
        case ResolutionPolicy::SHOW_ALL:
            // A 1920 x 1080 frame with a 960 x 640 design gives 2 and 1.6875. The smaller one
            // makes the viewport 1620 x 1080, with bars of 150 pixels left and right.
            sx = sy = std::min(sx, sy);
            break;
        case ResolutionPolicy::NO_BORDER:
            sx = sy = std::max(sx, sy);
            break;
        case ResolutionPolicy::EXACT_FIT:
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            sy = sx;
            // Rounded up to whole points, so the world is never shorter than the frame; the
            // viewport may overhang it by less than a point, split between both edges by the
            // centring below.
            design.height = std::ceil(frameSize_.height / sx);
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            sx = sy;
            design.width = std::ceil(frameSize_.width / sy);
            break;
    }
    scaleX_ = sx;
    scaleY_ = sy;
    winSize_ = design;
    float vw = design.width * sx, vh = design.height * sy;
    viewport_ = {(frameSize_.width - vw) * 0.5f, (frameSize_.height - vh) * 0.5f, vw, vh};
    if (policy_ == ResolutionPolicy::NO_BORDER) {
        // For the same 1920 x 1080 frame the scale is 2 and the viewport 1920 x 1280 from y =
        // -100, so 960 x 540 points show, starting at (0, 50).
        visibleSize_ = {frameSize_.width / sx, frameSize_.height / sy};
        visibleOrigin_ = {(design.width - visibleSize_.width) * 0.5f,
                          (design.height - visibleSize_.height) * 0.5f};
    } else {
        visibleSize_ = design;
        visibleOrigin_ = Vec2::ZERO;
    }
    if (!densities_.empty()) setContentScaleFactor(pickContentScaleFactor(std::max(sx, sy), densities_));
}

void Director::setContentDensities(std::vector<float> densities) {
    std::erase_if(densities, [](float d) { return !(d > 0); });
    std::sort(densities.begin(), densities.end());
    densities_ = std::move(densities);
    updateGeometry();
}

void Director::setContentScaleFactor(float factor) {
    if (!(factor > 0)) return;
    if (factor != contentScale_)
        log("density: content scale factor %g (pixels per point of the frame %g)", factor, scaleX_);
    contentScale_ = factor;
    std::vector<FileUtils::ResolutionFolder> folders;
    // Walks the sorted sets backwards to list the sharpest first: sets {1, 2, 3} with factor 2
    // give just "2x/".
    for (auto it = densities_.rbegin(); it != densities_.rend(); ++it)
        if (*it > 1 && *it <= factor) folders.push_back({densityFolder(*it), *it});
    FileUtils::getInstance().setResolutionFolders(folders);
}

float Director::pickContentScaleFactor(float pixelsPerPoint, const std::vector<float>& densities) {
    float best = 1;
    bool any = false;
    for (float d : densities) {
        if (!(d > 0)) continue;
        // The first valid set is taken whatever its distance, so the initial 1 cannot win when it
        // is not in the list. With <= a tie goes to the later entry, which is the sharper one only
        // in ascending order: 1.5 against {1, 2, 3} gives 2.
        if (!any || std::abs(d - pixelsPerPoint) <= std::abs(best - pixelsPerPoint)) best = d;
        any = true;
    }
    return best;
}

std::string Director::densityFolder(float density) {
    char name[32];
    std::snprintf(name, sizeof name, "%gx/", density);
    return name;
}

// Frame y runs down and viewport y runs up, hence the flip before the offset is removed. With 150
// pixel bars and scale 1.6875, pixel (960, 540) of a 1920 x 1080 frame is world (480, 320); a
// pixel in the left bar gets a negative x.
Vec2 Director::convertFrameToWorld(Vec2 p) const {
    return {(p.x - viewport_.origin.x) / scaleX_,
            (frameSize_.height - p.y - viewport_.origin.y) / scaleY_};
}

Vec2 Director::convertWorldToFrame(Vec2 w) const {
    return {w.x * scaleX_ + viewport_.origin.x,
            frameSize_.height - (w.y * scaleY_ + viewport_.origin.y)};
}

}  // namespace engine
