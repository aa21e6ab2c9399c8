#pragma once
// The desktop host: an SDL2 window whose drawable size in pixels is the frame size, real
// sound through SDL2_mixer (the recording backend when there is no sound device), and a
// 60 Hz loop on real time, each frame's time capped at 0.1 s so a long pause (a dragged
// window, a debugger) does not jump the game. The left mouse button and touchscreen
// fingers become touches in world points; Escape and the Android back key become the back
// key (on release); focus loss or minimising sends the app to the background and regaining
// focus brings it back; closing the window ends the program.

#include <string>

#include "engine/host/host.h"

namespace engine {

struct WindowHostOptions {
    HostOptions files;
    int width = 1136, height = 640;  // window size (the drawable may be larger on HiDPI)
    bool fullscreen = false;
    bool mute = false;  // starts with all sound off (the game may turn it on again)
};

// Runs until the window closes or the game ends the director. 0 on a normal end, 1 when
// there is no display or the game does not start (one log line says which).
int runWindowHost(ApplicationDelegate& delegate, const WindowHostOptions& options);

}  // namespace engine
