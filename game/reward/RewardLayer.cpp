/*
 * Shows the gift screen as a timed chain: the background dims, the heading pops, a gift box drops
 * in and wiggles, and a tap opens it to bring out the reward and then the buttons. Delays run as
 * actions on the layer, and each stage starts the next. A MoveLisenter on the box handles touches,
 * but the box opens only once its drop time is over. The nodes come from a layout by name, and
 * most steps cope with a missing one so the chain still reaches the buttons.
 */
#include "game/reward/RewardLayer.h"

#include <cstdio>

#include "engine/action/actions.h"
#include "engine/base/random.h"
#include "engine/layout/layout_loader.h"
#include "engine/render/layer_color.h"
#include "engine/render/still_mark.h"
#include "game/audio/AudioHelp.h"
#include "game/data/FoodData.h"
#include "game/framework/StudioLayer.h"
#include "game/make/ParticleLayer.h"
#include "game/reward/MoveLisenter.h"

using namespace engine;

// The reward type is the index into this list and the entry is the node's name in the layout, so
// the order must match the enum: type 1 is "dec_box".
const std::vector<std::string> rewardType = {"stick", "dec_box", "dec_cating", "dec_coating",
                                             "dec_0", "dec_1", "dec_2"};

namespace {
// Runs a step later as an action of the host, so stopping the host's actions also cancels the
// step.
void at(Node* host, float seconds, std::function<void()> step) {
    host->runAction(Sequence::create(DelayTime::create(seconds), CallFunc::create(std::move(step))));
}
// The gift's sounds go through the older sound manager, so its stored effect switch
// silences them.
void play(const std::string& path) { AudioHelp::getInstance()->playEffect(path); }
}  // namespace

// With every reward already won the list is empty, which spares loading pictures for a gift that
// is not expected.
std::vector<std::string> RewardLayer::picturesToPreload() {
    if (FoodData::isGetAllReward()) return {};
    std::vector<std::string> names = LayoutLoader::pictureFiles("RewardLayer.csb");
    for (std::string& name : ParticleLayer::pictureFiles()) names.push_back(std::move(name));  // its cheer
    return names;
}

// A layer whose init fails is deleted directly, as it has not been handed to the autorelease pool
// yet. Callers must expect null.
RewardLayer* RewardLayer::create(RewardType type) {
    auto* layer = new RewardLayer();
    if (!layer->init(type)) {
        delete layer;
        return nullptr;
    }
    return static_cast<RewardLayer*>(layer->autorelease());
}

bool RewardLayer::init(RewardType t) {
    if (!Layer::init()) return false;
    type = t;
    setAnchorPoint(Vec2::ZERO);
    Size visible = getContentSize();
    dimmer = LayerColor::create(Color4B{0, 0, 0, 180}, visible.width, visible.height);
    dimmer->setVisible(false);
    addChild(dimmer);
    layout = StudioLayer::create("RewardLayer.csb");
    addChild(layout);
    // A click handler the layout already has is left in place.
    if (!layout->clickCallback) layout->clickCallback = [this](Widget* w) { touchEnd(w); };

    giftBox = layout->getNodeByName("box");
    boxBody = layout->getNodeByName("box1");
    boxLid = layout->getNodeByName("box2");
    rewards = layout->getNodeByName("rewards");
    light1 = layout->getNodeByName("light1");
    light2 = layout->getNodeByName("light2");
    bg = layout->getNodeByName("bg");
    // The list has 7 names, so a type of 7 or above, or a negative one, leaves rewardNode null.
    // showGift then goes straight to the buttons.
    if (type >= 0 && type < static_cast<int>(rewardType.size()))
        rewardNode = layout->getNodeByName(rewardType[type]);
    if (bg) bg->setOpacity(0);
    if (rewardNode) {
        // Made visible but at scale 0, so showGift can bring it in just by scaling it up.
        rewardNode->setVisible(true);
        rewardNode->setScale(0);
        rewardPos = rewardNode->getPosition();
    }
    if (giftBox) {
        listener = MoveLisenter::create();
        listener->attachTo(giftBox);
        listener->setOrginOffset();
        listener->onTouchDownCallback = [this](Node* n, MoveLisenter* l) { onTouchDown(n, l); };
        // Caught in mid-drop, the box still lands where the layout puts it.
        listener->setHomePosition(giftBox->getPosition());
        // The lift must come after the home position is read. With a layout height of 300, home is
        // 300, the box waits at 800, and the drop of 500 in showGiftBox brings it back to 300.
        giftBox->setPositionY(giftBox->getPositionY() + 500);
        giftBox->setVisible(true);
    }
    if (rewards) rewards->setScale(0);
    for (Node* light : {light1, light2}) {
        if (!light) continue;
        light->setVisible(true);
        light->setOpacity(0);
    }
    if (light2) light2->setAnchorPoint({0.5f, 0.51f});
    if (Node* balloons = layout->getNodeByName("qiqiu")) balloons->setOpacity(0);
    // The dimmer, the glow, the balloons and the still light stand still most of the time the
    // gift is up, and often the screen under them too: drawn once, then shown as one picture.
    // The dimmer is first (under it only the screen), the still light last before the box.
    if (StillMark* start = StillMark::create(StillMark::Edge::Start)) addChild(start, -1);
    if (StillMark* end = StillMark::create(StillMark::Edge::End))
        (light1 ? light1 : bg ? bg : static_cast<Node*>(dimmer))->addChild(end);
    return true;
}

