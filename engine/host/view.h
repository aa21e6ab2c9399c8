#pragma once
// View: the host's drawing surface as the game sees it. The host owns the GL context (a
// window on the desktop, an off-screen frame headless); the game only asks for the view by
// name, sets the clear colour and the frame-rate display. Main thread only.

#include <functional>
#include <string>

#include "engine/base/math_types.h"

namespace engine {

class View {
public:
    // The view, or null while the host has not made one.
    static View* get();
    // The view, made by the host under `name` (the window title) when there is none yet.
    // Null only when the host cannot make a GL context (one log line).
    static View* ensure(const std::string& name);

    const std::string& getName() const { return name_; }
    Size getFrameSize() const;                                            // pixels
    void setClearColor(const Color4F& colour) { clearColour_ = colour; }  // default opaque black
    const Color4F& getClearColor() const { return clearColour_; }
    // Frame-rate display: the desktop host shows frames per second in the window title.
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    // Kiosk: full screen, the child cannot close the window; the game then offers quitting
    // only behind its parental gate. Set by the host.
    void setKiosk(bool on) { kiosk_ = on; }
    bool isKiosk() const { return kiosk_; }

    // --- for hosts ---------------------------------------------------------------------
    // How ensure() makes the view: returns false when it cannot. Set before launching.
    static void setFactory(std::function<bool(const std::string& name)> factory);
    // Called by the factory once its context exists; `frameSize` reports the pixels.
    static View* install(const std::string& name, std::function<Size()> frameSize);
    static void reset();  // forgets the view (host shutdown)

private:
    std::string name_;
    std::function<Size()> frameSize_;
    Color4F clearColour_{0, 0, 0, 1};
    bool displayStats_ = false;
    bool kiosk_ = false;
};

}  // namespace engine
