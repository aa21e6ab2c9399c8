#pragma once
// DrivenHost: the game inside a program that owns the frame loop, such as the Android
// activity's GL thread. The caller makes the surface, launches once, then calls frame() once
// per displayed frame with the time step, and reports touches in surface pixels, the back key,
// size changes, pause and resume. The GL context is whatever the context maker returns: the
// surface's current context on the device, an off-screen one elsewhere. Every call comes
// from one thread (the GL thread); nothing here locks.

#include <memory>

#include "engine/base/math_types.h"
#include "engine/event/event.h"
#include "engine/host/host.h"

namespace engine {

class DrivenHost {
public:
    static constexpr float kMaxStep = 0.1f;  // a longer pause in frames is one step of this

    DrivenHost(Host::ContextMaker maker, int width, int height);
    ~DrivenHost();
    DrivenHost(const DrivenHost&) = delete;
    DrivenHost& operator=(const DrivenHost&) = delete;

    // Launches the delegate with `files`; false when it refused to start.
    bool launch(ApplicationDelegate& delegate, const HostOptions& files);
    // Updates by `dt` seconds (clamped to 0..kMaxStep) and draws; nothing while paused.
    void frame(float dt);
    // A finger `id` at `pixel` (surface pixels, origin top-left, as touch screens report).
    void touch(TouchPhase phase, int id, Vec2 pixel);
    void back();                         // the back key, pressed and released
    void resize(int width, int height);  // the surface's new size in pixels
    void pause();                        // the activity went to the background
    void resume();
    Host& host() { return host_; }

private:
    Host host_;
};

}  // namespace engine
