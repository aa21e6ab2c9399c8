/*
 * Rebuilds the packed box from its saved pictures and lets the player eat the candies in it. init
 * loads the eating layout with the packing layout behind it; the packing layout supplies the
 * positions, sizes and pictures to copy. After the transition, buttonsComeIn leads to startEating,
 * which branches on FoodData::getFood(). Lollipops are bitten as EatSprites and measured by
 * eatChecker_; the two drop kinds fall as physics bodies and are eaten by touch. Both ways end in
 * checkEnd, which brings in the replay and next buttons.
 */
#include "game/share/EatLayer.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/action/actions.h"
#include "engine/base/random.h"
#include "engine/director/director.h"
#include "engine/director/transition.h"
#include "engine/event/event_dispatcher.h"
#include "engine/layout/image_view.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/file_utils.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene.h"
#include "game/app/MapLayer.h"
#include "game/app/SceneFlow.h"
#include "game/audio/SoundPlayer.h"
#include "game/components/QorvEvents.h"
#include "game/components/TouchNodeComponent.h"
#include "game/data/FoodData.h"
#include "game/framework/ActionHelper.h"
#include "game/framework/MyDialog.h"
#include "game/framework/NodeHelper.h"
#include "game/framework/StudioLayer.h"
#include "game/share/AblumLayer.h"
#include "game/share/CheckEatPercent.h"
#include "game/share/EatSprite.h"

using namespace engine;

DYN_DEFINE_CLASS(EatLayer)

