/*
 * Runs a drag-and-rub game on physics bodies, from the plate's entry to the swap to the next
 * screen. onEnterTransitionDidFinish slides the plate in, plateArrived drops the candies, and
 * dropsLanded adds the bodies and the touch listener, so nothing can be grabbed before the last
 * landing. The touch handlers share heldDrop_, the candy being rubbed, and mouse_, the node pinned
 * to it, while hintDone_ decides how long the helping finger stays. A full coat takes the candy's
 * body away and leads to coated, which counts up to kDropCount before allCoated, whiteFlash and
 * handOver end the step.
 */
#include "game/make/GumdorpDipLayer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/action/actions.h"
#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/event/event.h"
#include "engine/event/event_dispatcher.h"
#include "engine/event/event_listener.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/render/layer_color.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene.h"
#include "game/audio/SoundPlayer.h"
#include "game/components/PositionChange.h"
#include "game/data/FoodData.h"
#include "game/framework/ActionHelper.h"
#include "game/framework/FrameStatus.h"
#include "game/framework/NodeHelper.h"
#include "game/framework/StudioLayer.h"
#include "game/make/ParticleLayer.h"

using namespace engine;

// FrozenLayer reaches this screen through its registered name, so the class name here must stay
// the same as the string used there.
DYN_DEFINE_CLASS(GumdorpDipLayer)

namespace {

// Drops and plate walls: heavy enough to push each other, hardly bouncy, grippy.
constexpr PhysicsMaterial kMaterial{0.3f, 0.2f, 0.8f};

// The drop's outline around its centre, the same for all three drops.
const std::vector<Vec2> kDropOutline{{-72.6f, -56.4f}, {-68.4f, 7.2f},  {-32.1f, 63.8f},
                                     {20.5f, 69.4f},   {59.9f, 27.5f},  {72.5f, -18.2f},
                                     {72.5f, -61.3f},  {36.1f, -69.9f}, {-42.5f, -73.0f}};

// Positions of nodes with different parents can be compared only in world space; a node without a
// parent is taken to be in it already.
Vec2 worldPosition(const Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                             : node->getPosition();
}

Vec2 toParentSpace(const Node* node, const Vec2& world) {
    return node->getParent() ? node->getParent()->convertToNodeSpace(world) : world;
}

// Does nothing on a node without a body, so allCoated can run it over the whole tree, including
// nodes whose body went earlier.
void dropBody(Node* node) {
    if (PhysicsBody* body = PhysicsBody::of(node)) {
        body->setEnabled(false);
        body->removeFromNode();
    }
}

}  // namespace

// The layer is deleted here when init fails; on success it is autoreleased, so the caller must add
// it to a parent or retain it to keep it.
GumdorpDipLayer* GumdorpDipLayer::create() {
    auto* layer = new GumdorpDipLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    return static_cast<GumdorpDipLayer*>(layer->autorelease());
}

// Null when the layout or the name is missing, which is why the callers test the result before
// using it.
Node* GumdorpDipLayer::node(const std::string& name) const {
    return studioLayer ? studioLayer->getNodeByName(name) : nullptr;
}

Node* GumdorpDipLayer::getDrop(int index) const { return node("gumDrop_" + std::to_string(index)); }

// Fails when the layout cannot be loaded. Otherwise it leaves the drops and the plate hidden, with
// the plate and strip moved left, and onEnterTransitionDidFinish brings them in from there.
bool GumdorpDipLayer::init() {
    if (!BaseStepLayer::init()) return false;
    hintDone_ = false;
    studioLayer = StudioLayer::create("GumdorpDipLayer.csb");
    if (!studioLayer) return false;
    addChild(studioLayer);
    finger_ = node("finger");
    if (auto* hand = dynamic_cast<Sprite*>(finger_)) promptHand = hand;

    // Each drop shows the frozen jelly with its sugar coat drawn over it, still invisible.
    const std::vector<std::string> pictures = FoodData::getDipPath();
    // Entry 0 of the list is the jelly and entry 1 the coat, so getDipPath has to return at least
    // two pictures.
    for (int i = 0; i < kDropCount; ++i) {
        Node* drop = getDrop(i);
        if (!drop) continue;
        if (auto* jelly = dynamic_cast<Sprite*>(drop->getChildByName("gumDrop"))) jelly->setTexture(pictures[0]);
        if (auto* powder = dynamic_cast<Sprite*>(drop->getChildByName("powder"))) powder->setTexture(pictures[1]);
    }
    coatedCount_ = 0;
    heldDrop_ = nullptr;
    for (int i = 0; i < kDropCount; ++i)
        if (Node* drop = getDrop(i)) drop->setVisible(false);
    if (Node* plate = node("plate")) plate->setVisible(false);

    // The plate and its table strip wait off screen to the left, however wide the screen.
    slideOffset_ = Vec2(900 + (getContentSize().width - 960) * 0.5f, 0);
    // Both nodes move by the same offset that the entry slide later adds again, so they end
    // exactly on their layout positions. At a width of 960 the offset is 900, at 1160 it is 900 +
    // 100 = 1000.
    for (const char* name : {"scroll", "plate"})
        if (Node* n = node(name)) n->setPosition(n->getPosition() - slideOffset_);
    return true;
}

