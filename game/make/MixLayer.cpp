/*
 * Runs a stirring game in which too much force spills the bowl. The first tool dragged into the
 * bowl becomes activeTool, and moveInTarget then connects its movements to the mix. From there
 * stir feeds the inertia component, whose reports reach inertiaInvoking; that fills the bar,
 * advances the mix's pictures and raises the shaking level while the stirring stays fast. The last
 * picture leads to finish, the reward and next, whereas a spill ends in caculateShakeBad, which
 * replaces the scene with a fresh MixLayer. The flags done and spilling_ keep the two endings
 * apart.
 */
#include "game/make/MixLayer.h"

#include <algorithm>
#include <optional>

#include "engine/action/action_manager.h"
#include "engine/action/actions.h"
#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/director/transition.h"
#include "engine/layout/loading_bar.h"
#include "engine/particles/particle_system.h"
#include "engine/render/animation.h"
#include "engine/render/clipping_node.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene.h"
#include "game/audio/AudioHelp.h"
#include "game/audio/SoundPlayer.h"
#include "game/components/InertiaComponent.h"
#include "game/components/MoveHideShade.h"
#include "game/components/PercentChangeComponent.h"
#include "game/components/QorvPolygon.h"
#include "game/data/FoodData.h"
#include "game/framework/ActionHelper.h"
#include "game/framework/StudioLayer.h"
#include "game/make/FlowerLayer.h"
#include "game/make/MixPoint.h"
#include "game/platform/android/AndroidBridge.h"
#include "game/reward/RewardLayer.h"

using namespace engine;

// Registers the class with the same by-name creation that next uses for the following screen.
DYN_DEFINE_CLASS(MixLayer)

namespace {
const char* kFlyIn = "sound/General/ingredients_fly_in.mp3";
const char* kMixVoice = "sound/Voice Over/mix the ingredients,be careful not to spill.mp3";
const char* kWatchOut = "sound/Voice Over/watch out.mp3";
const char* kTryAgain = "sound/Voice Over/let's try again.mp3";
const char* kSplash = "sound/General/splash.mp3";
const char* kWhisk0 = "PNG/lollipop/3/mixer0.png";
const char* kWhisk1 = "PNG/lollipop/3/mix1.png";
const char* kNextScreen = "SpoonedLayer";

// Empty until the device has been asked. It holds the raw answer, or the fallback, and the limits
// are applied at reading.
std::optional<float> cachedDiagonal;

void effect(const std::string& path) { SoundPlayer::getInstance()->playEffect(path); }
void voice(const std::string& path) { AudioHelp::getInstance()->playEffect(path); }

// The mix turns as a flat picture: cut whatever holds it to the bowl's inside (the layout's
// "bowl_inside" picture, a sibling in the same space), so no turn pokes it over the rim.
void clipToBowlInside(Node* mix, Node* inside) {
    Node* holder = mix ? mix->getParent() : nullptr;
    Node* bowl = holder ? holder->getParent() : nullptr;
    // Nothing is changed unless the cutting picture is a sibling of the mix's holder, since the
    // two must share one coordinate space to line up.
    if (!inside || !bowl || inside->getParent() != bowl) return;
    // removeFromParent gives up the parent's reference, so these two keep the nodes alive until
    // the clipping node has taken them.
    RefPtr<Node> keepHolder(holder), keepInside(inside);
    ClippingNode* clip = ClippingNode::create(inside);
    clip->setAlphaThreshold(0.5f);
    inside->removeFromParent();
    // The clipping node takes over the holder's place in the drawing order and stays at the bowl's
    // origin, so the holder keeps its position on screen.
    const int z = holder->getLocalZOrder();
    holder->removeFromParent();
    clip->addChild(holder);
    bowl->addChild(clip, z);
}

Vec2 worldPosition(Node* n) {
    return n->getParent() ? n->getParent()->convertToWorldSpace(n->getPosition()) : n->getPosition();
}

// A forever animation of a sprite's own picture and a second one, `delay` seconds each.
Action* flipBetween(Sprite* sprite, const std::string& other, float delay) {
    Animation* animation = Animation::create();
    // The sprite's current picture comes first, so the loop starts without a jump; at 0.1 seconds
    // a picture one round takes 0.2 seconds.
    if (SpriteFrame* own = sprite->getSpriteFrame()) animation->addSpriteFrame(own);
    animation->addSpriteFrameWithFile(other);
    animation->setDelayPerUnit(delay);
    Animate* animate = Animate::create(animation);
    return animate ? RepeatForever::create(animate) : nullptr;
}
}  // namespace

