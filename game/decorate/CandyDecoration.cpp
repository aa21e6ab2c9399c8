/*
 * Takes a candy through a queue of decoration categories, saves its picture after each one and
 * then opens the box screen or returns to it. showIcons() takes the front category; an item picked
 * from its list comes to freeClick(), which flies it onto the candy, sets up a painting tool or
 * arms the candy for taps. freeClick() switches touch input off, and the branch it enters must
 * switch it on again. Pieces and sauce hang in candyClip, a child of the candy, so they are cut to
 * its outline and saved with it. next() saves and moves on; reset() undoes just the current
 * category.
 */
#include "game/decorate/CandyDecoration.h"

#include "engine/action/action_ease.h"
#include "engine/action/actions.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/director/director.h"
#include "engine/director/transition.h"
#include "engine/event/event_dispatcher.h"
#include "engine/event/event_listener.h"
#include "engine/layout/image_view.h"
#include "engine/particles/particle_system.h"
#include "engine/render/clipping_node.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/scene/scene.h"
#include "game/audio/SoundPlayer.h"
#include "game/data/FoodData.h"
#include "game/decorate/EventSprite.h"
#include "game/decorate/MyScollView.h"
#include "game/decorate/ScribbleSauce.h"
#include "game/decorate/ScribbleWithCallBack.h"
#include "game/framework/ActionHelper.h"
#include "game/framework/NodeHelper.h"
#include "game/framework/StudioLayer.h"
#include "game/reward/RewardLayer.h"

using namespace engine;

DYN_DEFINE_CLASS(CandyDecoration)

namespace {

const char* const kButtonSound = "sound/General/button_general.mp3";
const char* const kSuccessSound = "sound/General/draw_success.mp3";
const char* const kListSound = "sound/General/decoration list.mp3";
const char* const kFlyInSound = "sound/General/ingredients_fly_in.mp3";
const char* const kResetSound = "sound/General/reset.mp3";
const char* const kPlaceSound = "sound/category_selection_1.mp3";
const char* const kHelloVoice = "sound/Voice Over/decorate the candies whatever you like.mp3";
const char* const kPraiseVoices[] = {"sound/Voice Over/hmm,delicious.mp3", "sound/Voice Over/cool.mp3"};
const char* const kCoatingBrush = "PNG/hole_stencilsamll.png";
constexpr int kRewardBoxType = 1;
const Size kPainterSize(320, 304);

// Works from the content size, so the result is the middle of the node whatever its anchor point
// is. positionInWorld() below gives the place of the anchor point instead; the two agree only for
// a node anchored at its centre.
Vec2 centreInWorld(const Node* node) {
    const Size s = node->getContentSize();
    return node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
}

Vec2 positionInWorld(const Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                             : node->getPosition();
}

// World points have to pass through here before setPosition(), because the hand and the bottle may
// sit under other parents than the candy they are aimed at.
Vec2 inParentOf(const Node* node, const Vec2& world) {
    return node->getParent() ? node->getParent()->convertToNodeSpace(world) : world;
}

// The picture a sprite or image widget shows, as the file it came from.
std::string picturePath(Node* node) {
    // Handles both kinds of node: a plain sprite is used directly, an image widget through its
    // inner sprite. Any other node, null, or a sprite without a texture gives an empty string.
    Sprite* sprite = dynamic_cast<Sprite*>(node);
    if (auto* view = dynamic_cast<ImageView*>(node)) sprite = view->getSprite();
    Texture2D* texture = sprite ? sprite->getTexture() : nullptr;
    return texture ? texture->getPath() : std::string();
}

// "candy1.png" -> "candy1": the four characters from the last "." go.
std::string slotName(const std::string& saveName) {
    const size_t dot = saveName.rfind('.');
    if (dot == std::string::npos) return saveName;
    return std::string(saveName).erase(dot, 4);
}

}  // namespace

