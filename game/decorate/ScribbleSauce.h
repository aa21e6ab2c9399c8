#pragma once
// ScribbleSauce: a colour canvas. Each dab stamps the brush picture itself, tinted with
// drawColor and scaled by brushScale, into an off-screen picture of the node's size (shown
// over the node's own rectangle). While drawing is on, a moving finger paints a dab every
// point from its previous location towards the current one. The callback hears touches as
// kBegan (0), kMoved (1, only while drawing with a brush), kEnded (2) and kCancelled (3).
// Touches are heard at the node's place in the scene, without swallowing, and taken only
// while `enabel` is non-zero.

#include <functional>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/scene/node.h"

namespace engine {
class RenderTexture;
class Sprite;
class Texture2D;
class Touch;
}  // namespace engine

class ScribbleSauce : public engine::Node {
public:
    enum TouchType { kBegan = 0, kMoved = 1, kEnded = 2, kCancelled = 3 };
    using Callback = std::function<void(engine::Touch*, int)>;

    static ScribbleSauce* create(const engine::Size& size);   // null without a GL renderer
    virtual bool init(const engine::Size& size);

    void setBrush(engine::Sprite* sprite);      // takes the sprite's texture
    void setBrush(engine::Texture2D* texture);
    engine::Texture2D* getBrush() const { return brush_.get(); }
    void setDrawColor(const engine::Color3B& c) { drawColor = c; }
    const engine::Color3B& getDrawColor() const { return drawColor; }
    void setBrushScale(float s) { brushScale = s; }
    void setEnabel(float e) { enabel = e; }
    void setTouchBeginEnable(bool on) { touchBeginEnable = on; }
    void setDrawing(bool on) { drawing = on; }
    bool isDrawing() const { return drawing; }

    // One dab at the point, untinted and unscaled (a ready-made picture stamped once).
    void paint(const engine::Vec2& worldPoint);
    // Tinted, scaled dabs at each world point.
    void paint(const std::vector<engine::Vec2>& worldPoints);
    void reset();   // clears the canvas to transparent

    engine::RenderTexture* getCanvas() const { return canvas_.get(); }

    engine::Color3B drawColor{255, 255, 255};
    float brushScale = 1.0f;
    float enabel = 1.0f;
    bool touchBeginEnable = false;
    bool drawing = false;
    Callback callback;

protected:
    ScribbleSauce() = default;
    ~ScribbleSauce() override;

private:
    void stamp(engine::Sprite* dab, const engine::Vec2& worldPoint);
    engine::Size size_;
    engine::RefPtr<engine::RenderTexture> canvas_;
    engine::RefPtr<engine::Texture2D> brush_;
};
