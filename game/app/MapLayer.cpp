/*
 * Shows the map, where tapping a candy house chooses what to make and fades to the next screen.
 * init builds the background, then the houses; dropHouse lets each fall in or puts it straight at
 * rest, then starts its idle motion. The lollipop house's idle step makes the map the delegate of
 * all houses, after which taps arrive at onTouchDown (squash) and onTouchUp (choice). isFirst is
 * shared by all maps of the run, so the falling entry plays only until a map has been entered.
 */
#include "game/app/MapLayer.h"

#include <algorithm>

#include "engine/action/actions.h"
#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/director/transition.h"
#include "engine/event/event_dispatcher.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene.h"
#include "game/app/AppServices.h"
#include "game/audio/SoundPlayer.h"
#include "game/components/PositionChange.h"
#include "game/data/FoodData.h"
#include "game/framework/ActionHelper.h"
#include "game/framework/AdapterScreen.h"
#include "game/framework/ParentalGate.h"

using namespace engine;

DYN_DEFINE_CLASS(MapLayer)

bool MapLayer::isFirst = true;

namespace {

const char* kFlyIn = "sound/General/ingredients_fly_in.mp3";
const char* kChooseVoice = "sound/Voice Over/choose the candy you want to make first.mp3";
const char* kChosen = "sound/General/map_chosen.mp3";
const char* kMusic = "sound/General/bg_minigame.mp3";
const char* kNextStep = "AddIngredients";

const Vec2 kCentre{0.5f, 0.5f};

// One bobbing cycle: up and down `height` points, `times` times, then a rest.
ActionInterval* bobbing(float height, float half, unsigned times, float rest) {
    // Up and down cancel out, so endless repeats do not drift. With half 0.5, 7 times and rest 4,
    // one cycle lasts 7 x 1.0 + 4 = 11 s.
    auto* bob = Sequence::create(EaseSineOut::create(MoveBy::create(half, {0, height})),
                                 EaseSineIn::create(MoveBy::create(half, {0, -height})));
    return Sequence::create(Repeat::create(bob, times), DelayTime::create(rest));
}

// Scales to each (x, y) in its time, one after the other.
struct ScaleStep {
    float x, y, t;
};
// The step count N is deduced from the array, so a step can be added to a table without changing a
// length.
template <size_t N>
ActionInterval* squash(const ScaleStep (&steps)[N]) {
    std::vector<FiniteTimeAction*> actions;
    for (const ScaleStep& s : steps) actions.push_back(ScaleTo::create(s.t, s.x, s.y));
    return Sequence::createWithVector(actions);
}

// The slow in-and-out breath of a chimney or a door.
ActionInterval* breath() {
    // Takes 1.3 s and ends at full size, so it can be repeated without a jump.
    return Sequence::create(ScaleTo::create(0.8f, 0.95f, 0.93f), ScaleTo::create(0.5f, 1.0f));
}

// A missing picture adds nothing and returns null, so callers check the result before using it.
Sprite* addChildSprite(Node* parent, const char* file, const Vec2& position, int z) {
    Sprite* sprite = Sprite::create(file);
    if (!sprite) return nullptr;
    sprite->setPosition(position);
    parent->addChild(sprite, z);
    return sprite;
}

// The props are placed on the 1136 x 768 middle of the landscape; the picture is drawn wider
// around it so it reaches the sides of the widest phones.
const Size kPropsArea{1136, 768};

// Shifts a props-area position by half of what the landscape has beyond it: on a picture 1536
// wide, x moves by (1536 - 1136) / 2 = 200. A smaller picture gives a shift of 0, not a negative
// one.
Vec2 onLandscape(const Node* landscape, Vec2 at) {
    const Size& s = landscape->getContentSize();
    return {at.x + std::max(0.0f, (s.width - kPropsArea.width) / 2),
            at.y + std::max(0.0f, (s.height - kPropsArea.height) / 2)};
}

// A node's position is in its parent's coordinates, so the parent does the conversion; without a
// parent the position is taken as it is.
Vec2 worldCentre(Node* node) {
    Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

}  // namespace

MapLayer::MapLayer() = default;
MapLayer::~MapLayer() = default;

Scene* MapLayer::scene() {
    Scene* scene = Scene::create();
    if (MapLayer* map = MapLayer::create()) scene->addChild(map);
    return scene;
}

MapLayer* MapLayer::create() {
    auto* layer = new MapLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    return static_cast<MapLayer*>(layer->autorelease());
}

bool MapLayer::init() {
    if (!BaseStepLayer::init()) return false;
    return initUI();
}

bool MapLayer::initUI() {
    // The background comes first because addAnimationSprite hangs its props on bg_ and places them
    // by its size.
    addBackground();
    addJellyHouse();
    addMoreGamesHouse();
    addChocolateHouse();
    // Must come after the other houses. On a later visit its idle step runs during this call, and
    // enableHouses reaches only the houses already stored.
    addLollipopHouse();
    addAnimationSprite();
    return true;
}

void MapLayer::onEnter() {
    BaseStepLayer::onEnter();
    // Cleared on entering, not while building: dropHouse reads the flag during init, so clearing
    // it earlier would cancel the first entry animation.
    isFirst = false;
}

void MapLayer::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
    SoundPlayer::getInstance()->playBackGroundMusic(kMusic);
}

