#include "engine/scene/occlusion.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace engine {

namespace {

// A world point is at least a third of a pixel at every density the game runs at, so this
// is far below a pixel: a quad that falls short of the edge by it still covers every pixel.
constexpr float kEdgeSlack = 1e-3f;

struct State {
    bool active = false;
    bool reached = false;
    int suspended = 0;
    uint64_t revision = 0;
    Node* cover = nullptr;
    std::vector<const Node*> path;  // the cover and its ancestors up to the root
};

State& state() {
    static State s;
    return s;
}

// A new pass starts empty; a render target begun before it stays begun.
void restart(State& s) {
    const int suspended = s.suspended;
    s = State{};
    s.suspended = suspended;
}

// Left out only while the tree is as it was when the cover was found: a visit that adds or
// removes nodes ends the pass early (everything after draws).
bool pending() {
    const State& s = state();
    return s.active && !s.reached && s.suspended == 0 && s.revision == Node::getTreeRevision();
}

}  // namespace

OcclusionPass::OcclusionPass(Node* root, const AffineTransform& parentToWorld, const Rect& view) {
    State& s = state();
    restart(s);
    std::vector<Node*> path;
    if (!root || !root->findCover(parentToWorld, view, path) || path.empty()) return;
    s.active = true;
    s.revision = Node::getTreeRevision();
    s.cover = path.front();
    s.path.assign(path.begin(), path.end());
}

OcclusionPass::~OcclusionPass() {
    State& s = state();
    restart(s);
}

Node* OcclusionPass::getCover() const {
    return state().cover;
}

bool OcclusionPass::hides(const Node* node) {
    if (!pending()) return false;
    const auto& path = state().path;
    return std::find(path.begin(), path.end(), node) == path.end();
}

bool OcclusionPass::drawsHidden() {
    return pending();
}

void OcclusionPass::reach(const Node* node) {
    State& s = state();
    if (s.active && s.suspended == 0 && node == s.cover) s.reached = true;
}

void OcclusionPass::suspend() {
    ++state().suspended;
}

void OcclusionPass::resume() {
    State& s = state();
    if (s.suspended > 0) --s.suspended;
}

bool coversView(const AffineTransform& m, const Rect& local, const Rect& view) {
    if (m.b != 0 || m.c != 0) return false;
    if (local.size.width <= 0 || local.size.height <= 0) return false;
    const Rect r = m.apply(local);
    return r.getMinX() <= view.getMinX() + kEdgeSlack && r.getMinY() <= view.getMinY() + kEdgeSlack &&
           r.getMaxX() >= view.getMaxX() - kEdgeSlack && r.getMaxY() >= view.getMaxY() - kEdgeSlack;
}

}  // namespace engine