// The list is used as a queue: showIcons() erases from the front, and an empty list tells next()
// that the last category is on screen.
CandyDecoration::CandyDecoration() { categoryNames = FoodData::getDecCandyNames(); }

CandyDecoration* CandyDecoration::create() {
    auto* layer = new CandyDecoration();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    return static_cast<CandyDecoration*>(layer->autorelease());
}

// Null when the layout has no such node, so callers check the result. Nodes are looked up at each
// use and not kept, since bottles and pictures are replaced while the screen runs.
Node* CandyDecoration::node(const std::string& name) const {
    return studioLayer ? studioLayer->getNodeByName(name) : nullptr;
}

bool CandyDecoration::init() {
    if (!BaseStepLayer::init()) return false;
    studioLayer = StudioLayer::create("DecorationCandyUI.csb");
    if (!studioLayer) return false;
    addChild(studioLayer);

    // Taps on the candy layout's widgets (the candy itself) arrive here as well.
    if (StudioLayer* candyLayout = StudioLayer::create(FoodData::getDecorationCSB())) {
        // Put under studioLayer so that node() can reach the candy's nodes by name, and at -1 so
        // that it is drawn behind the buttons and the list.
        studioLayer->addChild(candyLayout, -1);
        candyLayout->clickCallback = [this](Widget* w) { touchEnd(w); };
    }
    // Has to come before candyPicture is read below: that path is what reset() puts back for the
    // "coating" category.
    studioLayer->changeNode("candy", FoodData::getDecorationCandy());
    if (auto* finger = dynamic_cast<Sprite*>(node("finger"))) promptHand = finger;
    setSelectedMark(Sprite::create("ui/decorate/dec_xuanzhong.png"));

    if (Node* candy = node("candy")) {
        candyPicture = picturePath(candy);
        // Whatever goes into the clip stays inside the candy's outline.
        Sprite* stencil = Sprite::create(FoodData::getDecorationCandy());
        // An empty sprite keeps candyClip in existence when the picture can't be loaded; landed()
        // can still give the stencil a texture later.
        if (!stencil) stencil = Sprite::create();
        const Size s = candy->getContentSize();
        stencil->setPosition(Vec2(s.width / 2, s.height / 2));
        candyClip = ClippingNode::create(stencil);
        // The outline comes from the picture's alpha: pixels at or below 1% opacity are cut away,
        // so the transparent corners of the picture don't count as candy.
        candyClip->setAlphaThreshold(0.01f);
        // Order 1 keeps the clip, with its sauce and pieces, above the coating painter, which
        // joins the candy later at the default order 0.
        candy->addChild(candyClip, 1);
    }

    if (Node* panel = node("icon_bg")) {
        Nubo::MyScollView* list = Nubo::MyScollView::create(148, 530);
        list->setSpace(20);
        list->setDirection(1);
        list->setAnchorPoint(Vec2(0.5f, 0.5f));
        const Size s = panel->getContentSize();
        list->setPosition(Vec2(s.width / 2, 300));
        panel->addChild(list);
        list->setMarginBottom(120);
        iconList = list;
    }
    // The panel drops in once the screen is there.
    if (Node* panel = node("cotainer")) panel->setVisible(false);
    return true;
}

void CandyDecoration::onEnterTransitionDidFinish() {
    BaseDecorationLayer::onEnterTransitionDidFinish();
    if (Node* panel = node("cotainer")) {
        // The first category is handed over as the callback of the drop-in. Without a panel there
        // is nothing to wait for, and the else branch calls showIcons() itself, or the screen
        // would stay without a list.
        ActionHelper::showBackInOut(panel, panel->getPosition(), ActionHelper::kTop, [this] { showIcons(); },
                                    0.75f);
        panel->setVisible(true);
    } else {
        showIcons();
    }
    if (Node* title = node("title")) ActionHelper::showTitle(title, ActionHelper::kLeft);
    SoundPlayer::getInstance()->playEffect(kHelloVoice);
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
}

