#pragma once
// The desktop host: an SDL2 window whose drawable size in pixels is the frame size, real
// sound through SDL2_mixer (the recording backend when there is no sound device), and a
// 60 Hz loop on real time, each frame's time capped at 0.1 s so a long pause (a dragged
// window, a debugger) does not jump the game. The left mouse button and touchscreen
// fingers become touches in world points; Escape and the Android back key become the back
// key (on release); focus loss or minimising sends the app to the background and regaining
// focus brings it back. Closing the window asks the delegate (the game may ask the player
// first); in kiosk mode the window is full screen and closing it does nothing. One program
// per data directory: a second one on the same directory says so, asks the first one to
// bring its window to the front, and ends.

#include <string>

#include "engine/host/host.h"

namespace engine {

struct WindowHostOptions {
    HostOptions files;
    int width = 1136, height = 640;  // window size (the drawable may be larger on HiDPI)
    bool fullscreen = false;
    bool kiosk = false;     // full screen; the window's close button does nothing
    bool mute = false;      // starts with all sound off (the game may turn it on again)
    std::string title;      // window title; "" = the view's name
    std::string iconFile;   // content name of the window icon (PNG); "" = none
    // > 0: after the first frame, measure the frames of this many seconds, log one line
    // ("frames: ...": rate, frames over 20 ms, the worst, the swap interval) and end.
    double measureSeconds = 0;
};

// Runs until the window closes or the game ends the director. 0 on a normal end, 1 when
// there is no display, the game does not start or another copy runs on the same data
// directory (one log line says which).
int runWindowHost(ApplicationDelegate& delegate, const WindowHostOptions& options);

}  // namespace engine
