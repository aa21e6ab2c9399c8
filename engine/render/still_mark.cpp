#include "engine/render/still_mark.h"

#include "engine/render/renderer.h"

namespace engine {

StillMark* StillMark::create(Edge edge) {
    auto* mark = new StillMark(edge);
    if (!mark->init()) {
        delete mark;
        return nullptr;
    }
    mark->autorelease();
    return mark;
}

void StillMark::onEnter() {
    Node::onEnter();
    if (renderer_) return;
    renderer_ = Renderer::current();
    if (renderer_) renderer_->keepStillParts(true);
}

void StillMark::onExit() {
    // The renderer may have gone (and another come) since: only the one asked is told.
    if (renderer_ && renderer_ == Renderer::current()) renderer_->keepStillParts(false);
    renderer_ = nullptr;
    Node::onExit();
}

void StillMark::draw(Renderer& renderer, const AffineTransform&) {
    if (edge_ == Edge::Start)
        renderer.startStillPart();
    else
        renderer.endStillPart();
}

}  // namespace engine