void RewardLayer::onEnter() {
    Layer::onEnter();
    if (type == 1) {
        // The gift shows the first gift box of the current kind.
        std::vector<std::string> pictures = FoodData::getDecPath("box", 0);
        // Picture i goes to the node numbered from one: the first picture to "box0_1", the second
        // to "box0_2".
        for (size_t i = 0; i < pictures.size(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "box0_%zu", i + 1);
            layout->changeNode(name, pictures[i]);
        }
    }
    at(this, 0.05f, [this] { showAnumation(); });
}

// The delays here all count from the same moment, so their order in the code does not matter. A
// missing node skips its own effect without holding up the box.
void RewardLayer::showAnumation() {
    if (ParticleLayer* cheer = ParticleLayer::create()) addChild(cheer, 2);
    at(this, 1.5f, [] {
        play(Random::instance().nextInt(0, 1) == 0 ? "sound/Voice Over/nice,you've got a reward.mp3"
                                                    : "sound/Voice Over/look,you've got something.mp3");
    });
    at(this, 0.7f, [this] {
        dimmer->setVisible(true);
        if (bg) bg->runAction(FadeIn::create(0.25f));
    });
    at(this, 0.95f, [this] {
        if (!rewards) return;
        // These steps last 0.05 + 0.5 + 0.25 + 0.25 + 0.225 = 1.275 seconds. Started at 0.95, they
        // end at 2.225, just when showGiftBox is called; changing one time means changing the
        // other.
        rewards->runAction(Sequence::create(ScaleTo::create(0.05f, 3), ScaleTo::create(0.5f, 1),
                                            ScaleTo::create(0.25f, 1.5f), ScaleTo::create(0.25f, 1),
                                            DelayTime::create(0.225f)));
    });
    at(this, 2.225f, [this] { showGiftBox(); });
}

void RewardLayer::showGiftBox() {
    play("sound/General/present in.mp3");
    if (giftBox) {
        Action* drop = EaseElasticOut::create(MoveBy::create(1.0f, {0, -500}), 1.0f);
        // The tag lets onTouchDown stop the drop alone and leave other actions of the box running.
        drop->setTag(dropActionTag);
        giftBox->runAction(drop);
    }
    // This delay equals the length of the drop. Until it is over, a touch can catch and drag the
    // box but does not open it.
    at(this, 1.0f, [this] {
        tappable = true;
        if (Node* balloons = layout->getNodeByName("qiqiu")) balloons->runAction(FadeIn::create(0.2f));
        if (light1) light1->runAction(FadeIn::create(0.2f));
        wiggle();
    });
}