std::vector<std::string> CandyDecoration::getIconPath(const std::string& category) {
    return FoodData::getIconPath(category);
}

// This switches the dispatcher of the whole game, not just this screen. A path that turns it off
// and never on again leaves all later touches dead, even in another scene.
void CandyDecoration::inputOn(bool on) { Director::getInstance()->getEventDispatcher()->setEnabled(on); }

// Retires the tools of the old category and brings in the front one. With three categories, the
// call on entry leaves two in the list, the first and second "next" leave one and none, and the
// third "next" finishes the candy.
void CandyDecoration::showIcons() {
    if (categoryNames.empty()) return;
    // The last category's tools stop working.
    if (coatingPainter) coatingPainter->setEnabled(false);
    if (Node* bottle = node("drawSauce")) bottle->removeFromParent();
    if (sauceCanvas) sauceCanvas->setEnabel(0);
    if (auto* candy = dynamic_cast<Widget*>(node("candy"))) candy->setEnabled(false);
    // -1 means no item is chosen; touchEnd() then ignores taps on the candy until freeClick() sets
    // an index of the new category.
    tapIndex = -1;

    creatIcon(0);
    showCatagore();
    // Erased only after creatIcon(0) and showCatagore() have run, so both still find the category
    // at the front.
    categoryNames.erase(categoryNames.begin());
    studioLayer->changeNode("dec_icon", FoodData::getDecIconPath(currentCategory));
    ActionHelper::delayFunc(0.2f, this, [] { SoundPlayer::getInstance()->playEffect(kListSound); });
}

void CandyDecoration::playSound() {
    ++voiceCounter;
    if (voiceCounter % 10 != 0) return;
    // The upper bound is the last index of kPraiseVoices, so it has to grow with that array.
    SoundPlayer::getInstance()->playEffect(kPraiseVoices[Random::instance().nextInt(0, 1)]);
}

// Takes a world position. At order 50 the sparkle lies above flying items (20) and the gift (30),
// and it removes itself when finished.
void CandyDecoration::burst(const Vec2& world) {
    if (ParticleSystem* particle = ParticleSystem::create(kParticle)) {
        particle->setAutoRemoveOnFinish(true);
        particle->setPosition(convertToNodeSpace(world));
        addChild(particle, 50);
    }
}

// Sorts the choice by category. "stick" and "coating" fly and give input back in landed(),
// "cating" does so at once, "sauce" when its bottle arrives. All other categories place pieces by
// tapping and have nothing to wait for.
void CandyDecoration::freeClick(Nubo::EventSprite* item, unsigned index, Nubo::MyScollView*) {
    SoundPlayer::getInstance()->playEffect(kButtonSound);
    // No touches until the chosen item has arrived.
    inputOn(false);
    const std::vector<std::string> pictures = FoodData::getDecPath(currentCategory, static_cast<int>(index));
    Sprite* flying = nullptr;
    if (!pictures.empty() && item) {
        flying = Sprite::create(pictures[0]);
        if (flying) flying->setPosition(convertToNodeSpace(centreInWorld(item)));
    }

    if (currentCategory == "stick" || currentCategory == "coating") {
        // An item without a picture has nothing to bring; the screen must not stay deaf.
        if (!flying) {
            inputOn(true);
            return;
        }
        flyOnto(flying, currentCategory == "stick");
    } else if (currentCategory == "cating") {
        chooseCoatingPaint(pictures);
    } else if (currentCategory == "sauce") {
        chooseSauce(item, pictures);
    } else {
        Node* candy = node("candy");
        // The hand shows where to tap only until the first piece of this category is placed;
        // placeByTap() records that in placedCategories. Its old actions are stopped first so that
        // two prompts don't move it at once.
        if (promptHand && candy && !placedCategories.count(currentCategory)) {
            promptHand->stopAllActions();
            promptHand->setPosition(inParentOf(promptHand, positionInWorld(candy)));
            promptHand->runAction(ActionHelper::createUpDownPrompt());
            promptHand->setVisible(true);
        }
        if (auto* widget = dynamic_cast<Widget*>(candy)) widget->setEnabled(true);
        // The index stays set after a tap, so one choice from the list can place as many pieces as
        // the child likes.
        tapIndex = static_cast<int>(index);
        inputOn(true);
    }
}

