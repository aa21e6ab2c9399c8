/*
 * Builds every node of the home screen in init, with the moving parts set away from their final
 * places, then plays the opening as a chain: showTable, showLoll, showGlass, showLogo, showBtn,
 * startGame. The end of the scene transition starts it, and a CallFunc closing one step's action
 * calls the next, so an action that is stopped early also stops the rest. Most moves are relative,
 * so their distances must match the start offsets in init. The buttons stay disabled until
 * startGame; after that btnClick chooses what to do by tag.
 */
#include "game/app/Welk_HomeScene.h"

#include <cstdio>

#include "engine/action/actions.h"
#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/director/transition.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene.h"
#include "game/app/AppServices.h"
#include "game/app/MySpriteButton.h"
#include "game/audio/SoundPlayer.h"
#include "game/framework/AdapterScreen.h"
#include "game/framework/ParentalGate.h"
#include "game/framework/StudioLayer.h"
#ifdef GLIMMER_HAS_MAP
#include "game/app/MapLayer.h"
#endif

using namespace engine;

// Constructed during static initialisation, so pictureFiles must not be called from another file's
// static initialiser, which might run first.
const std::string Welk_HomeScene::rootPath = "PNG/home/";

namespace {

// Where the four lollipops end up in their cup, their pivots, where they fly in from
// (offset from the end) and how far round they start.
const Vec2 posTool[4] = {{114, 178}, {172, 188}, {75, 190}, {56, 188}};
// The pivots lie almost at the bottom edge (y 0.01 to 0.02), so each lollipop turns about its
// lower end.
const Vec2 posAnTool[4] = {{0.55f, 0.02f}, {0.22f, 0.02f}, {0.43f, 0.01f}, {0.9f, 0.02f}};
// Added to posTool for the start: lollipop 1 ends at (172, 188), so it begins at (672, 688).
const Vec2 posMove[4] = {{0, 500}, {500, 500}, {0, 500}, {-500, 500}};
const float rotatep[4] = {-180, -180, 90, -180};

const char* kFlyIn = "sound/General/ingredients_fly_in.mp3";

Sprite* picture(const std::string& name) {
    Sprite* s = Sprite::create(Welk_HomeScene::rootPath + name);
    return s ? s : Sprite::create();  // a missing picture leaves an empty node in its place
}

// The map, its first visit flagged so its houses drop in.
Scene* mapScene() {
#ifdef GLIMMER_HAS_MAP
    MapLayer::isFirst = true;
    return MapLayer::scene();
#else
    // Made by its registered name, as this build does not include the map's header. A null or an
    // object that is not a Node gives no scene, which btnClick checks for.
    auto* map = dynamic_cast<Node*>(DynObject::createDynObject("MapLayer"));
    if (!map) return nullptr;
    Scene* scene = Scene::create();
    scene->addChild(map);
    return scene;
#endif
}

// Overshoots the end and springs back. Only the pace changes: a 1 s move still takes 1 s, so the
// next step in the chain is not delayed.
ActionInterval* elastic(ActionInterval* move) {
    return EaseElasticOut::create(move, 1.0f);
}

}  // namespace

// Keep this list in step with the names in init, including lollipop1 to lollipop4, which init puts
// together in a loop.
std::vector<std::string> Welk_HomeScene::pictureFiles() {
    std::vector<std::string> names;
    for (const char* file :
         {"bg.jpg", "table.png", "conver0.png", "conver1.png", "b_conveyor4.png", "glass.png",
          "jelly-gum-dorp.png", "lollipop0.png", "lollipop1.png", "lollipop2.png", "lollipop3.png",
          "lollipop4.png", "logo0.png", "logo1.png", "play-btn.png", "more-btn.png", "rateus-btn.png"})
        names.push_back(rootPath + file);
    return names;
}

// The new layer is autoreleased, so the caller must add it to a parent or retain it to keep it.
Welk_HomeScene* Welk_HomeScene::create() {
    auto* layer = new Welk_HomeScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    return static_cast<Welk_HomeScene*>(layer->autorelease());
}

