#pragma once
// The cheer of a finished step: a cheer sound and seven fountains of candies (each
// throwing a different candy picture) from the bottom centre of the screen.

#include "engine/scene/layer.h"

class ParticleLayer : public engine::Layer {
public:
    static ParticleLayer* create();
    bool init() override;

protected:
    ParticleLayer() = default;
};
