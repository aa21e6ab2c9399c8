/*
 * Runs the packing screen: the player works through the categories one at a time, dressing a box
 * that finished candies tumble into, and then saves the result for the eating screen. showIcons
 * takes the front category off categoryNames; a tapped icon goes through freeClick, which switches
 * touches off and flies a picture to the box, and then land, which treats it by category and leads
 * to touches coming back on. When the list is empty, the next button goes through finish,
 * openDialog and dialogClick instead. Choices outlive a step in FoodData and in the names of
 * placed nodes, such as "stickerdecoration", which later steps search for.
 */
#include "game/decorate/CandyBoxDecoration.h"

#include <algorithm>
#include <initializer_list>

#include "engine/action/action_ease.h"
#include "engine/action/actions.h"
#include "engine/base/frame_trace.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/ref_ptr.h"
#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/event/event.h"
#include "engine/event/event_listener.h"
#include "engine/layout/image_view.h"
#include "engine/layout/widget.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/file_utils.h"
#include "engine/render/clipping_node.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/still_mark.h"
#include "engine/render/texture2d.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "game/audio/SoundPlayer.h"
#include "game/components/QorvEvents.h"
#include "game/components/QorvPolygon.h"
#include "game/components/TouchMoveComponent.h"
#include "game/components/TouchMoveRote.h"
#include "game/data/FoodData.h"
#include "game/decorate/CandyDecoration.h"
#include "game/decorate/EventSprite.h"
#include "game/decorate/MakeSignatureReader.h"
#include "game/decorate/MyScollView.h"
#include "game/decorate/ScribbleSauce.h"
#include "game/decorate/WriteLayer.h"
#include "game/framework/ActionHelper.h"
#include "game/framework/MyDialog.h"
#include "game/framework/NodeHelper.h"
#include "game/framework/StudioLayer.h"
#include "game/make/ParticleLayer.h"
#include "game/share/CameraLayer.h"
#include "game/share/EatLayer.h"
#include "game/share/RuntimePermissionManager.h"

using namespace engine;

DYN_DEFINE_CLASS(CandyBoxDecoration)

const std::vector<int> CandyBoxDecoration::stickerWrites = {1, 10, 13, 15, 19, 21, 23, 26};

namespace {

const char* const kButtonSound = "sound/general/button_general.mp3";
const char* const kSuccessSound = "sound/General/draw_success.mp3";
const char* const kListSound = "sound/General/decoration list.mp3";
const char* const kFlyInSound = "sound/General/ingredients_fly_in.mp3";
const char* const kResetSound = "sound/General/reset.mp3";
const char* const kFallingSound = "sound/General/candy_falling.mp3";
const char* const kPenSound = "sound/General/pen_drawing.mp3";
const char* const kPackVoice = "sound/Voice Over/let's pack the candy and share to your best friends .mp3";
const char* const kAnotherVoice = "sound/Voice Over/or decorate another candy.mp3";
const char* const kPenVoice = "sound/Voice Over/design the bag in your favorite style.mp3";
const char* const kWriteVoice = "sound/Voice Over/enter the words you want to show in the tag.mp3";
const char* const kPraiseVoices[] = {"sound/Voice Over/hmm,delicious.mp3", "sound/Voice Over/cool.mp3"};
const char* const kTitlePicture = "ui/decorate/pack.png";
const char* const kSelectedMark = "ui/decorate/dec_xuanzhong.png";
// The slots the player can tap to decorate another candy. Their names double as save names once
// ".png" is added, so touchEnd, slotName and the layout must agree on them.
const char* const kSlots[] = {"candy1", "candy2"};
constexpr int kLollipop = 0;
constexpr int kChocolateDrop = 2;
// The tags let a looping action be stopped by itself, without touching other actions on the same
// node.
constexpr int kRotePromptTag = 7301;
constexpr int kBlinkTag = 7302;
constexpr int kPenZ = 20;   // the pen drawing over the box's contents and front

// Goes through the node's own transform, so its scale, rotation and anchor are already counted in
// the result.
Vec2 centreInWorld(const Node* node) {
    const Size s = node->getContentSize();
    return node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
}

// Gives the place of the anchor point, which differs from centreInWorld unless the anchor is in
// the middle. A node without a parent has its position taken as it is.
Vec2 positionInWorld(const Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                             : node->getPosition();
}

// The way back from world coordinates: the result can be given to setPosition on this node,
// whatever its parent's transform.
Vec2 inParentOf(const Node* node, const Vec2& world) {
    return node->getParent() ? node->getParent()->convertToNodeSpace(world) : world;
}

// In the node's own coordinates, so it suits children of the node and not its siblings.
Vec2 centreOf(const Node* node) {
    const Size s = node->getContentSize();
    return Vec2(s.width / 2, s.height / 2);
}

// First node named `name` in the subtree of `root` (root included), pre-order.
Node* findIn(Node* root, const std::string& name) {
    if (!root) return nullptr;
    Node* found = nullptr;
    NodeHelper::visitAllNode(root, [&](Node* n) {
        // The visit goes on after a match, so the test on found is what keeps the first one
        // instead of the last.
        if (!found && n->getName() == name) found = n;
    });
    return found;
}

// An image widget is asked for its inner sprite. A node that is neither kind, or has no texture,
// gives an empty path, which showPicture and setStencilPicture then ignore.
std::string picturePath(Node* node) {
    Sprite* sprite = dynamic_cast<Sprite*>(node);
    if (auto* view = dynamic_cast<ImageView*>(node)) sprite = view->getSprite();
    Texture2D* texture = sprite ? sprite->getTexture() : nullptr;
    return texture ? texture->getPath() : std::string();
}

// Shows `frame` on a sprite or image widget; anything else is left alone.
void showFrame(Node* node, SpriteFrame* frame) {
    if (!node || !frame) return;
    if (auto* view = dynamic_cast<ImageView*>(node)) view->setSpriteFrame(frame);
    else if (auto* sprite = dynamic_cast<Sprite*>(node)) sprite->setSpriteFrame(frame);
}

// The temporary sprite serves only to load the picture and get its frame. If it can't be made, the
// node keeps the picture it had.
void showPicture(Node* node, const std::string& path) {
    if (!node || path.empty()) return;
    if (Sprite* picture = Sprite::create(path)) showFrame(node, picture->getSpriteFrame());
}

// The stencil takes the picture whole, centred on its holder.
void setStencilPicture(ClippingNode* clip, const std::string& path, const Node* holder) {
    if (!clip || !holder) return;
    auto* stencil = dynamic_cast<Sprite*>(clip->getStencil());
    if (!stencil || path.empty()) return;
    if (Sprite* picture = Sprite::create(path)) {
        stencil->setSpriteFrame(picture->getSpriteFrame());
        // Centred again on each change, because the new picture may have another size than the
        // last one.
        stencil->setPosition(centreOf(holder));
    }
}

// "candy1.png" -> "candy1": the four characters from the last "." go.
std::string slotName(const std::string& saveName) {
    // For "candy1.png" the dot is at 6, so characters 6 to 9 are erased and "candy1" is left. The
    // name is expected to end in a three-letter extension.
    const size_t dot = saveName.rfind('.');
    if (dot == std::string::npos) return saveName;
    return std::string(saveName).erase(dot, 4);
}

// "…/box3.png" -> "…/box3_1.png"
std::string frontPicture(const std::string& path) {
    std::string front = path;
    const size_t dot = front.rfind('.');
    front.insert(dot == std::string::npos ? front.size() : dot, "_1");
    return front;
}

// A slot whose stick is hidden has not been decorated yet; a slot without a stick counts as done.
bool slotEmpty(Node* slot) {
    // A missing slot also answers false, so callers can pass the result of a failed lookup and
    // need no check of their own.
    Node* stick = slot ? slot->getChildByName("stick") : nullptr;
    return stick && !stick->isVisible();
}

std::string writablePath(const std::string& name) {
    return FileUtils::getInstance().getWritablePath() + name;
}

void dropBody(Node* node) {
    if (PhysicsBody* body = PhysicsBody::of(node)) {
        // The body is taken out of the world before it is parted from its node; the node itself
        // stays where the physics left it.
        body->setEnabled(false);
        body->removeFromWorld();
        body->removeFromNode();
    }
}

}  // namespace

