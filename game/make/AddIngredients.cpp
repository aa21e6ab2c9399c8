/*
 * Runs the step in which containers are dragged to a bowl and poured, then leads on to the next
 * screen. init parks the shelf off to the left; after the enter transition it slides in, and
 * shelfArrived makes the first two containers usable through showThing, which pairs each with its
 * bowlAction. fallEnd follows a pour: it clears the container away and uses pouredCount_ to choose
 * between bringing in the third container and leaving through gotToNext. The order of names_
 * matters, because the first two entries start on the shelf and the third flies in later.
 */
#include "game/make/AddIngredients.h"

#include <algorithm>
#include <cmath>

#include "engine/action/actions.h"
#include "engine/director/director.h"
#include "engine/director/transition.h"
#include "engine/layout/layout_loader.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene.h"
#include "game/audio/SoundPlayer.h"
#include "game/components/DragFall.h"
#include "game/components/PositionChange.h"
#include "game/data/FoodData.h"
#include "game/framework/ActionHelper.h"
#include "game/framework/BezierCreator.h"
#include "game/framework/EllipseActions.h"
#include "game/framework/StudioLayer.h"
#include "game/make/ChooseFlavor.h"
#include "game/make/ParticleLayer.h"

using namespace engine;

DYN_DEFINE_CLASS(AddIngredients)

namespace {

// The hint that shows a container travelling to the bowl: the arrow `arrow` shows while
// the finger follows one curve, then both rest for 2.7 s.
ActionInterval* hintLoop(Node* arrow, const std::vector<Vec2>& points) {
    // One round lasts 3.7 s: 1 s on the curve and 2.7 s of rest. The fades take no time and only
    // switch the finger on and off.
    return Sequence::create(TargetedAction::create(arrow, Show::create()), FadeTo::create(0, 255),
                            BezierCreator::createAction(points, 1.0f),
                            TargetedAction::create(arrow, Hide::create()), FadeTo::create(0, 0),
                            DelayTime::create(2.7f));
}

// A position is given in the parent's space, so the parent has to convert it; without a parent it
// is returned as it stands.
Vec2 worldPosition(Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                             : node->getPosition();
}

}  // namespace

AddIngredients* AddIngredients::create() {
    auto* layer = new AddIngredients();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    return static_cast<AddIngredients*>(layer->autorelease());
}

bool AddIngredients::init() {
    if (!BaseMakeLayer::init()) return false;
    names_ = FoodData::getAddIngredientsNames();
    studioLayer = StudioLayer::create("AddIngredients.csb");
    if (!studioLayer) return false;
    addChild(studioLayer);
    finger_ = studioLayer->getNodeByName("finger");
    // The layout's finger is this screen's hint hand, so stopPrompt stops it.
    if (auto* hand = dynamic_cast<Sprite*>(finger_)) promptHand = hand;
    if (Node* holder = node("mixLayer"))
        if (StudioLayer* bowl = FoodData::getAddIngredientsMixLayer()) holder->addChild(bowl);
    if (Node* bowl = node("bowl")) bowl->setLocalZOrder(1);
    // The containers start hidden; the first two appear after the enter transition and the third
    // in thirdIngredient.
    for (const std::string& name : names_)
        if (Node* item = node(name)) item->setVisible(false);
    // The shelf and its strip start this far left of their layout places. A layer 960 wide gives
    // 800; one 1136 wide gives 800 + 88 = 888, half of the extra width on top.
    // onEnterTransitionDidFinish adds the same offset back, so the two must stay equal.
    slideOffset_ = Vec2(800 + (getContentSize().width - 960) * 0.5f, 0);
    for (const char* name : {"scroll", "optionLayer"})
        if (Node* n = node(name)) n->setPosition(n->getPosition() - slideOffset_);
    return true;
}

void AddIngredients::onEnterTransitionDidFinish() {
    BaseMakeLayer::onEnterTransitionDidFinish();
    SoundPlayer::getInstance()->playBackGroundMusic("sound/General/8.music_bg.mp3");
    Node* shelf = node("optionLayer");
    if (shelf) {
        Node* strip = node("scroll");
        PositionChange* slide = PositionChange::create(MoveBy::create(1.6f, slideOffset_));
        // The strip copies each step of the shelf: when the shelf moves from x = 100 to 110, the
        // strip moves 10 as well. One action drives both, so they cannot drift apart.
        slide->setCallBack([strip](Node*, const Vec2& before, const Vec2& after) {
            if (strip) strip->setPosition(strip->getPosition() + (after - before));
        });
        shelf->runAction(Sequence::create(slide, CallFunc::create([this] { shelfArrived(); })));
    } else {
        shelfArrived();
    }
    // The containers can be seen while the shelf is still sliding, but showThing sets them up for
    // dragging only when it has arrived.
    for (size_t i = 0; i < names_.size() && i < 2; ++i)
        if (Node* item = node(names_[i])) item->setVisible(true);
}