namespace {
// Compared with FoodData::getFood(), so these numbers must stay equal to what it returns. With any
// other value startEating does nothing.
enum Kind { kLollipop = 0, kGumDrop = 1, kChocolateDrop = 2 };
constexpr int kSlots = 3;            // lollipops in the box
constexpr int kLookedCandies = 20;   // candies that take a look and can be eaten
constexpr int kFallingCandies = 22;
constexpr int kDecidingCandies = 14; // only these decide that everything is eaten
constexpr float kDegree = 3.14159265f / 180.0f;   // one degree in radians
constexpr float kLollipopDrop = 80;  // the lollipops' contents come to rest this much lower
constexpr float kJarTilt = 135;      // degrees the gum drop jar turns to pour
constexpr int kMouthSpread = 14;     // points a drop leaves the jar's mouth to either side
const char* const kPackedExtras = "extralayer";
constexpr int kOnFront = 0;          // the pen drawing and stickers: after everything of the box
const char* const kBiteParticles = "biting.plist";
const char* const kStartOver = "Do you want to start over with a new game?";

std::string candyName(int i) { return "candy" + std::to_string(i); }

// Depth first, starting with the node itself, so with duplicate names the first one in tree order
// wins, and the result can be the node that was passed in.
Node* findIn(Node* node, const std::string& name) {
    if (!node) return nullptr;
    if (node->getName() == name) return node;
    for (Node* child : node->getChildren())
        if (Node* hit = findIn(child, name)) return hit;
    return nullptr;
}

// The frame of a picture file of the packaged content or the writable directory; null when
// the file is missing or unreadable.
SpriteFrame* pictureFrame(const std::string& path) {
    auto& files = FileUtils::getInstance();
    const std::string full = files.isAbsolutePath(path) ? path : files.fullPathForFilename(path);
    if (full.empty() || !files.isFileExist(full)) return nullptr;
    Sprite* sprite = Sprite::create(full);
    return sprite ? sprite->getSpriteFrame() : nullptr;
}

// A null frame keeps the picture the node already has, so callers can pass the result of
// pictureFrame without checking it. Nodes that are neither Sprite nor ImageView are left alone.
void changePicture(Node* node, SpriteFrame* frame) {
    if (!node || !frame) return;
    if (auto* sprite = dynamic_cast<Sprite*>(node)) sprite->setSpriteFrame(frame);
    else if (auto* view = dynamic_cast<ImageView*>(node)) view->setSpriteFrame(frame);
}

// A sprite of a picture in the writable directory, or null when there is none.
Sprite* writablePicture(const std::string& name) {
    auto& files = FileUtils::getInstance();
    const std::string path = files.getWritablePath() + name;
    return files.isFileExist(path) ? Sprite::create(path) : nullptr;
}

// "box12.png" -> 12; -1 without a number before the extension.
int boxIndex(const std::string& path) {
    size_t end = path.rfind('.');
    if (end == std::string::npos) end = path.size();
    // For "box12.png" the dot is at 5; begin walks back from 5 to 3, and the two characters from
    // there give 12.
    size_t begin = end;
    while (begin > 0 && path[begin - 1] >= '0' && path[begin - 1] <= '9') --begin;
    return begin == end ? -1 : std::stoi(path.substr(begin, end - begin));
}

// The result is in the node's own space: use it as a child's position, or convert it with that
// same node.
Vec2 centreOf(const Node* node) {
    const Size& s = node->getContentSize();
    return {s.width / 2, s.height / 2};
}

// The world place of a node's anchor point.
Vec2 worldPosition(const Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// Scale and clockwise rotation of a node as drawn on the screen.
struct WorldPose {
    float scaleX = 1, scaleY = 1, rotation = 0;
};
WorldPose worldPose(const Node* node) {
    // (a, b) is where the node's x axis lands on the screen: its length is the horizontal scale
    // and its angle the turn. atan2 counts counterclockwise, hence the minus sign: a = 0, b = 1
    // gives scale 1 and rotation -90.
    const AffineTransform t = node->getNodeToWorldTransform();
    WorldPose pose;
    pose.scaleX = std::hypot(t.a, t.b);
    pose.scaleY = std::hypot(t.c, t.d);
    pose.rotation = -std::atan2(t.b, t.a) / kDegree;
    return pose;
}

// Puts `node` (a picture like `model`) where `model` is drawn, moved by `shift` on the
// screen, at the same size and turn.
void placeLike(Node* node, const Node* model, const Vec2& shift) {
    // The node must already have a parent, because position, scale and rotation are all worked out
    // relative to it; without one nothing changes. A model drawn at scale 0.5 and turned 30
    // degrees, under a parent at scale 2 turned 10, gives the node scale 0.25 and rotation 20.
    Node* parent = node->getParent();
    if (!parent || !model) return;
    node->setPosition(parent->convertToNodeSpace(worldPosition(model) + shift));
    const WorldPose want = worldPose(model), around = worldPose(parent);
    // Guards the division: under a parent scaled to nothing the node keeps its own scale.
    if (around.scaleX > 0 && around.scaleY > 0)
        node->setScale(want.scaleX / around.scaleX, want.scaleY / around.scaleY);
    node->setRotation(want.rotation - around.rotation);
}

// The anchor point moves to the middle of the node while its picture stays in place, so a
// body on the node sits on the middle of its picture.
void centreAnchor(Node* node) {
    // An unscaled, unturned 100 x 80 node anchored at (0, 0) has its anchor moved by (50, 40), so
    // its position moves by (50, 40) too. applyVector brings in the node's scale and rotation. On
    // a node already anchored in the middle the move is zero, so calling this again is harmless.
    const Vec2 before = node->getAnchorPointInPoints();
    node->setAnchorPoint({0.5f, 0.5f});
    const Vec2 moved = node->getAnchorPointInPoints() - before;
    node->setPosition(node->getPosition() + node->getNodeToParentTransform().applyVector(moved));
}

// The edge gets a node of its own at the parent's origin, so a and b are in the parent's points.
void addEdge(Node* parent, const Vec2& a, const Vec2& b) {
    Node* edge = Node::create();
    PhysicsBody::createEdgeSegment(a, b, PHYSICSBODY_MATERIAL_DEFAULT, 1)->attachTo(edge);
    parent->addChild(edge);
}
}  // namespace

EatLayer* EatLayer::create() {
    auto* layer = new EatLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    return static_cast<EatLayer*>(layer->autorelease());
}

Scene* EatLayer::scene() {
    // The walls and the falling candies need a physics world, so the layer has to run in a scene
    // made this way. If the layer cannot be created the scene is still returned, but empty.
    Scene* scene = Scene::createWithPhysics();
    if (EatLayer* layer = create()) scene->addChild(layer);
    return scene;
}

Node* EatLayer::findNode(const std::string& name) const {
    if (!studioLayer) return nullptr;
    // boxLayout_ hangs on studioLayer itself and not on its rootNode, so this first search does
    // not run into the packed box's nodes, many of which have the same names.
    if (Node* hit = findIn(studioLayer->rootNode, name)) return hit;
    return studioLayer->getNodeByName(name);
}

bool EatLayer::init() {
    if (!BaseStepLayer::init()) return false;
    // May come out null; packedNode then returns null, packed_ stays false, and the candies keep
    // the sizes and places of the eating layout.
    boxLayout_ = StudioLayer::create(FoodData::getDecorationBoxCSB());
    if (boxLayout_) boxLayout_->changeNode("bg", "PNG/lollipop/8/bg1136.jpg");
    studioLayer = StudioLayer::create("EatLayer.csb");
    // Without the layout file an empty StudioLayer still lets the screen open: lookups by name
    // that find nothing are skipped from here on.
    if (!studioLayer) studioLayer = StudioLayer::create();
    if (!studioLayer) return false;
    addChild(studioLayer);
    if (boxLayout_) {
        studioLayer->addChild(boxLayout_, -1);
        // Both layouts' roots are called "Scene"; this one is the box as it was packed.
        if (boxLayout_->rootNode) boxLayout_->rootNode->setName("packedBox");
    }
    if (Node* cloth = findNode("tablecloth_1")) cloth->removeFromParent();

    const std::string boxPath = FoodData::getBoxPath();
    if (!boxPath.empty()) {
        changePicture(findNode("box"), pictureFrame(boxPath));
        // The front picture's name is the box's with "_1" before the extension: "box12.png" gives
        // "box12_1.png". If either file is missing, the layout's own picture stays.
        std::string front = boxPath;
        const size_t dot = front.rfind('.');
        front.insert(dot == std::string::npos ? front.size() : dot, "_1");
        changePicture(findNode("box1_2"), pictureFrame(front));
    }
    Node* box = findNode("box");
    if (Node* packedBox = packedNode("box"); box && packedBox) {
        // The way from the packed box to this screen's box, in world points. Adding it to a place
        // in the packed layout gives the matching place here: with the boxes at (568, 320) and
        // (568, 200) the shift is (0, -120).
        packedShift_ = worldPosition(box) - worldPosition(packedBox);
        packed_ = true;
    }
    // setUpCandyLooks picks a random index up to size - 1, so it must not run with an empty list.
    if (!FoodData::getAllDecorationPath().empty()) setUpCandyLooks();

    if (box)
        if (Sprite* drawing = writablePicture("clipping.png")) {
            // The pen drawing is on the box, over its front, the candies and the lid, as it
            // was packed.
            Node* holder = box->getParent() ? box->getParent() : box;
            // The drawing becomes a sibling of the box, not its child, so the box's middle has to
            // pass through world space into the holder's space.
            drawing->setPosition(holder->convertToNodeSpace(box->convertToWorldSpace(centreOf(box))));
            holder->addChild(drawing, kOnFront);
        }
    Node* contents = findNode("cotainer");
    if (contents)
        if (Sprite* extra = writablePicture("extralayer.png")) {
            // The stickers and ribbons are stuck on the box, over the drawing, where they lay
            // on the packing panel's layer; without the packed box, in the middle of the contents.
            extra->setName(kPackedExtras);
            Node* holder = box ? box->getParent() : nullptr;
            Node* panel = packedNode("cotainer");
            if (packed_ && panel && holder) {
                holder->addChild(extra, kOnFront);
                extra->setPosition(holder->convertToNodeSpace(panel->convertToWorldSpace(centreOf(panel)) + packedShift_));
            } else {
                contents->addChild(extra);
                extra->setPosition(centreOf(contents));
            }
        }

    // Hidden until their entrances: buttonsComeIn shows the home, camera and back buttons,
    // checkEnd the next button.
    for (const char* name : {"btn_home", "btn_camer", "btn_next", "btn_pre", "tap_eat"})
        if (Node* node = findNode(name)) node->setVisible(false);

    eatChecker_ = CheckEatPercent::create();
    addComponent(eatChecker_);
    // Kept off until startEating, so that the first count, which becomes the base, is not taken
    // before the lollipops are in place.
    eatChecker_->setEnabled(false);
    eatChecker_->percentCallback = [this](float share) {
        // The callback comes again with later checks; checkEnd ignores repeats once the replay
        // button is visible.
        if (share > kEndShare) checkEnd();
    };

    if (contents) {
        contents->setVisible(false);
        // The candies are hidden one by one so that showing the container later does not reveal
        // the layout's placeholders. The name test also matches the inner "candy" child, which is
        // why a candy and its look both have to be made visible again.
        NodeHelper::visitAllNode(contents, [](Node* node) {
            if (node->getName().find("candy") != std::string::npos) node->setVisible(false);
        });
    }
    if (FoodData::getFood() == kGumDrop) showGumdorp();   // the walls; the drops come with the jar
    return true;
}

void EatLayer::setUpCandyLooks() {
    const std::vector<std::string> looks = FoodData::getAllDecorationPath();
    // Stays outside the tree, so this reference keeps the sprite and its frame alive through the
    // loop.
    RefPtr<Sprite> lastDecorated(writablePicture(FoodData::getSaveFileName()));
    auto& random = Random::instance();
    for (int i = 0; i < kLookedCandies; ++i) {
        Node* candy = findNode(candyName(i));
        if (!candy) continue;
        candy->setVisible(false);
        Node* look = candy->getChildByName("candy");
        // Must come before the random choice, since it sets the kind's own picture, which stays
        // when nothing below replaces it.
        takePackedLook(candy, packedNode(candyName(i)));
        // Of ten values, 0 to 2 show the last decorated candy, 3 to 5 a random look, and 6 to 9
        // keep the kind's own candy. Without a saved candy, 0 to 2 fall through to the random look
        // as well, making it six in ten.
        const int r = random.nextInt(0, 9);
        if (r <= 2 && lastDecorated) {
            changePicture(look, lastDecorated->getSpriteFrame());
        } else if (r <= 5) {
            const std::string& path = looks[random.nextInt(0, int(looks.size()) - 1)];
            changePicture(look, pictureFrame(path));
        }
    }
    // The two extra candies have no twin in the box: they look like its first ones, the kind's
    // own candy at its box size, never the eating layout's placeholder.
    for (int i = kLookedCandies; i < kFallingCandies; ++i)
        if (Node* candy = findNode(candyName(i))) takePackedLook(candy, packedNode(candyName(i - kLookedCandies)));
}

Node* EatLayer::packedNode(const std::string& name) const {
    return boxLayout_ ? boxLayout_->getNodeByName(name) : nullptr;
}

Vec2 EatLayer::contentsTravel() const {
    return FoodData::getFood() == kLollipop ? Vec2(0, -kLollipopDrop) : Vec2::ZERO;
}

// A falling candy is as big as it was in the box, and shows the kind's own candy unless a
// look is drawn for it.
void EatLayer::takePackedLook(Node* candy, Node* model) {
    if (!model) return;
    // The size matters beyond the look: dropCandy takes the radius of the physics circle from this
    // width.
    candy->setContentSize(model->getContentSize());
    Node* look = candy->getChildByName("candy");
    Node* modelLook = model->getChildByName("candy");
    if (!look || !modelLook) return;
    if (auto* picture = dynamic_cast<Sprite*>(modelLook)) changePicture(look, picture->getSpriteFrame());
    look->setPosition(modelLook->getPosition());
    look->setScale(modelLook->getScaleX(), modelLook->getScaleY());
    look->setRotation(modelLook->getRotation());
}

void EatLayer::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
    const int kind = FoodData::getFood();
    if (kind == kLollipop) {
        // The pictures have to be in place before the contents start to fly in.
        setUpLollipops();
    } else if (PhysicsWorld* world = PhysicsWorld::of(this)) {
        world->setGravity({0, -200});
    }
    if (Node* next = findNode("btn_next")) next->stopAllActions();
    // Remembered before any entrance moves the button; checkEnd uses it as the target.
    if (Node* again = findNode("eat_again")) againPosition_ = again->getPosition();
    auto* sound = SoundPlayer::getInstance();
    sound->playEffect("sound/note_swish.mp3");
    sound->playEffect("sound/Voice Over/tap to enjoy it.mp3");
    if (Node* title = findNode("tap_eat")) ActionHelper::showTitle(title, ActionHelper::kLeft);
    sound->playEffect("sound/General/ingredients_fly_in.mp3");