bool Welk_HomeScene::init() {
    if (!Layer::init()) return false;
    AdapterScreen* adapter = AdapterScreen::getInstance();
    Size visible = Director::getInstance()->getVisibleSize();

    Sprite* bg = picture("bg.jpg");
    adapter->setExactPosition(bg, 480, 320, {0.5f, 0.5f}, kBorderDesign, kBorderDesign);
    addChild(bg, 5);

    Sprite* table = picture("table.png");
    adapter->setExactPosition(table, 480, 80, {0.5f, 1}, kBorderDesign, kBorderBottom);
    addChild(table, 11);

    // Comes after the table because its height is taken from the table's position; layer 10
    // against 11 keeps the belt behind the table.
    conveyor = picture("conver0.png");
    adapter->setExactPosition(conveyor, -50, table->getPositionY() - 35, {0, 0}, kBorderLeft,
                              kBorderBottom);
    addChild(conveyor, 10);
    Sprite* conveyorEnd = picture("conver1.png");
    conveyorEnd->setAnchorPoint({0, 0});
    conveyorEnd->setPosition(conveyor->getContentSize().width, 0);
    conveyor->addChild(conveyorEnd);
    // The belt starts with its right end on the right edge of the screen.
    shiftDistance =
        conveyor->getContentSize().width + conveyorEnd->getContentSize().width - visible.width;
    // Cancels the -50 above, leaving x at -shiftDistance. A belt 2000 wide on a screen 960 wide
    // gives 1040, so the belt reaches from -1040 to 960.
    conveyor->setPositionX(conveyor->getPositionX() - (shiftDistance - 50));

    // A child of the belt, so everything standing on the tray travels with it and needs no move of
    // its own.
    Sprite* tray = picture("b_conveyor4.png");
    tray->setAnchorPoint({0, 0});
    tray->setPosition(140, 80);
    conveyor->addChild(tray);

    Sprite* glass = picture("glass.png");
    glass->setPosition(217, 225);
    tray->addChild(glass);
    Sprite* jelly = picture("jelly-gum-dorp.png");
    jelly->setPosition(574, 185);
    tray->addChild(jelly);
    // Waits 1000 to the left of its place: showLoll takes it from -610 to 390, between the glass
    // at 217 and the jelly at 574.
    Sprite* cup = picture("lollipop0.png");
    cup->setTag(lollipopTag);
    cup->setPosition(-610, 120);
    tray->addChild(cup);
    beltItems = {glass, jelly, cup};

    char name[64];
    for (int i = 0; i < 4; ++i) {
        // Number 0 is the cup itself, so the pieces use 1 to 4.
        std::snprintf(name, sizeof name, "%slollipop%d.png", rootPath.c_str(), i + 1);
        Sprite* piece = Sprite::create(name);
        if (!piece) piece = Sprite::create();
        // The tag is the index into posTool and also sets the piece's delay in showGlass.
        piece->setTag(i);
        piece->setAnchorPoint(posAnTool[i]);
        piece->setPosition(posTool[i] + posMove[i]);
        piece->setRotation(rotatep[i]);
        piece->setVisible(false);
        // Drawing order runs from 5 down to 2, so earlier lollipops stand in front of later ones.
        cup->addChild(piece, 5 - i);
        lollipopPieces.push_back(piece);
    }

    logo = picture("logo0.png");
    // Starts 1000 higher than it will hang; showLogo's drop brings the offset from -1030 to -30.
    adapter->setExactPosition(logo, 220, -1030, {0.48f, 1}, kBorderRight, kBorderTop);
    logo->setScale(0.8f);
    addChild(logo, 10);
    Sprite* swing = picture("logo1.png");
    swing->setTag(swingTag);
    swing->setAnchorPoint({0.74f, 0.04f});
    swing->setPosition(335, 168);
    logo->addChild(swing);

    auto onClick = [this](MySpriteButton* b) { btnClick(b); };
    auto makeButton = [&](const char* file, int tag, Vec2 anchor, Vec2 place, int bx, int by,
                          Vec2 start, const char* nodeName) {
        MySpriteButton* b = MySpriteButton::create(rootPath + file, onClick, true, true);
        if (!b) return b;
        b->setTag(tag);
        b->setName(nodeName);  // for scripts that tap it by name
        adapter->setExactPosition(b, place.x, place.y, anchor, bx, by);
        // showBtn moves each button by the exact opposite of its start offset, so change the two
        // together.
        b->setPosition(b->getPosition() + start);
        b->setEnabled(false);
        addChild(b, 20);
        return b;
    };
    playBtn = makeButton("play-btn.png", playTag, {0.5f, 0.5f}, {480, 200}, kBorderDesign,
                         kBorderDesign, {0, -1000}, "home_play");
    moreBtn = makeButton("more-btn.png", moreTag, {0, 0}, {10, 10}, kBorderLeft, kBorderBottom,
                         {-500, 0}, "home_more");
    rateBtn = makeButton("rateus-btn.png", rateTag, {0, 1}, {10, 10}, kBorderLeft, kBorderTop,
                         {-500, 500}, "home_rate");
    // Buttons that could not be made are left out, so startGame can use the list without null
    // checks.
    for (MySpriteButton* b : {rateBtn, moreBtn, playBtn})
        if (b) enableButtons.push_back(b);
    return true;
}