// Without a plate there is no slide to wait for, so the drops start falling at once.
void GumdorpDipLayer::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
    Node* plate = node("plate");
    if (!plate) {
        plateArrived();
        return;
    }
    plate->setVisible(true);
    Node* strip = node("scroll");
    // Only the plate runs the move. The callback hands its change of position to the strip, so the
    // two stay together without a second action.
    PositionChange* slide = PositionChange::create(MoveBy::create(1.6f, slideOffset_));
    slide->setCallBack([strip](Node*, const Vec2& before, const Vec2& after) {
        if (strip) strip->setPosition(strip->getPosition() + (after - before));
    });
    plate->runAction(Sequence::create(slide, CallFunc::create([this] { plateArrived(); })));
}

void GumdorpDipLayer::plateArrived() {
    if (Node* title = node("title")) ActionHelper::showTitle(title, ActionHelper::kLeft);
    SoundPlayer::getInstance()->playEffect("sound/Voice Over/drag your candy to dip it in the sugar powder.mp3");
    SoundPlayer::getInstance()->playEffect("sound/General/ingredients_fly_in.mp3");
    for (int i = 0; i < kDropCount; ++i) {
        Node* drop = getDrop(i);
        if (!drop) continue;
        // The home position is read before showBackInOut starts moving the drop, since coated
        // later sends the drop back to it. The drop turns visible only after the helper has placed
        // it, so it does not flash up at its resting place.
        auto fall = [this, drop, last = i == kDropCount - 1] {
            const Vec2 home = drop->getPosition();
            startPositions_[drop] = home;
            ActionHelper::Callback landed;
            if (last) landed = [this] { dropsLanded(); };
            ActionHelper::showBackInOut(drop, home, ActionHelper::kTop, landed, 0.75f);
            drop->setVisible(true);
        };
        // The drops start 0, 0.15 and 0.3 seconds after the plate has arrived, so the last index
        // also lands last and is the one that calls dropsLanded.
        if (i == 0) fall();
        else ActionHelper::delayFunc(0.15f * i, this, fall);
    }
    // Play starts with the last drop's landing; without that drop, at once.
    if (!getDrop(kDropCount - 1)) dropsLanded();
}

void GumdorpDipLayer::dropsLanded() {
    startFingerHint();
    if (Node* plate = node("plate")) {
        // Walls round the plate, reaching 50 points above its rim so a drop may stand up on it.
        const Size size = plate->getContentSize();
        Node* walls = Node::create();
        walls->setName("wallNode");
        // The box is 50 taller than the plate, so its centre goes up by half of that to keep the
        // bottom edge on the plate's. For a height of 300 the centre is at 175 and the box reaches
        // from 0 to 350.
        walls->setPosition(Vec2(size.width / 2, size.height / 2 + 25));
        PhysicsBody::createEdgeBox(Size(size.width, size.height + 50), kMaterial, 1)->attachTo(walls);
        plate->addChild(walls);
    }
    if (!touchListener_) {
        touchListener_ = EventListenerTouchOneByOne::create();
        touchListener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBega(t, e); };
        touchListener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMove(t, e); };
        touchListener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnd(t, e); };
        // A cancelled touch (the app going to the background) lets go of the drop as well.
        touchListener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchEnd(t, e); };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener_, this);
    }
    for (int i = 0; i < kDropCount; ++i) {
        Node* drop = getDrop(i);
        if (!drop) continue;
        // A drop can be grabbed only while it has this body, which onTouchBega looks for. Gravity
        // is off for it, so a drop that is let go stays on the plate instead of falling to the
        // lower wall.
        PhysicsBody* body = PhysicsBody::createPolygon(kDropOutline, kMaterial);
        body->attachTo(drop);
        body->setGravityEnable(false);
        // Asleep until grabbed: an untouched drop neither moves nor gets in the way.
        body->setEnabled(false);
    }
}