    Node* contents = findNode("cotainer");
    // Gum drops have no flight here, as their contents appear in startEating. With no flight there
    // is no callback either, so the buttons have to be started directly, or eating would never
    // begin.
    if (kind == kGumDrop || !contents) {
        buttonsComeIn();
        return;
    }
    const Vec2 target = contents->getPosition() + contentsTravel();
    ActionHelper::showBezier(contents, target, ActionHelper::kLeft, [this] { buttonsComeIn(); }, 0.65f);
    contents->setVisible(true);
}

void EatLayer::onExitTransitionDidStart() { BaseStepLayer::onExitTransitionDidStart(); }

// A slot needs its node, an inner "candy" node and the saved picture, such as "candy0.png" in the
// writable directory. If one is missing the slot is skipped and stays hidden.
void EatLayer::setUpLollipops() {
    auto& files = FileUtils::getInstance();
    for (int i = 0; i < kSlots; ++i) {
        const std::string slot = candyName(i);
        Node* node = findNode(slot);
        Node* holder = node ? findIn(node, "candy") : nullptr;
        if (holder == node) holder = nullptr;   // the slot's descendant, not the slot itself
        const std::string path = files.getWritablePath() + slot + ".png";
        if (!holder || !files.isFileExist(path)) continue;
        Sprite* picture = Sprite::create(path);
        if (!picture) continue;
        // Opacity 0 makes the slot's own placeholder pictures vanish, and switching off the
        // cascade keeps that from reaching the EatSprite and the stick below them. The nodes must
        // still be visible, or their children would not be drawn.
        for (Node* n : {node, holder}) {
            n->setCascadeOpacityEnabled(false);
            n->setOpacity(0);
            n->setVisible(true);
        }
        EatSprite* eat = EatSprite::create();
        holder->addChild(eat);
        picture->setPosition(centreOf(holder));
        eat->addSprite(picture);
        eat->setCheckEnable(false);
        // Stays off while the box flies in and the buttons arrive; startEating switches it on.
        eat->setEnable(false);
        // This list has two uses: the checker draws and counts its nodes, and startEating walks it
        // to find the sprites to enable.
        eatChecker_->addCheckNode(eat);
        Node* stick = findIn(node, "stick");
        if (stick) {
            changePicture(stick, pictureFrame(FoodData::getStickPath(slot)));
            stick->setVisible(true);
        }
        // The lollipop and its stick stand in the box as they were packed.
        if (Node* model = packed_ ? packedNode(slot) : nullptr) {
            // The contents have yet to travel to their resting place, so that move is taken off in
            // advance: they will sink by 80, so the picture is set 80 higher and lands exactly
            // where it was packed.
            const Vec2 shift = packedShift_ - contentsTravel();
            placeLike(picture, model->getChildByName("candy"), shift);
            if (stick) placeLike(stick, model->getChildByName("stick"), shift);
        }
    }
}