// A layer that fails to initialise is deleted here; a good one is autoreleased and needs a parent
// or a retain to live on.
MixLayer* MixLayer::create() {
    auto* layer = new MixLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    return static_cast<MixLayer*>(layer->autorelease());
}

float MixLayer::screenDiagonal() {
    if (!cachedDiagonal) {
        // A failed call is remembered as 4.5, so the device is not asked again. After the limits
        // below that counts as 5.0, and a tablet of 10 counts as 7.9.
        cachedDiagonal = AndroidBridge::get()
                             .callStaticFloat(android_names::kDeviceInfoClass, "getDiagonal", "()F")
                             .value_or(4.5f);
    }
    return std::clamp(*cachedDiagonal, 5.0f, 7.9f);
}

// Makes the next screenDiagonal call ask the device again.
void MixLayer::resetScreenDiagonal() { cachedDiagonal.reset(); }

// Uses the length alone, so the direction of stirring does not matter. A movement of 80 on a
// diagonal of 6 gives 1.0; the same movement on a diagonal of 5 gives about 0.83.
float MixLayer::stirAmount(const Vec2& movement, float diagonal) {
    return movement.length() / 80.0f * (diagonal / 6.0f);
}

int MixLayer::rewardTypeForKind(int kind) {
    switch (kind) {
        case 1: return 3;   // gum drop: the sugar coating
        case 2: return 2;   // chocolate drop: the chocolate coating
        default: return 0;  // lollipop: a new stick
    }
}

// Gives null for a name the layout lacks. As init may fall back to an empty layout, the other
// methods have to cope with null nodes.
Node* MixLayer::node(const std::string& name) const {
    return studioLayer ? studioLayer->getNodeByName(name) : nullptr;
}

bool MixLayer::init() {
    if (!BaseStepLayer::init()) return false;
    studioLayer = StudioLayer::create("MixLayer.csb");
    if (!studioLayer) studioLayer = StudioLayer::create();   // an empty screen rather than none
    addChild(studioLayer);

    bowl_ = node("bowl");
    mixNode_ = node("mixLayer");
    spoon_ = node("spoon");
    blender_ = node("blender");
    bar_ = dynamic_cast<LoadingBar*>(node("LoadingBar"));

    if (mixNode_) {
        if (StudioLayer* contents = FoodData::getMixMixLayer()) {
            // The bowl layout is drawn about its own origin: put that on the mix's centre.
            const Size& size = mixNode_->getContentSize();
            contents->setPosition({size.width / 2, size.height / 2});
            mixNode_->addChild(contents);
            std::vector<std::string> liquid = FoodData::getFlavorInbowlPath();
            // The liquid takes the last picture of the list; the test before it matters because
            // back() on an empty vector is undefined.
            if (!liquid.empty()) contents->changeNode("flavorInbowl", liquid.back());
        }
    }
    clipToBowlInside(mixNode_, node("bowl_inside"));
    // Taken before the bowl flies in or shakes. shake and inertiaing rely on it as the bowl's true
    // place.
    if (bowl_) bowlRestPosition = bowl_->getPosition();
    if (auto* flame = dynamic_cast<Sprite*>(node("stove1_2")))
        if (Action* flicker = flipBetween(flame, FoodData::getStoveFlamePath(), 0.1f)) flame->runAction(flicker);

    // These appear one after another in onEnterTransitionDidFinish, and the bubbles start there as
    // well.
    for (Node* hidden : {bowl_, spoon_.get(), blender_.get(), static_cast<Node*>(bar_), node("Sprite_2")})
        if (hidden) hidden->setVisible(false);
    if (auto* bubble = dynamic_cast<ParticleSystem*>(node("bubble"))) bubble->stopSystem();
    mixPrompt = node("mixPrompt");
    return true;
}

