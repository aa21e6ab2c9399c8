/*
 * Runs two scenes side by side for a set time and then hands the new one to the director. The
 * director fills in outScene_ and cleanupOutScene_ before onEnter, which enters the new scene and
 * calls start(); each update passes progress from 0 to 1 to step(), and finish() calls done() and
 * requests the swap. Input stays disabled in between, and onExit and cleanup settle what both
 * scenes are still owed, depending on finished_. The fade and the slide supply only the look
 * through start, step and done.
 */
#include "engine/director/transition.h"

#include <algorithm>
#include <cmath>

#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"

namespace engine {

namespace {
// A transition ends on the frame its time is up, despite float steps of 1/60 s.
constexpr float kEndSlack = 1e-4f;

// A static inside a function is built on first use, so a factory can be set during static
// initialisation of another file.
std::function<Node*(const Color4B&, const Size&)>& overlayFactory() {
    static std::function<Node*(const Color4B&, const Size&)> factory;
    return factory;
}
}  // namespace

// --- TransitionScene -------------------------------------------------------------------

TransitionScene::~TransitionScene() = default;

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    if (!scene || !Scene::init()) return false;
    duration_ = std::max(0.0f, duration);
    inScene_ = scene;
    return true;
}

// The old scene is told that it is leaving but keeps running until onExit, so both scenes are live
// during the effect. It may be null when the transition is the first scene shown.
void TransitionScene::onEnter() {
    Scene::onEnter();
    getEventDispatcher()->setEnabled(false);
    elapsed_ = progress_ = 0;
    finished_ = false;
    if (outScene_) outScene_->onExitTransitionDidStart();
    inScene_->onEnter();
    start();
    scheduleUpdate();
}

void TransitionScene::update(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    // A zero duration jumps straight to 1, so step(1) and finish() still run, on the first update.
    progress_ = duration_ > 0 ? std::min(1.0f, elapsed_ / duration_) : 1.0f;
    if (progress_ >= 1.0f - kEndSlack) progress_ = 1;
    step(progress_);
    if (progress_ >= 1) finish();
}

void TransitionScene::finish() {
    // Set before the swap is requested, since onExit and cleanup read it to tell a completed
    // transition from one cut short. The swap itself follows later in the same mainLoop, after the
    // scheduler.
    finished_ = true;
    unscheduleUpdate();
    done();
    if (outScene_) outScene_->setVisible(true);
    inScene_->setVisible(true);
    getEventDispatcher()->setEnabled(true);
    // The director swaps this transition for the new scene and then calls onExit, which
    // completes both scenes' lifecycles.
    Director::getInstance()->replaceScene(inScene_.get());
}

void TransitionScene::onExit() {
    Scene::onExit();
    if (outScene_ && outScene_->isRunning()) outScene_->onExit();
    // setNextScene sends no enter calls to a scene this transition has already entered, so the
    // last one has to come from here.
    if (finished_) {
        inScene_->onEnterTransitionDidFinish();
    } else {
        // Cut short (the director was purged or replaced the transition itself).
        getEventDispatcher()->setEnabled(true);
        if (inScene_->isRunning()) {
            inScene_->onExitTransitionDidStart();
            inScene_->onExit();
        }
    }
}

// A scene that was pushed over stays on the stack and must not be cleaned up. An unfinished
// transition never hands over its new scene, so that one is cleaned up here.
void TransitionScene::cleanup() {
    Scene::cleanup();
    if (outScene_ && cleanupOutScene_) outScene_->cleanup();
    if (!finished_) inScene_->cleanup();
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    // The scene visited first ends up underneath; this node's own children are drawn over both.
    Scene* first = inSceneOnTop_ ? outScene_.get() : inScene_.get();
    Scene* second = inSceneOnTop_ ? inScene_.get() : outScene_.get();
    if (first) first->visit(renderer, parentToWorld);
    if (second) second->visit(renderer, parentToWorld);
    Node::visit(renderer, parentToWorld);
}

