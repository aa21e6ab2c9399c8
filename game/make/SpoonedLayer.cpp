/*
 * Lets the child carry batter from a bowl into three moulds with a dragged spoon, then opens the
 * freezing screen. init measures the touch areas and hides the pieces; once the scene transition
 * is over, the tray slides in and the sticks, bowl and spoon follow on timers. From then on the
 * spoon's move listener alternates between get, which scoops, and put, which pours, while poured
 * either sends the spoon back to the bowl or calls ending. mouldAreas_ carries the progress: an
 * entry becomes QorvPolygon::ZERO once its mould is taken.
 */
#include "game/make/SpoonedLayer.h"

#include "engine/action/actions.h"
#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/director/transition.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene.h"
#include "game/audio/SoundPlayer.h"
#include "game/components/PositionChange.h"
#include "game/components/TouchMoveComponent.h"
#include "game/data/FoodData.h"
#include "game/framework/ActionHelper.h"
#include "game/framework/NodeHelper.h"
#include "game/framework/StudioLayer.h"
#include "game/make/FrozenLayer.h"
#include "game/make/ParticleLayer.h"

using namespace engine;

// MixLayer reaches this screen through the class registry under this name, so renaming the class
// breaks that hand-over.
DYN_DEFINE_CLASS(SpoonedLayer)

namespace {

// The scoop in the bowl goes down this much each time.
constexpr float kScoopShrink = 0.15f;
// Where the sticks fly in from (world points, the top right of the design area).
const Vec2 kStickStart{800, 530};
// The spoon's pose over a mould while it pours, from the batter's centre.
const Vec2 kPourOffset{90, 140};
constexpr float kPourTilt = -54.63f;

void play(const char* path) { SoundPlayer::getInstance()->playEffect(path); }

// A node's position is given in its parent's space, so the conversion goes through the parent, not
// the node itself.
Vec2 worldPosition(Node* n) {
    return n->getParent() ? n->getParent()->convertToWorldSpace(n->getPosition()) : n->getPosition();
}

Vec2 inParentOf(Node* n, const Vec2& world) {
    return n->getParent() ? n->getParent()->convertToNodeSpace(world) : world;
}

// The rectangle is a snapshot and does not follow the node, so it has to be taken while the node
// stands where it will be used.
QorvRect* worldRect(Node* n) { return QorvRect::create(NodeHelper::getNodeRectInWorld(n)); }

// Runs now when there is no delay, so a layout without sticks brings the bowl at once.
void at(float delay, Node* owner, std::function<void()> fn) {
    if (delay <= 0) fn();
    else ActionHelper::delayFunc(delay, owner, std::move(fn));
}

}  // namespace

SpoonedLayer* SpoonedLayer::create() {
    auto* layer = new SpoonedLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    return static_cast<SpoonedLayer*>(layer->autorelease());
}

// Gives null when the layout has no such node; callers test for that, so a layout may leave pieces
// out.
Node* SpoonedLayer::node(const std::string& name) const {
    return studioLayer ? studioLayer->getNodeByName(name) : nullptr;
}

Node* SpoonedLayer::mould(int i) const { return node("mould" + std::to_string(i)); }