// Staggers the entry: the bowl at once, the blender after 0.4 seconds, title and spoon after 0.6,
// the bar after 0.7 and the bubbles after 3. initData hangs on the spoon's arrival because the
// spoon starts later than the blender with the same timing, so both tools are in place before
// either can be dragged.
void MixLayer::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
    effect(kFlyIn);
    if (bowl_) {
        const Vec2 rest = bowl_->getPosition();   // a copy: the helper moves the node first
        ActionHelper::showBezier(bowl_, rest, ActionHelper::kLeft, nullptr, 0.65f);
        bowl_->setVisible(true);
    }
    ActionHelper::delayFunc(0.4f, this, [this] {
        if (!blender_) return;
        const Vec2 rest = blender_->getPosition();
        ActionHelper::showBackInOut(blender_.get(), rest, ActionHelper::kRight, nullptr, 0.75f);
        blender_->setVisible(true);
    });
    ActionHelper::delayFunc(0.6f, this, [this] {
        if (Node* title = node("title")) {
            ActionHelper::showTitle(title, ActionHelper::kLeft);
            title->setVisible(true);
        }
        voice(kMixVoice);
        effect(kFlyIn);
        if (!spoon_) return;
        const Vec2 rest = spoon_->getPosition();
        ActionHelper::showBackInOut(spoon_.get(), rest, ActionHelper::kRight, [this] { initData(); }, 0.75f);
        spoon_->setVisible(true);
    });
    ActionHelper::delayFunc(0.7f, this, [this] {
        for (Node* n : {static_cast<Node*>(bar_), node("Sprite_2")}) {
            if (!n) continue;
            const Vec2 rest = n->getPosition();
            ActionHelper::showBackInOut(n, rest, ActionHelper::kTop, nullptr, 0.75f);
            n->setVisible(true);
        }
    });
    ActionHelper::delayFunc(3.0f, this, [this] {
        if (auto* bubble = dynamic_cast<ParticleSystem*>(node("bubble"))) bubble->resetSystem();
    });
}

// Adds the turning arrow of this screen to what the base class stops; moveInTarget calls it as
// soon as a tool is chosen.
void MixLayer::stopPrompt() {
    BaseStepLayer::stopPrompt();
    if (!mixPrompt) return;
    mixPrompt->stopAllActions();
    mixPrompt->setVisible(false);
}

void MixLayer::initData() {
    if (mixPrompt) {
        // Any earlier turning is stopped first, since two relative rotations would add their
        // speeds. One full turn takes 4 seconds.
        mixPrompt->stopAllActions();
        mixPrompt->runAction(RepeatForever::create(RotateBy::create(1.0f, 90)));
        mixPrompt->setVisible(true);
    }
    if (!mixNode_) return;
    const Vec2 centre = worldPosition(mixNode_) + Vec2{30, 30};
    // Both axes are equal, so the area is a circle, somewhat smaller than the mix: a width of 400
    // gives a radius of 200 - 45 = 155. Both tools are tested against this one area.
    const float axis = mixNode_->getContentSize().width * 0.5f - 45;
    QorvEllipse* area = QorvEllipse::create(centre, axis, axis);

    if (spoon_) {
        spoonMover_ = MoveHideShade::create();
        spoonMover_->setTarget(area);
        spoonMover_->setMoveType(0);
        setUpMover(spoonMover_.get(), spoon_.get());
    }
    if (blender_) {
        blenderMover_ = MoveHideShade::create();
        blenderMover_->setCheckPoint({0.2f, 0.16f});
        blenderMover_->setTarget(area);
        blenderMover_->setMoveType(0);
        setUpMover(blenderMover_.get(), blender_.get());
    }
}

