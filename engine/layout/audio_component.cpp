/*
 * Starts an effect through the AudioEngine with the file, loop flag and clamped volume held here,
 * and keeps the returned id so that stop() can end that one effect.
 */
#include "engine/layout/audio_component.h"

#include <algorithm>

#include "engine/audio/audio_engine.h"

namespace engine {

AudioComponent* AudioComponent::create() {
    auto* c = new AudioComponent();
    if (!c->init()) { delete c; return nullptr; }
    c->autorelease();
    return c;
}

bool AudioComponent::init() {
    setName(kName);
    return true;
}

void AudioComponent::setVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

int AudioComponent::play() {
    if (file_.empty()) return -1;
    lastId_ = AudioEngine::playEffect(file_, loop_, 1.0f, 0.0f, volume_);
    return lastId_;
}

void AudioComponent::stop() {
    if (lastId_ > 0) AudioEngine::stopEffect(lastId_);
    // Forgetting the id makes a second stop() do nothing.
    lastId_ = -1;
}

}  // namespace engine