void AddIngredients::shelfArrived() {
    for (size_t i = 0; i < names_.size() && i < 2; ++i) showThing(names_[i], 0);
    if (Node* title = node("title")) ActionHelper::showTitle(title, ActionHelper::kLeft);
    SoundPlayer::getInstance()->playEffect("sound/Voice Over/Add ingredients.mp3");
    SoundPlayer::getInstance()->playEffect("sound/General/ingredients_fly_in.mp3");
}

// Builds what happens in the bowl while `container` pours. Chocolate jumps and melts in piece by
// piece; the others fade and grow in while the container circles above.
FiniteTimeAction* AddIngredients::bowlAction(const std::string& name, Node* container) {
    // Counted from the start, the particles stop at 0 s and restart at 1 s after the jump and
    // rest. The pieces appear at 1.9, 2.8 and 3.7 s, and the whole ends at 4 s, so the last piece
    // is showing before the pour is over.
    if (name == "chocolate") {
        auto* particles = dynamic_cast<ParticleSystem*>(container->getChildByName("particle"));
        std::vector<FiniteTimeAction*> melting;
        for (int i = 0; i < 3; ++i)
            if (Node* piece = node("chocolate" + std::to_string(i)))
                melting.push_back(TargetedAction::create(
                    piece,
                    Sequence::create(DelayTime::create((i + 1) * 0.9f), FadeTo::create(0, 255))));
        auto* pieces = Spawn::createWithVector(melting);
        return Sequence::create(
            CallFunc::create([particles] {
                if (particles) particles->stopSystem();
            }),
            // The jar jumps on its own action list: an action that held the jar, kept by the
            // jar's own pour component, would keep the jar alive for ever.
            CallFunc::create([container] { container->runAction(JumpBy::create(0.5f, Vec2::ZERO, 20, 2)); }),
            DelayTime::create(0.5f + 0.5f), CallFunc::create([particles, container] {   // the jump, then a rest
                if (particles) particles->resetSystem();
                container->removeChildByName("noshade");
            }),
            // The pieces melt in on their own nodes while the pour waits 3 s.
            Spawn::create(melting.empty() ? nullptr : pieces, DelayTime::create(3.0f)));
    }
    float time = name == "sugar" ? 1.5f : 2.0f;
    // Makes a new action on each call, because water needs two at once: one for its own picture in
    // the bowl and one for the surface node. The surface then rises in the same 2 s.
    auto fill = [time] {
        return Spawn::create(FadeTo::create(time, 255), ScaleTo::create(time, 1.0f));
    };
    FiniteTimeAction* rim = nullptr;
    if (name == "water")
        if (Node* surface = node("waterInbowlUp")) rim = TargetedAction::create(surface, fill());
    // The circling is centred on where the container is once it pours, not on the shelf.
    return Sequence::create(CallFunc::create([container] {
                                // Read when the action runs, so a container at (300, 400) circles
                                // round (230, 365). The circling repeats without end and is
                                // stopped by stopAllActions in fallEnd.
                                Vec2 centre = container->getPosition() - Vec2(70, 35);
                                container->runAction(RepeatForever::create(
                                    EllipseLinear::create(1.6f, 70, 35, centre)));
                            }),
                            Spawn::create(fill(), rim));
}

void AddIngredients::showThing(const std::string& name, float) {
    Node* container = node(name);
    if (!container) return;
    DragFall* fall = createDraOperate(container);
    // A container without a matching "Inbowl" node can still be dragged but gets no bowl action.
    if (Node* inBowl = node(name + "Inbowl")) fall->setInbow(inBowl, bowlAction(name, container));
    // Only sugar starts a hint here; the third container gets its own in thirdIngredient.
    if (name == "sugar" && finger_) {
        Node* down = node("down");
        finger_->runAction(RepeatForever::create(hintLoop(
            down,
            {{687.78f, 419.21f}, {475.79f, 449.63f}, {471.11f, 458.99f}, {309.19f, 267.59f}})));
    }
}