// Tests the tool at each reported movement until its check point lies inside the bowl area. The
// callback holds a plain pointer to the mover, which spoonMover_ or blenderMover_ keeps alive.
void MixLayer::setUpMover(MoveHideShade* mover, Node* tool) {
    tool->addComponent(mover);
    mover->addListners(ComponentTouchMove, [this, mover](QorvComponent*, OperateListner* listener) {
        if (mover->checkInlimit()) chooseTool(mover, listener);
    });
}

void MixLayer::chooseTool(MoveHideShade* mover, OperateListner* listener) {
    // The first tool to reach the bowl wins, and the choice holds for the rest of this screen.
    if (activeTool) return;
    const bool spoonChosen = mover == spoonMover_.get();
    RefPtr<Node>& other = spoonChosen ? blender_ : spoon_;
    RefPtr<MoveHideShade>& otherMover = spoonChosen ? blenderMover_ : spoonMover_;
    // The other tool is disabled before it slides away, so it cannot be caught and dragged on its
    // way out.
    if (otherMover) otherMover->setEnabled(false);
    if (other) ActionHelper::hide(other.get(), ActionHelper::kRight, nullptr, true, 0.6f);

    activeTool = mover;
    Node* tool = mover->getOwner();
    tool->runAction(RotateTo::create(0.3f, 0));
    if (spoonChosen) mover->setCheckPoint({0.2f, 0.2f});
    // The choosing listener has done its work; from here the listeners added in moveInTarget
    // follow the tool.
    mover->removeListner(listener, true);
    moveInTarget();
}

void MixLayer::moveInTarget() {
    stopPrompt();
    if (!activeTool || !mixNode_) return;
    activeTool->setMoveType(1);

    // stages_ turns the bar's fraction into one of the mix pictures, and reaching the end of them
    // is what calls finish. The bar itself does not end the game.
    stages_ = PercentChangeComponent::create();
    stages_->setFrameFile(FoodData::getMixPath());
    mixNode_->addComponent(stages_);
    stages_->addListners(FrameChangeeEnd, [this](QorvComponent* c, OperateListner* l) { finish(c, l); });

    inertia_ = InertiaComponent::create();
    // One unit of stirring turns the mix by 60 degrees.
    inertia_->setInvokeAction(RotateBy::create(0, 60));
    mixNode_->addComponent(inertia_);
    inertia_->addListners(InertiaInvoking, [this](QorvComponent* c, OperateListner* l) { inertiaInvoking(c, l); });
    inertia_->addListners(Inertiaing, [this](QorvComponent* c, OperateListner* l) { inertiaing(c, l); });
    inertia_->addListners(InertiaStop, [](QorvComponent*, OperateListner*) {});

    activeTool->addListners(ComponentTouchMoveALL, [this](QorvComponent*, OperateListner* l) {
        stir(l->getData().get<Vec2>());
    });
    // A cancelled touch has to release the tool just as a lifted finger does, or the sound, the
    // drops and the spill timer would run on.
    activeTool->addListners(ComponentTouchEnd, [this](QorvComponent*, OperateListner*) { release(); });
    activeTool->addListners(ComponentTouchCancle, [this](QorvComponent*, OperateListner*) { release(); });
}

Node* MixLayer::activeToolNode() const { return activeTool ? activeTool->getOwner() : nullptr; }

// The first test is needed: without a blender both pointers could be null and would compare equal.
bool MixLayer::isBlenderActive() const { return activeTool && activeTool == blenderMover_.get(); }