void EatLayer::buttonsComeIn() {
    SoundPlayer::getInstance()->playEffect("sound/ingredients_fly_in.mp3");
    const std::pair<const char*, int> sides[] = {{"btn_home", ActionHelper::kLeft},
                                                 {"btn_camer", ActionHelper::kRight}};
    for (const auto& [name, side] : sides) {
        Node* button = findNode(name);
        if (!button) continue;
        // These two settle 20 points above their place in the layout.
        ActionHelper::showBackInOut(button, button->getPosition() + Vec2(0, 20), side, nullptr, 0.75f);
        button->setVisible(true);
    }
    ActionHelper::delayFunc(0.3f, this, [this] {
        Node* back = findNode("btn_pre");
        // startEating normally hangs on the back button's entrance; without that button it is
        // called here, or the candies could never be eaten.
        if (!back) {
            startEating();
            return;
        }
        ActionHelper::showBackInOut(back, back->getPosition(), ActionHelper::kLeft,
                                    [this] { startEating(); }, 0.75f);
        back->setVisible(true);
    });
}

void EatLayer::startEating() {
    switch (FoodData::getFood()) {
    case kLollipop:
        // The lollipops must all be in the checker's list by now, because its first count is the
        // base that later shares are compared with.
        eatChecker_->setEnabled(true);
        for (const auto& node : eatChecker_->getCheckNodes()) {
            auto* eat = dynamic_cast<EatSprite*>(node.get());
            if (!eat) continue;
            eat->biteCallback = [this] { playSound(); };
            eat->setEnable(true);
            eat->CloneSprite();
            eat->setBiteSound("sound/General/eat.mp3");
        }
        break;
    case kChocolateDrop:
        showGumdorp();
        if (!FoodData::getLidPath().empty()) {
            // The last of the 22 candies is released after 21 * 0.05 = 1.05 s, so at 1.8 s the lid
            // comes in behind them.
            ActionHelper::delayFunc(1.8f, this, [this] {
                Node* lid = findNode("lid");
                if (!lid) return;
                changePicture(lid, pictureFrame(FoodData::getLidPath()));
                // Done before the flight starts, because the lid's position at that moment is the
                // flight's target.
                if (packed_) placeLike(lid, packedNode("lid"), packedShift_);   // on the jar, as packed
                ActionHelper::showBezier(lid, lid->getPosition(), ActionHelper::kLeft, nullptr, 0.65f);
                lid->setVisible(true);
            });
        }
        makeCandiesEatable();
        break;
    case kGumDrop:
        // Only the container and what is not a candy show up here; the candies stay hidden until
        // dropCandy releases them.
        if (Node* contents = findNode("cotainer")) contents->setVisible(true);
        pourJar();
        break;
    default:
        break;
    }
}

