#pragma once
// Node: the element of the scene graph. Every screen, picture, button and particle
// system is a Node. A node has a transform (position, anchor, size, scale, rotation, skew),
// display state (visible, opacity, colour, with optional cascade to children), children
// ordered by local z-order then order of arrival, a tag and a name, a lifecycle driven by
// the director, components, and the actions and scheduled callbacks that run on it.
//
// Ownership: a parent retains its children; removeFromParent releases. Actions retain
// their target while they run. Lifecycle: onEnter runs parent first, then children;
// onExit children first, then the parent. A node's actions, scheduled callbacks and
// touch listeners are paused while it is not running and resume when it enters.
// Adding or removing children from inside a lifecycle callback or a visit is safe.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math_types.h"
#include "engine/base/ref.h"
#include "engine/director/scheduler.h"

namespace engine {

class Action;
class ActionManager;
class Component;
class EventDispatcher;
class Node;
class Renderer;
class Scene;

// A debug watcher told around every node's own draw (to list which nodes draw the most).
class DrawProbe {
public:
    virtual ~DrawProbe() = default;
    virtual void beforeDraw(const Node& node, Renderer& renderer) = 0;
    virtual void afterDraw(const Node& node, Renderer& renderer) = 0;
};

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    virtual bool init();

    // --- transform -------------------------------------------------------------------
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2{x, position_.y}); }
    void setPositionY(float y) { setPosition(Vec2{position_.x, y}); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    // Position as a fraction of the parent's content size (0..1 on each axis).
    void setNormalizedPosition(const Vec2& p);

    virtual void setAnchorPoint(const Vec2& anchor);          // 0..1 of the content size
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const;                      // anchor * content size
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    // When set, the position places the node's local (0, 0), not its anchor point
    // (layers and scenes ignore it by default).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setScale(float s) { setScaleX(s); setScaleY(s); }
    void setScale(float sx, float sy) { setScaleX(sx); setScaleY(sy); }
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    float getScale() const { return scaleX_; }                // scale x (callers use it when x == y)
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setRotation(float degrees);                   // clockwise positive
    float getRotation() const { return rotation_; }
    void setSkewX(float degrees);
    void setSkewY(float degrees);
    float getSkewX() const { return skewX_; }
    float getSkewY() const { return skewY_; }

    // --- display ---------------------------------------------------------------------
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }  // after cascading
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    // Called by a parent when its displayed opacity/colour changes (cascade).
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // --- tree ------------------------------------------------------------------------
    virtual void addChild(Node* child);                        // z-order 0
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeFromParent() { removeFromParentAndCleanup(true); }
    // cleanup = true stops the node's actions and scheduled callbacks (recursively).
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;                        // direct children only
    Node* getChildByName(const std::string& name) const;       // direct children only
    // In drawing order (sorted on demand: do not add or reorder children while iterating).
    const std::vector<Node*>& getChildren() const {
        const_cast<Node*>(this)->sortAllChildren();
        return children_;
    }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    Scene* getScene() const;                                   // the scene at the root, or null
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void reorderChild(Node* child, int localZOrder);
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    // Free slot for the owner (not retained).
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    // --- lifecycle (driven by the director; subclasses call the base) ----------------
    virtual void onEnter();                      // parent first, then children; sets running
    virtual void onEnterTransitionDidFinish();   // parent first, then children
    virtual void onExitTransitionDidStart();     // children first, then parent
    virtual void onExit();                       // children first, then parent; clears running
    virtual void cleanup();                      // stops actions and schedules, recursively
    bool isRunning() const { return running_; }

    // --- geometry --------------------------------------------------------------------
    Rect getBoundingBox() const;                 // content rect in the parent's space
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;   // relative to the anchor point
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;

    // --- components (owned by the node) ----------------------------------------------
    bool addComponent(Component* component);     // false when the name is taken
    Component* getComponent(const std::string& name) const;
    bool removeComponent(const std::string& name);
    bool removeComponent(Component* component);
    void removeAllComponents();
    const std::vector<Component*>& getComponents() const { return components_; }

    // --- actions (through the director's action manager) ----------------------------
    Action* runAction(Action* action);           // returns the action; retained while it runs
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;
    void pause();                                // pauses actions, schedules and listeners
    void resume();

    // --- scheduling (through the director's scheduler) ------------------------------
    using SchedulerFunc = std::function<void(float dt)>;
    void scheduleUpdate(int priority = 0);       // calls update(dt) every frame
    void unscheduleUpdate();
    virtual void update(float dt);               // default: updates enabled components
    // A keyed callback: interval 0 = every frame; repeat = extra runs after the first
    // (kRepeatForever for no end); delay before the first run.
    void schedule(const SchedulerFunc& callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void schedule(const SchedulerFunc& callback, float interval, const std::string& key);
    void scheduleOnce(const SchedulerFunc& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // The director's parts this node works through.
    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;
    EventDispatcher* getEventDispatcher() const;

    // --- drawing (see docs/engine-conventions.md) ------------------------------------
    // Visits this subtree in drawing order: negative z children, draw(), then the rest.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld) {}
    // Watches every node's draw from now on (null: none, the default; not owned; main thread).
    static void setDrawProbe(DrawProbe* probe);
    // Whether draw() through `nodeToWorld` paints every point of `view` (world points) fully
    // opaque, so that a scene's draw may leave out all drawn before it (occlusion.h).
    virtual bool coversOpaquely(const AffineTransform& nodeToWorld, const Rect& view) const {
        return false;
    }
    // Adds the world rectangles (through `nodeToWorld`) inside which draw() paints every
    // pixel fully opaque, so what is drawn under them may leave those parts out.
    virtual void opaqueInside(const AffineTransform& nodeToWorld, std::vector<Rect>& world) const {}
    // The world rectangle (through `nodeToWorld`, axis-aligned) that draw() fills and can
    // leave parts of out; false when it cannot.
    virtual bool drawsInside(const AffineTransform& nodeToWorld, Rect& world) const {
        return false;
    }
    // Searches this subtree backwards in drawing order for the last node that covers `view`
    // opaquely; when found, fills `path` with it and its ancestors up to this node.
    // Subclasses that draw in another order or clip their children say so here.
    virtual bool findCover(const AffineTransform& parentToWorld, const Rect& view,
                           std::vector<Node*>& path);
    // Pre-order of this subtree in touch order (reverse drawing order) is derived from
    // the tree; a node's order of arrival among siblings breaks z-order ties.
    unsigned getOrderOfArrival() const { return orderOfArrival_; }
    // Grows with every change of any parent-child link or z-order in any tree, so callers
    // can cache what they derive from the drawing order.
    static uint64_t getTreeRevision();

protected:
    Node();
    ~Node() override;

    // Re-sorts children_ by (localZOrder, orderOfArrival) when marked dirty.
    void sortAllChildren();
    void markTransformDirty() { transformDirty_ = true; }

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    bool ignoreAnchor_ = false;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0, skewX_ = 0, skewY_ = 0;
    bool visible_ = true;
    uint8_t opacity_ = 255, displayedOpacity_ = 255;
    Color3B color_, displayedColor_;
    bool cascadeOpacity_ = false, cascadeColor_ = false;

    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    bool reorderDirty_ = false;
    int localZOrder_ = 0;
    unsigned orderOfArrival_ = 0;
    int tag_ = INVALID_TAG;
    std::string name_;
    void* userData_ = nullptr;
    bool running_ = false;
    std::vector<Component*> components_;

    mutable AffineTransform transform_;
    mutable bool transformDirty_ = true;

private:
    friend class EventDispatcher;
    void insertChild(Node* child, int localZOrder);
    void cascadeOpacityToChildren();
    void cascadeColorToChildren();
    bool transitionFinished_ = false;    // onEnterTransitionDidFinish seen since onEnter
    unsigned eventListenerCount_ = 0;    // kept by the dispatcher
};

}  // namespace engine