// Handles one movement of the chosen tool: sound, flying drops and the push on the mix come first,
// then the tool's own animation. Progress is not counted here but in inertiaInvoking.
void MixLayer::stir(const Vec2& movement) {
    Node* tool = activeToolNode();
    if (!tool || !bowl_) return;
    activeTool->playSound();
    const float amount = stirAmount(movement, screenDiagonal());

    // The drops node is made at the first stir and found by its name afterwards, so there is one
    // at a time.
    auto* drops = dynamic_cast<MixPoint*>(bowl_->getChildByName(mixPointName));
    if (!drops && (drops = MixPoint::create())) {
        drops->setName(mixPointName);
        drops->setPointPath(FoodData::getMixDropPath());
        const Size& size = bowl_->getContentSize();
        drops->setPosition({size.width / 2, size.height / 2});
        bowl_->addChild(drops, 10);
    }
    // Faster stirring: shorter interval, more drops.
    if (drops) drops->run(amount > 0 ? std::clamp(0.4f / amount, 0.7f, 1.4f) : 1.4f);

    if (inertia_) inertia_->Invoke(amount);
    if (done || spilling_) return;

    ActionManager* actions = Director::getInstance()->getActionManager();
    if (isBlenderActive()) {
        if (auto* whisks = dynamic_cast<Sprite*>(tool->getChildByName("noshade"))) {
            // The tag shows that the whisks are already turning, so a movement does not start a
            // second loop over the first.
            if (whisks->getActionByTag(toolActionTag)) {
                actions->resumeTarget(whisks);
            } else {
                Animation* animation = Animation::create();
                animation->addSpriteFrameWithFile(kWhisk0);
                animation->addSpriteFrameWithFile(kWhisk1);
                animation->setDelayPerUnit(0.07f);
                if (Animate* animate = Animate::create(animation)) {
                    Action* spin = RepeatForever::create(animate);
                    spin->setTag(toolActionTag);
                    actions->resumeTarget(whisks);
                    whisks->runAction(spin);
                }
            }
        }
    }
    if (Node* working = tool->getChildByName("operating")) {
        // release pauses this node, so it has to be resumed before the fade can go on. The 2
        // second fade thus picks up where the last stroke left it instead of starting again.
        actions->resumeTarget(working);
        if (!working->getActionByTag(toolActionTag)) {
            Action* fade = FadeTo::create(2.0f, 255);
            fade->setTag(toolActionTag);
            working->runAction(fade);
        }
    }
}

// Stops what a stroke started. The mix may coast on, and the shaking flags stay as they are until
// inertiaInvoking sees a step below 0.2.
void MixLayer::release() {
    if (bowl_)
        if (auto* drops = dynamic_cast<MixPoint*>(bowl_->getChildByName(mixPointName))) drops->stop();
    if (inertia_) inertia_->stopInvoke();
    // Lifting the finger calls off a spill that is still waiting, which gives the child a way out
    // after the warning.
    unschedule(spillTimer);
    Node* tool = activeToolNode();
    if (!tool) return;
    // The whisks' loop is dropped and made anew by stir, while the fade below is paused to keep
    // its progress.
    if (Node* whisks = tool->getChildByName("noshade")) whisks->stopAllActions();
    if (Node* working = tool->getChildByName("operating"))
        Director::getInstance()->getActionManager()->pauseTarget(working);
    activeTool->stopSound();
}

void MixLayer::inertiaInvoking(QorvComponent*, OperateListner* listener) {
    if (done) return;
    // The cap limits how much one report can add: at most 1.7 x 0.3 = 0.51 percent with the spoon
    // and 0.68 with the blender. From an empty bar that means at least 197 or 148 reports.
    const float step = std::min(listener->getData().get<float>(), 1.7f);
    if (bar_) {
        bar_->setPercent(bar_->getPercent() + step * (isBlenderActive() ? 0.4f : 0.3f));
        // The component expects a fraction, so 50 percent goes in as 0.5. This call can run finish
        // before it returns, which is why done is tested again below.
        if (stages_) stages_->invoking(bar_->getPercent() * 0.01f);
    }
    if (done) return;   // the bar just filled: no shaking any more

    // Calm stirring resets the whole ladder. Fast stirring climbs it in steps: above 0.6 starts a
    // 1 second timer for shaking, then above 0.5 another second for hard shaking, then above 0.4
    // two seconds to the spill, so at least 4 seconds pass. A step between 0.2 and those limits
    // starts nothing new but does not stop a running timer.
    if (step < 0.2f) {
        unschedule(spillTimer);
        unschedule(shakeTimer);
        unschedule(fastShakeTimer);
        shaking = false;
        shakingHard = false;
    } else if (shakingHard) {
        if (!warned) {
            voice(kWatchOut);
            warned = true;
        }
        shake(15, 0.04f);
        // Without the isScheduled test each further report would schedule the timer again; the
        // other two timers are guarded the same way.
        if (step > 0.4f && !isScheduled(spillTimer))
            scheduleOnce([this](float dt) { caculateShakeBad(dt); }, 2.0f, spillTimer);
    } else if (shaking) {
        shake(11, 0.07f);
        if (step > 0.5f && !shakingHard && !isScheduled(fastShakeTimer))
            scheduleOnce([this](float dt) { caculateFastShake(dt); }, 1.0f, fastShakeTimer);
    }
    if (step > 0.6f && !shaking && !isScheduled(shakeTimer))
        scheduleOnce([this](float dt) { caculateShake(dt); }, 1.0f, shakeTimer);
}

