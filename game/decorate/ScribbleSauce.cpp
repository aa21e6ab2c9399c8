/*
 * Listens for touches and stamps a tinted brush texture into an off-screen canvas. The touch
 * handlers report to the callback, then turn locations into point lists for paint, which reuses
 * one temporary sprite and lets stamp draw it at each point. Brush, colour and scale are read when
 * a paint call starts, so changes affect later dabs only. Nothing is painted until a brush is set,
 * and finger painting also needs drawing switched on.
 */
#include "game/decorate/ScribbleSauce.h"

#include "engine/render/gl_program.h"
#include "engine/render/texture2d.h"
#include "engine//event/event.h"
#include "engine/event/event_dispatcher.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "game/decorate/ScribbleNode.h"

using namespace engine;

ScribbleSauce* ScribbleSauce::create(const Size& size) {
    auto* node = new ScribbleSauce();
    if (!node->init(size)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool ScribbleSauce::init(const Size& size) {
    if (!Node::init()) return false;
    size_ = size;
    setContentSize(size);
    canvas_ = RefPtr<RenderTexture>(RenderTexture::create(int(size.width), int(size.height)));
    if (!canvas_) return false;
    canvas_->setPosition(size.width / 2, size.height / 2);
    addChild(canvas_.get());

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    // Returning false refuses the whole touch, so its later phases are not delivered. The callback
    // runs before the brush and drawing checks, so a change it makes already applies to this dab.
    listener->onTouchBegan = [this](Touch* t, Event*) {
        if (enabel == 0) return false;
        if (callback) callback(t, kBegan);
        if (touchBeginEnable && brush_ && drawing) paint(std::vector<Vec2>{t->getLocation()});
        return true;
    };
    listener->onTouchMoved = [this](Touch* t, Event*) {
        if (!drawing || !brush_) return;
        if (callback) callback(t, kMoved);
        // The stroke leaves out the current location; the next move starts there and paints it.
        // `enabel` is not read here, so switching it off mid-touch takes effect with the next
        // touch.
        paint(ScribbleNode::strokePoints(t->getPreviousLocation(), t->getLocation(), 1));
    };
    listener->onTouchEnded = [this](Touch* t, Event*) {
        if (callback) callback(t, kEnded);
    };
    listener->onTouchCancelled = [this](Touch* t, Event*) {
        if (callback) callback(t, kCancelled);
    };
    if (auto* events = getEventDispatcher()) events->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

ScribbleSauce::~ScribbleSauce() = default;   // node-tied listeners go with the node

// A null sprite clears the brush, after which both paint overloads return early.
void ScribbleSauce::setBrush(Sprite* sprite) { setBrush(sprite ? sprite->getTexture() : nullptr); }

void ScribbleSauce::setBrush(Texture2D* texture) { brush_ = RefPtr<Texture2D>(texture); }

// Relies on its callers for a non-null canvas and dab. There is no bounds check: whatever falls
// outside the canvas is simply not recorded.
void ScribbleSauce::stamp(Sprite* dab, const Vec2& worldPoint) {
    Renderer* renderer = Renderer::current();
    if (!renderer) return;
    // The canvas covers the node's rectangle pixel for pixel, so node space is canvas space.
    dab->setPosition(convertToNodeSpace(worldPoint));
    canvas_->begin();
    dab->visit(*renderer, AffineTransform::IDENTITY);
    canvas_->end();
    // Draws the dab now, because paint moves the same sprite to the next point straight
    // afterwards.
    renderer->flush();
}

void ScribbleSauce::paint(const std::vector<Vec2>& worldPoints) {
    if (!canvas_ || !brush_) return;
    RefPtr<Sprite> dab(Sprite::createWithTexture(brush_.get()));
    if (!dab) return;
    dab->setColor(drawColor);
    dab->setScale(brushScale);
    for (const Vec2& p : worldPoints) {
        stamp(dab.get(), p);
        if (Texture2D* t = canvas_->getTexture()) t->setAntiAliasTexParameters();
    }
}

// Uses a fresh sprite with default colour and scale, so drawColor and brushScale have no effect
// here.
void ScribbleSauce::paint(const Vec2& worldPoint) {
    if (!canvas_ || !brush_) return;
    RefPtr<Sprite> dab(Sprite::createWithTexture(brush_.get()));
    if (dab) stamp(dab.get(), worldPoint);
}

void ScribbleSauce::reset() {
    // Only pixels go; brush, colour and the drawing switch keep their values.
    if (canvas_) canvas_->clear(0, 0, 0, 0);
}
