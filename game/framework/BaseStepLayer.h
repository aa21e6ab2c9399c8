#pragma once
// The base of every screen: a layer alone in its own scene, usually showing a layout
// through `studioLayer`, with a hint hand (`promptHand`), the id of a looping sound it
// started (`loopSoundId`, stopped when the screen goes) and the back key. On entry it
// swaps in the large-screen background, drops unused textures, registers its back-key
// handler, routes layout clicks to touchEnd and starts the "btn_next" attention animations,
// then loads in the background the pictures its next screen or its overlays will show.

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/layout/widget.h"
#include "engine/render/texture_preload.h"
#include "engine/scene/layer.h"
#include "game/framework/DynObject.h"

namespace engine { class Sprite; }
class StudioLayer;

class BaseStepLayer : public engine::Layer, public DynObject {
public:
    static BaseStepLayer* create();
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    virtual void touchEnd(engine::Widget* widget) {}
    virtual bool onBack();              // runs keyBack when set
    virtual void stopPrompt();          // hides and resets the hint hand

    // The pictures to have ready before they show (the next screen's, a gift's); held while
    // this screen lives, so the change to the next screen decodes nothing.
    virtual std::vector<std::string> picturesToPreload() const { return {}; }
    engine::RefPtr<engine::TexturePreload> preload;
    // The picture files the layouts `files` name, then `more`.
    static std::vector<std::string> layoutPictures(std::initializer_list<std::string> files,
                                                   std::vector<std::string> more = {});

    // On frames of 2048 pixels or more, shows "<picture>_h.<ext>" over the sprite `nodeName`.
    void changeHDPic(const std::string& nodeName, const std::string& suffix);

    StudioLayer* studioLayer = nullptr;
    engine::Sprite* promptHand = nullptr;
    int loopSoundId = -1;
    // What the default back key does; set once when loading ends (the start-over question).
    static std::function<bool()> keyBack;

protected:
    BaseStepLayer() = default;
    ~BaseStepLayer() override;
};
