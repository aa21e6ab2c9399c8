/*
 * Plays a cheer and starts seven candy fountains just below the bottom edge, built from one shared
 * particle description and told apart only by the picture each is given afterwards.
 */
#include "game/make/ParticleLayer.h"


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

std::vector<std::string> ParticleLayer::pictureFiles() {
    std::vector<std::string> names;
    for (int i = 0; i < 7; ++i) names.push_back("PNG/x/lollipop" + std::to_string(i) + ".png");
    return names;
}

bool ParticleLayer::init() {
    if (!Layer::init()) return false;
    SoundPlayer::getInstance()->playEffect("sound/General/cheer_star.mp3");
    const std::vector<std::string> candies = pictureFiles();
    for (const std::string& picture : candies) {
        ParticleSystem* fountain = ParticleSystem::create("particles/happParticle.plist");
        if (!fountain) continue;
        fountain->setPosition(getContentSize().width * 0.5f, -10);
        addChild(fountain);
        // The candy replaces the texture from the shared description. If the picture can't be
        // loaded, the fountain stays and keeps the texture it had, so init still succeeds.
        if (Texture2D* candy = TextureCache::getInstance().addImage(picture))
            fountain->setTexture(candy);
    }
    return true;
}