void CandyDecoration::flyOnto(Sprite* flying, bool stick) {
    Node* target = node(stick ? "stick" : "candy");
    if (!target) {
        // freeClick() has already turned input off, and without a target landed() will never run
        // to turn it on.
        inputOn(true);
        return;
    }
    addChild(flying, 20);
    flying->setScale(0.2f);
    const Vec2 to = convertToNodeSpace(centreInWorld(target));
    const bool coating = !stick;
    // landed() has to run before RemoveSelf, since it still reads the sprite's texture and its
    // place on screen.
    flying->runAction(Sequence::create(EaseExponentialOut::create(MoveTo::create(1.0f, to)),
                                       CallFunc::create([this, flying, coating] { landed(flying, coating); }),
                                       RemoveSelf::create()));
    flying->runAction(EaseExponentialOut::create(ScaleTo::create(1.0f, 1.0f)));
    if (stick) {
        // 720 degrees is two full turns, so the stick arrives at the angle it started with.
        flying->runAction(EaseExponentialOut::create(RotateBy::create(1.0f, 720)));
        // Part-way there it slips behind the candy, keeping its place on screen.
        flying->runAction(Sequence::create(DelayTime::create(0.35f), CallFunc::create([this, flying] {
                                               NodeHelper::reAddNode(flying, node("stickChangeLayer"));
                                           })));
    }
}

void CandyDecoration::landed(Sprite* flying, bool coating) {
    studioLayer->changeNode(coating ? "candy" : "stick", flying);
    if (coating && candyClip) {
        // Clipped decorations follow the new outline.
        if (auto* stencil = dynamic_cast<Sprite*>(candyClip->getStencil())) {
            // The texture and its rectangle are changed together; with the old rectangle, a
            // coating picture of another size would give a wrong outline. The stencil is then
            // centred again because the candy's size may have changed too.
            stencil->setTexture(flying->getTexture());
            const Size s = flying->getTexture()->getContentSize();
            stencil->setTextureRect(Rect(0, 0, s.width, s.height));
            if (Node* candy = node("candy"))
                stencil->setPosition(Vec2(candy->getContentSize().width / 2, candy->getContentSize().height / 2));
        }
    }
    burst(centreInWorld(flying));
    SoundPlayer::getInstance()->playEffect(kSuccessSound);
    playSound();
    // Ends the input block that freeClick() began when the item was picked.
    inputOn(true);
}

void CandyDecoration::chooseCoatingPaint(const std::vector<std::string>& pictures) {
    Node* candy = node("candy");
    // The painter is built on the first choice, and again after reset() has cleared it. Later
    // choices only give it another target picture, and the hand prompt is not repeated.
    if (!coatingPainter && candy) {
        coatingPainter = ScribbleWithCallBack::create(kPainterSize);
        if (coatingPainter) {
            // Centred on the candy whatever the size of its picture; on a candy of 320 x 326
            // its centre is at (160, 163).
            const Size s = candy->getContentSize();
            // The position is the painter's lower left corner. For a candy of 320 x 326 it is (0,
            // 11), and half the painter's height, 152, brings the centre to 163.
            coatingPainter->setPosition(Vec2((s.width - kPainterSize.width) / 2, (s.height - kPainterSize.height) / 2));
            candy->addChild(coatingPainter);
            coatingPainter->setAntiAliasingBrush(true);
            coatingPainter->useBrush(kCoatingBrush, Scribble::BrushType(0), 1.0f);
            coatingPainter->callback = [this](Touch* touch, int type) {
                Node* c = node("candy");
                if (type != ScribbleWithCallBack::kMoved || !c || !c->getParent()) return;
                // The bounding box is in the coordinates of the candy's parent, so the touch is
                // converted to that space. The prompt stays until a stroke really moves over the
                // candy.
                if (c->getBoundingBox().containsPoint(c->getParent()->convertToNodeSpace(touch->getLocation())))
                    stopPrompt();
            };
            if (promptHand) {
                const Vec2 at = positionInWorld(candy);
                ActionHelper::runMoveHideAction(promptHand, inParentOf(promptHand, at - Vec2(80, 0)),
                                                inParentOf(promptHand, at + Vec2(80, 0)), 0.8f);
            }
            playSound();
        }
    }
    if (coatingPainter) {
        if (!pictures.empty()) coatingPainter->useTarget(pictures[0]);
        coatingPainter->setEnabled(true);
    }
    inputOn(true);
}