void MapLayer::addBackground() {
    bg_ = Sprite::create("map/bg1136.jpg");
    if (!bg_) bg_ = Sprite::create();  // the props still have a parent to live on
    AdapterScreen::getInstance()->setExactPosition(bg_, 480, 320, kCentre, kBorderDesign,
                                                   kBorderDesign);
    addChild(bg_);

    const Size& frame = Director::getInstance()->getFrameSize();
    // The larger picture is used only when the longer side of the frame has at least 2048 pixels.
    if (std::max(frame.width, frame.height) < 2048) return;
    if (Sprite* large = Sprite::create("map/bg2272.jpg")) {
        large->setScale(0.5f);
        const Size& size = bg_->getContentSize();
        // Centred on bg_ in its own coordinates; z -1 keeps it behind the props, which are added
        // to bg_ at z 0.
        large->setPosition(size.width / 2, size.height / 2);
        bg_->addChild(large, -1);
        // Opacity only: the props on the background stay visible.
        bg_->setOpacity(0);
    }
}

// The tag is also the index into houses_. Null means a tag outside 1 to 4 or a house whose picture
// was missing.
ToolSprite* MapLayer::getHouse(int tag) const {
    return tag >= 1 && tag <= 4 ? houses_[tag] : nullptr;
}

// Only the jelly and chocolate houses have bobbing candies, three each; other tags and indexes
// give null.
Sprite* MapLayer::getBobbingSprite(int houseTag, int index) const {
    if (index < 0 || index > 2) return nullptr;
    if (houseTag == kTagJelly) return jellySugar_[index];
    if (houseTag == kTagChocolate) return chocolateSugar_[index];
    return nullptr;
}

namespace {

struct HousePlan {
    int tag;
    const char* picture;
    Vec2 start;  // above the screen; the house rests its fall lower
    int z;
};

// Builds a house at its start position; null when its picture is missing.
ToolSprite* buildHouse(MapLayer* map, const HousePlan& plan) {
    ToolSprite* house = ToolSprite::create(plan.picture);
    if (!house) {
        log("map: house picture %s is missing", plan.picture);
        return nullptr;
    }
    AdapterScreen::getInstance()->setExactPosition(house, plan.start.x, plan.start.y, kCentre,
                                                   kBorderDesign, kBorderDesign);
    house->setScaleBtn(true);
    house->setTag(plan.tag);
    // Named for scripts that pick a house at any frame shape.
    static const char* const names[] = {"", "house_jelly", "house_more_games", "house_chocolate", "house_lollipop"};
    // The empty first name lets the tag, which starts at 1, index the table directly.
    if (plan.tag >= 1 && plan.tag <= 4) house->setName(names[plan.tag]);
    map->addChild(house, plan.z);
    return house;
}

}  // namespace