// Moves the tool's check point round the bowl and shifts the whole tool by the same distance, so
// it circles without turning about itself. The angle is at most 1.6 x 0.1 = 0.16 per report.
void MixLayer::inertiaing(QorvComponent*, OperateListner* listener) {
    Node* tool = activeToolNode();
    if (!tool || !tool->getParent() || !bowl_) return;
    // The tool keeps circling clockwise round the bowl while the mix coasts.
    const float angle = -std::min(listener->getData().get<float>(), 1.6f) * 0.1f;
    // The circle's centre comes from the resting position, as the bowl's current one would make
    // the tool jump along with the shaking.
    const Vec2 pivot = bowl_->getParent() ? bowl_->getParent()->convertToWorldSpace(bowlRestPosition)
                                          : bowlRestPosition;
    const Vec2 check = activeTool->getCheckPointInPoints(tool->getPosition());
    const Vec2 moved = pivot + (check - pivot).rotated(angle);
    Node* parent = tool->getParent();
    const Vec2 toolWorld = parent->convertToWorldSpace(tool->getPosition());
    // The shift is known in world space, so the tool's position is taken there, moved and brought
    // back into its parent's space.
    tool->setPosition(parent->convertToNodeSpace(toolWorld + (moved - check)));
}

void MixLayer::shake(float distance, float time) {
    // While a tagged shake runs, new requests are ignored. A change from light to hard shaking
    // therefore shows once the current six rounds are over.
    if (!bowl_ || done || bowl_->getActionByTag(shakeAction)) return;
    // Starting from the resting place keeps small leftovers of earlier shakes from adding up and
    // moving the bowl away.
    bowl_->setPosition(bowlRestPosition);
    Action* shaking = Repeat::create(ActionHelper::createShakeAction(distance, time), 6);
    shaking->setTag(shakeAction);
    bowl_->runAction(shaking);
}

// Only sets the level; the bowl starts to shake with the next report in inertiaInvoking.
void MixLayer::caculateShake(float) { shaking = true; }

// The second level, tested before the first in inertiaInvoking because shaking stays true beside
// it.
void MixLayer::caculateFastShake(float) { shakingHard = true; }

// Shared by the spill and the finish. The finger may still be down at this point, so the sound is
// stopped here and the mover disabled instead of waiting for release. activeTool itself stays set,
// since the tool's node is still needed to slide it out.
void MixLayer::sendToolAway() {
    if (activeTool) {
        activeTool->stopSound();
        activeTool->setEnabled(false);
    }
    if (bowl_)
        if (Node* drops = bowl_->getChildByName(mixPointName)) drops->removeFromParent();
    if (Node* tool = activeToolNode())
        if (tool->getParent()) ActionHelper::hide(tool, ActionHelper::kRight, nullptr, true, 0.6f);
    if (inertia_) inertia_->setEnabled(false);
}