void CandyDecoration::chooseSauce(Nubo::EventSprite* item, const std::vector<std::string>& pictures) {
    playSound();
    Node* candy = node("candy");
    if (!sauceCanvas && candyClip && candy) {
        // The canvas has the candy's size and lives in candyClip, so sauce drawn past the edge is
        // not seen. It is kept between sauces, which lets several of them lie on one candy.
        sauceCanvas = ScribbleSauce::create(candy->getContentSize());
        if (sauceCanvas) candyClip->addChild(sauceCanvas);
    }
    // There is one bottle at a time: the old one goes before the new one takes the name
    // "drawSauce", by which the canvas callback and showIcons() find it.
    if (Node* old = node("drawSauce")) old->removeFromParent();
    Sprite* bottle = item ? Sprite::createWithTexture(item->getTexture()) : nullptr;
    if (!bottle || !candy || pictures.empty()) {
        inputOn(true);
        return;
    }
    bottle->setPosition(studioLayer->convertToNodeSpace(centreInWorld(item)));
    studioLayer->addChild(bottle, 30, "drawSauce");
    const Vec2 to = studioLayer->convertToNodeSpace(positionInWorld(candy));
    // The lambda copies the picture list, because the caller's list is gone when the bottle
    // arrives half a second later.
    bottle->runAction(Sequence::create(EaseSineInOut::create(MoveTo::create(0.5f, to)),
                                       CallFunc::create([this, bottle, pictures] { sauceArrived(bottle, pictures); }),
                                       nullptr));
}

// The number of pictures decides the kind of sauce. One picture is a finished sauce to stamp; with
// more, the first is the bottle while pouring and the second the brush. chooseSauce() has already
// turned away an empty list.
void CandyDecoration::sauceArrived(Sprite* bottle, const std::vector<std::string>& pictures) {
    Node* candy = node("candy");
    const Vec2 at = candy ? positionInWorld(candy) : Vec2::ZERO;
    if (pictures.size() == 1) {
        // A ready-made sauce: stamped once, whole, over whatever was there.
        wholeSauce = true;
        stopPrompt();
        bottle->removeFromParent();
        if (sauceCanvas) {
            sauceCanvas->reset();
            if (Sprite* brush = Sprite::create(pictures[0])) sauceCanvas->setBrush(brush);
            sauceCanvas->paint(at);
            // Comes after the stamp is painted; a sauce drawn by hand turns drawing on again
            // below.
            sauceCanvas->setDrawing(false);
        }
        burst(at);
        SoundPlayer::getInstance()->playEffect(kSuccessSound);
    } else {
        if (promptHand) {
            ActionHelper::runMoveHideAction(promptHand, inParentOf(promptHand, at),
                                            inParentOf(promptHand, at + Vec2(200, 0)), 0.8f);
        }
        if (sauceCanvas) {
            // A stamped sauce is wiped before drawing by hand begins, while strokes of an earlier
            // hand-drawn sauce stay and are drawn over.
            if (wholeSauce) {
                sauceCanvas->reset();
                wholeSauce = false;
            }
            if (Sprite* brush = Sprite::create(pictures[1])) sauceCanvas->setBrush(brush);
            sauceCanvas->setDrawing(true);
            const std::string full = pictures[0];
            // The bottle is looked up each time: a later choice may have replaced it.
            sauceCanvas->callback = [this, full](Touch* touch, int type) {
                if (type != ScribbleSauce::kMoved) return;
                stopPrompt();
                Node* c = node("candy");
                auto* pouring = dynamic_cast<Sprite*>(node("drawSauce"));
                if (!c || !pouring) return;
                const Vec2 local = c->convertToNodeSpace(touch->getLocation());
                const Size s = c->getContentSize();
                // Tested in the candy's own space, so the check also holds when the candy is moved
                // or scaled. Outside it the bottle stays where it was.
                if (!Rect(0, 0, s.width, s.height).containsPoint(local)) return;
                pouring->setPosition(inParentOf(pouring, touch->getLocation()));
                pouring->setTexture(full);
            };
        }
        // With the anchor at the middle of the top edge, the bottle's top follows the finger, and
        // the tilt below turns around that point.
        bottle->setAnchorPoint(Vec2(0.5f, 1.0f));
        bottle->runAction(RotateBy::create(0.3f, -45));
    }
    inputOn(true);
}