// The list is used up as the screen goes on: showIcons erases the category it opens, so what is
// left here is what is still to come.
CandyBoxDecoration::CandyBoxDecoration() { categoryNames = FoodData::getDecBoxNames(); }

// A layer whose init fails was not yet autoreleased, so it is deleted here; a good one is handed
// over autoreleased and lives on through its parent.
CandyBoxDecoration* CandyBoxDecoration::create() {
    auto* layer = new CandyBoxDecoration();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    return static_cast<CandyBoxDecoration*>(layer->autorelease());
}

Node* CandyBoxDecoration::node(const std::string& name) const {
    return studioLayer ? studioLayer->getNodeByName(name) : nullptr;
}

// This switches the dispatcher of the whole game, not just this screen. Each path that turns it
// off must reach a matching inputOn(true), or no touch is delivered any more.
void CandyBoxDecoration::inputOn(bool on) { Director::getInstance()->getEventDispatcher()->setEnabled(on); }

bool CandyBoxDecoration::init() {
    if (!BaseStepLayer::init()) return false;
    studioLayer = StudioLayer::create("DecorationCandyUI.csb");
    if (!studioLayer) return false;
    addChild(studioLayer);
    // The box's layout may be missing, so its uses are guarded. When present it has its own click
    // callback, joined here to the same touchEnd as the main layout.
    boxLayout_ = StudioLayer::create(FoodData::getDecorationBoxCSB());
    if (boxLayout_) {
        studioLayer->addChild(boxLayout_, -1);
        boxLayout_->clickCallback = [this](Widget* w) { touchEnd(w); };
    }

    studioLayer->changeNode("title", kTitlePicture);
    Node* panel = node("cotainer");
    if (panel) {
        // Extras and stickers go into a layer of their own, as large as the panel, so dialogClick
        // can save them as a picture separate from the box and the pen drawing.
        Layer* extras = Layer::create();
        extras->setName("extralayer");
        extras->setContentSize(panel->getContentSize());
        panel->addChild(extras);
    }
    if (auto* finger = dynamic_cast<Sprite*>(node("finger"))) promptHand = finger;
    setSelectedMark(Sprite::create(kSelectedMark));

    Node* box = node("box");
    // Remembered from the layout before the player changes anything; reset goes back to this
    // picture.
    boxPicture = picturePath(box);
    FoodData::setBoxPath(boxPicture);

    // The candy just decorated, read from its saved file. It may not exist, so the uses below test
    // it.
    RefPtr<Sprite> decorated(Sprite::create(writablePath(FoodData::getSaveFileName())));
    if (Node* first = node("candy0"); first && decorated)
        showFrame(first->getChildByName("candy"), decorated->getSpriteFrame());

    const std::vector<std::string> finished = FoodData::getAllDecorationPath();
    if (!finished.empty()) {
        // With a saved candy, r of 0 to 2 shows that candy, 3 to 5 a random finished one, and 6 to
        // 9 keeps the layout's picture. Without it, 0 to 5 all take a finished one, since the
        // first test fails and falls through to the second.
        auto& random = Random::instance();
        for (int i = 0; i < kFallingCandies; ++i) {
            Node* candy = node("candy" + std::to_string(i));
            if (!candy) continue;
            // Hidden until showBox drops it in from above.
            candy->setVisible(false);
            Node* look = candy->getChildByName("candy");
            int r = random.nextInt(0, 9);
            if (r <= 2 && decorated) {
                showFrame(look, decorated->getSpriteFrame());
                continue;
            }
            if (r <= 5) showPicture(look, finished[random.nextInt(0, int(finished.size()) - 1)]);
        }
    }

    if (box) {
        // Pen strokes are drawn into this clip, so they stay inside the box's outline. It lies
        // over the box's front and the candies in it (the drawing is on the bag, not behind its
        // contents), under the stickers, with its origin on the box's.
        Sprite* stencil = Sprite::create(boxPicture);
        // An empty sprite stands in for a picture that can't be loaded, so the clip still has a
        // stencil that setStencilPicture can fill later.
        if (!stencil) stencil = Sprite::create();
        stencil->setPosition(centreOf(box));
        boxClip = ClippingNode::create(stencil);
        // Lets through whatever lies over a part of the box picture with more than this trace of
        // alpha; without a threshold the stencil would work as a full rectangle.
        boxClip->setAlphaThreshold(0.001f);
        boxClip->setContentSize(box->getContentSize());
        // When the box is a direct child of the panel, the clip becomes its sibling and must be
        // moved to the box's origin. Otherwise it goes inside the box, where position zero is
        // already that origin.
        Node* holder = panel && box->getParent() == panel ? panel : box;
        if (holder == panel) boxClip->setPosition(panel->convertToNodeSpace(box->convertToWorldSpace(Vec2::ZERO)));
        holder->addChild(boxClip, kPenZ);
        if (Node* extras = holder == panel ? panel->getChildByName("extralayer") : nullptr)
            extras->setLocalZOrder(kPenZ + 1);
    }

    if (Node* listPanel = node("icon_bg")) {
        Nubo::MyScollView* list = Nubo::MyScollView::create(148, 530);
        list->setSpace(20);
        list->setDirection(1);
        list->setAnchorPoint(Vec2(0.5f, 0.5f));
        list->setPosition(Vec2(listPanel->getContentSize().width / 2, 300));
        listPanel->addChild(list);
        list->setMarginBottom(120);
        iconList = list;
    }
    // Besides hiding the panel until it slides in, this marks the screen as not yet introduced:
    // onEnterTransitionDidFinish plays its opening only while the panel is invisible.
    if (panel) panel->setVisible(false);
    return true;
}

