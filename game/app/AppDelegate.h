#pragma once
// Glimmerpop's application delegate: 8-bit colour with depth 24 and stencil 8, a 960x640
// design area, the layout folder as the one search path, the loading screen as the first
// scene and the share texts. Going to the background pauses drawing and the music; closing
// the window asks the exit question first. On the desktop, a start clears the share and
// camera copies an earlier run left.

#include "engine/host/application_delegate.h"

class AppDelegate : public engine::ApplicationDelegate {
public:
    engine::ContextAttributes contextAttributes() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    bool applicationShouldClose() override;

    static constexpr const char* layoutFolder = "studio/";
};