void Welk_HomeScene::onEnter() {
    Layer::onEnter();
    StudioLayer::generalBtnSound = "sound/General/button_general.mp3";
}

// Waits for the transition so that the belt does not start moving while the screen is still fading
// in.
void Welk_HomeScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    SoundPlayer::getInstance()->playBackGroundMusic("sound/General/bg_minigame.mp3");
    showTable();
}

void Welk_HomeScene::showTable() {
    engine::log("%f", shiftDistance);
    // The belt stops with its left edge at -170: from -1040 in the example in init, it moves 870.
    conveyor->runAction(Sequence::create(MoveBy::create(2.0f, {shiftDistance - 170, 0}),
                                         CallFunc::create([this] { showLoll(); })));
}

void Welk_HomeScene::showLoll() {
    for (Sprite* item : beltItems) {
        // Only the cup has a move here; the glass and the jelly already came in with the belt.
        if (item->getTag() != lollipopTag) continue;
        SoundPlayer::getInstance()->playEffect("sound/Voice Over/homepage.mp3");
        SoundPlayer::getInstance()->playEffect(kFlyIn);
        item->runAction(Sequence::create(elastic(MoveBy::create(1.0f, {1000, 0})),
                                         CallFunc::create([this] { showGlass(); })));
    }
}

void Welk_HomeScene::showGlass() {
    for (Sprite* piece : lollipopPieces) {
        int t = piece->getTag();
        piece->setVisible(true);
        // Both halves last 0.8 s, the turn being 0.2 + 0.6, so a lollipop stands upright just as
        // it lands.
        FiniteTimeAction* arrive =
            Spawn::create(MoveTo::create(0.8f, posTool[t]),
                          Sequence::create(DelayTime::create(0.2f), RotateTo::create(0.6f, 0)));
        // Piece 3 starts last, at 0.9 s, and lands at 1.7 s, after piece 2 at 1.4 s, so it is the
        // one that calls showLogo.
        if (t == 3)
            piece->runAction(Sequence::create(DelayTime::create(t * 0.3f), arrive,
                                              CallFunc::create([this] { showLogo(); })));
        else
            piece->runAction(Sequence::create(DelayTime::create(t * 0.3f), arrive));
    }
}

void Welk_HomeScene::showLogo() {
    SoundPlayer::getInstance()->playEffect(kFlyIn);
    logo->runAction(Sequence::create(
        elastic(MoveBy::create(1.0f, {0, -1000})), CallFunc::create([this] {
            showBtn();
            // Endless actions start from the callback, since a Sequence could never get past them.
            logo->runAction(RepeatForever::create(
                Sequence::create(RotateTo::create(1.5f, -8), RotateTo::create(1.5f, 8))));
            if (Node* swing = logo->getChildByTag(swingTag))
                swing->runAction(RepeatForever::create(
                    Sequence::create(RotateTo::create(2.0f, 40), RotateTo::create(2.0f, -8))));
        })));
}

void Welk_HomeScene::showBtn() {
    SoundPlayer::getInstance()->playEffect(kFlyIn);
    // Play takes 1 + 1 + 0.5 s before calling startGame. Without a Play button there is no action
    // to carry that call, so it is made directly.
    if (playBtn)
        playBtn->runAction(
            Sequence::create(DelayTime::create(1.0f), elastic(MoveBy::create(1.0f, {0, 1000})),
                             DelayTime::create(0.5f), CallFunc::create([this] { startGame(); })));
    else
        startGame();
    if (moreBtn) moreBtn->runAction(elastic(MoveBy::create(1.0f, {500, 0})));
    if (rateBtn) rateBtn->runAction(elastic(MoveBy::create(1.0f, {500, -500})));
}

void Welk_HomeScene::startGame() {
    if (playBtn)
        playBtn->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(2.0f, 1.1f), ScaleTo::create(1.0f, 1.0f))));
    for (MySpriteButton* b : enableButtons) b->setEnabled(true);
}

void Welk_HomeScene::btnClick(MySpriteButton* button) {
    switch (button->getTag()) {
        case playTag: {
            SoundPlayer::getInstance()->playEffect("sound/General/Homebutton.mp3");
            // The map is built first, then the stack is cut to its root and that root replaced, so
            // no earlier scene stays beneath the map.
            Scene* map = mapScene();
            Director* director = Director::getInstance();
            director->popToRootScene();
            if (map) director->replaceScene(TransitionFade::create(0.8f, map, Color3B::WHITE));
            break;
        }
        case moreTag:
            // The function is passed on, not called here; the gate holds it until it decides.
            ParentalGate::guard(AppServices::showMoreGames);
            break;
        case rateTag:
            ParentalGate::guard(AppServices::showRatingPage);
            break;
        default:
            break;
    }
}