// Runs again when a scene pushed over this one is popped. The part about slots is done on each
// entry, so a freshly decorated candy can fly in; the part after the visibility test is done once.
void CandyBoxDecoration::onEnterTransitionDidFinish() {
    BaseDecorationLayer::onEnterTransitionDidFinish();
    const std::string saveName = FoodData::getSaveFileName();
    const std::string slot = slotName(saveName);
    Node* slotNode = node(slot);
    if (Node* stick = slotNode ? slotNode->getChildByName("stick") : nullptr) {
        showPicture(stick, FoodData::getStickPath(slot));
        // The save name is still that of the candy the player came with, so neither extra slot has
        // been chosen yet and both blink as an invitation, half a second shown and half a second
        // clear.
        if (slot == "candy0") {
            for (const char* other : kSlots) {
                Node* n = node(other);
                if (!n) continue;
                // One blink at a time, however often the screen is entered.
                n->stopActionByTag(kBlinkTag);
                Action* blink = RepeatForever::create(Sequence::create(
                    CallFunc::create([n] { n->setOpacity(255); }), DelayTime::create(0.5f),
                    CallFunc::create([n] { n->setOpacity(0); }), DelayTime::create(0.5f)));
                blink->setTag(kBlinkTag);
                n->runAction(blink);
            }
        }
    }
    // slotFlyIn makes the stick visible, so slotEmpty is false on the next entry and the same
    // candy doesn't fly in twice.
    if ((saveName == "candy1.png" || saveName == "candy2.png") && slotEmpty(slotNode)) slotFlyIn(slotNode, saveName);

    Node* panel = node("cotainer");
    if (!panel || panel->isVisible()) return;
    // Must be read before setStartPostion, which moves the panel to its starting place; home is
    // where the slide ends.
    const Vec2 home = panel->getPosition();
    ActionHelper::setStartPostion(panel, home, ActionHelper::kRight);
    // Gravity has to be set before showBox starts handing out bodies, which happens when the
    // panel's slide has ended.
    if (PhysicsWorld* world = PhysicsWorld::of(this)) world->setGravity(Vec2(0, -200));
    if (Node* title = node("title")) ActionHelper::showTitle(title, ActionHelper::kLeft);
    auto* sound = SoundPlayer::getInstance();
    sound->playEffect(kFlyInSound);
    sound->playEffect(kPackVoice);
    if (FoodData::getFood() == kLollipop)
        ActionHelper::delayFunc(4.0f, this, [] { SoundPlayer::getInstance()->playEffect(kAnotherVoice); });
    showIcons();
    panel->setPositionY(panel->getPositionY() + 150);
    // The box is filled only from the slide's end callback. The walls and candies are placed from
    // the box's and panel's positions, which are not final while the panel is moving.
    ActionHelper::delayFunc(0.6f, this, [this, panel, home] {
        ActionHelper::showBackInOut(panel, home, ActionHelper::kRight, [this] { showBox(0); }, 0.75f);
    });
    panel->setVisible(true);
}

// Turns an empty slot into a filled one and brings the candy in from the side with one full spin.
void CandyBoxDecoration::slotFlyIn(Node* slot, const std::string& saveName) {
    if (Node* stick = slot->getChildByName("stick")) stick->setVisible(true);
    // Cascading goes off before the opacity drops to 0, so the slot's own picture disappears while
    // its candy and stick children stay visible.
    slot->setCascadeOpacityEnabled(false);
    slot->setOpacity(0);
    // A filled slot no longer takes taps, so its candy can't be decorated again from here.
    if (auto* widget = dynamic_cast<Widget*>(slot)) widget->setEnabled(false);
    showPicture(slot->getChildByName("candy"), writablePath(saveName));

    const Vec2 home = slot->getPosition();
    // The spin starts from 0 and turns by the layout's angle plus 360. A slot laid out at 15
    // degrees turns by 375 and so ends at 15 again.
    const float turn = slot->getRotation() + 360;
    slot->setVisible(false);
    slot->setRotation(0);
    // The point is given in this layer's coordinates and converted twice, since the slot may sit
    // deep in the layout.
    slot->setPosition(inParentOf(slot, convertToWorldSpace(Vec2(1300, 800))));
    slot->runAction(Sequence::create(
        Spawn::create(Show::create(), EaseExponentialOut::create(MoveTo::create(1.0f, home)),
                      EaseExponentialOut::create(RotateBy::create(1.0f, turn))),
        CallFunc::create([this, slot] {
            burst(centreInWorld(slot));
            SoundPlayer::getInstance()->playEffect(kSuccessSound);
        }),
        nullptr));
}

void CandyBoxDecoration::onExit() {
    // The handler set by dialogClick captures this screen, so it is dropped before the screen
    // leaves; an answer arriving later has nothing to call.
    RuntimePermissionManager::getInstance()->clearResultHandler();
    BaseDecorationLayer::onExit();
}

std::vector<std::string> CandyBoxDecoration::getIconPath(const std::string& category) {
    return FoodData::getIconPath(category);
}