void AddIngredients::stopPrompt() {
    BaseMakeLayer::stopPrompt();
    // The hint hides its arrow only at the end of the curve, so stopping it midway would leave the
    // arrow on screen.
    for (const char* name : {"down", "down_2"})
        if (Node* arrow = node(name)) arrow->setVisible(false);
}

// Follows a pour: hearts at once, a sound after 0.3 s and the container's exit after 0.6 s.
void AddIngredients::fallEnd(QorvComponent* component, OperateListner* listener) {
    BaseMakeLayer::fallEnd(component, listener);
    Node* container = component ? component->getOwner() : nullptr;
    // Ends the endless circling, which would otherwise go on while the container moves out.
    if (container) container->stopAllActions();
    releaseHearts();
    ActionHelper::delayFunc(
        0.3f, this, [] { SoundPlayer::getInstance()->playEffect("sound/General/loading_3.mp3"); });
    // The reference keeps the container valid through the wait, even if it leaves the tree
    // meanwhile.
    RefPtr<Node> keep = container;
    ActionHelper::delayFunc(0.6f, this, [this, keep] {
        if (Node* c = keep.get()) {
            c->runAction(
                Spawn::create(MoveBy::create(0.4f, Vec2(0, -100)), RotateTo::create(0.4f, 0)));
            ActionHelper::hide(c, ActionHelper::kRight, nullptr, true, 0.6f);
        }
        SoundPlayer::getInstance()->playEffect("sound/General/ingredients_out.mp3");
        // This test comes before the one for 2, so a food with only two ingredients moves on and
        // does not ask for a third. With three, the second pour brings in the last container 1.2 s
        // after fallEnd, and the third leaves 2.1 s after it.
        if (pouredCount_ == static_cast<int>(names_.size()))
            ActionHelper::delayFunc(1.5f, this, [this] { gotToNext(); });
        else if (pouredCount_ == 2)
            ActionHelper::delayFunc(0.6f, this, [this] { thirdIngredient(); });
    });
}

void AddIngredients::releaseHearts() {
    Node* bowl = node("bowl");
    if (!bowl) return;
    // The bowl sits in the layout's tree but the hearts are children of this layer, so its
    // position goes through world space into this layer's space.
    Vec2 base = convertToNodeSpace(worldPosition(bowl));
    const Vec2 starts[3] = {{-30, 300}, {0, 300}, {30, 300}};
    const Vec2 ends[3] = {{-120, 40}, {-20, 40}, {120, 40}};
    const float turns[3] = {-30, 0, 30};
    // The arc climbs about 193 points above its start: start low enough that the whole heart
    // stays below the top of the screen.
    constexpr float kClimb = 0.75f * 250 + 0.125f * 40;
    // The top edge is converted to this layer's space as well, so it can be compared with the
    // hearts' positions.
    Director* director = Director::getInstance();
    const Vec2 topLeft = director->getVisibleOrigin() + Vec2(0, director->getVisibleSize().height);
    const float top = convertToNodeSpace(topLeft).y;
    for (int i = 0; i < 3; ++i) {
        Sprite* heart = Sprite::create("ui/public/heart.png");
        if (!heart) continue;
        const Size s = heart->getContentSize();
        // Half the diagonal is the farthest any corner gets from the centre at any angle: a 60 x
        // 80 heart needs 50.
        const float half = 0.5f * std::sqrt(s.width * s.width + s.height * s.height);   // turned too
        Vec2 from = base + starts[i];
        // With the top at 640 and half = 50 the limit is 640 - 192.5 - 50 = 397.5, so a start at
        // 450 is lowered to 397.5. The end and the control point are derived from `from`
        // afterwards, so the whole arc shifts down with it.
        from.y = std::min(from.y, top - kClimb - half);
        Vec2 to = from + ends[i];
        heart->setPosition(from);
        heart->setRotation(turns[i]);
        heart->setOpacity(0);
        addChild(heart, 10);
        Vec2 control((from.x + to.x) / 2, from.y + 250);
        // The fade-out starts at 0.9 s and ends together with the curve at 1 s; the heart then
        // removes itself.
        heart->runAction(Sequence::create(
            Spawn::create(FadeIn::create(0.1f), BezierTo::create(1.0f, {control, control, to}),
                          Sequence::create(DelayTime::create(0.9f), FadeOut::create(0.1f))),
            RemoveSelf::create()));
    }
}