// Brings a house to rest and then calls `idle` once. On the first visit it waits, plays the fly-in
// sound, falls, squashes and then idles: the jelly house needs 0.6 + 0.39 + 0.86 = 1.85 s, the
// lollipop house 1.2 + 0.47 + 0.86 = 2.53 s, the longest of the four.
void MapLayer::dropHouse(ToolSprite* house, float delay, float fall, float duration, bool lollipop,
                         std::function<void()> idle) {
    // Later visits skip the fall and its sounds, and `idle` runs before this call returns, so
    // whatever it uses must be ready beforehand.
    if (!isFirst) {
        house->setPositionY(house->getPositionY() - fall);
        idle();
        return;
    }
    std::vector<FiniteTimeAction*> steps{
        DelayTime::create(delay),
        CallFunc::create([] { SoundPlayer::getInstance()->playEffect(kFlyIn); }),
        EaseSineIn::create(MoveBy::create(duration, {0, -fall})),
    };
    if (lollipop)
        steps.push_back(
            CallFunc::create([] { SoundPlayer::getInstance()->playEffect(kChooseVoice); }));
    // Called without a node, entryAnimation only builds the action and leaves the house's running
    // actions alone.
    steps.push_back(entryAnimation());
    steps.push_back(CallFunc::create(std::move(idle)));
    house->runAction(Sequence::createWithVector(steps));
}

void MapLayer::addJellyHouse() {
    ToolSprite* house =
        buildHouse(this, {kTagJelly, "map/jelly_gum_dorp/home.png", {445, 965}, 20});
    if (!house) return;
    houses_[kTagJelly] = house;
    jellySugar_[0] = addChildSprite(house, "map/jelly_gum_dorp/sugar0.png", {152, 214}, -1);
    jellySugar_[1] = addChildSprite(house, "map/jelly_gum_dorp/sugar1.png", {125, 195}, -2);
    jellySugar_[2] = addChildSprite(house, "map/jelly_gum_dorp/sugar2.png", {190, 202}, -2);
    addChildSprite(house, "map/jelly_gum_dorp/sugar3.png", {250, 65}, 0);
    // The rest positions are saved before any bobbing starts, so onTouchDown can put the candies
    // back exactly.
    for (Sprite* s : jellySugar_)
        if (s) jellyPositions_[s] = s->getPosition();

    dropHouse(house, 0.6f, 500, 0.39f, false, [this] {
        // The numbers are chosen per candy but the cycles agree: 7 x 1.0 + 4.0, 7 x 0.9 + 4.7 and
        // 7 x 1.2 + 2.6 are all 11 s, so the candies start together again each round. Changing one
        // duration alone breaks that.
        const float heights[3] = {50, 55, 55}, halves[3] = {0.5f, 0.45f, 0.6f};
        const float rests[3] = {4.0f, 4.7f, 2.6f};
        for (int i = 0; i < 3; ++i)
            if (jellySugar_[i])
                jellySugar_[i]->runAction(
                    RepeatForever::create(bobbing(heights[i], halves[i], 7, rests[i])));
    });
}

void MapLayer::addMoreGamesHouse() {
    ToolSprite* house =
        buildHouse(this, {kTagMoreGames, "map/more_games/home2.png", {855, 995}, 30});
    if (!house) return;
    houses_[kTagMoreGames] = house;
    Sprite* door = addChildSprite(house, "map/more_games/home1.png", {55, 110}, 30);
    addChildSprite(house, "map/more_games/pipe.png", {108, 170}, 0);

    // The door is a child of the house that runs this callback, so the captured pointer is used
    // while its parent is alive.
    dropHouse(house, 0.8f, 500, 0.39f, false, [door] {
        if (door)
            door->runAction(
                RepeatForever::create(Sequence::create(breath(), DelayTime::create(0.5f))));
    });
}

