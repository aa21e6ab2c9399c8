#include "engine/host/headless_host.h"

#include "engine/audio/audio_engine.h"
#include "engine/audio/recording_backend.h"
#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/platform/outbound.h"
#include "engine/render/gl_context.h"

namespace engine {

HeadlessHost::HeadlessHost(const Options& options)
    : options_(options),
      host_([w = options.width, h = options.height](const std::string&, std::string* error) {
          return std::unique_ptr<GLContext>(HeadlessContext::create(w, h, error));
      }) {
    auto backend = std::make_unique<RecordingBackend>();
    backend->setClock([this] { return time(); });
    audio_ = backend.get();
    AudioEngine::useBackend(std::move(backend));
    // A headless run never starts a browser or mail program, nor writes outside its data.
    outbound::setSandboxed(true);
    // The frame size holds even without GL, so geometry and touches agree with a drawn run.
    host_.setFrameSize(options.width, options.height);
}

HeadlessHost::~HeadlessHost() = default;

bool HeadlessHost::launch(ApplicationDelegate& delegate) {
    if (!host_.launch(delegate, options_.files)) return false;
    advance(1);  // the first frame puts the first scene on screen
    return true;
}

void HeadlessHost::advance(int frames) {
    for (int i = 0; i < frames; ++i) {
        ++frames_;
        bool draw = options_.renderEvery > 0 && frames_ % unsigned(options_.renderEvery) == 0;
        host_.frame(kFrameTime, draw);
        if (observer_) observer_();
    }
}

void HeadlessHost::touchDown(Vec2 world) {
    if (fingerDown_) touchUp();
    fingerDown_ = true;
    finger_ = world;
    Director::getInstance()->getEventDispatcher()->dispatchTouch(TouchPhase::Began, 0, world);
}

void HeadlessHost::touchMove(Vec2 world) {
    if (!fingerDown_) return;
    finger_ = world;
    Director::getInstance()->getEventDispatcher()->dispatchTouch(TouchPhase::Moved, 0, world);
}

void HeadlessHost::touchUp() {
    if (!fingerDown_) return;
    fingerDown_ = false;
    Director::getInstance()->getEventDispatcher()->dispatchTouch(TouchPhase::Ended, 0, finger_);
}

void HeadlessHost::back() {
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    d->dispatchKeyPressed(KeyCode::BACK);
    d->dispatchKeyReleased(KeyCode::BACK);
}

void HeadlessHost::enterBackground() {
    fingerDown_ = false;   // the host cancels the touch itself
    host_.enterBackground();
}

void HeadlessHost::enterForeground() {
    host_.enterForeground();
}

bool HeadlessHost::screenshot(const std::string& path, Image* shot) {
    return host_.screenshot(path, shot);
}

}  // namespace engine