void CandyBoxDecoration::showIcons() {
    if (categoryNames.empty()) return;
    // The pieces of the category being left stay where they are.
    if (Node* left = node(currentCategory + "decoration")) left->removeAllComponents();
    // The canvas stops taking touches but is kept, so the strokes already drawn stay on the box
    // while other categories are worked on.
    if (penCanvas) penCanvas->setEnabel(0);
    // The pen itself is only a tool and goes away when its category is left, unlike extras and
    // stickers, which stay as part of the decoration.
    if (Node* pen = node("pencildecoration")) pen->removeFromParent();
    stopPenSound();

    // Index 0 is the category about to open, so creatIcon must run before the erase below.
    // Afterwards currentCategory holds its name and categoryNames no longer does.
    creatIcon(0);
    showCatagore();
    categoryNames.erase(categoryNames.begin());
    if (currentCategory == "lid") {
        // The box starts the lid step open. land shows the lid again once one has been picked, and
        // until then FoodData holds an empty lid path.
        if (Node* lid = node("lid")) lid->setVisible(false);
        FoodData::setLidPath("");
    }
    ActionHelper::delayFunc(0.2f, this, [] { SoundPlayer::getInstance()->playEffect(kListSound); });
    studioLayer->changeNode("dec_icon", FoodData::getDecIconPath(currentCategory));
}

void CandyBoxDecoration::playSound() {
    ++voiceCounter;
    // Praise comes only when the count reaches a multiple of ten, such as the 10th or 20th, with
    // one of the two voices picked at random.
    if (voiceCounter % 10 != 0) return;
    SoundPlayer::getInstance()->playEffect(kPraiseVoices[Random::instance().nextInt(0, 1)]);
}

// Takes a world position so callers can pass the centre of a node anywhere in the tree. The
// particles remove themselves when they finish.
void CandyBoxDecoration::burst(const Vec2& world, const char* particle) {
    if (ParticleSystem* p = ParticleSystem::create(particle)) {
        p->setAutoRemoveOnFinish(true);
        p->setPosition(convertToNodeSpace(world));
        addChild(p, 50);
    }
}

void CandyBoxDecoration::stopSlotBlinking() {
    for (const char* name : kSlots) {
        Node* slot = node(name);
        if (!slot) continue;
        slot->stopAllActions();
        // Blinking may have stopped at opacity 0, so an empty slot is brought back. A filled slot
        // is skipped because slotFlyIn left its opacity at 0 on purpose, and 255 would show the
        // empty picture behind the candy.
        if (slotEmpty(slot)) slot->setOpacity(255);
    }
}

// Builds the flying picture, works out where it should land and starts the flight. Nothing is
// placed on the box until land runs at the end.
void CandyBoxDecoration::freeClick(Nubo::EventSprite* item, unsigned index, Nubo::MyScollView*) {
    playSound();
    stopSlotBlinking();
    SoundPlayer::getInstance()->playEffect(kButtonSound);
    // Copied because the landing callback needs the category the item was picked from.
    const std::string category = currentCategory;
    const std::vector<std::string> pictures = FoodData::getDecPath(category, static_cast<int>(index));
    if (!pictures.empty()) {
        // The choice is recorded at the tap, before the flight, and only when the category has
        // pictures for this index.
        if (category == "lid") FoodData::setLidPath(pictures[0]);
        if (category == "box") FoodData::setBoxPath(pictures[0]);
    }

    Sprite* flying = nullptr;
    if (!pictures.empty()) {
        flying = Sprite::create(pictures[0]);
        if (flying) {
            flying->setScale(0.2f);
            if (pictures.size() > 1)
                if (Sprite* back = Sprite::create(pictures[1])) {
                    back->setPosition(centreOf(flying));
                    flying->addChild(back, -1);
                }
        }
    } else if (item) {
        // Without decoration pictures, the icon's own texture flies instead.
        flying = Sprite::createWithTexture(item->getTexture());
    }
    Node* panel = node("cotainer");
    Node* box = node("box");
    // This way out comes before touches are switched off, so a picture that can't be loaded
    // doesn't leave the game without input.
    if (!flying || !item || !box) return;

    // No touches until the item has landed.
    inputOn(false);
    // The lower left corner becomes the point that penFollow puts under the finger.
    if (category == "pencil") flying->setAnchorPoint(Vec2::ZERO);
    const Vec2 start = convertToNodeSpace(centreInWorld(item));
    flying->setPosition(start);
    addChild(flying, 10);

    // The landing place is, in order of preference, the piece of this category placed earlier, the
    // layout node named after the category, and the box's position.
    Node* existing = findIn(panel, category + "decoration");
    Vec2 target;
    if (existing) target = centreInWorld(existing);
    else if (Node* named = findIn(panel, category)) target = centreInWorld(named);
    else target = positionInWorld(box);
    target = convertToNodeSpace(target);

    // Both curve controls share one point, midway across and 160 above the higher end. From (100,
    // 200) to (500, 300) it is (300, 460), which gives the item a tossed arc.
    const Vec2 control((start.x + target.x) / 2, std::max(start.y, target.y) + 160);
    // Holds the earlier piece during the flight, so land gets a valid pointer even if the piece
    // has left the tree by then.
    RefPtr<Node> keep(existing);
    flying->runAction(Sequence::create(
        BezierTo::create(kFlightTime, BezierConfig{control, control, target}),
        CallFunc::create([this, flying, category, index, pictures, keep] {
            land(flying, category, index, pictures, keep.get());
        }),
        nullptr));
    // Runs beside the curve for the same time, so the item grows from 0.2 to full size exactly as
    // it arrives.
    flying->runAction(ScaleTo::create(kFlightTime, 1.0f));
}

