#pragma once
// Praise for a finished step: "wonderful", "well done" or "great" pops up in the middle
// of the screen with its spoken word over a candy fountain; 2.275 s after entering, the
// finish callback runs (it normally replaces the scene). The layer never removes itself.

#include <functional>
#include <string>

#include "engine/scene/layer.h"

class FlowerLayer : public engine::Layer {
public:
    static FlowerLayer* create();
    // A new praise over `parent` (z-order 10000) that calls `callback` when it is done.
    static void Loading(engine::Node* parent, std::function<void()> callback);
    bool init() override;
    void onEnter() override;

    std::function<void()> finishCallback;

    // Praise pictures (under "ui/public/") and their spoken words (under "sound/"),
    // used with the same index.
    static const std::string fontPath[3];
    static const std::string songPath[3];

protected:
    FlowerLayer() = default;
};
