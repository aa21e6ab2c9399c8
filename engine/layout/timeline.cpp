/*
 * Turns the keyframe tracks of a layout description into an action that animates a loaded node
 * tree. create() flattens the description into tracks that carry a path of names,
 * startWithTarget() resolves those paths to nodes, and stop() lets the nodes go. While playing,
 * step() converts elapsed time into whole frames, and each frame passes through apply() to
 * applyTrack(), which blends the surrounding keyframes and calls the node's setters. The play,
 * pause and resume calls share the range, the current frame and the playing flags with step().
 */
#include "engine/layout/timeline.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/layout/scroll_view.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

// The k-th child named `name` of `parent` in order of arrival (the order the loader added
// them), or null.
Node* nthChildNamed(Node* parent, const std::string& name, int k) {
    std::vector<Node*> found;
    for (Node* c : parent->getChildren()) {
        if (c->getName() == name) found.push_back(c);
    }
    if (k >= static_cast<int>(found.size())) return nullptr;
    // Arrival order is used because the child list need not be in that order. nth_element puts the
    // right node at position k without sorting the rest.
    std::nth_element(found.begin(), found.begin() + k, found.end(), [](Node* a, Node* b) {
        return a->getOrderOfArrival() < b->getOrderOfArrival();
    });
    return found[k];
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// Rounds first and clamps after, so a blend that overshoots, such as 260.4 or -3, ends at 255 or 0
// and does not wrap around.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

Timeline* Timeline::create(std::shared_ptr<const LayoutDesc> desc) {
    auto* t = new Timeline();
    t->desc_ = std::move(desc);
    if (t->desc_) {
        t->animations_ = t->desc_->animations;
        t->duration_ = t->desc_->duration;
        std::vector<Step> path;
        // The root starts with an empty path, so its own tracks bind to the start target itself.
        t->collect(t->desc_->root, path);
    }
    // Until a range is chosen the range is the whole file, so resume() on a fresh timeline plays
    // it from frame 0.
    t->end_ = t->duration_;
    t->autorelease();
    return t;
}

namespace {

// Holds a nested file's timeline on its root and starts it when the root enters.
class TimelineHolder : public Component {
public:
    static constexpr const char* kName = "__timeline";
    static TimelineHolder* create(Timeline* t) {
        auto* h = new TimelineHolder();
        h->setName(kName);
        h->timeline = t;
        h->autorelease();
        return h;
    }
    void onEnter() override {
        Node* owner = getOwner();
        // The target check keeps a timeline that is already running from being started a second
        // time.
        if (owner && timeline && !timeline->getTarget()) owner->runAction(timeline.get());
    }
    RefPtr<Timeline> timeline;
};

}  // namespace

Timeline* Timeline::find(const Node* node) {
    if (!node) return nullptr;
    if (auto* t = dynamic_cast<Timeline*>(node->getActionByTag(kTag))) return t;
    auto* h = dynamic_cast<TimelineHolder*>(node->getComponent(TimelineHolder::kName));
    return h ? h->timeline.get() : nullptr;
}

void Timeline::holdFor(Node* node, Timeline* timeline) {
    if (!node || !timeline) return;
    // find() looks the holder up by this one name, so an earlier holder has to go before the new
    // one is added.
    node->removeComponent(TimelineHolder::kName);
    node->addComponent(TimelineHolder::create(timeline));
}

Timeline::~Timeline() = default;

// Walks the description depth first. `path` is shared by the whole walk: each child is pushed
// before its subtree and popped after it, so every track copies exactly the steps from the root
// down to its node.
void Timeline::collect(const NodeDesc& node, std::vector<Step>& path) {
    for (const TrackDesc& t : node.tracks) {
        Track track;
        track.nodeName = node.name;
        track.path = path;
        track.property = t.property;
        track.frames = t.frames;
        tracks_.push_back(std::move(track));
    }
    // A nested file's own nodes belong to its own timeline.
    if (node.kind == NodeKind::File) return;
    for (size_t i = 0; i < node.children.size(); ++i) {
        const NodeDesc& child = node.children[i];
        int index = 0;
        // Counts the earlier siblings of the same name. For children a, b, a the second a gets
        // index 1, which is the k that nthChildNamed() expects.
        for (size_t j = 0; j < i; ++j) index += node.children[j].name == child.name ? 1 : 0;
        path.push_back({child.name, index});
        collect(child, path);
        path.pop_back();
    }
}

Timeline* Timeline::clone() const {
    // Tracks are built again from the description, so those dropped by removeKeyframesOfNode() are
    // back in the clone. The last-frame callback is not carried over.
    Timeline* t = create(desc_);
    t->pictureSetter_ = pictureSetter_;
    return t;
}

void Timeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    for (Track& track : tracks_) {
        Node* n = target;
        for (const Step& s : track.path) {
            // A step that finds no child leaves the track without a node. apply() skips such a
            // track, and the others still run.
            if (!n) break;
            n = nthChildNamed(ScrollView::childParentOf(n), s.name, s.index);
        }
        track.node = n;
        // No keyframe has index -1, so the first picture is set again on the newly bound node.
        track.shownPicture = -1;
    }
    apply(current_);
}