void MapLayer::addChocolateHouse() {
    ToolSprite* house =
        buildHouse(this, {kTagChocolate, "map/chocolate_drop/home.png", {333, 902}, 40});
    if (!house) return;
    houses_[kTagChocolate] = house;
    chocolateSugar_[0] = addChildSprite(house, "map/chocolate_drop/sugar0.png", {153, 223}, 3);
    chocolateSugar_[1] = addChildSprite(house, "map/chocolate_drop/sugar1.png", {154, 248}, 2);
    chocolateSugar_[2] = addChildSprite(house, "map/chocolate_drop/sugar2.png", {124, 243}, 1);
    addChildSprite(house, "map/decoration1.png", {296, 100}, 2);
    Sprite* jelly = addChildSprite(house, "map/decoration1_1.png", {320, 100}, 1);
    // The position now refers to this point near the foot, and the later scaling pivots on it, so
    // the jelly squashes down towards its base.
    if (jelly) jelly->setAnchorPoint({0.65f, 0.15f});
    for (Sprite* s : chocolateSugar_)
        if (s) chocolatePositions_[s] = s->getPosition();

    dropHouse(house, 1.0f, 700, 0.49f, false, [this, jelly] {
        // These cycles also agree, with 4 bobs each: 4 x 1.0 + 6.0, 4 x 0.9 + 6.4 and 4 x 1.2 +
        // 5.2 all make 10 s.
        const float heights[3] = {60, 55, 58}, halves[3] = {0.5f, 0.45f, 0.6f};
        const float rests[3] = {6.0f, 6.4f, 5.2f};
        for (int i = 0; i < 3; ++i)
            if (chocolateSugar_[i])
                chocolateSugar_[i]->runAction(
                    RepeatForever::create(bobbing(heights[i], halves[i], 4, rests[i])));
        if (jelly)
            jelly->runAction(RepeatForever::create(
                Sequence::create(ScaleTo::create(0.2f, 0.9f, 0.75f), ScaleTo::create(0.3f, 1.0f),
                                 ScaleTo::create(0.2f, 0.95f, 0.85f), ScaleTo::create(0.3f, 1.0f),
                                 DelayTime::create(2.0f))));
    });
}

void MapLayer::addLollipopHouse() {
    ToolSprite* house = buildHouse(this, {kTagLollipop, "map/lollipop/home.png", {748, 953}, 50});
    if (!house) return;
    houses_[kTagLollipop] = house;
    Sprite* pipe = addChildSprite(house, "map/lollipop/pipe.png", {270, 172}, 1);
    Sprite* lolly = addChildSprite(house, "map/lollipop/lollipop2.png", {192, 207}, 3);
    // The anchor near the stick's end makes the lollipop rock about its foot instead of its
    // middle.
    if (lolly) lolly->setAnchorPoint({0.35f, 0.15f});

    // The true flag adds the spoken prompt to choose a candy, played when this house lands on a
    // first visit.
    dropHouse(house, 1.2f, 680, 0.47f, true, [this, pipe, lolly] {
        if (pipe) {
            // Runs once per breath, so new smoke appears every 1.3 + 2.0 = 3.3 s.
            auto puffs = CallFunc::create([pipe] {
                struct Puff {
                    Vec2 at;
                    float turn;
                };
                const Puff puffs[3] = {{{43, 225}, 0}, {{86, 208}, 42}, {{85, 150}, 90}};
                for (const Puff& p : puffs) {
                    ParticleSystem* smoke = ParticleSystem::create("map/puffed.plist");
                    // All three puffs use the same file, so if one cannot be made the rest are not
                    // tried.
                    if (!smoke) return;
                    smoke->setPosition(p.at);
                    smoke->setRotation(p.turn);
                    // Finished puffs remove themselves; otherwise each round would leave three
                    // more nodes on the pipe.
                    smoke->setAutoRemoveOnFinish(true);
                    pipe->addChild(smoke);
                }
            });
            pipe->runAction(
                RepeatForever::create(Sequence::create(breath(), puffs, DelayTime::create(2.0f))));
        }
        if (lolly) {
            // The turns 8 - 16 + 8 add up to zero, so the lollipop ends upright and does not creep
            // round over many repeats.
            auto rock = Sequence::create(RotateBy::create(0.2f, 8), RotateBy::create(0.4f, -16),
                                         RotateBy::create(0.2f, 8));
            lolly->runAction(RepeatForever::create(
                Sequence::create(Repeat::create(rock, 2), DelayTime::create(4.0f))));
        }
        // The lollipop lands last: only now do the houses answer taps.
        enableHouses();
    });
}

void MapLayer::enableHouses() {
    // Places in houses_ stay null for tags without a house, so each one is checked.
    for (ToolSprite* house : houses_)
        if (house) house->setDelegate(this);
}