void CandyDecoration::touchEnd(Widget* widget) {
    BaseDecorationLayer::touchEnd(widget);
    if (!widget) return;
    // The candy counts only while an item is armed. The painter and the sauce canvas work through
    // their own callbacks, not through this tap.
    if (widget->getName() == "candy" && tapIndex != -1) placeByTap(widget);
    else if (widget->getName() == "btn_next") next();
}

void CandyDecoration::placeByTap(Widget* candy) {
    playSound();
    SoundPlayer::getInstance()->playEffect(kPlaceSound);
    const std::vector<std::string> pictures = FoodData::getDecPath(currentCategory, tapIndex);
    if (pictures.empty() || !candyClip) return;
    Sprite* piece = Sprite::create(pictures[0]);
    if (!piece) return;
    // The child has got it: the hand over the candy would only hide the pieces.
    placedCategories.insert(currentCategory);
    stopPrompt();
    // The touch is converted to the candy's space, yet the piece goes into candyClip. The two
    // match because the clip is never moved from the candy's origin.
    piece->setPosition(candy->convertToNodeSpace(candy->getTouchEndPosition()));
    piece->setRotation(static_cast<float>(Random::instance().nextInt(0, 359)));
    // reset() finds the pieces by this name, so the two places must build it in the same way.
    piece->setName(currentCategory + "decoration");
    candyClip->addChild(piece);
    piece->setScale(0);
    // The piece grows from nothing to 0.7, 0.8, 0.9 or 1.0 of its size; with the random angle,
    // repeated pieces don't look alike.
    piece->runAction(ScaleTo::create(0.2f, 0.7f + 0.1f * Random::instance().nextInt(0, 3)));
}

