/*
 * Plays the cooling step as a chain in which each animation's end starts the next stage: the door
 * opens, the mould flies in and moves inside, the door closes, and a tap on the timer starts the
 * freezing. Afterwards the player drags the door open, the mould comes out, and a gift or praise
 * leads to the next screen. One timeline, doorTimeline_, serves all door movements, and its single
 * last-frame callback is set anew for each stage. doorFrame_ remembers how far the drag has
 * brought the door.
 */
#include "game/make/FrozenLayer.h"

#include <algorithm>
#include <cstdio>

#include "engine/action/actions.h"
#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/director/transition.h"
#include "engine/layout/layout_loader.h"
#include "engine/render/animation.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene.h"
#include "game/audio/SoundPlayer.h"
#include "game/components/TimerChangeComponent.h"
#include "game/components/TouchNodeComponent.h"
#include "game/data/FoodData.h"
#include "game/framework/ActionHelper.h"
#include "game/framework/FrameStatus.h"
#include "game/framework/LoadingTo.h"
#include "game/framework/NodeHelper.h"
#include "game/framework/StudioLayer.h"
#include "game/make/FlowerLayer.h"
#include "game/reward/RewardLayer.h"

using namespace engine;

DYN_DEFINE_CLASS(FrozenLayer)

namespace {

// Candy stages, loading bar and clock hand are all timed by this, while the frost runs for 6.4 s;
// they are therefore done 1.6 s before timeEnd.
constexpr float kFreezeTime = 4.8f;
// The door opens by itself once it is dragged this many frames past its closed frame.
constexpr int kDoorOpenFrames = 30;
// A fast finger moves the door at most this many frames per movement.
constexpr int kMaxDoorStep = 6;

void play(const char* path) { SoundPlayer::getInstance()->playEffect(path); }

void showPrompt(Node* hand) {
    if (!hand) return;
    hand->runAction(ActionHelper::createUpDownPrompt());
    hand->setVisible(true);
}

}  // namespace

FrozenLayer* FrozenLayer::create() {
    auto* layer = new FrozenLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    return static_cast<FrozenLayer*>(layer->autorelease());
}

Node* FrozenLayer::node(const std::string& name) const {
    return studioLayer ? studioLayer->getNodeByName(name) : nullptr;
}

bool FrozenLayer::init() {
    if (!BaseStepLayer::init()) return false;
    doorFrame_ = 0;
    doorTimeline_.reset();
    studioLayer = StudioLayer::create("FrozenLayer.csb");
    if (!studioLayer) return false;
    addChild(studioLayer);
    if (auto* hand = dynamic_cast<Sprite*>(node("finger_0"))) promptHand = hand;
    // Food kinds other than 0 have their candy set 10 units lower in the mould.
    if (Node* candy = node("inMould"); candy && FoodData::getFood() != 0)
        candy->setPositionY(candy->getPositionY() - 10);
    // The timer button stays off until mouldInside has closed the door, so freezing cannot start
    // with the mould outside.
    if (auto* timer = dynamic_cast<Widget*>(node("time"))) timer->setEnabled(false);
    if (Node* mould = node("mould")) mould->setVisible(false);
    std::vector<std::string> stages = FoodData::getFrozenPaths();
    if (!stages.empty()) studioLayer->changeNode("inMould", stages.front());
    return true;
}

void FrozenLayer::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
    if (Node* title = node("title")) ActionHelper::showTitle(title, ActionHelper::kLeft);
    play("sound/Voice Over/now refrigrate the candy.mp3");
    play("sound/General/ingredients_fly_in.mp3");

    Node* fridge = node("refrigerator");
    Timeline* door = fridge ? LayoutLoader::createTimeline("refrigerator.csb") : nullptr;
    if (!door) return;
    // The nested file's own timeline would fight ours over the same nodes.
    fridge->stopActionByTag(Timeline::kTag);
    doorTimeline_ = door;
    fridge->runAction(door);
    door->gotoFrameAndPause(0);
    // The drag in open counts from this frame, the first of "open", where the door is shut.
    doorFrame_ = door->getAnimationInfo("open").startIndex;
    // Set before play, so the end of the opening finds it in place. It unhooks itself because the
    // same timeline is played again later.
    door->setLastFrameCallFunc([this] {
        doorTimeline_->clearLastFrameCallFunc();
        Node* mould = node("mould");
        if (!mould) return;
        ActionHelper::showBackInOut(mould, mould->getPosition(), ActionHelper::kLeft,
                                    [this] { mouldArrived(); }, 0.75f);
        mould->setVisible(true);
    });
    door->play("open", false);
    play("sound/General/fridge on.mp3");
}

