#pragma once
// ApplicationDelegate: how a game plugs into a host program. The host asks for the graphics
// context attributes before it makes any GL context, calls applicationDidFinishLaunching once
// (the game builds its first scene there; false ends the program), and reports going to the
// background and coming back. Every call arrives on the main thread.
//
// The programs do not name the game: each links exactly one library that defines
// createApplicationDelegate() (the engine's demo now, the game's app library later; see
// docs/scripting.md, "Plugging in the game").

#include <memory>

namespace engine {

// Bits per buffer the game asks for. The hosts provide RGBA 8888 with depth 24 and stencil 8
// (the stencil where a clipping node draws); a request above that is logged once and served
// with what there is.
struct ContextAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8;
    int depth = 24, stencil = 8;
};

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual ContextAttributes contextAttributes() { return {}; }
    // Called once, before the first frame. Usually makes the view (View::ensure), sets the
    // frame interval and design size, and runs the first scene.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;   // window hidden or focus lost
    virtual void applicationWillEnterForeground() = 0;  // back in front
    // The window's close button (or the desktop's close shortcut) was used. True: end the
    // program now; false: the game asks first and ends itself if the answer is yes.
    virtual bool applicationShouldClose() { return true; }
};

}  // namespace engine

// The delegate of the program, defined by the one delegate library linked in.
std::unique_ptr<engine::ApplicationDelegate> createApplicationDelegate();