// Saves the candy after every category under the same file name, so the file holds the latest
// state. Only when no category is left does it go on to the box.
void CandyDecoration::next() {
    if (Node* candy = node("candy")) {
        const Vec2 position = candy->getPosition();
        // For the save, the candy's lower left corner is put at the origin, so that it fills a
        // picture of exactly its content size. Anchor and position are put back before the result
        // is checked, so a failed save doesn't leave the candy displaced.
        candy->setPosition(Vec2::ZERO);
        candy->setAnchorPoint(Vec2::ZERO);
        const bool saved = saveImage(candy, candy->getContentSize(), FoodData::getSaveFileName());
        candy->setAnchorPoint(Vec2(0.5f, 0.5f));
        candy->setPosition(position);
        // The dialog says why; the candy stays here until a save succeeds.
        if (!saved) return;
    }
    if (!categoryNames.empty()) {
        showIcons();
        return;
    }

    const std::string saveName = FoodData::getSaveFileName();
    // The stick is kept as a picture path beside the saved candy, filed under the slot's name:
    // "candy1.png" is stored as "candy1".
    if (Node* stick = node("stick")) FoodData::saveStickPath(slotName(saveName), picturePath(stick));
    if (saveName == "candy1.png" || saveName == "candy2.png") {
        // Pushed by the box screen. Popping the only scene would end the game instead.
        Director* director = Director::getInstance();
        if (director->getSceneStackSize() > 1) {
            director->popScene();
            return;
        }
        log("CandyDecoration: %s decorated with no box screen underneath", saveName.c_str());
    }
    if (FoodData::isGetAllReward()) {
        goToBox();
        return;
    }
    if (Node* panel = node("icon_bg")) ActionHelper::hide(panel, ActionHelper::kLeft, nullptr, true, 0.6f);
    if (Node* button = node("btn_reset")) button->setVisible(false);
    // Both buttons go before the gift opens, so "next" can't be tapped a second time under it.
    if (Node* button = node("btn_next")) button->setVisible(false);
    if (RewardLayer* gift = RewardLayer::create(kRewardBoxType)) {
        // The gift leads on to the box through this callback. If it can't be created, the else
        // branch goes there directly, so the child is not stuck here.
        gift->callback10 = [this] { goToBox(); };
        addChild(gift, 30);
    } else {
        goToBox();
    }
    // Set as soon as the gift is offered, not when it is finished; later candies then take the
    // direct way to the box above.
    FoodData::saveGetAllReward();
}

void CandyDecoration::goToBox() {
    // The box screen is created by its registered name. If that fails, this screen simply stays.
    auto* box = dynamic_cast<Node*>(DynObject::createDynObject(kBoxScreen));
    if (!box) {
        log("CandyDecoration: no screen registered as %s", kBoxScreen);
        return;
    }
    // The small candies of the box screen fall by physics, so its scene needs a physics world; a
    // plain Scene would have none.
    Scene* scene = Scene::createWithPhysics();
    scene->addChild(box);
    Director::getInstance()->replaceScene(TransitionFade::create(0.8f, scene, Color3B::WHITE));
}

void CandyDecoration::reset() {
    SoundPlayer::getInstance()->playEffect(kResetSound);
    const std::string name = currentCategory + "decoration";
    // The pieces are collected first and removed afterwards, because removing them during the
    // visit would change the child lists being walked.
    std::vector<Node*> placed;
    NodeHelper::visitAllNode(node("cotainer"), [&](Node* n) {
        if (n->getName() == name) placed.push_back(n);
    });
    for (Node* n : placed) n->removeFromParent();

    if (currentCategory == "stick") {
        studioLayer->changeNode("stick", kDefaultStick);
    } else if (currentCategory == "coating") {
        studioLayer->changeNode("candy", candyPicture);
    } else if (currentCategory == "cating") {
        if (coatingPainter) coatingPainter->removeFromParent();
        // The pointer is cleared together with the node, or it would point at a freed painter.
        // Being null, it also makes chooseCoatingPaint() build a fresh one at the next choice; the
        // sauce canvas below works the same way.
        coatingPainter = nullptr;
    } else if (currentCategory == "sauce") {
        if (sauceCanvas) sauceCanvas->removeFromParent();
        sauceCanvas = nullptr;
    }
}

std::vector<std::string> CandyDecoration::picturesToPreload() const {
    // The box screen's layouts and its first list of pieces, shown as it opens.
    std::vector<std::string> more = FoodData::getFirstIconPath(FoodData::getDecBoxNames());
    // The gift may open before the box screen does, so its pictures are loaded ahead as well.
    for (std::string& name : RewardLayer::picturesToPreload()) more.push_back(std::move(name));
    return layoutPictures({"DecorationCandyUI.csb", FoodData::getDecorationBoxCSB()}, std::move(more));
}