// Each branch must do two things: remove the flying sprite or give it a new home, and see that
// touches come back on.
void CandyBoxDecoration::land(Sprite* flying, const std::string& category, unsigned index,
                              const std::vector<std::string>& pictures, Node* existing) {
    auto* sound = SoundPlayer::getInstance();
    if (category == "box") {
        Node* box = node("box");
        if (!pictures.empty()) {
            showPicture(box, pictures[0]);
            // The pen's clip has to follow the new box, or strokes would still be cut to the old
            // outline.
            setStencilPicture(boxClip, pictures[0], box);
        }
        if (pictures.size() > 1) {
            // A second picture is the box's front. Only then is showBox called, with the index
            // choosing the outline that catches the candies.
            showPicture(node("box1_2"), pictures[1]);
            showBox(static_cast<int>(index));
        }
        if (box) burst(positionInWorld(box));
        sound->playEffect(kSuccessSound);
        flying->removeFromParent();
        inputOn(true);
    } else if (category == "lid") {
        if (Node* lid = node("lid")) {
            lid->setVisible(true);
            showFrame(lid, flying->getSpriteFrame());
            burst(positionInWorld(lid));
        }
        flying->removeFromParent();
        sound->playEffect(kSuccessSound);
        inputOn(true);
    } else if (category == "extras") {
        placeExtras(flying, existing);
        inputOn(true);
    } else if (category == "sticker") {
        // The one branch that doesn't restore input here; placeSticker does it after its delay.
        placeSticker(flying, index, existing);
    } else if (category == "pencil") {
        choosePen(flying, index);
        inputOn(true);
    } else {
        flying->removeFromParent();
        inputOn(true);
    }
}

void CandyBoxDecoration::placeExtras(Sprite* flying, Node* existing) {
    Node* piece = existing;
    // A piece still on the box only changes its picture, keeping its place and its drag component.
    // One that has lost its parent is treated as absent and the flying sprite takes over.
    if (piece && piece->getParent()) {
        showFrame(piece, flying->getSpriteFrame());
        flying->removeFromParent();
    } else {
        piece = flying;
        // Has to come before the hint is placed below, because the hint's position is worked out
        // from the piece's place in its new parent.
        NodeHelper::reAddNode(flying, node("extralayer"));
        auto* mover = TouchMoveRote::create();
        mover->setMoveType(1);
        // The box's rectangle is taken once, in world coordinates, at the moment the piece is
        // placed.
        mover->setTarget(QorvRect::create(NodeHelper::getNodeRectInWorld(node("box"))));
        flying->addComponent(mover);
        flying->setName(currentCategory + "decoration");
        // The first drag shows that the player has understood, so the turning hint goes away until
        // another new piece is placed.
        mover->addListners(ComponentTouchMove, [this](QorvComponent*, OperateListner*) {
            if (Node* hint = node("rotePrompt")) {
                hint->stopActionByTag(kRotePromptTag);
                hint->setVisible(false);
            }
        });
        if (Node* hint = node("rotePrompt")) {
            const Size s = flying->getContentSize();
            hint->stopActionByTag(kRotePromptTag);
            // Puts the hint 5 points in from the piece's upper right corner.
            hint->setPosition(inParentOf(hint, flying->convertToWorldSpace(Vec2(s.width - 5, s.height - 5))));
            hint->setVisible(true);
            // One round takes 2.4 seconds: a turn of 15 degrees in 0.4, a pause of 0.3, then 1.7
            // hidden. The angle is set back to 0 at the start, or the later rounds would show no
            // turn.
            Action* loop = RepeatForever::create(Sequence::create(
                Show::create(), CallFunc::create([hint] { hint->setRotation(0); }), RotateTo::create(0.4f, 15),
                DelayTime::create(0.3f), Hide::create(), DelayTime::create(1.7f)));
            loop->setTag(kRotePromptTag);
            hint->runAction(loop);
        }
    }
    // Also straightens an older piece that only changed its picture.
    piece->setRotation(0);
    burst(positionInWorld(piece));
    SoundPlayer::getInstance()->playEffect(kSuccessSound);
}

void CandyBoxDecoration::placeSticker(Sprite* flying, unsigned index, Node* existing) {
    // One sticker at a time.
    if (existing) existing->removeFromParent();
    NodeHelper::reAddNode(flying, node("extralayer"));
    flying->setName("stickerdecoration");
    flying->setRotation(0);
    auto* mover = TouchMoveComponent::create();
    mover->setMoveType(1);
    mover->setTarget(QorvRect::create(NodeHelper::getNodeRectInWorld(node("box"))));
    flying->addComponent(mover);
    const int sticker = static_cast<int>(index);
    // The flag tells a tap from a drag: touch down clears it, movement sets it, and a touch that
    // ends with it still clear reopens the writing for this sticker.
    mover->addListners(ComponentTouchBegan, [this](QorvComponent*, OperateListner*) { stickerDragged = false; });
    mover->addListners(ComponentTouchMoveALL, [this](QorvComponent*, OperateListner*) { stickerDragged = true; });
    mover->addListners(ComponentTouchEnd, [this, sticker](QorvComponent*, OperateListner*) {
        if (!stickerDragged) showWriteNode(sticker);
    });
    // Touches have been off since freeClick and stay off for this pause, so the sticker can't be
    // dragged away before showWriteNode reads its position.
    ActionHelper::delayFunc(0.8f, this, [this, sticker] {
        inputOn(true);
        showWriteNode(sticker);
    });
}

void CandyBoxDecoration::choosePen(Sprite* flying, unsigned index) {
    // The old pen goes before the new one is attached, so a search by name finds just the new one.
    if (Node* old = node("pencildecoration")) old->removeFromParent();
    flying->setName("pencildecoration");
    NodeHelper::reAddNode(flying, studioLayer);
    Node* box = node("box");
    // The canvas is made with the first pen and kept. Later picks only change the colour, so
    // drawings made with other pens remain.
    if (!penCanvas && boxClip && box) {
        SoundPlayer::getInstance()->playEffect(kPenVoice);
        penCanvas = ScribbleSauce::create(box->getContentSize());
        if (penCanvas) {
            penCanvas->setTouchBeginEnable(true);
            if (Sprite* brush = Sprite::create(kPenBrush)) penCanvas->setBrush(brush);
            boxClip->addChild(penCanvas);
            // The box's outline is laid only under the strokes (the canvas covers the pen
            // layer pixel for pixel, so its drawn part is where anything shows).
            boxClip->setContentArea([canvas = RefPtr<ScribbleSauce>(penCanvas)] {
                // The drawn part is converted from the canvas's coordinates to the clip's. Before
                // there is a drawing surface the area is empty. The function holds its own
                // reference, so the canvas stays valid as long as the clip may ask.
                const RenderTexture* strokes = canvas->getCanvas();
                return strokes ? canvas->getNodeToParentTransform().apply(strokes->getShownPart())
                               : Rect::ZERO;
            });
            penCanvas->callback = [this](Touch* touch, int type) { penFollow(touch, type); };
        }
    }
    if (penCanvas) {
        // Needed on a repeated pick as well as the first, since the canvas is shared by all pens
        // and showIcons switches it off.
        penCanvas->setEnabel(1);
        penCanvas->setDrawing(true);
        penCanvas->setDrawColor(MakeSignatureReader::getInstance()->getPenColor(static_cast<int>(index)));
    }
}