// The finger, the drop and the plate may have different parents, so both ends of the path go
// through world space into the finger's own parent space.
void GumdorpDipLayer::startFingerHint() {
    Node* target = getDrop(kDropCount - 1);
    Node* plate = node("plate");
    if (!finger_ || !target || !plate) return;
    // From the last drop onto the plate, in a high arc.
    const Vec2 from = toParentSpace(finger_, worldPosition(target));
    const Vec2 to = toParentSpace(finger_, worldPosition(plate));
    // The arc bends towards a point midway between the ends and 160 above the higher one: from
    // (200, 100) to (400, 300) it is (300, 460).
    const Vec2 control{(from.x + to.x) / 2, std::max(from.y, to.y) + 160};
    // One round takes 1.3 seconds of movement and 2.7 seconds faded out, 4 seconds in all. The tag
    // lets onTouchMove tell this hint from the rubbing one and replace it just once.
    auto* hint = RepeatForever::create(Sequence::create(
        MoveTo::create(0, from), FadeTo::create(0, 255), BezierTo::create(1.3f, {control, control, to}),
        FadeTo::create(0, 0), DelayTime::create(2.7f)));
    hint->setTag(kFingerHintTag);
    finger_->runAction(hint);
    finger_->setVisible(true);
}

// Swings the finger between 30 left and 30 right of the screen's centre, then hides it for a
// second. The moves are relative, so an earlier hint must be stopped first or the two would add
// up.
void GumdorpDipLayer::startRubbingHint() {
    if (!finger_) return;
    const Vec2 centre = convertToWorldSpace(Vec2(getContentSize().width / 2, getContentSize().height / 2));
    finger_->setPosition(toParentSpace(finger_, centre) - Vec2(30, 0));
    // The arc hint may have been stopped while the finger was faded out.
    finger_->setOpacity(255);
    finger_->runAction(RepeatForever::create(Sequence::create(
        Show::create(), MoveBy::create(0.5f, Vec2(60, 0)), MoveBy::create(0.5f, Vec2(-60, 0)),
        Hide::create(), DelayTime::create(1.0f))));
}

// Besides heldDrop_ the test needs mouse_: a drop whose coat fills up is released while the finger
// is still down, and mouse_ then blocks new touches until that finger lifts.
bool GumdorpDipLayer::onTouchBega(Touch* touch, Event*) {
    // One drop at a time: a second finger finds nothing to take.
    if (heldDrop_ || mouse_) return false;
    for (int i = 0; i < kDropCount; ++i) {
        Node* drop = getDrop(i);
        PhysicsBody* body = drop ? PhysicsBody::of(drop) : nullptr;
        if (!body || !drop->getParent()) continue;
        Node* parent = drop->getParent();
        // The bounding box and the finger's node are both in the parent's space, while the pin
        // below takes the touch in world space.
        const Vec2 point = parent->convertToNodeSpace(touch->getLocation());
        if (!drop->getBoundingBox().containsPoint(point)) continue;

        heldDrop_ = drop;
        // From now on the body stays enabled, even after the finger lifts, so a drop once moved
        // can be pushed by the next one. It ends with a full coat.
        body->setEnabled(true);
        Node* mouse = Node::create();
        mouse->setName("mouse");
        mouse->setPosition(point);
        // The finger's body is not dynamic, so the pull of the drop cannot shift it; it goes only
        // where onTouchMove puts its node.
        PhysicsBody* hand = PhysicsBody::create(PHYSICS_INFINITY, PHYSICS_INFINITY);
        hand->setDynamic(false);
        hand->attachTo(mouse);
        parent->addChild(mouse);
        mouse_ = RefPtr<Node>(mouse);
        if (PhysicsWorld* world = PhysicsWorld::of(this)) {
            if (PhysicsJointPin* pin = PhysicsJointPin::construct(hand, body, touch->getLocation())) {
                // The limit grows with the drop's mass, so the pin's strength stays in proportion
                // if the outline or density is changed.
                pin->setMaxForce(body->getMass() * 20000);
                world->addJoint(pin);
            }
        }
        return true;
    }
    return false;
}

void GumdorpDipLayer::onTouchMove(Touch* touch, Event*) {
    if (!heldDrop_) return;
    if (finger_ && !hintDone_ && finger_->getActionByTag(kFingerHintTag)) {
        finger_->stopActionByTag(kFingerHintTag);
        startRubbingHint();
    }
    // The wait runs on the layer and not on the finger, because the finger's actions get stopped
    // on the way. The tag keeps further movements from starting a second wait.
    if (!hintDone_ && !getActionByTag(kHintDoneTag)) {
        auto* wait = Sequence::create(DelayTime::create(1.5f), CallFunc::create([this] { hintDone_ = true; }));
        wait->setTag(kHintDoneTag);
        runAction(wait);
    }
    if (hintDone_ && finger_) {
        finger_->stopAllActions();
        finger_->setVisible(false);
    }

    Node* drop = heldDrop_;
    if (Node* powder = drop->getChildByName("powder")) {
        // The sum is made as an int and capped before the cast, as 255 + 1 would wrap to 0 in a
        // uint8_t. A coat starting at 0 needs 255 movements.
        const int opacity = std::min(255, powder->getOpacity() + 1);
        powder->setOpacity(static_cast<uint8_t>(opacity));
        if (opacity >= 255) {
            // The body goes first, so physics no longer moves the drop during the pulse and no
            // touch can take it again. coated therefore runs once for a drop.
            dropBody(drop);
            const float s = drop->getScaleX();
            drop->runAction(Sequence::create(ScaleTo::create(0.2f, s * 1.15f), ScaleTo::create(0.2f, s),
                                             CallFunc::create([this, drop] { coated(drop); })));
            heldDrop_ = nullptr;
            return;
        }
    }
    // The finger's node is a child of the drop's parent, so the touch goes into that space
    // (the same numbers when that parent sits at the world's origin).
    if (mouse_) mouse_->setPosition(toParentSpace(mouse_.get(), touch->getLocation()));
}