bool SpoonedLayer::init() {
    if (!BaseStepLayer::init()) return false;
    studioLayer = StudioLayer::create(FoodData::getSpoonedPath());
    if (!studioLayer) return false;
    addChild(studioLayer);
    if (auto* finger = dynamic_cast<Sprite*>(node("finger"))) promptHand = finger;

    std::vector<std::string> stirred = FoodData::getMixPath();
    // The last stirring picture is the finished mix, so the bowl looks as the stirring left it.
    if (!stirred.empty()) studioLayer->changeNode("inner", stirred.back());
    studioLayer->changeNode("inSpoon", FoodData::getInSpoonPath());
    for (const char* name : {"bowl", "spoon", "inSpoon"})
        if (Node* n = node(name)) n->setVisible(false);
    for (int i = 0; i < 3; ++i) {
        Node* m = mould(i);
        if (!m) continue;
        if (auto* batter = dynamic_cast<Sprite*>(m->getChildByName("inMould")))
            batter->setTexture(FoodData::getInMouldPath());
        if (Node* stick = m->getChildByName("stick")) stick->setVisible(false);
    }

    Node* spoon = node("spoon");
    Node* bowl = node("bowl");
    if (spoon && bowl) {
        spoonMover_ = TouchMoveComponent::create();
        spoonMover_->setCheckPoint({0.2f, 0.73f});
        spoonMover_->setMoveType(0);
        spoon->addComponent(spoonMover_);
        spoonMover_->setTarget(worldRect(bowl));
        // Dragging stays off until flyInSpoon has landed the spoon.
        spoonMover_->setEnabled(false);
        spoonMover_->addListners(ComponentTouchMove, [this](QorvComponent* c, OperateListner* l) { get(c, l); });
        // This listener is never swapped out, unlike the move listener: letting go sends the spoon
        // back whether it is empty or loaded.
        spoonMover_->addListners(ComponentTouchEnd, [this](QorvComponent*, OperateListner*) {
            spoonMover_->backToStart();
        });
    }

    // A mould whose batter is missing never counts as empty.
    for (int i = 0; i < 3; ++i) {
        Node* batter = mould(i) ? mould(i)->getChildByName("inMould") : nullptr;
        // Measured before the batter is shrunk to 0.4 and before the tray is shifted aside below,
        // so the area matches the full-size batter at its final place.
        mouldAreas_[i] = batter ? static_cast<QorvPolygon*>(worldRect(batter)) : QorvPolygon::ZERO;
        if (!batter) continue;
        batter->setScale(0.4f);
        batter->setOpacity(0);
    }

    // Tray and backdrop start this far left of their layout places, and the slide adds the same
    // offset back. A width of 960 gives 600; a width of 1136 gives 600 + 88 = 688.
    slideOffset_ = {600 + (getContentSize().width - 960) * 0.5f, 0};
    for (const char* name : {"scroll", "mould"})
        if (Node* n = node(name)) n->setPosition(n->getPosition() - slideOffset_);
    return true;
}

void SpoonedLayer::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
    Node* tray = node("mould");
    if (!tray) {
        intro();
        return;
    }
    auto* slide = PositionChange::create(MoveBy::create(1.5f, slideOffset_));
    // The strip gets the tray's own change of position at each step, so the two stay together
    // without a second action.
    slide->setCallBack([this](Node*, const Vec2& before, const Vec2& after) {
        if (Node* strip = node("scroll")) strip->setPosition(strip->getPosition() + (after - before));
    });
    tray->runAction(Sequence::create(slide, CallFunc::create([this] { intro(); })));
}

void SpoonedLayer::intro() {
    if (Node* title = node("title")) ActionHelper::showTitle(title, ActionHelper::kLeft);
    play("sound/Voice Over/scoop them into the mold.mp3");
    play("sound/General/ingredients_fly_in.mp3");
    float d = 0;
    if (node("stick")) {
        d = 1.3f;
        flyInSticks();
    }
    // With sticks the bowl starts at 1.3 s and the spoon at 1.7 s; without them the bowl starts at
    // once and the spoon at 0.4 s.
    at(d, this, [this] { flyInBowl(); });
    ActionHelper::delayFunc(d + 0.4f, this, [this] { flyInSpoon(); });
}

