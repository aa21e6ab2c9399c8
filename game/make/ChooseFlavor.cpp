/*
 * Takes the player through two taps, each of which disables its own repetition before it starts an
 * animation, and lets the end of that animation start the next step. The bottle's tap opens the
 * panel; a flavour's tap stores the index in FoodData, and once the panel has left, pour reads the
 * matching pictures back from there. gotToNext then covers the screen with particles and replaces
 * the scene. panelOffset_ ties init to bottleTapped: the first shifts the buttons away by it, the
 * second brings them back by it.
 */
#include "game/make/ChooseFlavor.h"

#include <cstdio>

#include "engine/action/actions.h"
#include "engine/director/director.h"
#include "engine/director/transition.h"
#include "engine/event/event_dispatcher.h"
#include "engine/layout/layout_loader.h"
#include "engine/layout/scroll_view.h"
#include "engine/particles/particle_system.h"
#include "engine/render/animation.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/scene/scene.h"
#include "game/audio/SoundPlayer.h"
#include "game/data/FoodData.h"
#include "game/framework/ActionHelper.h"
#include "game/framework/FrameStatus.h"
#include "game/framework/StudioLayer.h"
#include "game/make/ParticleLayer.h"

using namespace engine;

DYN_DEFINE_CLASS(ChooseFlavor)

namespace {

// Acts on the director's dispatcher and so on every screen; flavourTapped turns input off and pour
// must turn it on again.
void setAllTouches(bool enabled) {
    Director::getInstance()->getEventDispatcher()->setEnabled(enabled);
}

// The flavour buttons live in the scroll view's inner container.
std::vector<Node*> panelButtons(Node* view) {
    if (!view) return {};
    return ScrollView::childParentOf(view)->getChildren();
}

}  // namespace

// The result is autoreleased, so the caller has to add or retain it. A failed init gives null.
ChooseFlavor* ChooseFlavor::create() {
    auto* layer = new ChooseFlavor();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    return static_cast<ChooseFlavor*>(layer->autorelease());
}

Node* ChooseFlavor::node(const std::string& name) const {
    return studioLayer ? studioLayer->getNodeByName(name) : nullptr;
}

bool ChooseFlavor::init() {
    if (!BaseStepLayer::init()) return false;
    panelOffset_ = 400;
    studioLayer = StudioLayer::create("ChooseFlavor.csb");
    if (!studioLayer) return false;
    addChild(studioLayer);
    finger_ = studioLayer->getNodeByName("finger");
    if (auto* hand = dynamic_cast<Sprite*>(finger_)) promptHand = hand;
    if (Node* holder = node("mixLayer"))
        if (StudioLayer* bowl = FoodData::getChooseFlavorMixLayer()) holder->addChild(bowl);
    if (Node* view = node("scrollView")) {
        if (auto* scroll = dynamic_cast<ScrollView*>(view)) scroll->setScrollBarOpacity(0);
        // Park the buttons to the left until the panel opens. With an offset of 400, a button at x
        // 450 waits at 50, and the MoveBy in bottleTapped returns it to 450, so the offset must
        // not change in between.
        for (Node* button : panelButtons(view))
            button->setPosition(button->getPosition() - Vec2(panelOffset_, 0));
    }
    if (auto* fruit = dynamic_cast<ParticleSystem*>(node("fallFruit"))) fruit->stopSystem();
    return true;
}

void ChooseFlavor::moveBowlToPose(const std::string& animation, float duration) {
    Node* bowl = node("bowl");
    // A bowl that was found proves that studioLayer is set, which is why it is used here without a
    // test of its own.
    if (!bowl || !studioLayer->getAction()) return;
    RefPtr<FrameStatus> pose = FrameStatus::create("bowl");
    pose->setSearchAction(studioLayer->getAction());
    if (FiniteTimeAction* move = pose->createAction(duration, animation)) bowl->runAction(move);
}

void ChooseFlavor::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
    auto* bottle = dynamic_cast<Widget*>(node("choose"));
    if (!bottle) return;
    // A tap during the fly-in would open the panel too early; the callback enables the bottle once
    // it has landed.
    bottle->setEnabled(false);
    SoundPlayer::getInstance()->playEffect("sound/General/ingredients_fly_in.mp3");
    // A copy: the fly-in moves the node before it reads its target.
    const Vec2 place = bottle->getPosition();
    ActionHelper::showBackInOut(
        bottle, place, ActionHelper::kBottom,
        [this, bottle] {
            if (finger_) {
                finger_->runAction(ActionHelper::createUpDownPrompt());
                finger_->setVisible(true);
            }
            bottle->setEnabled(true);
        },
        0.75f);
    bottle->setVisible(true);
}