// The jar comes in over the box, tips its mouth over the opening, and the drops run out of
// it one after the other; shaken empty, it leaves and the drops can be eaten. The packed
// stickers stay on the box.
void EatLayer::pourJar() {
    Node* jar = findNode("cotainer_pic");
    Node* box = findNode("box");
    Node* holder = jar ? jar->getParent() : nullptr;
    // Without a jar the drops fall from their places in the layout, so the screen can still be
    // played to its end.
    if (!jar || !box || !holder) {
        dropCandies(nullptr);
        makeCandiesEatable();
        return;
    }
    const float h = getContentSize().height;
    const float half = jar->getContentSize().height * 0.5f;
    const float tilt = kJarTilt * kDegree;
    const Size& b = box->getContentSize();
    // The point the jar's mouth should reach: 20 points right of the box's middle and 10 above its
    // top.
    const Vec2 mouth = box->convertToWorldSpace({b.width * 0.5f + 20, b.height + 10});
    // Turned clockwise by tilt, the jar's mouth lies half * (sin, cos) from its middle, so the
    // middle goes that far the other way. For a jar 200 high at 135 degrees that is about 71
    // points left of the mouth and 71 above it. This counts on the jar being anchored in its
    // middle and drawn unscaled.
    const Vec2 over = mouth - Vec2(half * std::sin(tilt), half * std::cos(tilt));
    jar->setPosition(-500, h * 0.5f);
    jar->setRotation(0);
    // Both callbacks hold this reference, so the jar outlives the delayed drops that read its
    // mouth's position.
    RefPtr<Node> keep(jar);
    auto pour = [this, keep] { dropCandies(keep.get()); };
    auto done = [this, keep] {
        ActionHelper::hide(keep.get(), ActionHelper::kLeft, nullptr, true, 0.6f);
        makeCandiesEatable();
    };
    jar->runAction(Sequence::create(
        MoveTo::create(0.7f, holder->convertToNodeSpace(over)), RotateTo::create(1.0f, kJarTilt),
        CallFunc::create(pour), DelayTime::create(kFallingCandies * kPourInterval),
        MoveBy::create(0.2f, Vec2(-12, 12)), MoveBy::create(0.2f, Vec2(12, -12)),
        DelayTime::create(0.6f), CallFunc::create(done)));
}