bool TransitionScene::findCover(const AffineTransform& parentToWorld, const Rect& view,
                                std::vector<Node*>& path) {
    if (!isVisible()) return false;
    // Backwards through visit's order: this node's own children, then the upper scene, then
    // the lower one.
    if (Node::findCover(parentToWorld, view, path)) return true;
    Scene* lower = inSceneOnTop_ ? outScene_.get() : inScene_.get();
    Scene* upper = inSceneOnTop_ ? inScene_.get() : outScene_.get();
    for (Scene* scene : {upper, lower})
        if (scene && scene->findCover(parentToWorld, view, path)) {
            // Added after the scene's own entries, so the path runs from the covering node
            // outwards.
            path.push_back(this);
            return true;
        }
    return false;
}

// --- TransitionFade --------------------------------------------------------------------

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    auto* t = new TransitionFade();
    if (!t->initWithDuration(duration, scene)) {
        delete t;
        return nullptr;
    }
    t->color_ = color;
    t->autorelease();
    return t;
}

void TransitionFade::setOverlayFactory(std::function<Node*(const Color4B&, const Size&)> factory) {
    overlayFactory() = std::move(factory);
}

void TransitionFade::start() {
    Size size = Director::getInstance()->getWinSize();
    Color4B color{color_.r, color_.g, color_.b, 0};
    Node* overlay = overlayFactory() ? overlayFactory()(color, size) : nullptr;
    // The plain node lets step() and done() use overlay_ without a null test.
    if (!overlay) {
        overlay = Node::create();
        overlay->setContentSize(size);
    }
    overlay->setColor(color_);
    overlay->setOpacity(0);
    overlay_ = overlay;
    getInScene()->setVisible(false);
}

void TransitionFade::step(float progress) {
    // Into the colour over the first half, out of it over the second.
    bool firstHalf = progress < 0.5f;
    getInScene()->setVisible(!firstHalf);
    if (getOutScene()) getOutScene()->setVisible(firstHalf);
    // Progress 0.25 and 0.75 both give level 0.5 and opacity 128. At 0.5 the level is 1, so the
    // scenes change places while the overlay is at full opacity.
    float level = firstHalf ? progress * 2 : (1 - progress) * 2;
    overlay_->setOpacity(uint8_t(std::lround(std::clamp(level, 0.0f, 1.0f) * 255)));
}

void TransitionFade::done() {
    overlay_->setOpacity(0);
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    TransitionScene::visit(renderer, parentToWorld);
    if (overlay_ && isVisible()) overlay_->visit(renderer, parentToWorld);
}

bool TransitionFade::findCover(const AffineTransform& parentToWorld, const Rect& view,
                               std::vector<Node*>& path) {
    // The overlay is drawn last, so it is asked first.
    if (isVisible() && overlay_ && overlay_->findCover(parentToWorld, view, path)) {
        path.push_back(this);
        return true;
    }
    return TransitionScene::findCover(parentToWorld, view, path);
}

// --- TransitionSlideInR ----------------------------------------------------------------

TransitionSlideInR* TransitionSlideInR::create(float duration, Scene* scene) {
    auto* t = new TransitionSlideInR();
    if (!t->initWithDuration(duration, scene)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

void TransitionSlideInR::start() {
    // The frame that enters the transition may be drawn before the first step, so the scene must
    // already be off the right edge.
    getInScene()->setPosition(Director::getInstance()->getWinSize().width, 0);
}

void TransitionSlideInR::step(float progress) {
    // Eases out: quick at first, settling at the left edge.
    float eased = std::sqrt(progress);
    // With a width of 960, progress 0.25 has eased 0.5 and x 480, half the way in a quarter of the
    // time.
    getInScene()->setPosition(Director::getInstance()->getWinSize().width * (1 - eased), 0);
}

void TransitionSlideInR::done() {
    getInScene()->setPosition(0, 0);
}

}  // namespace engine