void CandyBoxDecoration::stopPenSound() {
    // An id of -1 means no loop is playing, which makes it fine to call this from several places
    // or twice in a row.
    if (loopSoundId == -1) return;
    SoundPlayer::getInstance()->stopEffectLoop(loopSoundId);
    loopSoundId = -1;
}

// Keeps the pen picture and the drawing sound in step with the finger. Touch down is ignored, so
// the sound begins only with movement.
void CandyBoxDecoration::penFollow(Touch* touch, int type) {
    Node* box = node("box");
    if (!box || type == ScribbleSauce::kBegan) return;
    const Vec2 local = box->convertToNodeSpace(touch->getLocation());
    const Size s = box->getContentSize();
    // Tests the box's whole rectangle, not its outline: between the two the pen still moves and
    // sounds, though the clip shows no stroke there.
    const bool inside = Rect(0, 0, s.width, s.height).containsPoint(local);
    auto movePen = [this, touch] {
        if (Node* pen = node("pencildecoration")) {
            // Ends any movement still running on the pen, which would otherwise pull it away from
            // the finger.
            pen->stopAllActions();
            pen->setPosition(inParentOf(pen, touch->getLocation()));
        }
    };
    if (type == ScribbleSauce::kMoved) {
        if (!inside) {
            // Sliding off the box silences the loop; sliding back in starts a new one, because the
            // id is -1 again.
            stopPenSound();
            return;
        }
        if (loopSoundId == -1) loopSoundId = SoundPlayer::getInstance()->playEffectLoop(kPenSound);
        movePen();
        return;
    }
    // What remains is the end of the touch: the pen rests at the last point if that is on the box,
    // and the sound stops in either case.
    if (inside) movePen();
    stopPenSound();
}

void CandyBoxDecoration::showWriteNode(int stickerIndex) {
    Node* sticker = node("stickerdecoration");
    if (!sticker) return;
    const Vec2 centre = centreInWorld(sticker);
    // Only the listed sticker numbers carry a writing area. Number 10 goes on to open the writing
    // layer; number 11 gets just the burst and the sound.
    if (std::find(stickerWrites.begin(), stickerWrites.end(), stickerIndex) == stickerWrites.end()) {
        burst(centre);
        SoundPlayer::getInstance()->playEffect(kSuccessSound);
        return;
    }
    SoundPlayer::getInstance()->playEffect(kWriteVoice);
    WriteLayer* writer = WriteLayer::create();
    if (!writer) return;
    addChild(writer, 300);
    // The reference keeps the sticker alive while the writing layer is open. It may still be taken
    // off the box meanwhile, which writeDone checks through its parent.
    RefPtr<Node> tag(sticker);
    writer->writeDone = [this, tag](Node* written, bool ok, const std::string&) { writeDone(tag.get(), written, ok); };
    writer->showOperate(centre);
}

// Turns what was written into one picture of the sticker's size and puts it on the sticker as a
// child, so it moves along when the sticker is dragged.
void CandyBoxDecoration::writeDone(Node* sticker, Node* written, bool ok) {
    if (!written) return;
    // The background goes first, so that the emptiness test below counts only what the player
    // wrote, and it doesn't end up in the picture.
    written->removeChildByName("bgSprite");
    if (!ok || written->getChildren().empty() || !sticker->getParent()) return;
    const Size tag = sticker->getContentSize();
    const Size area = written->getContentSize();
    // Keeps the divisions below from zero, and keeps a sticker under one point wide from being cut
    // down to a 0 pixel target.
    if (area.width <= 0 || area.height <= 0 || tag.width < 1 || tag.height < 1) return;
    // The smaller ratio fits the writing inside without distortion. A 400 by 400 area on a 200 by
    // 100 tag compares 0.25 with 0.5 and takes 0.25.
    written->setScale(std::min(tag.height / area.height, tag.width / area.width));
    // Centred on the tag whatever anchor the writing area had.
    written->setAnchorPoint(Vec2(0.5f, 0.5f));
    written->setPosition(centreOf(sticker));
    RefPtr<RenderTexture> target(RenderTexture::create(int(tag.width), int(tag.height)));
    if (!target) return;
    target->renderNode(written);
    Sprite* picture = Sprite::createWithTexture(target->getTexture());
    if (!picture) return;
    // A render texture holds its rows upside down compared with a loaded picture, so the sprite is
    // flipped to read correctly.
    picture->setFlippedY(true);
    picture->setName("write");
    picture->setPosition(centreOf(sticker));
    // The earlier writing is removed only once the new picture exists, so an early return above
    // leaves it in place.
    sticker->removeChildByName("write");
    sticker->addChild(picture);
    burst(centreInWorld(sticker), kWriteParticle);
    SoundPlayer::getInstance()->playEffect(kSuccessSound);
}