// Covers candies 0 to 19; the two extra ones fall with the others but do not react to touch.
void EatLayer::makeCandiesEatable() {
    for (int i = 0; i < kLookedCandies; ++i) {
        Node* candy = findNode(candyName(i));
        if (!candy) continue;
        auto* touch = TouchNodeComponent::create();
        touch->addListners(ComponentTouchEnd, [this, candy](QorvComponent*, OperateListner*) { eatCandy(candy); });
        candy->addComponent(touch);
    }
}

void EatLayer::eatCandy(Node* candy) {
    playSound();
    const Vec2 centre = candy->convertToWorldSpace(centreOf(candy));
    if (ParticleSystem* crumbs = ParticleSystem::create(kBiteParticles)) {
        crumbs->setAutoRemoveOnFinish(true);
        // The crumbs belong to the layer and not to the candy, which is about to leave the screen.
        crumbs->setPosition(convertToNodeSpace(centre));
        addChild(crumbs, 10);
    }
    // An eaten candy is moved far off instead of being removed, so findNode still finds it and the
    // test below sees it as gone.
    candy->setPosition(2000, 2000);

    auto* director = Director::getInstance();
    const Rect screen(director->getVisibleOrigin(), director->getVisibleSize());
    // The end comes once none of candy0 to candy13 has its middle on the visible screen. Candies
    // that rolled off the screen count as gone too, and up to six eatable ones may still be lying
    // there.
    for (int i = 0; i < kDecidingCandies; ++i) {
        Node* other = findNode(candyName(i));
        if (other && screen.containsPoint(other->convertToWorldSpace(centreOf(other)))) return;
    }
    checkEnd();
}

