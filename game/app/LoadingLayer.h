#pragma once
// The loading screen shown once at start: an orange screen with a candy animation from the
// sheet "loading/loading.plist" (frames 1 to 54 without 29, 0.1 s each) and the loading
// jingle after 0.3 s. When the animation ends, enCallBack swaps in the home screen, asks
// for the news item, starts the music and installs the start-over question behind the
// back key (so the back key does nothing while loading plays).

#include <string>
#include <vector>

#include "game/framework/BaseStepLayer.h"

class LoadingLayer : public BaseStepLayer {
public:
    static LoadingLayer* create();
    bool init() override;
    void enCallBack();
    std::vector<std::string> picturesToPreload() const override;

    // The frame names the animation plays, in order.
    static std::vector<std::string> frameNames();
    static constexpr const char* sheet = "loading/loading.plist";
    static constexpr int animationTag = 10;

protected:
    LoadingLayer() = default;
    ~LoadingLayer() override;
};
