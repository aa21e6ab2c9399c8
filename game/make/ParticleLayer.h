#pragma once
// The cheer of a finished step: a cheer sound and seven fountains of candies (each
// throwing a different candy picture) from the bottom centre of the screen.

#include <string>
#include <vector>

#include "engine/scene/layer.h"

class ParticleLayer : public engine::Layer {
public:
    static ParticleLayer* create();
    bool init() override;
    static std::vector<std::string> pictureFiles();  // the seven candies, in fountain order

protected:
    ParticleLayer() = default;
};
