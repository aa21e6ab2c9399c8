#pragma once
// Draws the running scene once as the game's host does (the whole world fitted to the test's
// headless frame) and gives back what the frame shows and what drawing it cost.

#include "engine/base/math_types.h"
#include "engine/director/director.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"

namespace game_testing {

struct DrawnFrame {
    engine::Image pixels;            // the whole frame; empty without a running scene
    engine::Renderer::Stats stats;   // draw calls, quads and area of that frame
};

inline DrawnFrame drawRunningScene(engine::Renderer& renderer) {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    if (!scene) return {};
    const engine::GLContext& context = renderer.getContext();
    renderer.setWorldSize(director->getWinSize());
    renderer.setViewport(engine::Rect(0, 0, float(context.getWidth()), float(context.getHeight())));
    renderer.beginFrame({0, 0, 0, 1});
    scene->visit(renderer, engine::AffineTransform::IDENTITY);
    renderer.endFrame();
    DrawnFrame frame;
    frame.stats = renderer.getFrameStats();
    frame.pixels = renderer.readScreen();
    return frame;
}

}  // namespace game_testing