void MapLayer::addAnimationSprite() {
    struct Pipe {
        const char* file;
        Vec2 at;
    };
    const Pipe pipes[3] = {{"map/pipe5.png", {795, 768}},
                           {"map/pipe4.png", {965, 768}},
                           {"map/pipe0.png", {800, 768}}};
    // The pipes are anchored at their top edge and placed at 768, the top of the props area, so
    // they hang down from it whatever their height.
    for (const Pipe& p : pipes)
        if (Sprite* s = addChildSprite(bg_, p.file, onLandscape(bg_, p.at), 0))
            s->setAnchorPoint({0.5f, 1.0f});

    if (ParticleSystem* water = ParticleSystem::create("map/water.plist")) {
        water->setPosition(onLandscape(bg_, {865, 685}));
        bg_->addChild(water);
    }

    struct Float {
        const char* file;
        Vec2 at;
        Vec2 by;
        float t;
    };
    const Float floats[6] = {
        {"map/decoration6.png", {20, 505}, {12, 30}, 4.0f},
        {"map/decoration3.png", {40, 370}, {15, -25}, 4.5f},
        {"map/decoration4.png", {60, 290}, {-20, -25}, 4.0f},
        {"map/decoration5.png", {45, 195}, {3, -20}, 3.7f},
        {"map/decoration2.png", {940, 52}, {20, -3}, 4.1f},
        {"map/decoration7.png", {1040, 75}, {25, 3}, 4.4f},
    };
    // Each piece drifts by its vector and back by the negated one in the same time, so the first
    // returns to its place every 8 s.
    for (const Float& f : floats) {
        Sprite* s = addChildSprite(bg_, f.file, onLandscape(bg_, f.at), 0);
        if (!s) continue;
        s->runAction(RepeatForever::create(
            Sequence::create(EaseSineInOut::create(MoveBy::create(f.t, f.by)),
                             EaseSineInOut::create(MoveBy::create(f.t, -f.by)))));
    }
}

// Builds a squash that alternates wide and low with narrow and tall, less each time, over 0.86 s.
// The caller has to run the returned action; a given node is only stopped and reset to full size.
ActionInterval* MapLayer::entryAnimation(Node* node) {
    if (node) {
        node->stopAllActions();
        node->setScale(1.0f);
    }
    static const ScaleStep steps[] = {{1.15f, 0.75f, 0.25f}, {0.85f, 1.08f, 0.18f},
                                      {1.06f, 0.9f, 0.15f},  {0.94f, 1.04f, 0.12f},
                                      {1.02f, 0.97f, 0.09f}, {0.99f, 1.0f, 0.07f}};
    return squash(steps);
}

// The same pattern as the entry but quicker, 0.645 s in all. Stopping and resetting the node first
// lets a repeated tap start from full size instead of from the middle of the previous squash.
ActionInterval* MapLayer::clickAnimation(Node* node) {
    if (node) {
        node->stopAllActions();
        node->setScale(1.0f);
    }
    static const ScaleStep steps[] = {{1.1f, 0.85f, 0.15f},   {0.89f, 1.05f, 0.13f},
                                      {1.0f, 0.93f, 0.11f},   {0.96f, 1.08f, 0.1f},
                                      {1.05f, 0.99f, 0.085f}, {0.99f, 1.0f, 0.07f}};
    return squash(steps);
}

// Starts the candies from where they stand, so they must already be still and at their saved
// positions. Both houses get 7 bobs of 50 points here, in cycles of 11 s.
void MapLayer::restartBobbing(int houseTag) {
    const float halves[3] = {0.5f, 0.45f, 0.6f}, rests[3] = {4.0f, 4.7f, 2.6f};
    for (int i = 0; i < 3; ++i)
        if (Sprite* s = getBobbingSprite(houseTag, i))
            s->runAction(RepeatForever::create(bobbing(50, halves[i], 7, rests[i])));
}

void MapLayer::onTouchDown(ToolSprite* tool, Touch*) {
    if (!tool) return;
    const int tag = tool->getTag();
    if (tag > kTagLollipop) return;
    // clickAnimation stops only the house's own actions; doors, pipes and candies are separate
    // nodes and keep theirs.
    tool->runAction(clickAnimation(tool));
    if (tag != kTagJelly && tag != kTagChocolate) return;

    // The pending restart carries the house's tag and is cancelled here. Without this, taps at 0 s
    // and 0.5 s would restart the bobbing at 1.0 s and again at 1.5 s, with two movements adding
    // up on each candy.
    stopActionByTag(tag);
    auto& saved = tag == kTagJelly ? jellyPositions_ : chocolatePositions_;
    for (int i = 0; i < 3; ++i) {
        Sprite* s = getBobbingSprite(tag, i);
        if (!s) continue;
        s->stopAllActions();
        // The bobbing moves are relative, so a candy stopped halfway up would otherwise keep that
        // offset for good.
        s->setPosition(saved[s]);
    }
    // One second outlasts the 0.645 s squash, so the candies start again once the house is still.
    // It runs on the map, not the house, where the next tap's stopAllActions would not reach it.
    Action* restart = Sequence::create(DelayTime::create(1.0f),
                                       CallFunc::create([this, tag] { restartBobbing(tag); }));
    restart->setTag(tag);
    runAction(restart);
}

