#pragma once
// Glimmerpop's application delegate: 8-bit colour with depth 24 and stencil 8, a 960x640
// design area, the layout folder as the one search path, the loading screen as the first
// scene and the share texts. Going to the background pauses drawing and the music.

#include "engine/host/application_delegate.h"

class AppDelegate : public engine::ApplicationDelegate {
public:
    engine::ContextAttributes contextAttributes() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    static constexpr const char* layoutFolder = "studio/";
};