// Runs once per screen: from init for gum drops, from startEating for chocolate drops. Gum drops
// get just the walls here, since pourJar releases them.
void EatLayer::showGumdorp() {
    const Size& size = getContentSize();
    const float w = size.width, h = size.height;
    addEdge(this, {100, 100}, {100, h});
    addEdge(this, {w - 100, 100}, {w - 100, h});
    // The floor rises to the right: at a height of 640 from y = 100 to y = 160, at 768 from 164 to
    // 224.
    addEdge(this, {0, (h - 640) * 0.5f + 100}, {w, (h - 640) * 0.5f + 160});
    addBoxOutline();

    if (FoodData::getFood() == kChocolateDrop) dropCandies(nullptr);
}

void EatLayer::dropCandies(Node* jar) {
    if (FoodData::getAllDecorationPath().empty()) return;
    if (FoodData::getFood() == kChocolateDrop)
        SoundPlayer::getInstance()->playEffect("sound/General/candy_falling.mp3", 1.3f);
    for (int i = 0; i < kFallingCandies; ++i) {
        Node* candy = findNode(candyName(i));
        if (!candy) continue;
        // dropCandy skips a candy that already has a body, so an old one has to go first or the
        // candy would not fall.
        if (PhysicsBody* body = PhysicsBody::of(candy)) {
            body->setEnabled(false);
            body->removeFromWorld();
            body->removeFromNode();
        }
        dropCandy(candy, jar ? kPourInterval * i : 0.05f * i, jar);
    }
}

void EatLayer::addBoxOutline() {
    Node* box = findNode("box");
    // The outline is chosen by the number in the box picture's name, or by -1 when it has none. An
    // empty outline leaves the box without edges.
    const std::vector<Vec2> outline = FoodData::getDecorationBoxPhysics(boxIndex(FoodData::getBoxPath()));
    if (!box || outline.empty()) return;
    // Keeps a repeated call from stacking a second set of edges on the box.
    box->removeChildByName("PhysicsBody");
    Node* edges = Node::create();
    edges->setName("PhysicsBody");
    PhysicsBody::createEdgeChain(outline, PHYSICSBODY_MATERIAL_DEFAULT, 1)->attachTo(edges);
    // The outline's points are thus measured from the middle of the box.
    edges->setPosition(centreOf(box));
    box->addChild(edges, 10);
}

void EatLayer::dropCandy(Node* candy, float delay, Node* jar) {
    RefPtr<Node> from(jar);
    ActionHelper::delayFunc(delay, this, [this, candy, from] {
        // A body means the candy has already been released, so a second delayed call for it does
        // nothing.
        if (PhysicsBody::of(candy)) return;
        if (Node* look = candy->getChildByName("candy")) look->setVisible(true);
        candy->setVisible(true);
        // Comes before the placing below, so that the positions set there mean the middle of the
        // candy, where the physics circle sits too.
        centreAnchor(candy);
        Node* parent = candy->getParent();
        if (from && parent) {
            // Out of the jar's mouth, a little to either side.
            const Size& j = from->getContentSize();
            // Read when the candy is released, not when the drop was planned, so it follows the
            // jar as it is then: the middle of the jar's top edge, wherever the tilt has carried
            // it.
            const Vec2 mouth = from->convertToWorldSpace({j.width * 0.5f, j.height});
            const float aside = float(Random::instance().nextInt(-kMouthSpread, kMouthSpread));
            candy->setPosition(parent->convertToNodeSpace(mouth + Vec2(aside, 0)));
        } else if (FoodData::getFood() == kChocolateDrop) {
            if (Node* parent = candy->getParent()) {
                const Size& p = parent->getContentSize();
                // Spread from 20 left to 19 right of the parent's middle, 100 above its top: x
                // from 180 to 219 in a parent 400 wide.
                candy->setPosition(p.width * 0.5f - 20 + float(Random::instance().nextInt(0, 39)),
                                   p.height + 100);
            }
        }
        // The circle is 6 points smaller than half the width, so neighbouring pictures overlap a
        // little: a width of 60 gives a radius of 24. At a width of 12 or less no body is made and
        // the candy stays where it was put.
        const float radius = candy->getContentSize().width * 0.5f - 6;
        if (radius <= 0) return;   // a candy without a size cannot roll
        PhysicsBody* body = PhysicsBody::createCircle(radius);
        body->attachTo(candy);
        body->setVelocity({0, -360});
    });
}