// Translates house tags into food kinds, which are numbered differently: lollipop 0, jelly 1,
// chocolate 2. The more-games house chooses nothing and opens its page through the parental gate.
void MapLayer::onTouchUp(ToolSprite* tool, Touch*) {
    if (!tool) return;
    switch (tool->getTag()) {
        case kTagLollipop:
            chooseHouse(tool, 0);
            break;
        case kTagJelly:
            chooseHouse(tool, 1);
            break;
        case kTagChocolate:
            chooseHouse(tool, 2);
            break;
        case kTagMoreGames:
            ParentalGate::guard(AppServices::showMoreGames);
            break;
        default:
            break;
    }
}

void MapLayer::chooseHouse(ToolSprite* house, int kind) {
    // Set before the next screen is created, so that screen can read the choice while it is being
    // built.
    FoodData::setFood(kind);
    Director* director = Director::getInstance();
    // Input stays off until the final callback, about 0.5 + 1.3 = 1.8 s later, so no second house
    // can be chosen meanwhile.
    director->getEventDispatcher()->setEnabled(false);

    Scene* next = Scene::create();
    if (auto* step = dynamic_cast<Node*>(DynObject::createDynObject(kNextStep)))
        next->addChild(step);
    else
        log("map: no screen registered as %s yet; fading into an empty scene", kNextStep);
    // The transition is built now but used only after the zoom, so the member has to hold it
    // across those frames.
    nextScene_ = TransitionFade::create(0.8f, next, Color3B::WHITE);

    ParticleSystem* stars = nullptr;
    // The stars go on the scene, not on the map, so the map's growth does not enlarge them. Their
    // position is therefore the house's centre in world coordinates.
    if (Scene* running = getScene()) {
        stars = ParticleSystem::create("particles/mapEnter.plist");
        if (stars) {
            stars->setPosition(worldCentre(house));
            running->addChild(stars, 10);
        }
    }
    SoundPlayer::getInstance()->playEffect(kChosen);

    // This reference keeps the stars valid for the callbacks even if the emitter leaves the scene
    // before the zoom ends.
    RefPtr<Node> keepStars(stars);
    ActionHelper::delayFunc(0.5f, this, [this, house, keepStars] {
        const Size& size = getContentSize();
        const Vec2 centre = worldCentre(house);
        // The offset from the house to the middle of the layer: on a 960 x 640 layer with the
        // house at (300, 200), the map moves by (180, 120).
        ActionInterval* move =
            MoveBy::create(1.3f, {size.width / 2 - centre.x, size.height / 2 - centre.y});
        // The twinkles stay on the house while the map moves and grows under them.
        auto* follow = PositionChange::create(move);
        Node* stars = keepStars.get();
        // The house's centre is worked out afresh at each step, so it includes the map's current
        // position and scale.
        follow->setCallBack([house, stars](Node*, const Vec2&, const Vec2&) {
            if (stars) stars->setPosition(worldCentre(house));
        });
        auto done = CallFunc::create([this] {
            Director* director = Director::getInstance();
            // The scene is handed to the director before the map's own reference is dropped, and
            // input comes back last.
            if (nextScene_) director->replaceScene(nextScene_.get());
            nextScene_.reset();
            director->getEventDispatcher()->setEnabled(true);
        });
        runAction(Sequence::create(Spawn::create(follow, ScaleTo::create(1.3f, 1.6f)), done));
    });
}

std::vector<std::string> MapLayer::picturesToPreload() const {
    // These are the pictures of the screen a chosen house leads to, not the map's own.
    return layoutPictures({"AddIngredients.csb"});
}
