/*
 * Carries a screen through its life: init makes the hint hand, onEnter swaps the background, and
 * the end of the enter transition brings the preload, texture sweep, back key, click routing and
 * button animations, in that order. Whatever touches the layout goes through studioLayer, which
 * nothing here sets, so a derived screen must set it before onEnter to get the background swap.
 * The destructor ends the looping sound.
 */
#include "game/framework/BaseStepLayer.h"

#include <algorithm>

#include "engine/action/actions.h"
#include "engine/director/director.h"
#include "engine/layout/layout_loader.h"
#include "engine/platform/file_utils.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "game/audio/SoundPlayer.h"
#include "game/framework/KeyBackEvent.h"
#include "game/framework/StudioLayer.h"

using namespace engine;

std::function<bool()> BaseStepLayer::keyBack;

BaseStepLayer* BaseStepLayer::create() {
    auto* layer = new BaseStepLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    return static_cast<BaseStepLayer*>(layer->autorelease());
}

BaseStepLayer::~BaseStepLayer() {
    // -1 stands for no loop; a derived screen has to store the id of the loop it started, or this
    // stop is skipped.
    if (loopSoundId != -1) {
        SoundPlayer::getInstance()->stopEffectLoop(loopSoundId);
        loopSoundId = -1;
    }
}

std::vector<std::string> BaseStepLayer::layoutPictures(std::initializer_list<std::string> files,
                                                       std::vector<std::string> more) {
    std::vector<std::string> names;
    for (const std::string& file : files)
        for (std::string& name : LayoutLoader::pictureFiles(file)) names.push_back(std::move(name));
    for (std::string& name : more) names.push_back(std::move(name));
    return names;
}

bool BaseStepLayer::init() {
    if (!Layer::init()) return false;
    promptHand = Sprite::create("hand.png");
    // A missing picture does not fail init: promptHand stays null, so code using it must check, as
    // stopPrompt does.
    if (promptHand) {
        promptHand->setVisible(false);
        addChild(promptHand, 300);
    }
    return true;
}

void BaseStepLayer::onEnter() {
    Layer::onEnter();
    changeHDPic("bg", "_h");
}

void BaseStepLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // Loaded pictures the screen names are held before the sweep lets go of the rest.
    if (!preload) preload = TexturePreload::create(picturesToPreload());
    TextureCache::getInstance().removeUnusedTextures();
    KeyBackEvent::getInstance()->addBackEvent([this] { return onBack(); }, this);
    if (!studioLayer) return;
    // A click callback that the derived screen has already set is kept.
    if (!studioLayer->clickCallback)
        studioLayer->clickCallback = [this](Widget* widget) { touchEnd(widget); };

    if (Node* light = studioLayer->getNodeByName("btn_next_light")) {
        // If the screen enters again, a second endless rotation would otherwise run on top of the
        // first.
        light->stopAllActions();
        light->runAction(RepeatForever::create(RotateBy::create(1.0f, 90)));
    }
    if (Node* next = studioLayer->getNodeByName("btn_next")) {
        next->stopAllActions();
        // Stopping in mid-pulse can leave the scale between 1 and 1.1, so the pose is reset before
        // the new loop.
        next->setRotation(0);
        next->setScale(1.0f);
        // One round lasts 3.15 seconds: 2 of rest, then a 1.15 second pulse. The easing wraps the
        // whole pulse, not each half.
        next->runAction(RepeatForever::create(Sequence::create(
            DelayTime::create(2.0f),
            EaseExponentialOut::create(Sequence::create(ScaleTo::create(0.65f, 1.1f),
                                                        ScaleTo::create(0.5f, 1.0f))))));
    }
}

void BaseStepLayer::changeHDPic(const std::string& nodeName, const std::string& suffix) {
    Size frame = Director::getInstance()->getFrameSize();
    // The longer side decides, so portrait and landscape frames are treated alike.
    if (std::max(frame.width, frame.height) < 2048 || !studioLayer) return;
    auto* bg = dynamic_cast<Sprite*>(studioLayer->getNodeByName(nodeName));
    if (!bg || !bg->getTexture()) return;
    std::string path = bg->getTexture()->getPath();
    size_t dot = path.rfind('.');
    if (dot == std::string::npos) return;
    // The suffix goes before the extension: "bg.png" with "_h" becomes "bg_h.png".
    path.insert(dot, suffix);
    if (!FileUtils::getInstance().isFileExist(path)) return;
    if (Sprite* hd = Sprite::create(path)) {
        // At half scale a picture of twice the size covers the same area. It becomes a child of
        // bg, so its position is in bg's own coordinates and half the content size is the centre.
        hd->setScale(0.5f);
        Size s = bg->getContentSize();
        hd->setPosition(s.width / 2, s.height / 2);
        bg->addChild(hd);
    }
}

bool BaseStepLayer::onBack() { return keyBack ? keyBack() : false; }

void BaseStepLayer::stopPrompt() {
    if (!promptHand) return;
    promptHand->stopAllActions();
    promptHand->setVisible(false);
    promptHand->setOpacity(255);
    promptHand->setRotation(0);
}
