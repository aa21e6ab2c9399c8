/*
 * Runs the scene graph: transforms, cascaded display state, child lists, lifecycle, and the walks
 * that draw the tree. Transform and z-order changes only set a dirty flag, and the next reader
 * recomputes or sorts, while opacity and colour are pushed down the tree at once. Entering and
 * leaving the running scene resumes and pauses the node's actions, schedules and listeners, which
 * live in the director's managers under the node as key. Drawing passes each node's world
 * transform down to its children, and findCover goes through the same order backwards.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>

#include "engine/action/action_manager.h"
#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/scene/component.h"
#include "engine/scene/occlusion.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

// Order of arrival is global, so a child re-added or re-ordered goes after its equals.
unsigned nextOrderOfArrival = 0;
// Raised on insertion, removal, reordering and the destruction of a node with children. Code that
// changes children_ or a z-order in a new way must raise it too, or callers keep using a stale
// drawing order.
uint64_t treeRevision = 0;
DrawProbe* drawProbe = nullptr;

// Holds references to a node's children for a walk that may change the child list.
class ChildSnapshot {
public:
    explicit ChildSnapshot(const std::vector<Node*>& children) : nodes_(children) {
        for (Node* n : nodes_) n->retain();
    }
    ~ChildSnapshot() {
        for (Node* n : nodes_) n->release();
    }
    // A copy would release the children a second time without having retained them.
    ChildSnapshot(const ChildSnapshot&) = delete;
    ChildSnapshot& operator=(const ChildSnapshot&) = delete;
    const std::vector<Node*>& nodes() const { return nodes_; }

private:
    std::vector<Node*> nodes_;
};

}  // namespace

Node::Node() : color_(Color3B::WHITE), displayedColor_(Color3B::WHITE) {}

uint64_t Node::getTreeRevision() {
    return treeRevision;
}

Node::~Node() {
    if (!children_.empty()) ++treeRevision;
    Director* director = Director::getInstance();
    if (eventListenerCount_ > 0)
        director->getEventDispatcher()->removeEventListenersForTarget(this);
    // The callback made by scheduleUpdate holds a bare this, so no schedule may outlive the node.
    director->getScheduler()->unscheduleAllForTarget(this);
    for (Node* child : children_) {
        // A child may live on through someone else's reference, so its link to this dying parent
        // is cut before the release.
        child->parent_ = nullptr;
        child->release();
    }
    for (Component* c : components_) {
        c->setOwner(nullptr);
        c->release();
    }
}

Node* Node::create() {
    auto* node = new Node();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool Node::init() {
    return true;
}

Scheduler* Node::getScheduler() const {
    return Director::getInstance()->getScheduler();
}
ActionManager* Node::getActionManager() const {
    return Director::getInstance()->getActionManager();
}
EventDispatcher* Node::getEventDispatcher() const {
    return Director::getInstance()->getEventDispatcher();
}

// --- transform -------------------------------------------------------------------------

void Node::setPosition(const Vec2& p) {
    position_ = p;
    markTransformDirty();
}

void Node::setNormalizedPosition(const Vec2& p) {
    // The fraction is turned into points once, with the parent's size at this moment; a later
    // resize of the parent does not move the node. Without a parent the size is zero and the node
    // lands at (0, 0). With a 400 by 300 parent, (0.5, 0.5) gives (200, 150).
    Size s = parent_ ? parent_->getContentSize() : Size::ZERO;
    setPosition(Vec2{p.x * s.width, p.y * s.height});
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchorPoint_ = anchor;
    markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    markTransformDirty();
}

void Node::setScaleX(float sx) {
    scaleX_ = sx;
    markTransformDirty();
}

void Node::setScaleY(float sy) {
    scaleY_ = sy;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    markTransformDirty();
}

void Node::setSkewX(float degrees) {
    skewX_ = degrees;
    markTransformDirty();
}

void Node::setSkewY(float degrees) {
    skewY_ = degrees;
    markTransformDirty();
}

AffineTransform Node::getNodeToParentTransform() const {
    // The cached matrix holds until a setter calls markTransformDirty. A subclass that writes
    // position_, scaleX_ or the like directly must call it as well.
    if (!transformDirty_) return transform_;
    // Scale, then skew, then rotate (clockwise, as y points up), all about the anchor point.
    float sx = scaleX_, sy = scaleY_;
    // The matrix maps x to a*x + c*y + tx and y to b*x + d*y + ty, so (a, b) is where the local x
    // axis goes and (c, d) where the y axis goes.
    float a = sx, b = 0, c = 0, d = sy;
    if (skewX_ != 0 || skewY_ != 0) {
        float kx = std::tan(degreesToRadians(skewX_));
        float ky = std::tan(degreesToRadians(skewY_));
        b = ky * sx;
        c = kx * sy;
    }
    if (rotation_ != 0) {
        float r = degreesToRadians(rotation_);
        float cs = std::cos(r), sn = std::sin(r);
        // At 90 degrees cs is 0 and sn is 1, so an unscaled x axis (1, 0) becomes (0, -1),
        // pointing down: a clockwise turn.
        float ra = cs * a + sn * b, rb = -sn * a + cs * b;
        float rc = cs * c + sn * d, rd = -sn * c + cs * d;
        a = ra, b = rb, c = rc, d = rd;
    }
    Vec2 anchor = getAnchorPointInPoints();
    // Ignoring the anchor for position puts the unturned local origin at the position;
    // turning and scaling still happen about the anchor point.
    Vec2 pos = ignoreAnchor_ ? position_ + anchor : position_;
    // The offset is chosen so that the anchor lands on pos. For size 100 by 50, anchor (0.5, 0.5),
    // scale 2 and position (200, 100), the anchor is (50, 25) and the offset (100, 50); local (50,
    // 25) then maps to (200, 100).
    transform_ = {
        a, b, c, d, pos.x - (a * anchor.x + c * anchor.y), pos.y - (b * anchor.x + d * anchor.y)};
    transformDirty_ = false;
    return transform_;
}

AffineTransform Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().inverted();
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Starts with the node's own transform and appends each ancestor's in turn up to the root. The
    // product is not cached, so the cost grows with depth on each call.
    for (const Node* p = parent_; p; p = p->parent_) t = t.concat(p->getNodeToParentTransform());
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverted();
}

// Builds and inverts the whole chain for each point; to convert many points, fetch
// getWorldToNodeTransform once and apply it.
Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect{0, 0, contentSize_.width, contentSize_.height});
}

// --- display ---------------------------------------------------------------------------

void Node::setVisible(bool visible) {
    visible_ = visible;
}

void Node::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    // A parent that does not cascade counts as fully opaque, which leaves the node's own value
    // unchanged.
    uint8_t parentOpacity =
        parent_ && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : uint8_t(255);
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is worked out as int, so it cannot overflow, and the division rounds down: 128
    // under a parent of 128 gives 16384 / 255 = 64.
    displayedOpacity_ = uint8_t(opacity_ * parentOpacity / 255);
    if (cascadeOpacity_) cascadeOpacityToChildren();
}

void Node::cascadeOpacityToChildren() {
    // When cascading has just been switched off, 255 is sent down once so the children drop the
    // share they had taken from this node.
    uint8_t o = cascadeOpacity_ ? displayedOpacity_ : uint8_t(255);
    for (Node* child : children_) child->updateDisplayedOpacity(o);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (cascadeOpacity_ == enabled) return;
    cascadeOpacity_ = enabled;
    cascadeOpacityToChildren();
}

void Node::setColor(const Color3B& color) {
    color_ = color;
    Color3B parentColor =
        parent_ && parent_->cascadeColor_ ? parent_->displayedColor_ : Color3B::WHITE;
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    displayedColor_ = {uint8_t(color_.r * parentColor.r / 255),
                       uint8_t(color_.g * parentColor.g / 255),
                       uint8_t(color_.b * parentColor.b / 255)};
    if (cascadeColor_) cascadeColorToChildren();
}

void Node::cascadeColorToChildren() {
    // White plays the part that 255 plays for opacity: it multiplies each channel by one and so
    // undoes an earlier tint.
    Color3B c = cascadeColor_ ? displayedColor_ : Color3B::WHITE;
    for (Node* child : children_) child->updateDisplayedColor(c);
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (cascadeColor_ == enabled) return;
    cascadeColor_ = enabled;
    cascadeColorToChildren();
}

// --- tree ------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    // Keeps the z-order the child already carries, which is 0 unless an earlier addChild or
    // setLocalZOrder changed it.
    addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // Set before the insertion, because a running parent calls onEnter from there and the child
    // may look at its tag.
    if (child) child->tag_ = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->name_ = name;
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
    if (!child) {
        logWarn("addChild: no child given");
        return;
    }
    // To move a node to another parent, remove it from the old one first; it is not taken over
    // silently.
    if (child->parent_ || child == this) {
        logError("addChild: node \"%s\" already has a parent", child->name_.c_str());
        return;
    }
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = ++nextOrderOfArrival;
    children_.push_back(child);
    // The child is appended at the end whatever its z-order; sortAllChildren puts it in place when
    // the order is next needed.
    reorderDirty_ = true;
    ++treeRevision;
    // The child was last computed without this parent, so it takes on the cascaded values now,
    // before its onEnter can run.
    if (cascadeOpacity_) child->updateDisplayedOpacity(displayedOpacity_);
    if (cascadeColor_) child->updateDisplayedColor(displayedColor_);
    if (running_) {
        child->onEnter();
        // While the parent's own transition is still going, the child is left for the walk in
        // onEnterTransitionDidFinish, which will reach it.
        if (transitionFinished_ && child->parent_ == this) child->onEnterTransitionDidFinish();
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (!child || it == children_.end()) return;
    // Out of the list first, so a callback below that removes it again finds nothing to do.
    children_.erase(it);
    ++treeRevision;
    // The exit calls run while parent_ is still set, so the child can reach its parent from them.
    // With cleanup false its actions and schedules stay, paused by onExit, and go on when the node
    // enters again. The release comes last, as it may destroy the child.
    if (running_ && child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> removed;
    // The list is emptied before any callback runs. A callback that removes one of these children
    // finds nothing to do, and a child it adds goes into the fresh list and stays.
    removed.swap(children_);
    ++treeRevision;
    for (Node* child : removed) {
        if (running_ && child->running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
        child->release();
    }
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* root = this;
    while (root->parent_) root = root->parent_;
    // The topmost ancestor need not be a Scene; for a detached subtree the cast gives null.
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

void Node::setLocalZOrder(int z) {
    // Setting the same value leaves the place among equals alone, whereas calling reorderChild
    // with the same value moves the child behind its equals.
    if (z == localZOrder_) return;
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        localZOrder_ = z;
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = ++nextOrderOfArrival;
    reorderDirty_ = true;
    ++treeRevision;
}

void Node::sortAllChildren() {
    if (!reorderDirty_) return;
    // Arrival numbers tell equal z-orders apart, so the unstable std::sort still gives one fixed
    // order. Children with (z, arrival) of (0, 5), (-1, 9) and (0, 2) come out as (-1, 9), (0, 2),
    // (0, 5).
    std::sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        return a->localZOrder_ != b->localZOrder_ ? a->localZOrder_ < b->localZOrder_
                                                  : a->orderOfArrival_ < b->orderOfArrival_;
    });
    reorderDirty_ = false;
}

// --- lifecycle -------------------------------------------------------------------------

void Node::onEnter() {
    // Cleared on each entry, so a node that enters a second time does not tell newly added
    // children that the transition is over.
    transitionFinished_ = false;
    running_ = true;
    resume();
    for (Component* c : std::vector<Component*>(components_)) c->onEnter();
    sortAllChildren();
    ChildSnapshot snapshot(children_);
    for (Node* child : snapshot.nodes())
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    transitionFinished_ = true;
    sortAllChildren();
    ChildSnapshot snapshot(children_);
    for (Node* child : snapshot.nodes())
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    sortAllChildren();
    ChildSnapshot snapshot(children_);
    for (Node* child : snapshot.nodes())
        if (child->parent_ == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    sortAllChildren();
    {
        ChildSnapshot snapshot(children_);
        // The children leave while this node still counts as running, so a child removed by one of
        // these callbacks gets its exit calls from removeChild. The running_ test then keeps it
        // from exiting twice.
        for (Node* child : snapshot.nodes())
            if (child->parent_ == this && child->running_) child->onExit();
    }
    pause();
    running_ = false;
    for (Component* c : std::vector<Component*>(components_)) c->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    ChildSnapshot snapshot(children_);
    // There is no parent test here, unlike in the lifecycle walks: a child taken out during the
    // walk is still cleaned up.
    for (Node* child : snapshot.nodes()) child->cleanup();
}

// --- components ------------------------------------------------------------------------

bool Node::addComponent(Component* component) {
    // The name is the key within the node, and a component belongs to one node at a time, so both
    // a taken name and an existing owner are refused.
    if (!component || component->getOwner() || getComponent(component->getName())) return false;
    component->retain();
    component->setOwner(this);
    components_.push_back(component);
    component->onAdd();
    // onAdd may already have removed the component again, hence the second look at its owner.
    if (running_ && component->getOwner() == this) component->onEnter();
    // An update that is already scheduled is left as it is, so a priority chosen earlier through
    // scheduleUpdate survives.
    if (!getScheduler()->isUpdateScheduled(this)) scheduleUpdate();
    return true;
}

Component* Node::getComponent(const std::string& name) const {
    for (Component* c : components_)
        if (c->getName() == name) return c;
    return nullptr;
}

bool Node::removeComponent(const std::string& name) {
    return removeComponent(getComponent(name));
}

bool Node::removeComponent(Component* component) {
    auto it = std::find(components_.begin(), components_.end(), component);
    if (!component || it == components_.end()) return false;
    // Erased before the callbacks, so a nested removal of the same component returns false. The
    // owner stays set until onRemove has returned.
    components_.erase(it);
    if (running_) component->onExit();
    component->onRemove();
    component->setOwner(nullptr);
    component->release();
    return true;
}

void Node::removeAllComponents() {
    while (!components_.empty()) removeComponent(components_.back());
}

void Node::update(float dt) {
    if (components_.empty()) return;
    std::vector<Component*> snapshot(components_);
    // The hold keeps components alive that others remove during this frame. Those have lost their
    // owner and are skipped below; components added meanwhile wait for the next update.
    for (Component* c : snapshot) c->retain();
    for (Component* c : snapshot)
        if (c->getOwner() == this && c->isEnabled()) c->update(dt);
    for (Component* c : snapshot) c->release();
}

// --- actions ---------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // An action given to a node that is not running starts paused, and resume in onEnter sets it
    // going.
    getActionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    getActionManager()->removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    if (action) getActionManager()->removeAction(action);
}
void Node::stopActionByTag(int tag) {
    getActionManager()->removeActionByTag(tag, this);
}
void Node::stopAllActionsByTag(int tag) {
    getActionManager()->removeAllActionsByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return getActionManager()->getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return getActionManager()->getNumberOfRunningActionsInTarget(this);
}

void Node::pause() {
    getScheduler()->pauseTarget(this);
    getActionManager()->pauseTarget(this);
    if (eventListenerCount_ > 0) getEventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    getScheduler()->resumeTarget(this);
    getActionManager()->resumeTarget(this);
    if (eventListenerCount_ > 0) getEventDispatcher()->resumeEventListenersForTarget(this);
}

// --- scheduling ------------------------------------------------------------------------

void Node::scheduleUpdate(int priority) {
    // The lambda calls the virtual update, so a subclass override runs. An override that leaves
    // out Node::update stops the components' updates.
    getScheduler()->scheduleUpdate(this, priority, !running_, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    getScheduler()->unscheduleUpdate(this);
}

void Node::schedule(const SchedulerFunc& callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    getScheduler()->schedule(callback, this, interval, repeat, delay, !running_, key);
}

void Node::schedule(const SchedulerFunc& callback, float interval, const std::string& key) {
    schedule(callback, interval, kRepeatForever, 0, key);
}

void Node::scheduleOnce(const SchedulerFunc& callback, float delay, const std::string& key) {
    // Repeat counts the runs after the first, so 0 means a single run once the delay is over.
    schedule(callback, 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    getScheduler()->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return getScheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    getScheduler()->unscheduleAllForTarget(this);
}

// --- drawing ---------------------------------------------------------------------------

void Node::setDrawProbe(DrawProbe* probe) {
    drawProbe = probe;
}

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!visible_ || OcclusionPass::hides(this)) return;
    AffineTransform world = getNodeToParentTransform().concat(parentToWorld);
    sortAllChildren();
    // Both loops share i: the first stops at the first child with z-order 0 or more, and the
    // second goes on from there. For z-orders -2, -1, 0 and 3, two children are drawn, then this
    // node, then the other two.
    size_t i = 0;
    // Index loops with a hold on each child: a child may remove itself or siblings while drawn.
    // A child the cover hides is not entered at all, so its own visit (a clip's stencil) is saved too.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) {
        Node* child = children_[i];
        if (OcclusionPass::hides(child)) continue;
        child->retain();
        child->visit(renderer, world);
        child->release();
    }
    OcclusionPass::reach(this);
    // Only this node's own draw is left out here. The remaining children are still visited, since
    // the covering node may be among them or further down.
    if (!OcclusionPass::drawsHidden()) {
        if (drawProbe) drawProbe->beforeDraw(*this, renderer);
        draw(renderer, world);
        if (drawProbe) drawProbe->afterDraw(*this, renderer);
    }
    for (; i < children_.size(); ++i) {
        Node* child = children_[i];
        if (OcclusionPass::hides(child)) continue;
        child->retain();
        child->visit(renderer, world);
        child->release();
    }
}

bool Node::findCover(const AffineTransform& parentToWorld, const Rect& view,
                     std::vector<Node*>& path) {
    if (!visible_) return false;
    const AffineTransform world = getNodeToParentTransform().concat(parentToWorld);
    sortAllChildren();
    size_t firstAbove = 0;  // children from here on draw after this node
    while (firstAbove < children_.size() && children_[firstAbove]->localZOrder_ < 0) ++firstAbove;
    bool found = false;
    // The children drawn last are asked first, and the search stops at the first cover. The index
    // runs one ahead of the child because size_t cannot go below zero.
    for (size_t i = children_.size(); !found && i > firstAbove; --i)
        found = children_[i - 1]->findCover(world, view, path);
    if (!found && coversOpaquely(world, view)) found = true;
    if (!found) {
        Rect drawn;
        // The drawn area is noted before the node's own opaque areas. Since the walk runs
        // backwards, the opaque areas noted up to this point come from nodes drawn later, and the
        // node's own are not among them.
        if (drawsInside(world, drawn)) OcclusionPass::noteDrawn(this, drawn);
        std::vector<Rect> opaque;
        opaqueInside(world, opaque);
        for (const Rect& r : opaque) OcclusionPass::noteOpaque(r);
    }
    // Children with a negative z-order draw beneath this node, so they are asked only when neither
    // it nor anything above it covers the view.
    for (size_t i = firstAbove; !found && i > 0; --i)
        found = children_[i - 1]->findCover(world, view, path);
    // Added on the way back from the recursion, so the covering node comes first and the node the
    // search began at comes last. When nothing covers the view, path is left as it was.
    if (found) path.push_back(this);
    return found;
}

}  // namespace engine