void MixLayer::caculateShakeBad(float) {
    // The timer may still fire after the bar has filled; the test on done keeps a finished mix
    // from being spilled.
    if (done || spilling_) return;
    spilling_ = true;
    voice(kTryAgain);
    sendToolAway();
    if (bowl_) bowl_->runAction(EaseExponentialIn::create(MoveBy::create(0.5f, {700, 700})));

    ActionHelper::delayFunc(0.4f, this, [this] {
        const std::string splash = FoodData::getMixBadPath();
        // splatter0 appears at once and splatter1 0.4 seconds later, with a splash sound for
        // either of them.
        for (int i = 0; i < 2; ++i) {
            const std::string name = "splatter" + std::to_string(i);
            Node* splatter = node(name);
            if (!splatter) continue;
            studioLayer->changeNode(name, splash);
            splatter->runAction(Sequence::create(
                DelayTime::create(i * 0.4f), CallFunc::create([] { effect(kSplash); }),
                Spawn::create(FadeTo::create(0.8f, 255), ScaleTo::create(0.8f, 0.6f))));
        }
        // The whole layer is enlarged, not just the splashes, so the spill seems to come towards
        // the child.
        runAction(EaseBounceOut::create(
            Spawn::create(ScaleTo::create(0.5f, 2.0f), MoveBy::create(0.5f, {0, -90}))));
        // The new layer starts with an empty history, so the bar, the shaking level and the
        // warning all begin again. It comes about 0.4 + 2.2 = 2.6 seconds after the spill.
        ActionHelper::delayFunc(2.2f, this, [] {
            Scene* scene = Scene::create();
            if (MixLayer* again = MixLayer::create()) scene->addChild(again);
            Director::getInstance()->replaceScene(TransitionFade::create(0.7f, scene, Color3B::WHITE));
        });
    });
}

void MixLayer::finish(QorvComponent*, OperateListner*) {
    if (done) return;
    // Set before anything else, so that later reports, shakes and a waiting spill find the game
    // over and do nothing.
    done = true;
    sendToolAway();
    if (!bowl_) {
        next();
        return;
    }
    // A shake still running would fight with the move to the middle, so the bowl's actions are
    // stopped first.
    bowl_->stopAllActions();
    bowl_->runAction(Sequence::create(
        Spawn::create(MoveTo::create(0.5f, {480, 320}), ScaleTo::create(0.5f, 1.2f)),
        CallFunc::create([this] {
            // Both ways lead to next, but not by themselves: it runs when the flower screen or the
            // reward calls back.
            if (FoodData::isGetAllReward()) {
                FlowerLayer::Loading(this, [this] { next(); });
                return;
            }
            if (RewardLayer* reward = RewardLayer::create(rewardTypeForKind(FoodData::getFood()))) {
                reward->callback10 = [this] { next(); };
                addChild(reward, 30);
            }
        })));
}

void MixLayer::next() {
    if (leaving_) return;   // a second tap on the button while the fade runs
    leaving_ = true;
    Scene* scene = Scene::create();
    // A missing screen gives a null pointer here; the fade still happens, so the game leaves this
    // step in either case.
    if (auto* spooning = dynamic_cast<Node*>(DynObject::createDynObject(kNextScreen)))
        scene->addChild(spooning);
    else
        log("mix: no screen registered as %s yet; fading into an empty scene", kNextScreen);
    Director::getInstance()->replaceScene(TransitionFade::create(0.8f, scene, Color3B::WHITE));
}

// Joins this screen's late pictures, including the splash of a spill, with the reward's and those
// of the spooning layout that follows.
std::vector<std::string> MixLayer::picturesToPreload() const {
    // The mix's stages and drops show a few seconds into stirring: loaded from the start.
    std::vector<std::string> more = FoodData::getMixPath();
    more.push_back(FoodData::getMixDropPath());
    more.push_back(FoodData::getMixBadPath());
    for (std::string& name : RewardLayer::picturesToPreload()) more.push_back(std::move(name));
    return layoutPictures({FoodData::getSpoonedPath()}, std::move(more));
}
