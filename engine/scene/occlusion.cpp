#include "engine/scene/occlusion.h"

#include <algorithm>
#include <unordered_map>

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
    std::vector<Rect> hidden;       // parts of the cover opaque art drawn after it hides
    // Parts of other nodes drawn after the cover that opaque art drawn after them hides.
    std::unordered_map<const Node*, std::vector<Rect>> under;
    bool searching = false;         // a cover search is collecting opaque art
    Rect view;
};

// A node cut into more pieces than this saves little more and costs quads.
constexpr size_t kMostHiddenParts = 8;

float areaOf(const Rect& r) {
    return r.size.width * r.size.height;
}

// The largest first: with only the few kept, they save the most.
void keepLargest(std::vector<Rect>& parts) {
    std::sort(parts.begin(), parts.end(), [](const Rect& a, const Rect& b) { return areaOf(a) > areaOf(b); });
    if (parts.size() > kMostHiddenParts) parts.resize(kMostHiddenParts);
}

Rect overlap(const Rect& a, const Rect& b) {
    const float l = std::max(a.getMinX(), b.getMinX()), r = std::min(a.getMaxX(), b.getMaxX()),
                bottom = std::max(a.getMinY(), b.getMinY()), t = std::min(a.getMaxY(), b.getMaxY());
    return l < r && bottom < t ? Rect(l, bottom, r - l, t - bottom) : Rect::ZERO;
}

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
    s.searching = true;
    s.view = view;
    const bool found = root && root->findCover(parentToWorld, view, path) && !path.empty();
    s.searching = false;
    if (!found) {
        s.hidden.clear();
        s.under.clear();
        return;
    }
    keepLargest(s.hidden);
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

const std::vector<Rect>& OcclusionPass::hiddenPartsOf(const Node* node) {
    static const std::vector<Rect> none;
    const State& s = state();
    const bool drawing = s.active && s.suspended == 0 && s.revision == Node::getTreeRevision();
    if (!drawing) return none;
    if (node == s.cover) return s.hidden;
    auto it = s.under.find(node);
    return it == s.under.end() ? none : it->second;
}

void OcclusionPass::noteDrawn(const Node* node, const Rect& world) {
    State& s = state();
    if (!s.searching) return;
    std::vector<Rect> parts;
    for (const Rect& opaque : s.hidden)
        if (const Rect part = overlap(opaque, world); part.size.width > 0) parts.push_back(part);
    if (parts.empty()) return;
    keepLargest(parts);
    s.under[node] = std::move(parts);
}

void OcclusionPass::noteOpaque(const Rect& world) {
    State& s = state();
    if (!s.searching) return;
    const float l = std::max(world.getMinX(), s.view.getMinX()),
                r = std::min(world.getMaxX(), s.view.getMaxX()),
                b = std::max(world.getMinY(), s.view.getMinY()),
                t = std::min(world.getMaxY(), s.view.getMaxY());
    if (l < r && b < t) s.hidden.push_back(Rect(l, b, r - l, t - b));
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