void EatLayer::playSound() {
    // Lollipop bites and eaten drops share this counter; a voice is heard at each multiple of
    // kCheerEvery.
    ++cheerCount_;
    if (cheerCount_ % kCheerEvery != 0) return;
    const char* voice = Random::instance().nextInt(0, 1) == 0 ? "sound/Voice Over/yummy.mp3"
                                                              : "sound/Voice Over/tasty.mp3";
    SoundPlayer::getInstance()->playEffect(voice);
}

void EatLayer::checkEnd() {
    Node* again = findNode("eat_again");
    // The replay button's visibility doubles as the mark that the end has been reached, so later
    // calls from the checker or from eatCandy do not restart the entrances.
    if (!again || again->isVisible()) return;
    studioLayer->playNodeSound("eat_again");
    ActionHelper::showBackInOut(again, againPosition_, ActionHelper::kTop, nullptr, 0.75f);
    again->setVisible(true);
    if (auto* widget = dynamic_cast<Widget*>(again)) widget->setEnabled(true);
    if (Node* next = findNode("btn_next")) {
        ActionHelper::showBackInOut(next, next->getPosition(), ActionHelper::kRight, nullptr, 0.75f);
        next->setVisible(true);
    }
}

void EatLayer::touchEnd(Widget* widget) {
    if (!widget) return;
    const std::string& name = widget->getName();
    auto* director = Director::getInstance();
    if (name == "btn_pre") {
        director->popScene();
    } else if (name == "btn_camer") {
        saveAbumle();
        SoundPlayer::getInstance()->playEffect("sound/camera.mp3");
    } else if (name == "btn_home") {
        MyDialog* dialog = MyDialog::create(kStartOver, MyDialog::twoBtnPath);
        Scene* running = director->getRunningScene();
        if (!dialog || !running) return;
        StudioLayer* layout = studioLayer;
        // The dialog's callback holds the layout, so setIsChange still has a live object when the
        // answer comes.
        RefPtr<StudioLayer> keep(layout);
        dialog->dialogCallback = [keep](MyDialog*, int result) {
            if (result != 0) return;
            keep->setIsChange(true);
            SceneFlow::goHome();
        };
        running->addChild(dialog);
    } else if (name == "eat_again") {
        // A new scene reads the saved pictures and the FoodData choices again, so the same box
        // comes back uneaten.
        director->replaceScene(scene());
    } else if (name == "btn_next") {
        // Clears the scenes stacked above the root first; the map then replaces the root, so none
        // of the earlier screens is left underneath.
        director->popToRootScene();
        director->replaceScene(TransitionFade::create(0.8f, MapLayer::scene(), Color3B::WHITE));
    }
}

void EatLayer::saveAbumle() {
    auto* director = Director::getInstance();
    EventDispatcher* events = director->getEventDispatcher();
    // An early return added after this line has to switch events on again, as the one below does.
    events->setEnabled(false);
    Node* ui = findNode("uiLayer");
    // Hidden just while the picture is drawn, so that the buttons are not in it. The album is
    // added after the drawing for the same reason.
    if (ui) ui->setVisible(false);
    const Size visible = director->getVisibleSize();
    // Adding 0.5 before the cut to int rounds to the nearest whole size: 1135.6 becomes 1136, not
    // 1135.
    RefPtr<RenderTexture> picture(RenderTexture::create(int(visible.width + 0.5f), int(visible.height + 0.5f)));
    if (picture) picture->renderNode(this);
    if (ui) ui->setVisible(true);
    AblumLayer* album = AblumLayer::create();
    if (!album) {
        events->setEnabled(true);   // nobody would switch touches back on
        return;
    }
    addChild(album, 30);
    album->setRender(picture.get());
    SoundPlayer::getInstance()->playEffect("sound/general/pop_up_open.mp3");
}