void CandyBoxDecoration::showBox(int boxIndex) {
    const std::vector<Vec2> outline = FoodData::getDecorationBoxPhysics(boxIndex);
    Node* box = node("box");
    // Without an outline for this index the walls already there are kept, and the candies below
    // still fall.
    if (!outline.empty() && box) {
        box->removeChildByName("PhysicsBody");
        Node* walls = Node::create();
        walls->setName("PhysicsBody");
        PhysicsBody::createEdgeChain(outline, PHYSICSBODY_MATERIAL_DEFAULT, 1)->attachTo(walls);
        // Puts the origin of the outline at the middle of the box, so its points are offsets from
        // the centre.
        walls->setPosition(centreOf(box));
        box->addChild(walls, 10);
        // The screen's sides and floor catch candies that bounce off the box.
        const Size s = getContentSize();
        // The floor rises by half of what the layer has above 640: a height of 640 gives 100 and a
        // height of 768 gives 164.
        const float floorY = 100 + (s.height - 640) / 2;
        const std::pair<Vec2, Vec2> edges[] = {{{100, 100}, {100, s.height}},
                                               {{s.width - 100, 100}, {s.width - 100, s.height}},
                                               {{0, floorY}, {s.width, floorY}}};
        for (const auto& [a, b] : edges) {
            Node* edge = Node::create();
            PhysicsBody::createEdgeSegment(a, b)->attachTo(edge);
            addChild(edge);
        }
    }

    if (FoodData::getAllDecorationPath().empty()) return;
    if (FoodData::getFood() == kChocolateDrop) SoundPlayer::getInstance()->playEffect(kFallingSound, 1.0f);
    for (int i = 0; i < kFallingCandies; ++i) {
        Node* candy = node("candy" + std::to_string(i));
        if (!candy) continue;
        // A candy from an earlier fall still has a body. It must go, both so the candy can be
        // moved back up and because the delayed start below skips a candy that has one.
        dropBody(candy);
        candy->setVisible(false);
        if (Node* parent = candy->getParent()) {
            const Size p = parent->getContentSize();
            // Waits 100 above the parent's top edge, at a random spot from 20 left of the middle
            // to 19 right of it. In a parent 600 wide that is 280 to 319.
            candy->setPosition(p.width / 2 - 20 + float(Random::instance().nextInt(0, 39)), p.height + 100);
        }
        RefPtr<Node> keep(candy);
        // Starts the candies one after another: number 0 at once, number 3 after three intervals.
        ActionHelper::delayFunc(i * kFallInterval, this, [keep] {
            Node* c = keep.get();
            // If showBox ran twice in quick succession, two starts are pending for the same candy.
            // The first gives it a body and the second stops here.
            if (PhysicsBody::of(c) || !c->getParent()) return;
            // The circle is 6 smaller than half the width, so neighbouring candies overlap a
            // little and look packed. A width of 60 gives a radius of 24.
            const float radius = c->getContentSize().width / 2 - 6;
            if (radius <= 0) return;   // a candy without a size cannot roll
            c->setVisible(true);
            PhysicsBody* body = PhysicsBody::createCircle(radius);
            body->attachTo(c);
            body->setVelocity(Vec2(0, -360));
        });
    }
}

void CandyBoxDecoration::touchEnd(Widget* widget) {
    // The base class goes first because it handles the reset button; the names tested below are
    // this screen's own.
    BaseDecorationLayer::touchEnd(widget);
    if (!widget) return;
    const std::string& name = widget->getName();
    if (name == "candy1" || name == "candy2") {
        stopSlotBlinking();
        // The name is the link between the screens: on return, onEnterTransitionDidFinish reads it
        // to learn which slot the new candy belongs in.
        FoodData::setSaveFileName(name + ".png");
        if (CandyDecoration* candy = CandyDecoration::create()) {
            Scene* scene = Scene::create();
            scene->addChild(candy);
            // Pushed, not replaced, so this box and its decoration are waiting unchanged when the
            // player comes back.
            Director::getInstance()->pushScene(scene);
        }
    } else if (name == "btn_next") {
        if (!categoryNames.empty()) showIcons();
        else finish();
    }
}

void CandyBoxDecoration::removeStillMarks() {
    // The pointers are cleared as the marks go, so a second call does nothing.
    for (StillMark** mark : {&stillStart_, &stillEnd_})
        if (*mark) {
            (*mark)->removeFromParent();
            *mark = nullptr;
        }
}

// The box's layout has its own click callback, so blocking only the main layout would leave the
// slots inside it answering.
void CandyBoxDecoration::setLayoutsBlocked(bool blocked) {
    if (studioLayer) studioLayer->setIsChange(blocked);
    if (boxLayout_) boxLayout_->setIsChange(blocked);
}

void CandyBoxDecoration::finish() {
    if (finishing_) return;   // one finishing dialog at a time
    finishing_ = true;
    setLayoutsBlocked(true);
    stopPenSound();
    // The candies stay where they lie.
    NodeHelper::visitAllNode(this, [](Node* n) { dropBody(n); });
    // From here the screen stands still under the cheer and the dialog, and the dialog too once
    // it has opened: drawn once, then shown as one picture (under the dialog's shade the
    // screen is more than a screen and a half of pictures). Gone with the dialog.
    stillStart_ = StillMark::create(StillMark::Edge::Start);
    if (stillStart_) addChild(stillStart_, 30);
    if (ParticleLayer* cheer = ParticleLayer::create()) addChild(cheer, 30);
    // Asked for now, 1.7 seconds before openDialog saves a picture of exactly this size.
    if (Node* panel = node("cotainer")) prepareSave(panel->getContentSize());
    stillEnd_ = StillMark::create(StillMark::Edge::End);
    // The end mark is one level above the start mark, the cheer and the dialog, which share level
    // 30 and draw in the order they were added. That places the cheer and the dialog between the
    // two marks.
    if (stillEnd_) addChild(stillEnd_, 31);
    ActionHelper::delayFunc(1.7f, this, [this] { openDialog(); });
}

