#include "game/make/ParticleLayer.h"

#include <cstdio>

#include "engine/particles/particle_system.h"
#include "engine/render/texture2d.h"
#include "game/audio/SoundPlayer.h"

using namespace engine;

ParticleLayer* ParticleLayer::create() {
    auto* layer = new ParticleLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    return static_cast<ParticleLayer*>(layer->autorelease());
}

bool ParticleLayer::init() {
    if (!Layer::init()) return false;
    SoundPlayer::getInstance()->playEffect("sound/General/cheer_star.mp3");
    for (int i = 0; i < 7; ++i) {
        ParticleSystem* fountain = ParticleSystem::create("particles/happParticle.plist");
        if (!fountain) continue;
        fountain->setPosition(getContentSize().width * 0.5f, -10);
        addChild(fountain);
        char picture[32];
        std::snprintf(picture, sizeof picture, "PNG/x/lollipop%d.png", i);
        if (Texture2D* candy = TextureCache::getInstance().addImage(picture))
            fountain->setTexture(candy);
    }
    return true;
}
