/*
 * Draws a node's children through a mask made by a separate stencil node. A visit draws the
 * stencil between beginClipStencil and endClipStencil, then the children, then pops the clip. As
 * the stencil is not a child, enter and exit calls are passed on to it by hand, and setStencil
 * makes up for them when the stencil is swapped while the node runs.
 */
#include "engine/render/clipping_node.h"

#include <algorithm>

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

ClippingNode* ClippingNode::create() {
    return create(nullptr);
}

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* c = new ClippingNode();
    if (!c->init()) {
        delete c;
        return nullptr;
    }
    c->setStencil(stencil);
    c->autorelease();
    return c;
}

ClippingNode::~ClippingNode() {
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil_.get() == stencil) return;
    if (stencil_ && stencil_->isRunning()) {
        stencil_->onExitTransitionDidStart();
        stencil_->onExit();
    }
    // The old stencil gets its exit calls before this line, which drops the reference held here.
    stencil_ = RefPtr<Node>(stencil);
    if (stencil_ && isRunning()) {
        stencil_->onEnter();
        stencil_->onEnterTransitionDidFinish();
    }
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (stencil_) stencil_->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (stencil_) stencil_->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    // Nothing inside shows: the stencil would be drawn for nothing (a box not drawn on yet).
    const auto& children = getChildren();
    // none_of is also true for an empty list, so a node without children stops here too.
    if (std::none_of(children.begin(), children.end(), [](Node* c) { return c->isVisible(); }))
        return;
    if (!stencil_ || !stencil_->isVisible()) {
        if (inverted_) Node::visit(renderer, parentToWorld);  // nothing masks anything out
        return;
    }
    AffineTransform toWorld = getNodeToParentTransform().concat(parentToWorld);
    Rect within;
    if (contentArea_) {
        const Rect area = contentArea_();
        if (area.size.width <= 0 || area.size.height <= 0) return;
        within = toWorld.apply(area);
    }
    renderer.beginClipStencil(alphaThreshold_, inverted_, within);
    {
        // Outside [0, 1) every fragment of a quad counts, clear ones too.
        Sprite::WholePictures whole(!(alphaThreshold_ >= 0 && alphaThreshold_ < 1));
        // The stencil gets this node's own transform, while Node::visit below is given the
        // parent's. With the default threshold of 1 the flag above is true, with 0.5 it is false.
        stencil_->visit(renderer, toWorld);
    }
    renderer.endClipStencil();
    Node::visit(renderer, parentToWorld);
    // Pairs with beginClipStencil; the early returns all come before that call, so none leaves a
    // clip behind.
    renderer.popClip();
}

}  // namespace engine
