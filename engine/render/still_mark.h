#pragma once
// StillMark: where a frame's still part starts or ends (still_part.h). While what draws
// between a start mark and an end mark (or from the frame's start to an end mark) stays the
// same from frame to frame, it is drawn once and then shown as one picture. An overlay puts
// marks around its own still parts (a gift's dimmer, glow and balloons), so they cost one
// quad while nothing there moves, and the screen under them too while it stands still.
// Draws nothing itself; live while it is in the running scene.

#include "engine/scene/node.h"

namespace engine {

class StillMark : public Node {
public:
    enum class Edge { Start, End };
    static StillMark* create(Edge edge);
    void onEnter() override;
    void onExit() override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    explicit StillMark(Edge edge) : edge_(edge) {}

private:
    Edge edge_;
    Renderer* renderer_ = nullptr;  // the one asked to keep frames' draws, while live
};

}  // namespace engine
