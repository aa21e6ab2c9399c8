#pragma once
// The home screen: the layout "HomeLayer.csb" over the show of Welk_HomeScene, with the
// start-page music. Registered by class name "HomeLayer".

#include "game/app/BaseHomeLayer.h"

class Welk_HomeScene;

class HomeLayer : public BaseHomeLayer {
public:
    static HomeLayer* create();
    bool init() override;
    void onEnter() override;

    Welk_HomeScene* show = nullptr;

    DYN_DECLARE_CLASS(HomeLayer)

protected:
    HomeLayer() = default;
};
