/*
 * Turns world points into dabs on an off-screen canvas. Strokes are first cut into evenly spaced
 * points, and every painting overload ends in the one that takes a list. There each point is
 * converted to canvas space, given its target offset, and drawn by visiting the shared brush
 * sprite between the canvas's begin and end. The canvas accumulates dabs until resetCanvas, while
 * brush and target can change between strokes.
 */
#include "game/decorate/ScribbleNode.h"

#include <cmath>

#include "engine/render/gl_program.h"
#include "engine/render/texture2d.h"
#include "engine//base/log.h"
#include "engine/render/image.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"

using namespace engine;

// A failed init deletes the node before it was ever autoreleased, so the caller gets null and owns
// nothing.
ScribbleNode* ScribbleNode::create(const Size& size) {
    auto* node = new ScribbleNode();
    if (!node->init(size)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool ScribbleNode::init(const Size& size) {
    if (!Node::init()) return false;
    canvasSize_ = size;
    setContentSize(size);
    canvas_ = RefPtr<RenderTexture>(RenderTexture::create(int(size.width), int(size.height)));
    if (!canvas_) return false;
    canvas_->setPosition(size.width / 2, size.height / 2);
    addChild(canvas_.get());
    // Has to exist before useTarget below, which forwards to it.
    scribble_ = std::make_unique<Scribble>();
    // Until a target is chosen the brush reveals plain white.
    Image white(2, 2);
    // All texels are the same white, so it does not matter which one a dab samples.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) white.setPixel(x, y, {255, 255, 255, 255});
    RefPtr<Texture2D> texture(Texture2D::createWithImage(white));
    if (Sprite* solid = Sprite::createWithTexture(texture.get())) {
        solid->setPosition(size.width / 2, size.height / 2);
        useTarget(solid);
    }
    return true;
}

ScribbleNode::~ScribbleNode() = default;

// On failure the previous brush and type stay in use, because the painter is touched only at the
// end.
bool ScribbleNode::useBrush(const std::string& path, Scribble::BrushType type, float scale) {
    if (path.empty()) return false;
    Sprite* brush = Sprite::create(path);
    if (!brush) return false;
    // The scale is baked into a new texture instead of being left on the sprite, because
    // setTargetPoint works from the unscaled content size. A 100 x 60 picture at scale 0.5 becomes
    // a 50 x 30 brush whose own scale is 1.
    if (std::abs(scale - 1.0f) > 0.001f) {
        Size s = brush->getContentSize();
        int w = int(s.width * scale), h = int(s.height * scale);
        RefPtr<RenderTexture> scaled(RenderTexture::create(w, h));
        Renderer* renderer = Renderer::current();
        if (!scaled || !renderer) return false;
        brush->setScale(scale);
        brush->setPosition(w / 2.0f, h / 2.0f);
        scaled->begin();
        brush->visit(*renderer, AffineTransform::IDENTITY);
        scaled->end();
        // The drawing must be carried out before newImage reads the pixels back.
        renderer->flush();
        // Read back (rows top first), so the brush texture has the usual orientation.
        RefPtr<Texture2D> texture(Texture2D::createWithImage(scaled->newImage()));
        if (!texture) return false;
        texture->setAliasTexParameters();
        brush = Sprite::createWithTexture(texture.get());
        if (!brush) return false;
    }
    scribble_->setBrush(brush);
    // Comes after setBrush, which applies the old type's blend to the new sprite; this call
    // replaces it.
    scribble_->setBrushType(type);
    return true;
}

// The map holds a reference to each sprite, so switching targets does not free the earlier ones. A
// failed load is not recorded: the current target stays and the next call tries again.
void ScribbleNode::useTarget(const std::string& path) {
    auto it = targets_.find(path);
    if (it == targets_.end()) {
        Sprite* sprite = Sprite::create(path);
        if (!sprite) return;
        sprite->setPosition(canvasSize_.width / 2, canvasSize_.height / 2);
        it = targets_.emplace(path, RefPtr<Sprite>(sprite)).first;
    }
    useTarget(it->second.get());
}

void ScribbleNode::useTarget(Sprite* target) { scribble_->setTarget(target); }

// The canvas node's origin is its centre, so half the size is added: on a 200 x 100 canvas the
// centre converts to (0, 0) and becomes (100, 50).
Vec2 ScribbleNode::toCanvas(const Vec2& worldPoint) const {
    return canvas_->convertToNodeSpace(worldPoint) +
           Vec2{canvasSize_.width / 2, canvasSize_.height / 2};
}

// For a = (0, 0), b = (10, 0) and step 4 the points lie at x = 0, 4 and 8. When a equals b, end is
// 0 and the loop never reaches the division by d.
std::vector<Vec2> ScribbleNode::strokePoints(const Vec2& a, const Vec2& b, int step) {
    std::vector<Vec2> points;
    if (step < 1) step = 1;   // a brush narrower than 4 points still advances
    float d = (b - a).length();
    int end = int(d);
    for (int i = 0; i < end; i += step) points.push_back(a + (b - a) * (float(i) / d));
    return points;
}

void ScribbleNode::paint(const Vec2& worldPoint) { paint(std::vector<Vec2>{worldPoint}); }

void ScribbleNode::paint(const Vec2& from, const Vec2& to) {
    Sprite* brush = scribble_->getBrush();
    if (!brush) return;
    // A quarter of the drawn brush width makes neighbouring dabs overlap: a 40-wide brush steps by
    // 10.
    int step = int(brush->getContentSize().width * 0.25f * brush->getScaleX());
    paint(strokePoints(from, to, step));
}

void ScribbleNode::paint(const std::vector<Vec2>& worldPoints) {
    Sprite* brush = scribble_->getBrush();
    Renderer* renderer = Renderer::current();
    if (!brush || !renderer || !canvas_) return;
    for (const Vec2& world : worldPoints) {
        Vec2 p = toCanvas(world);
        // Points exactly on the border still paint.
        if (p.x < 0 || p.y < 0 || p.x > canvasSize_.width || p.y > canvasSize_.height) continue;
        scribble_->setTargetPoint(p);
        brush->setPosition(p);
        canvas_->begin();
        brush->visit(*renderer, AffineTransform::IDENTITY);
        canvas_->end();
        // Flushing per dab matters because all dabs share one brush sprite and one uniform state,
        // which the next round overwrites.
        renderer->flush();
    }
}

void ScribbleNode::resetCanvas() {
    if (!canvas_) return;
    if (Sprite* picture = canvas_->getSprite()) {
        picture->setOpacity(255);
        picture->setColor({255, 255, 255});
    }
    canvas_->clear(0, 0, 0, 0);
}