void CandyBoxDecoration::openDialog() {
    std::vector<Node*> hidden;
    for (const char* name : kSlots)
        if (Node* slot = node(name); slotEmpty(slot)) {
            // Undecorated slots are kept out of the picture of the packed box, and only those
            // hidden here are shown again after the save.
            slot->setVisible(false);
            hidden.push_back(slot);
        }
    Node* panel = node("cotainer");
    if (panel) saveImage(panel, panel->getContentSize(), "cotainer.png");
    for (Node* slot : hidden) slot->setVisible(true);

    FrameTrace::Zone zone("finishing dialog");
    dialog_ = StudioLayer::create(kDialogLayout);
    if (!dialog_) {
        log("CandyBoxDecoration: no finishing dialog %s", kDialogLayout);
        // Undoes what finish set up, so the next button works again and can make another attempt.
        removeStillMarks();
        setLayoutsBlocked(false);
        finishing_ = false;
        return;
    }
    if (Node* frame = dialog_->getNodeByName("contanier"))
        if (Sprite* packed = Sprite::create(writablePath("cotainer.png"))) {
            const Size f = frame->getContentSize(), p = packed->getContentSize();
            packed->setPosition(centreOf(frame));
            // Fits the whole picture in the frame, keeping its proportions; an empty picture skips
            // the division.
            if (p.width > 0 && p.height > 0) packed->setScale(std::min(f.height / p.height, f.width / p.width));
            frame->addChild(packed, 100);
        }
    addChild(dialog_, 30);
    // The dialog's shade takes every touch its buttons leave, so nothing behind it (the box,
    // its "next") answers while it is up.
    auto* shade = EventListenerTouchOneByOne::create();
    shade->setSwallowTouches(true);
    shade->onTouchBegan = [](Touch*, Event*) { return true; };
    // The listener belongs to the dialog and goes away with it. Buttons drawn above the dialog's
    // root are asked first, so they still get their touches.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(shade, dialog_);
    StudioLayer* dialog = dialog_;
    // "next" saves the box and what lies on it.
    if (Node* box = node("box")) prepareSave(box->getContentSize());
    if (Node* extras = node("extralayer")) prepareSave(extras->getContentSize());
    // The dialog gets its click callback only after its opening animation, so a hasty tap does
    // nothing. The layouts can be released at the same point because the shade now stands in front
    // of them.
    auto arrived = [this, dialog] {
        setLayoutsBlocked(false);
        dialog->clickCallback = [this, dialog](Widget* w) { dialogClick(dialog, w); };
    };
    // A dialog without a timeline would never report an end, so it is made ready at once.
    if (dialog->getAction()) dialog->playAction("in", arrived);
    else arrived();
}

void CandyBoxDecoration::dialogClick(StudioLayer* dialog, Widget* widget) {
    if (!widget) return;
    const std::string& name = widget->getName();
    if (name == "btn_share") {
        auto* permissions = RuntimePermissionManager::getInstance();
        // The system's question can stay open for a long time; the reference keeps the dialog
        // valid until the answer comes.
        RefPtr<StudioLayer> asking(dialog);
        permissions->setResultHandler([this, asking](int, bool granted) {
            RuntimePermissionManager::getInstance()->clearResultHandler();
            permissionAnswer(asking.get(), granted);
        });
        permissions->requestRuntimePermissions(kCameraRequest, kCameraMask);
    } else if (name == "btn_next") {
        // Blocks the dialog during the saves, so a second tap can't start them again. It is
        // released only if a save fails.
        dialog->setIsChange(true);
        bool saved = true;
        // Saves the clip and not the box, giving the pen drawing cut to the outline without the
        // box's own picture, whose path is in FoodData.
        if (Node* box = node("box")) saved = saveImage(boxClip, box->getContentSize(), "clipping.png");
        if (Node* extras = node("extralayer"); extras && saved)
            saved = saveImage(extras, extras->getContentSize(), "extralayer.png");
        if (!saved) {   // the dialog says why; the box stays until a save succeeds
            dialog->setIsChange(false);
            return;
        }
        if (FoodData::getFood() == kChocolateDrop) {
            // The candies alone, for the eating screen to pour into a fresh box.
            const char* const wrapping[] = {"box1_2", "box", "lid"};
            // The wrapping is made transparent for one capture of the panel and then put back,
            // since this screen is kept under the eating screen and seen again on return.
            for (const char* n : wrapping)
                if (Node* w = node(n)) w->setOpacity(0);
            if (Node* panel = node("cotainer")) saveImage(panel, panel->getContentSize(), "food.png");
            for (const char* n : wrapping)
                if (Node* w = node(n)) w->setOpacity(255);
        }
        FrameTrace::Zone zone("eating screen made");
        if (Scene* eating = EatLayer::scene()) Director::getInstance()->pushScene(eating);
        // The member is cleared only if it still refers to this dialog.
        if (dialog == dialog_) dialog_ = nullptr;
        finishing_ = false;   // back from eating, "next" packs the box again
        dialog->removeFromParent();
        removeStillMarks();
    }
}

void CandyBoxDecoration::permissionAnswer(StudioLayer* dialog, bool granted) {
    if (granted) {
        // The dialog stops answering while the camera screen is on its way, so a second tap can't
        // ask for it again.
        dialog->setIsChange(true);
        // A delay of 0 puts the scene change off until this answer's callback has returned.
        ActionHelper::delayFunc(0, this, [] {
            if (CameraLayer* camera = CameraLayer::create()) {
                Scene* scene = Scene::create();
                scene->addChild(camera);
                Director::getInstance()->pushScene(scene);
            }
        });
        return;
    }
    ActionHelper::delayFunc(0, this, [] {
        // The scene is looked up when the message is shown, not when the answer arrived, so the
        // message lands on whatever is on screen then.
        Scene* running = Director::getInstance()->getRunningScene();
        if (MyDialog* message = MyDialog::create(kNoCameraMessage, MyDialog::oneBtnPath); message && running)
            running->addChild(message, 100);
    });
}

void CandyBoxDecoration::reset() {
    SoundPlayer::getInstance()->playEffect(kResetSound);
    const std::string name = currentCategory + "decoration";
    // Collected first and removed afterwards, because taking nodes out during the visit would
    // change the tree being walked.
    std::vector<Node*> placed;
    // Only the panel is searched. The pen hangs on the layout itself, so resetting the pencil step
    // clears the drawing but leaves the pen in the player's hand.
    NodeHelper::visitAllNode(node("cotainer"), [&](Node* n) {
        if (n->getName() == name) placed.push_back(n);
    });
    for (Node* n : placed) n->removeFromParent();

    if (currentCategory == "box") {
        FoodData::setBoxPath(boxPicture);
        Node* box = node("box");
        showPicture(box, boxPicture);
        // The pen keeps to the outline of the box that is shown.
        setStencilPicture(boxClip, boxPicture, box);
        // The layout's box has its front in a second file, found by name: "box3.png" leads to
        // "box3_1.png".
        showPicture(node("box1_2"), frontPicture(boxPicture));
        // Brings back the first outline and lets the candies fall again into the restored box.
        showBox(0);
    } else if (currentCategory == "pencil") {
        if (penCanvas) penCanvas->reset();
    }
}

std::vector<std::string> CandyBoxDecoration::picturesToPreload() const {
    // The finishing dialog and the photo screen open from here too.
    std::vector<std::string> more = ParticleLayer::pictureFiles();
    for (std::string& name : CameraLayer::picturesShownFirst()) more.push_back(std::move(name));
    return layoutPictures({"EatLayer.csb", kDialogLayout}, std::move(more));
}