void Timeline::stop() {
    // The tracks own references to their nodes. A timeline that outlives its run, for example in a
    // holder, would otherwise keep those nodes alive.
    for (Track& track : tracks_) track.node.reset();
    Action::stop();
}

void Timeline::play(const std::string& animationName, bool loop) {
    auto it = std::find_if(animations_.begin(), animations_.end(),
                           [&](const AnimationInfo& a) { return a.name == animationName; });
    if (it == animations_.end()) {
        logWarn("timeline %s: no animation named '%s'",
                desc_ ? desc_->fileName.c_str() : "", animationName.c_str());
        return;
    }
    gotoFrameAndPlay(it->startIndex, it->endIndex, loop);
}

// The range and finished_ stay as they are, so resume() goes on from this frame only if it lies
// inside the last range and that range has not run out.
void Timeline::gotoFrameAndPause(int frame) {
    current_ = std::clamp(frame, 0, duration_);
    playing_ = false;
    frameTime_ = 0;
    apply(current_);
}

void Timeline::gotoFrameAndPlay(int startFrame, int endFrame, bool loop) {
    start_ = std::clamp(startFrame, 0, duration_);
    // The end is clamped against the start that was just clamped, so the range is never reversed:
    // with a duration of 60, a request for 50..20 becomes 50..50.
    end_ = std::clamp(endFrame, start_, duration_);
    loop_ = loop;
    current_ = start_;
    playing_ = true;
    finished_ = false;
    frameTime_ = 0;
    // The first frame is shown at once, but even a one-frame range reports its arrival only from a
    // later step().
    apply(current_);
}

void Timeline::gotoFrameAndPlay(int startFrame, bool loop) {
    gotoFrameAndPlay(startFrame, duration_, loop);
}

void Timeline::pause() { playing_ = false; }

void Timeline::resume() {
    // A range that has played out once does not restart here; it takes a new gotoFrameAndPlay().
    if (!finished_ && current_ >= start_ && current_ <= end_) playing_ = true;
}

bool Timeline::isAnimationInfoExists(const std::string& name) const {
    return std::any_of(animations_.begin(), animations_.end(),
                       [&](const AnimationInfo& a) { return a.name == name; });
}

AnimationInfo Timeline::getAnimationInfo(const std::string& name) const {
    for (const auto& a : animations_) {
        if (a.name == name) return a;
    }
    return {name, 0, 0};
}

void Timeline::setLastFrameCallFunc(std::function<void()> callback) {
    lastFrameCallback_ = std::move(callback);
}

void Timeline::clearLastFrameCallFunc() { lastFrameCallback_ = nullptr; }

std::vector<Timeline::Keyframe> Timeline::getKeyframes(const std::string& nodeName, int frameIndex) const {
    std::vector<Keyframe> out;
    for (const Track& t : tracks_) {
        if (t.nodeName != nodeName) continue;
        for (const KeyframeDesc& f : t.frames) {
            if (f.frame == frameIndex) out.push_back({t.nodeName, t.property, f.frame, f.value, f.ease});
        }
    }
    return out;
}

int Timeline::removeKeyframesOfNode(const std::string& nodeName) {
    auto gone = std::remove_if(tracks_.begin(), tracks_.end(),
                               [&](const Track& t) { return t.nodeName == nodeName; });
    // Counted before the erase, which invalidates `gone`.
    int count = static_cast<int>(tracks_.end() - gone);
    tracks_.erase(gone, tracks_.end());
    return count;
}