void GumdorpDipLayer::onTouchEnd(Touch*, Event*) {
    // A drop let go before the hint time is over brings the rubbing hint back. After a full coat
    // heldDrop_ is already null, so the hint is left as it is.
    if (heldDrop_ && !hintDone_ && finger_) {
        finger_->stopAllActions();
        startRubbingHint();
    }
    if (mouse_) {
        mouse_->removeFromParent();   // its body leaves the world, and the pin with it
        mouse_ = nullptr;
    }
    heldDrop_ = nullptr;
}

// The first two finished drops turn upright and return to where they first landed, making room on
// the plate. The third goes straight on to allCoated and its end place.
void GumdorpDipLayer::coated(Node* drop) {
    if (Node* ok = drop->getChildByName("ok")) ok->setVisible(true);
    ++coatedCount_;
    if (coatedCount_ < kDropCount) {
        auto home = startPositions_.find(drop);
        if (home != startPositions_.end())
            drop->runAction(Spawn::create(MoveTo::create(0.7f, home->second), RotateTo::create(0.7f, 0)));
        else
            drop->runAction(RotateTo::create(0.7f, 0));
        return;
    }
    allCoated();
}

void GumdorpDipLayer::allCoated() {
    // Play is over: no drop, wall or finger takes part in the world any more.
    NodeHelper::visitAllNode(this, dropBody);
    // The drops leave 0.15 seconds apart. With a 0.6 second move the last one arrives at 0.3 + 0.6
    // = 0.9 seconds, when the particles start, and the flash follows 2 seconds later.
    for (int i = 0; i < kDropCount; ++i) {
        Node* drop = getDrop(i);
        if (!drop) continue;
        const bool last = i == kDropCount - 1;
        FiniteTimeAction* toEnd = nullptr;
        if (studioLayer->getAction()) {
            RefPtr<FrameStatus> pose(FrameStatus::create(drop->getName()));
            pose->setSearchAction(studioLayer->getAction());
            toEnd = pose->createAction(0.6f, "endPos");
        }
        drop->runAction(Sequence::create(
            DelayTime::create(0.15f * i), toEnd,
            last ? CallFunc::create([this] { addChild(ParticleLayer::create(), 300); }) : nullptr,
            DelayTime::create(2.0f), last ? CallFunc::create([this] { whiteFlash(); }) : nullptr));
    }
}

// The flash is a child of the scene and runs the sequence itself, so it can still fade out over
// the next screen after this layer has been removed.
void GumdorpDipLayer::whiteFlash() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return;
    LayerColor* flash = LayerColor::create(Color4B::WHITE);
    flash->setOpacity(0);
    scene->addChild(flash, 1000);
    // The flash outlives this layer, so it keeps the layer alive until the exchange is done.
    RefPtr<GumdorpDipLayer> self(this);
    flash->runAction(Sequence::create(FadeTo::create(0.8f, 255), CallFunc::create([self] { self->handOver(); }),
                                      FadeTo::create(0.4f, 0), RemoveSelf::create()));
}

// Runs while the flash is fully white. The new screen is made before this layer is removed, so
// when it cannot be made the old one simply stays under the fading flash.
void GumdorpDipLayer::handOver() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return;
    auto* next = dynamic_cast<Node*>(DynObject::createDynObject("CandyDecoration"));
    if (!next) {
        log("GumdorpDipLayer: no screen registered as CandyDecoration");
        return;
    }
    scene->removeChild(this, true);
    scene->addChild(next, 0);
}

// The particle pictures are needed on this screen too, at the end of play, so they are added to
// those of the decoration layouts.
std::vector<std::string> GumdorpDipLayer::picturesToPreload() const {
    std::vector<std::string> more = FoodData::getFirstIconPath(FoodData::getDecCandyNames());
    for (std::string& name : ParticleLayer::pictureFiles()) more.push_back(std::move(name));
    return layoutPictures({FoodData::getDecorationCSB(), "DecorationCandyUI.csb"}, std::move(more));
}