void AddIngredients::thirdIngredient() {
    if (names_.size() < 3) return;
    Node* container = node(names_[2]);
    if (!container) return;
    // Touches stay off until the fly-in's callback turns them on again, so the container cannot be
    // grabbed on its way.
    setAllTouches(false);
    showThing(names_[2], 0);
    SoundPlayer::getInstance()->playEffect("sound/General/ingredients_fly_in.mp3");
    // A copy: the fly-in moves the container before it reads its target.
    const Vec2 place = container->getPosition();
    ActionHelper::showBezier(
        container, place, ActionHelper::kRight,
        [this] {
            setAllTouches(true);
            if (!finger_) return;
            Node* down = node("down_2");
            finger_->runAction(RepeatForever::create(hintLoop(
                down,
                {{677.49f, 371.01f}, {503.87f, 437.0f}, {503.87f, 440.74f}, {309.19f, 267.59f}})));
            finger_->setVisible(true);
        },
        0.65f);
    // Shown only after showBezier has been called, as the container was hidden since init.
    container->setVisible(true);
}

void AddIngredients::gotToNext() {
    // This choice and the one in picturesToPreload must agree, or the pictures loaded ahead belong
    // to the wrong screen.
    if (FoodData::getFood() == 2) {
        addChild(ParticleLayer::create(), 200);
        ActionHelper::delayFunc(1.8f, this, [] {
            // The next screen is created by its class name, so this code needs no header for it.
            // The factory returns a DynObject, hence the cast to Node; an unknown or unsuitable
            // class leaves the player on this screen.
            auto* next = dynamic_cast<Node*>(DynObject::createDynObject("MixLayer"));
            if (!next) return;
            Scene* scene = Scene::create();
            scene->addChild(next);
            Director::getInstance()->replaceScene(TransitionSlideInR::create(0.8f, scene));
        });
        return;
    }
    setAllTouches(false);
    ChooseFlavor* flavour = ChooseFlavor::create();
    Node* bowl = node("bowl");
    // Touches were switched off above, so this early way out has to restore them.
    if (!flavour || !bowl) {
        setAllTouches(true);
        return;
    }
    // The new screen has no parent until the slide is over; next_ keeps it alive for that second.
    next_ = flavour;
    Node* target = flavour->studioLayer ? flavour->studioLayer->getNodeByName("bowl") : nullptr;
    // The bowl slides to where the flavour screen has its own bowl. The scene is then replaced
    // without a transition, so matching places make the change look like one continuous screen.
    Vec2 to = target ? target->getPosition() : bowl->getPosition();
    Node* strip = node("scroll");
    PositionChange* slide = PositionChange::create(MoveTo::create(1.0f, to));
    slide->setCallBack([strip](Node*, const Vec2& before, const Vec2& after) {
        // Only x follows the bowl; the strip keeps its height.
        if (strip) strip->setPositionX(strip->getPositionX() + after.x - before.x);
    });
    bowl->runAction(Sequence::create(slide, CallFunc::create([this, strip] {
                                         auto* screen = static_cast<ChooseFlavor*>(next_.get());
                                         if (strip && screen->studioLayer)
                                             if (Node* theirs =
                                                     screen->studioLayer->getNodeByName("scroll"))
                                                 theirs->setPosition(strip->getPosition());
                                         Scene* scene = Scene::create();
                                         scene->addChild(screen);
                                         Director::getInstance()->replaceScene(scene);
                                         // Released only after the scene has taken the screen as a
                                         // child.
                                         next_ = nullptr;
                                         setAllTouches(true);
                                     })));
}

std::vector<std::string> AddIngredients::picturesToPreload() const {
    // The chocolate drop skips the flavour screen.
    std::vector<std::string> more = ParticleLayer::pictureFiles();
    // Foods other than 2 go to the flavour screen, so its layout's pictures are added to those of
    // the particles.
    if (FoodData::getFood() != 2) return layoutPictures({"ChooseFlavor.csb"}, std::move(more));
    for (std::string& name : FoodData::getMixPicturesShownFirst()) more.push_back(std::move(name));
    for (const std::string& layout : FoodData::getMixLayoutsShownFirst())
        for (std::string& name : LayoutLoader::pictureFiles(layout)) more.push_back(std::move(name));
    return more;
}