// Moves the mould to its "moveIn" pose in 0.7 s. A layout without that pose skips the movement and
// goes on directly, so the chain does not stop here.
void FrozenLayer::mouldArrived() {
    Node* mould = node("mould");
    RefPtr<FrameStatus> pose = FrameStatus::create(mould->getName());
    pose->setSearchAction(studioLayer->getAction());
    FiniteTimeAction* moveIn = pose->createAction(0.7f, "moveIn");
    if (!moveIn) {
        mouldInside();
        return;
    }
    mould->runAction(Sequence::create(moveIn, CallFunc::create([this] { mouldInside(); })));
}

void FrozenLayer::mouldInside() {
    // The mould changes parent before the door starts to close, so it already belongs to the
    // fridge's node during that animation.
    NodeHelper::reAddNode(node("mould"), node("refrigerator0_1"));
    play("sound/General/fridge  off.mp3");
    doorTimeline_->setLastFrameCallFunc([this] {
        doorTimeline_->clearLastFrameCallFunc();
        if (auto* timer = dynamic_cast<Widget*>(node("time"))) timer->setEnabled(true);
        showPrompt(node("finger_0"));
    });
    doorTimeline_->play("close", false);
}

void FrozenLayer::touchEnd(Widget* widget) {
    if (!widget || widget->getName() != "time") return;
    // Disabled at the first tap, so the freezing is started once.
    widget->setEnabled(false);
    stopPrompt();
    // stopPrompt has to come first: it acts on the hand shown so far, and from here on promptHand
    // is the one that timeEnd uses to hint at dragging the door.
    if (auto* hand = dynamic_cast<Sprite*>(node("finger"))) promptHand = hand;
    loadingBar_ = node("LoadingBar");
    if (!loadingBar_) {
        startFreezing();
        return;
    }
    ActionHelper::showBackInOut(loadingBar_, loadingBar_->getPosition(), ActionHelper::kTop,
                                [this] { startFreezing(); }, 0.75f);
}

// Runs several clocks side by side, none of which waits for another. Whether or not the frost
// sprite exists, timeEnd is called once, after 6.4 s.
void FrozenLayer::startFreezing() {
    std::vector<std::string> stages = FoodData::getFrozenPaths();
    if (Node* candy = node("inMould"); candy && !stages.empty()) {
        TimerChangeComponent* setting = TimerChangeComponent::create();
        setting->setFrameFile(stages);
        // Shares the freezing time among the stages: four pictures get 4.8 / 4 = 1.2 s each. The
        // test for an empty list above also keeps this from dividing by zero.
        setting->setDelayPerUnit(kFreezeTime / static_cast<float>(stages.size()));
        candy->addComponent(setting);
        setting->start();
    }
    if (auto* cold = dynamic_cast<Sprite*>(node("refrigerator1_2"))) {
        Animation* frost = Animation::create();
        for (int i = 1; i <= 4; ++i) {
            char path[64];
            std::snprintf(path, sizeof path, "PNG/lollipop/5/refrigerator%d.png", i);
            frost->addSpriteFrameWithFile(path);
        }
        // Four pictures at 1.6 s make the 6.4 s used in the delays below; change them together.
        frost->setDelayPerUnit(1.6f);
        // Missing pictures shorten the animation, never the freezing.
        cold->runAction(Sequence::create(Spawn::create(Animate::create(frost), DelayTime::create(6.4f)),
                                         CallFunc::create([this] { timeEnd(nullptr, nullptr); })));
    } else {
        ActionHelper::delayFunc(6.4f, this, [this] { timeEnd(nullptr, nullptr); });
    }
    if (loadingBar_) loadingBar_->runAction(LoadingTo::create(kFreezeTime, 100));
    if (Node* hand = node("time1")) hand->runAction(RotateBy::create(kFreezeTime, 360));
}

// Called directly with null arguments, so neither parameter may be used here. The drag listener is
// attached at this point and not earlier, which keeps the door from being pulled during the
// freezing.
void FrozenLayer::timeEnd(QorvComponent*, OperateListner*) {
    if (promptHand)
        ActionHelper::runMoveHideAction(promptHand, promptHand->getPosition(),
                                        promptHand->getPosition() - Vec2{60, 0}, 0.8f);
    if (Node* handle = node("openNode")) {
        handle_ = TouchLineComonent::create();
        handle_->setDirection({-1, 0});
        handle->addComponent(handle_);
        handle_->addListners(ComponentTouchMove, [this](QorvComponent* c, OperateListner* l) { open(c, l); });
    }
    play("sound/General/refridgrate ok.mp3");
    ActionHelper::delayFunc(0.2f, this, [] { play("sound/Voice Over/well done.mp3"); });
}