void Timeline::step(float dt) {
    // Written as !(dt > 0) so that a NaN is turned away along with zero and negative times.
    if (!playing_ || !(dt > 0)) return;
    // A long stall (a debugger, a slow load) must not spin here: past one full turn of the
    // range the extra frames change nothing that matters.
    float owed = std::min(frameTime_ + dt * kFrameRate, static_cast<float>(end_ - start_ + 2));
    RefPtr<Timeline> keep(this);   // a callback may remove the root and with it this action
    // The frame clock's 1/60 s steps add up to a hair under whole frames in float.
    while (owed >= 1.0f - 1e-3f && playing_) {
        // An owed time of 0.9995 counts as a full frame, and the max keeps the remainder at 0
        // instead of a small debt.
        owed = std::max(0.0f, owed - 1.0f);
        // At the end frame a loop spends one frame on going back to the start. A one-shot range
        // already at its end stays there and still arrives below.
        if (current_ < end_) current_++;
        else if (loop_) current_ = start_;
        apply(current_);
        // The end pose is applied before the callback runs. If the callback starts another range,
        // the time still owed is spent on that one.
        if (current_ == end_) arrive();
    }
    frameTime_ = playing_ ? owed : 0;
}

void Timeline::arrive() {
    // The flags are set before the callback, so a range it starts is not switched off again
    // afterwards.
    if (!loop_) {
        playing_ = false;
        finished_ = true;
    }
    if (lastFrameCallback_) {
        auto callback = lastFrameCallback_;   // the callback may clear or replace itself
        callback();
    }
}

void Timeline::apply(int frame) {
    // Without a target the callers have still stored the frame, and startWithTarget() applies it
    // later.
    if (!target_) return;
    for (Track& t : tracks_) {
        if (t.node) applyTrack(t, frame);
    }
}

void Timeline::applyTrack(Track& track, int frame) {
    const auto& fs = track.frames;
    // k0: the last keyframe at or before the frame (the first one before it begins).
    auto next = std::upper_bound(fs.begin(), fs.end(), frame,
                                 [](int f, const KeyframeDesc& k) { return f < k.frame; });
    // With keyframes at 0, 10 and 30, frame 15 finds next at 30 and i0 = 1. Before the first or
    // after the last keyframe k1 is null and the value of k0 is held. The track must have at least
    // one keyframe, since fs[i0] is read in every case.
    size_t i0 = next == fs.begin() ? 0 : static_cast<size_t>(next - fs.begin()) - 1;
    const KeyframeDesc& k0 = fs[i0];
    const KeyframeDesc* k1 = (next != fs.end() && next != fs.begin()) ? &*next : nullptr;
    float t = 0;
    if (k1 && k0.ease != EaseType::Constant) {
        // The divisor is above zero because k1 lies after the frame and k0 does not. Frame 15
        // between 10 and 30 gives 5 / 20 = 0.25 as input to the easing; an eased 0.25 would move
        // 100..200 to 125.
        t = easeProgress(k0.ease, float(frame - k0.frame) / float(k1->frame - k0.frame));
    }
    const KeyframeValue& a = k0.value;
    const KeyframeValue& b = k1 ? k1->value : k0.value;
    Node* n = track.node.get();
    switch (track.property) {
        case TrackProperty::Position:
            n->setPosition({lerp(a.vec.x, b.vec.x, t), lerp(a.vec.y, b.vec.y, t)});
            break;
        case TrackProperty::Scale:
            n->setScaleX(lerp(a.vec.x, b.vec.x, t));
            n->setScaleY(lerp(a.vec.y, b.vec.y, t));
            break;
        case TrackProperty::Rotation: n->setRotation(lerp(a.number, b.number, t)); break;
        case TrackProperty::Skew:
            n->setSkewX(lerp(a.vec.x, b.vec.x, t));
            n->setSkewY(lerp(a.vec.y, b.vec.y, t));
            break;
        case TrackProperty::Opacity: n->setOpacity(toByte(lerp(a.number, b.number, t))); break;
        case TrackProperty::Color:
            n->setColor({toByte(lerp(a.color.r, b.color.r, t)), toByte(lerp(a.color.g, b.color.g, t)),
                         toByte(lerp(a.color.b, b.color.b, t))});
            break;
        // A flag cannot be blended, so it switches exactly on its keyframe.
        case TrackProperty::Visible: n->setVisible(a.flag); break;
        case TrackProperty::Picture:
            // The setter runs only when another keyframe takes over, not on each frame. The index
            // is recorded only if a setter exists, so one supplied later still gets to show the
            // current picture.
            if (track.shownPicture != static_cast<int>(i0) && pictureSetter_) {
                track.shownPicture = static_cast<int>(i0);
                pictureSetter_(n, a.picture);
            }
            break;
    }
}

}  // namespace engine