void ChooseFlavor::touchEnd(Widget* widget) {
    if (!widget) return;
    const std::string& name = widget->getName();
    if (name == "choose") {
        bottleTapped(widget);
        return;
    }
    // Names are compared whole against "flavor_0" to "flavor_7", so the layout's button names fix
    // the index stored in FoodData. Other widgets are ignored.
    for (unsigned i = 0; i < 8; ++i) {
        char button[16];
        std::snprintf(button, sizeof button, "flavor_%u", i);
        if (name == button) {
            flavourTapped(i);
            return;
        }
    }
}

void ChooseFlavor::bottleTapped(Widget* bottle) {
    stopPrompt();
    // Stays disabled from here on, so the buttons are moved by the offset once and not pushed
    // further by a second tap.
    bottle->setEnabled(false);
    if (Node* glow = bottle->getChildByName("choosed")) glow->setVisible(true);
    moveBowlToPose("1", 0.75f);
    SoundPlayer::getInstance()->playEffect("sound/General/flavor drop.mp3");
    Node* panel = node("scrollView_bg");
    if (!panel) return;
    const Vec2 place = panel->getPosition();
    ActionHelper::showBackInOut(
        panel, place, ActionHelper::kTop,
        [this] {
            SoundPlayer::getInstance()->playEffect("sound/Voice Over/choose a flavor.mp3");
            for (Node* button : panelButtons(node("scrollView")))
                button->runAction(MoveBy::create(0.4f, Vec2(panelOffset_, 0)));
        },
        0.75f);
    panel->setVisible(true);
}

// Input goes off before anything else, so a second flavour cannot be tapped while the panel
// leaves. The index must be stored before pour runs, because pour asks FoodData for its pictures.
// Without a panel to hide, pour follows at once.
void ChooseFlavor::flavourTapped(unsigned index) {
    setAllTouches(false);
    FoodData::setflavor(index);
    moveBowlToPose("0", 0.6f);
    if (Node* panel = node("scrollView_bg"))
        ActionHelper::hide(
            panel, ActionHelper::kTop, [this] { pour(); }, true, 0.6f);
    else
        pour();
    if (Node* bottle = node("choose"))
        ActionHelper::hide(bottle, ActionHelper::kBottom, nullptr, true, 0.6f);
}

// Starts the liquid and the falling fruit together; the liquid's sequence decides when the screen
// moves on. It waits 1.0 s, becomes opaque at once and shows each picture for 0.7 s, so four
// pictures lead to gotToNext after 1.0 + 4 * 0.7 = 3.8 s. With no liquid node or no pictures,
// gotToNext is called straight away.
void ChooseFlavor::pour() {
    std::vector<std::string> pictures = FoodData::getFlavorInbowlPath();
    if (auto* liquid = dynamic_cast<Sprite*>(node("flavorInbowl")); liquid && !pictures.empty()) {
        studioLayer->changeNode("flavorInbowl", pictures.front());
        // Hidden until the fruit has fallen in.
        liquid->setOpacity(0);
        Animation* rising = Animation::create();
        for (const std::string& p : pictures) rising->addSpriteFrameWithFile(p);
        rising->setDelayPerUnit(0.7f);
        liquid->runAction(Sequence::create(DelayTime::create(1.0f), FadeTo::create(0, 255),
                                           Animate::create(rising),
                                           CallFunc::create([this] { gotToNext(); })));
    } else {
        gotToNext();
    }
    if (auto* fruit = dynamic_cast<ParticleSystem*>(node("fallFruit"))) {
        if (Texture2D* drop =
                TextureCache::getInstance().addImage(FoodData::getFlavorParticlePath()))
            fruit->setTexture(drop);
        fruit->resetSystem();
    }
    SoundPlayer::getInstance()->playEffect("sound/General/20.drop.mp3");
    setAllTouches(true);
}

void ChooseFlavor::gotToNext() {
    addChild(ParticleLayer::create(), 200);
    // The particles get 1.8 s before the change. The next screen is created by its registered
    // name, which avoids including its header; if that yields no node, this scene stays.
    ActionHelper::delayFunc(1.8f, this, [] {
        auto* next = dynamic_cast<Node*>(DynObject::createDynObject("MixLayer"));
        if (!next) return;
        Scene* scene = Scene::create();
        scene->addChild(next);
        Director::getInstance()->replaceScene(TransitionSlideInR::create(0.8f, scene));
    });
}

// Besides the mixing screen's pictures this lists those of ParticleLayer, which gotToNext shows
// before this screen has left.
std::vector<std::string> ChooseFlavor::picturesToPreload() const {
    std::vector<std::string> more = FoodData::getMixPicturesShownFirst();
    for (std::string& name : ParticleLayer::pictureFiles()) more.push_back(std::move(name));
    for (const std::string& layout : FoodData::getMixLayoutsShownFirst())
        for (std::string& name : LayoutLoader::pictureFiles(layout)) more.push_back(std::move(name));
    return more;
}
