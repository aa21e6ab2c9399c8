/*
 * Forwards the calls of a program that owns the frame loop to the Host it holds. Between pause()
 * and resume() that Host is in the background, and frame(), touch() and back() do nothing;
 * launching and resizing still pass through.
 */
#include "engine/host/driven_host.h"

#include <algorithm>
#include <cmath>

#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/render/gl_context.h"

namespace engine {

DrivenHost::DrivenHost(Host::ContextMaker maker, int width, int height) : host_(std::move(maker)) {
    host_.setFrameSize(width, height);
}

DrivenHost::~DrivenHost() = default;

bool DrivenHost::launch(ApplicationDelegate& delegate, const HostOptions& files) {
    return host_.launch(delegate, files);
}

void DrivenHost::frame(float dt) {
    if (host_.inBackground()) return;
    // A NaN or negative step from the caller would run actions backwards.
    if (!(dt >= 0.0f)) dt = 0.0f;
    // A step of 2.5 s runs as 0.1 s; the rest of the stall is dropped, not caught up later.
    host_.frame(std::min(dt, kMaxStep), true);  // the renderer presents the frame it drew
}

void DrivenHost::touch(TouchPhase phase, int id, Vec2 pixel) {
    // A non-finite coordinate is dropped before the conversion to world points.
    if (host_.inBackground() || !std::isfinite(pixel.x) || !std::isfinite(pixel.y)) return;
    Director* director = Director::getInstance();
    director->getEventDispatcher()->dispatchTouch(phase, id, director->convertFrameToWorld(pixel));
}

void DrivenHost::back() {
    if (host_.inBackground()) return;
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    d->dispatchKeyPressed(KeyCode::BACK);
    d->dispatchKeyReleased(KeyCode::BACK);
}

void DrivenHost::resize(int width, int height) {
    // While no context exists, just the frame size is set.
    if (GLContext* context = host_.context()) context->resize(width, height);
    host_.setFrameSize(width, height);
}

void DrivenHost::pause() {
    host_.enterBackground();
}

void DrivenHost::resume() {
    host_.enterForeground();
}

}  // namespace engine
