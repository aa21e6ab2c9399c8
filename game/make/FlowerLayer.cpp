/*
 * Plays one randomly chosen word as sound and picture, with two independent sequences started in
 * onEnter: one on the layer that times the callback, one on the sprite that animates the word.
 * Loading is the usual way in, since it stores the callback before the layer enters the scene.
 */
#include "game/make/FlowerLayer.h"

#include "engine/action/actions.h"
#include "engine/base/random.h"
#include "engine/director/director.h"
#include "engine/render/sprite.h"
#include "game/audio/AudioHelp.h"
#include "game/make/ParticleLayer.h"

using namespace engine;

const std::string FlowerLayer::fontPath[3] = {"wonderful.png", "welldone.png", "great.png"};
const std::string FlowerLayer::songPath[3] = {"wonderful.mp3", "well done.mp3", "Great.mp3"};

FlowerLayer* FlowerLayer::create() {
    auto* layer = new FlowerLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    return static_cast<FlowerLayer*>(layer->autorelease());
}

void FlowerLayer::Loading(Node* parent, std::function<void()> callback) {
    // With no parent nothing is shown and the callback is not called, so a caller must not rely on
    // it then.
    if (!parent) return;
    FlowerLayer* layer = create();
    if (!layer) return;
    layer->finishCallback = std::move(callback);
    parent->addChild(layer, 10000);
}

bool FlowerLayer::init() {
    if (!Layer::init()) return false;
    if (ParticleLayer* cheer = ParticleLayer::create()) addChild(cheer);
    return true;
}

void FlowerLayer::onEnter() {
    Layer::onEnter();
    int k = Random::instance().nextInt(0, 2);
    AudioHelp::getInstance()->playEffect("sound/" + songPath[k]);
    // The hand-back is timed on the layer itself, so a missing picture never strands the
    // screen: the word's pop takes 1.275 s, then the layer waits 1.0 s more.
    runAction(Sequence::create(DelayTime::create(2.275f), CallFunc::create([this] {
        if (finishCallback) finishCallback();
    })));
    Sprite* word = Sprite::create("ui/public/" + fontPath[k]);
    if (!word) return;
    Size visible = Director::getInstance()->getVisibleSize();
    word->setPosition(visible.width / 2, visible.height / 2);
    word->setScale(0);
    addChild(word);
    // The steps add up to 2.025 s, so the word has faded out 0.25 s before the callback fires;
    // lengthening them calls for a longer delay above.
    word->runAction(Sequence::create(
        ScaleTo::create(0.05f, 3.0f), ScaleTo::create(0.5f, 1.0f), ScaleTo::create(0.25f, 1.5f),
        ScaleTo::create(0.25f, 1.0f), DelayTime::create(0.225f), ScaleTo::create(0.25f, 1.5f),
        ScaleTo::create(0.25f, 1.0f), FadeOut::create(0.25f)));
}