void SpoonedLayer::flyInSticks() {
    for (int i = 0; i < 3; ++i) {
        Node* stick = mould(i) ? mould(i)->getChildByName("stick") : nullptr;
        if (!stick) continue;
        // The layout place must be read before the stick is moved to the start point, since the
        // flight ends there.
        Vec2 place = stick->getPosition();
        stick->setPosition(inParentOf(stick, kStickStart));
        auto* sparkle = dynamic_cast<ParticleSystem*>(stick->getChildByName("particle"));
        if (sparkle) sparkle->stopSystem();
        stick->runAction(Sequence::create(
            DelayTime::create(0.6f * i), Show::create(), CallFunc::create([sparkle] {
                play("sound/General/award stick_in.mp3");
                if (!sparkle) return;
                sparkle->setEmitterMode(EmitterMode::GRAVITY);
                sparkle->resetSystem();
            }),
            EaseExponentialOut::create(MoveTo::create(1.0f, place)), DelayTime::create(0.2f),
            CallFunc::create([sparkle] {
                if (sparkle) sparkle->stopSystem();
            })));
        // The spin runs beside the flight with a shorter stagger. The third stick appears and
        // turns from 0.8 s but leaves the start point only at 1.2 s, landing at 2.2 s.
        stick->runAction(Sequence::create(DelayTime::create(0.4f * i), Show::create(),
                                          EaseExponentialOut::create(RotateBy::create(1.0f, 360))));
    }
}

void SpoonedLayer::flyInBowl() {
    Node* bowl = node("bowl");
    if (!bowl) return;
    // Starting at 200 and turning by -200 brings the bowl upright as it lands.
    bowl->setRotation(200);
    bowl->runAction(EaseBackInOut::create(RotateBy::create(0.75f, -200)));
    bowl->setVisible(true);
    play("sound/general/ingredients_fly_in.mp3");
    ActionHelper::showBackInOut(bowl, bowl->getPosition(), ActionHelper::kRight, [bowl] {
        if (Node* shade = bowl->getChildByName("noShade")) {
            shade->setVisible(false);
            bowl->setOpacity(100);
        }
    }, 0.75f);
}

void SpoonedLayer::flyInSpoon() {
    Node* spoon = node("spoon");
    if (!spoon) return;
    ActionHelper::showBackInOut(spoon, spoon->getPosition(), ActionHelper::kRight, [this] {
        if (spoonMover_) spoonMover_->setEnabled(true);
        Node* bowl = node("bowl");
        Node* first = mould(0);
        if (promptHand && bowl && first)
            ActionHelper::runBezierMoveHideAction(promptHand, bowl->getPosition(),
                                                  inParentOf(promptHand, worldPosition(first)), 1.3f);
    }, 0.75f);
    spoon->setVisible(true);
}

// Scoops a load. Makes no position test of its own, unlike put, and hands the following moves to
// put by swapping the listener.
void SpoonedLayer::get(QorvComponent* component, OperateListner* listener) {
    play("sound/General/scoop batter.mp3");
    // Each scoop takes another 0.15 off the current scale: from 1.0, three scoops leave 0.55.
    if (Node* inner = node("inner")) inner->runAction(ScaleTo::create(0.3f, inner->getScale() - kScoopShrink));
    if (Node* tray = node("mould")) spoonMover_->setTarget(worldRect(tray));
    component->removeListner(listener, false);
    component->addListners(ComponentTouchMove, [this](QorvComponent* c, OperateListner* l) { put(c, l); });
    if (Node* batter = node("inSpoon")) {
        // The previous pour shrank the carried batter to 0, so its scale must be restored before
        // it is shown.
        batter->setScale(1.0f);
        batter->setVisible(true);
    }
}