// One round takes 1.85 seconds and ends at rotation 0, so the repeat has no jump. It goes on until
// the opening tap stops the box's actions.
void RewardLayer::wiggle() {
    if (!giftBox) return;
    giftBox->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(0.5f), RotateTo::create(0.15f, -10), RotateTo::create(0.15f, 10),
        RotateTo::create(0.15f, -20), RotateTo::create(0.15f, 20), RotateTo::create(0.25f, 0),
        DelayTime::create(0.5f))));
}

void RewardLayer::onTouchDown(Node* box, MoveLisenter* l) {
    // A finger on the falling box takes it over; the release springs it to its landing place.
    if (box) box->stopActionByTag(dropActionTag);
    if (!tappable || !box) return;
    play("sound/General/present tap.mp3");
    l->setTouchOn(false);
    // The first tap ends the wiggle, which may have left the box tilted, hence the reset rotation.
    // Cascading is switched off before the opacity goes to 0, so the box node itself vanishes
    // without taking its children along.
    if (!opened) {
        opened = true;
        box->stopAllActions();
        box->setRotation(0);
        box->setCascadeOpacityEnabled(false);
        box->setOpacity(0);
    }
    // The squash and pause take 0.6 + 0.5 = 1.1 seconds. Then lid and body move independently, and
    // the gift comes out 0.5 seconds into the body's part, about 1.6 seconds after the tap.
    // Without a body it comes out at 1.1 seconds.
    box->runAction(Sequence::create(
        ScaleTo::create(0.2f, 1.08f, 0.9f), ScaleTo::create(0.2f, 0.9f, 1.08f),
        ScaleTo::create(0.2f, 1, 1), DelayTime::create(0.5f), CallFunc::create([this] {
            if (boxLid)
                boxLid->runAction(Sequence::create(
                    MoveBy::create(0.25f, {0, 3}), DelayTime::create(0.35f),
                    Spawn::create(MoveBy::create(1, {500, 500}), RotateBy::create(1, 360))));
            if (boxBody)
                boxBody->runAction(Sequence::create(
                    ScaleTo::create(0.3f, 1.22f, 0.78f), ScaleTo::create(0.2f, 1.12f, 1.13f),
                    CallFunc::create([this] { showGift(); }), FadeOut::create(0.2f)));
            else
                showGift();
        })));
}

void RewardLayer::showGift() {
    play("sound/General/present out.mp3");
    if (!rewardNode) {
        showBtn();
        return;
    }
    // The jump has no net movement and the turn is a full 360 degrees, so the reward lands upright
    // where it started, at full size. The buttons follow 0.2 seconds after the landing.
    rewardNode->runAction(Sequence::create(
        Spawn::create(JumpBy::create(1, Vec2::ZERO, 500, 1), ScaleTo::create(1, 1),
                      RotateBy::create(1, 360)),
        CallFunc::create([this] {
            play("sound/General/stamp.mp3");
            if (light2) light2->runAction(FadeIn::create(0.2f));
        }),
        DelayTime::create(0.2f), CallFunc::create([this] { showBtn(); })));
}

void RewardLayer::showBtn() {
    // 30 degrees each half second is one full turn in 6 seconds, repeated without end.
    if (light2) light2->runAction(RepeatForever::create(RotateBy::create(0.5f, 30)));
    // The three buttons get the same growth to scale 1 after a second, but btn_ok alone is made
    // visible here; the other two keep the visibility they had.
    for (const char* name : {"btn_ok", "btn_next", "btn_eat"}) {
        Node* button = layout->getNodeByName(name);
        if (!button) continue;
        button->runAction(Sequence::create(
            DelayTime::create(1.0f), EaseElasticOut::create(ScaleTo::create(0.5f, 1), 1.0f)));
    }
    if (Node* ok = layout->getNodeByName("btn_ok")) ok->setVisible(true);
}

// The widget's tag picks the callback. A callback that was not set makes the press do nothing, as
// does an unknown tag.
void RewardLayer::touchEnd(Widget* widget) {
    if (!widget) return;
    switch (widget->getTag()) {
        case 10: if (callback10) callback10(); break;
        case 20: if (callback20) callback20(); break;
        case 30: if (callback30) callback30(); break;
        default: break;
    }
}