// Turns finger movement into door frames. The x value is cut to a whole number and limited, so 14
// counts as 6 and 0.9 as 0. Counting from frame 0, five movements of 6 reach 30, which is not yet
// past the limit; the sixth gives 36 and the door plays on by itself. As the frame is clamped to
// the range after each movement, "open" must span more than 24 frames for the limit to be reached.
void FrozenLayer::open(QorvComponent* component, OperateListner* listener) {
    if (!doorTimeline_) return;
    int step = std::clamp(static_cast<int>(listener->getData().get<Vec2>().x), -kMaxDoorStep, kMaxDoorStep);
    AnimationInfo range = doorTimeline_->getAnimationInfo("open");
    doorFrame_ += step;
    if (doorFrame_ > range.startIndex + kDoorOpenFrames) {
        // Ends the drag before the door plays on, since another movement would set the timeline
        // back to a paused frame.
        component->setEnabled(false);
        stopPrompt();
        play("sound/General/fridge on.mp3");
        doorTimeline_->setLastFrameCallFunc([this] { takeOut(); });
        // A last step may overshoot a short animation, so the start is held to its final frame.
        doorTimeline_->gotoFrameAndPlay(std::min(doorFrame_, range.endIndex), range.endIndex, false);
        return;
    }
    doorFrame_ = std::clamp(doorFrame_, range.startIndex, range.endIndex);
    doorTimeline_->gotoFrameAndPause(doorFrame_);
}

void FrozenLayer::takeOut() {
    doorTimeline_->clearLastFrameCallFunc();
    Node* mould = node("mould");
    if (!mould) return;
    NodeHelper::reAddNode(mould, node("optionLayer"));
    mould->runAction(Sequence::create(ScaleTo::create(0.8f, 2.0f), DelayTime::create(0.2f),
                                      CallFunc::create([this] { reward(); })));
    // MoveTo works in the parent's coordinates, so the layer's centre goes through world space
    // into those of the new parent; this must follow the reAddNode above. Move and scale both take
    // 0.8 s, and reward comes 0.2 s later.
    Vec2 centre = convertToWorldSpace(Vec2{getContentSize().width / 2, getContentSize().height / 2});
    mould->runAction(MoveTo::create(0.8f, mould->getParent()->convertToNodeSpace(centre)));
}

// Every path ends in next: after the praise when all rewards are owned, through the gift's
// callback, or directly if no gift can be created. Food kind 1 asks for gift 5, kind 2 for 6 and
// the others for 4.
void FrozenLayer::reward() {
    if (FoodData::isGetAllReward()) {
        FlowerLayer::Loading(this, [this] { next(); });
        return;
    }
    int kind = FoodData::getFood();
    RewardLayer* gift = RewardLayer::create(kind == 1 ? 5 : kind == 2 ? 6 : 4);
    if (!gift) {
        next();
        return;
    }
    gift->callback10 = [this] { next(); };
    addChild(gift, 300);
}

void FrozenLayer::next() {
    // The gift's buttons stay tappable while the scene slides away.
    if (leaving_) return;
    // Food kind 1 goes on to the dipping screen, in a scene created with physics; the other kinds
    // go to decoration in a plain one.
    bool dipping = FoodData::getFood() == 1;
    const char* name = dipping ? "GumdorpDipLayer" : "CandyDecoration";
    auto* screen = dynamic_cast<Node*>(DynObject::createDynObject(name));
    if (!screen) {
        log("FrozenLayer: no screen registered as %s", name);
        return;
    }
    // Set only now that the screen exists, so a failed lookup leaves a later call free to try
    // again.
    leaving_ = true;
    Scene* scene = dipping ? Scene::createWithPhysics() : Scene::create();
    scene->addChild(screen);
    Director::getInstance()->replaceScene(TransitionSlideInR::create(0.8f, scene));
}

std::vector<std::string> FrozenLayer::picturesToPreload() const {
    // Its own later pictures first (the candy's stages, the frost, the fridge door's
    // inside), which no node holds yet, so the sweep on entering keeps them.
    std::vector<std::string> more = FoodData::getFrozenPaths();
    for (int i = 1; i <= 4; ++i) more.push_back("PNG/lollipop/5/refrigerator" + std::to_string(i) + ".png");
    for (std::string& name : RewardLayer::picturesToPreload()) more.push_back(std::move(name));
    // The same test as in next picks the layouts, so a change of destination there has to be made
    // here too.
    if (FoodData::getFood() == 1)
        return layoutPictures({"refrigerator.csb", "GumdorpDipLayer.csb"}, std::move(more));
    for (std::string& name : FoodData::getFirstIconPath(FoodData::getDecCandyNames()))
        more.push_back(std::move(name));
    return layoutPictures({"refrigerator.csb", FoodData::getDecorationCSB(), "DecorationCandyUI.csb"},
                          std::move(more));
}
