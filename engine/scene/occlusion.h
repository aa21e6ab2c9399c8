#pragma once
// Occlusion: a scene's draw leaves out everything drawn before its cover, the last node in
// drawing order whose own draw paints the whole view opaquely (a background picture without
// transparency, an opaque colour layer). Only the draw is left out: updates, actions and
// touches of the hidden nodes go on as before.
//
// A node covers when it and its ancestors are visible, its draw is axis-aligned, fully opaque
// (opacity 255, normal or no blending, no custom program) and reaches past every edge of the
// view. Nodes inside a clipping node never cover (their parent decides where they show).
// Drawing into a render target inside a pass (RenderTexture::begin .. end) draws everything:
// the target's view is not the screen's.
//
// The cover itself leaves out what opaque art drawn after it hides (a counter or a table over
// the background): the rectangles of the nodes whose opaqueInside() gives some, found on the
// way to the cover, so they are drawn later in the same tree. So does every node drawn after
// the cover that says where it draws (drawsInside(): an upright sprite, such as a bowl
// under its front), for the art drawn after it.
// Main thread only; passes do not nest.

#include <cstdint>
#include <vector>

#include "engine/base/math_types.h"

namespace engine {

class Node;

class OcclusionPass {
public:
    // Finds the cover of `root` drawn with `parentToWorld` over `view` (world points); while
    // the pass lives, visits leave out what the cover hides.
    OcclusionPass(Node* root, const AffineTransform& parentToWorld, const Rect& view);
    ~OcclusionPass();
    OcclusionPass(const OcclusionPass&) = delete;
    OcclusionPass& operator=(const OcclusionPass&) = delete;
    Node* getCover() const;  // null when nothing covers the view

    // Whether a visit leaves `node` (and its subtree) out: it lies wholly under the cover.
    static bool hides(const Node* node);
    // Whether draw() calls are left out now: the cover has not been drawn yet.
    static bool drawsHidden();
    // Told by a visit just before `node` draws itself.
    static void reach(const Node* node);
    // Where opaque art drawn after `node` hides it (world rectangles inside the view): for the
    // cover and the nodes drawn after it that told their rectangle; empty for any other node,
    // and once the pass draws whole.
    static const std::vector<Rect>& hiddenPartsOf(const Node* node);
    // Told by a cover search of a node drawn opaque inside `world` (and after the cover).
    static void noteOpaque(const Rect& world);
    // Told by a cover search of a node that draws inside `world` and can leave parts out:
    // what the opaque art noted so far (drawn after it) hides of it.
    static void noteDrawn(const Node* node, const Rect& world);
    // Drawing into a render target: nothing is left out until the matching resume().
    static void suspend();
    static void resume();
};

// Whether `local` (a rectangle in node space) through `nodeToWorld` stays axis-aligned and
// reaches past every edge of `view` (tolerating far less than a pixel).
bool coversView(const AffineTransform& nodeToWorld, const Rect& local, const Rect& view);

}  // namespace engine
