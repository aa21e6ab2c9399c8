#pragma once
// ScribbleNode: a reveal canvas. It owns an off-screen picture of its own size (shown at its
// centre) and a Scribble brush; each dab uncovers the part of the current target picture
// under the brush, so painting reveals the target stroke by stroke and never spills outside
// its opaque shape. Targets are registered by path and loaded once. A fresh node has a type-0
// brush slot (no picture yet) and a plain white target.
// Points are in world space; a dab whose centre falls outside the canvas is skipped.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/scene/node.h"
#include "game/decorate/Scribble.h"

namespace engine {
class RenderTexture;
class Sprite;
}  // namespace engine

class ScribbleNode : public engine::Node {
public:
    static ScribbleNode* create(const engine::Size& size);   // null without a GL renderer
    virtual bool init(const engine::Size& size);

    // False for an empty path or a picture that does not load. A scale other than 1 draws the
    // picture scaled once into a brush of scale x its size (non-smoothed sampling).
    bool useBrush(const std::string& path, Scribble::BrushType type, float scale = 1.0f);
    void useTarget(const std::string& path);    // registers the path on first use
    void useTarget(engine::Sprite* target);
    void setAntiAliasingBrush(bool on) { scribble_->setAntiAliasingBrush(on); }
    void setBrushSolid(bool solid, float rate) { scribble_->setBrushSolid(solid, rate); }
    void setBrushAlphaTestValue(float value) { scribble_->setBrushAlphaTestValue(value); }

    void paint(const engine::Vec2& worldPoint);
    void paint(const engine::Vec2& from, const engine::Vec2& to);   // `to` itself excluded
    void paint(const std::vector<engine::Vec2>& worldPoints);
    // Canvas opaque and untinted again, and cleared to transparent.
    void resetCanvas();

    // Points of a stroke a -> b every `step` points (at least 1); b excluded, so a stroke
    // shorter than 1 point has none.
    static std::vector<engine::Vec2> strokePoints(const engine::Vec2& a, const engine::Vec2& b,
                                                  int step);

    engine::RenderTexture* getCanvas() const { return canvas_.get(); }
    const engine::Size& getCanvasSize() const { return canvasSize_; }
    Scribble* getScribble() const { return scribble_.get(); }
    // Canvas picture point of a world point (origin at the picture's bottom-left).
    engine::Vec2 toCanvas(const engine::Vec2& worldPoint) const;

protected:
    ScribbleNode() = default;
    ~ScribbleNode() override;

private:
    engine::RefPtr<engine::RenderTexture> canvas_;
    engine::Size canvasSize_;
    std::unique_ptr<Scribble> scribble_;
    std::map<std::string, engine::RefPtr<engine::Sprite>> targets_;
};