// Runs on each move of the loaded spoon. Over no empty mould it returns with its listener still in
// place, so the next move tries again.
void SpoonedLayer::put(QorvComponent* component, OperateListner* listener) {
    Node* spoon = node("spoon");
    if (!spoon) return;
    Vec2 probe = spoonMover_->getCheckPointInPoints(spoon->getPosition());
    int target = -1;
    for (int i = 0; i < 3 && target < 0; ++i)
        if (mouldAreas_[i] != QorvPolygon::ZERO && mouldAreas_[i]->containsPoint(probe)) target = i;
    if (target < 0) return;

    stopPrompt();
    component->removeListner(listener, false);
    // Taken before the pour starts, so poured already counts this mould as filled. Dragging is off
    // meanwhile because the actions below move the spoon.
    mouldAreas_[target] = QorvPolygon::ZERO;
    spoonMover_->setEnabled(false);

    // Both lookups succeed here: an area differs from ZERO only if init found the batter inside
    // that mould.
    Node* batter = mould(target)->getChildByName("inMould");
    // Food 0 pours from (90, 140) off the batter's centre, the others from (90, 160).
    float rise = FoodData::getFood() == 0 ? 0 : 20;
    Vec2 pose = inParentOf(spoon, worldPosition(batter) + kPourOffset + Vec2{0, rise});
    spoon->runAction(Sequence::create(
        Spawn::create(MoveTo::create(0.3f, pose), RotateTo::create(0.3f, kPourTilt)),
        CallFunc::create([this, batter] {
            if (Node* carried = node("inSpoon")) carried->runAction(ScaleTo::create(0.7f, 0));
            play("sound/General/add batter.mp3");
            // Undoes the 0.4 scale and zero opacity set in init. With 0.3 s of travel and 0.7 s of
            // filling, poured runs about one second after the hit.
            batter->runAction(Sequence::create(
                Spawn::create(ScaleTo::create(0.7f, 1.0f), FadeTo::create(0.7f, 255)),
                CallFunc::create([this] { poured(); })));
        })));
}

// Moulds without batter were ZERO from the start, so with two usable moulds the screen ends after
// two pours.
void SpoonedLayer::poured() {
    bool emptyLeft = false;
    for (const auto& area : mouldAreas_) emptyLeft = emptyLeft || area != QorvPolygon::ZERO;
    if (!emptyLeft) {
        ending();
        return;
    }
    Node* spoon = node("spoon");
    // Restores the scooping state: bowl as target, spoon upright and draggable, get listening
    // again. The spoon exists because put, the only way here, returns without one.
    if (Node* bowl = node("bowl")) spoonMover_->setTarget(worldRect(bowl));
    spoonMover_->backToStart();
    spoon->runAction(RotateTo::create(0.2f, 0));
    spoonMover_->setEnabled(true);
    spoonMover_->addListners(ComponentTouchMove, [this](QorvComponent* c, OperateListner* l) { get(c, l); });
    if (Node* carried = node("inSpoon")) carried->setVisible(false);
}

// No move listener is added and dragging stays off, so the spoon can't scoop again while the
// screen closes.
void SpoonedLayer::ending() {
    if (Node* bowl = node("bowl")) ActionHelper::hide(bowl, ActionHelper::kRight, nullptr, true, 0.6f);
    if (Node* spoon = node("spoon")) ActionHelper::hide(spoon, ActionHelper::kLeft, nullptr, true, 0.6f);
    if (Node* tray = node("mould"))
        tray->runAction(Spawn::create(ScaleTo::create(0.5f, 1.25f), MoveTo::create(0.5f, {480, 320})));
    addChild(ParticleLayer::create(), 30);
    ActionHelper::delayFunc(1.75f, this, [] {
        // The next screen is built only after the 1.75 s of cheering. If that fails, the current
        // scene simply stays.
        FrozenLayer* next = FrozenLayer::create();
        if (!next) {
            log("SpoonedLayer: the freezing screen could not be built");
            return;
        }
        Scene* scene = Scene::create();
        scene->addChild(next);
        Director::getInstance()->replaceScene(TransitionSlideInR::create(0.8f, scene));
    });
}

std::vector<std::string> SpoonedLayer::picturesToPreload() const {
    // Gathers what comes next: the candies ending throws on this screen, and the pictures of the
    // freezing screen's layouts.
    std::vector<std::string> more = FoodData::getFrozenPaths();  // the candy in the mould
    for (std::string& name : ParticleLayer::pictureFiles()) more.push_back(std::move(name));
    return layoutPictures({"FrozenLayer.csb", "refrigerator.csb"}, std::move(more));
}
