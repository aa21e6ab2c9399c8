#pragma once
// The engine's demo application: two small screens the programs run until the game's own
// delegate is linked in (and which the host tests play).
//
// DemoHomeLayer: a sky background, a draggable "block" (dropping it plays "bounce.mp3"), a
// "btn_play" button that plays "all button_sound.mp3" and fades to the second screen, a
// "title" label, and a "back_note" label the back key shows and hides.
// DemoSecondLayer: a green background and a "btn_back" button; the button or the back key
// slides back home. Music "sound/Kids Fun.mp3" loops from launch; it pauses in the background.

#include "engine/host/application_delegate.h"
#include "engine/scene/layer.h"

namespace engine {
class Scene;
}

// Global, as the game's screens are, so scripts name them plainly ("DemoHomeLayer").

class DemoHomeLayer : public engine::Layer {
public:
    static DemoHomeLayer* create();
    static engine::Scene* scene();
    bool init() override;
    int backPresses() const { return backPresses_; }

private:
    int backPresses_ = 0;
};

class DemoSecondLayer : public engine::Layer {
public:
    static DemoSecondLayer* create();
    static engine::Scene* scene();
    bool init() override;
};

class DemoApplication : public engine::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
