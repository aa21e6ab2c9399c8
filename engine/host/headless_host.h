#pragma once
// HeadlessHost: the game without a window, for the runner and tests. EGL renders off-screen,
// sound goes to a RecordingBackend whose clock is the virtual time, and every frame is 1/60 s
// of virtual time however long it took, so a run repeats exactly. Frames are simulated
// without drawing unless a screenshot asks, every `renderEvery` frames when set, or when the
// game draws into a render target itself. Input is injected as one finger and the back key.
// Without EGL the host still runs (one log line); screenshots then fail. The run is
// sandboxed (engine/platform/outbound.h): requests to leave the game are recorded, never
// carried out.

#include <functional>
#include <memory>
#include <string>

#include "engine/base/math_types.h"
#include "engine/host/host.h"

namespace engine {

class Image;
class RecordingBackend;

class HeadlessHost {
public:
    static constexpr float kFrameTime = 1.0f / 60.0f;

    struct Options {
        HostOptions files;
        int width = 1136, height = 640;  // frame in pixels
        int renderEvery = 0;             // 0: draw only when asked
    };

    explicit HeadlessHost(const Options& options);
    ~HeadlessHost();

    // Launches the delegate and runs the first frame, so its first scene is running.
    bool launch(ApplicationDelegate& delegate);
    void advance(int frames = 1);
    // Called after every frame (the monkey watches the touch switch with it).
    void setFrameObserver(std::function<void()> observer) { observer_ = std::move(observer); }
    double time() const { return frames_ * double(kFrameTime); }  // virtual seconds since launch
    unsigned frames() const { return frames_; }

    // One finger, id 0, in world points; a second down lifts the first finger first.
    void touchDown(Vec2 world);
    void touchMove(Vec2 world);
    void touchUp();
    bool fingerDown() const { return fingerDown_; }
    Vec2 fingerAt() const { return finger_; }
    void back();  // the back key, released
    // The program leaves the screen (touches cancelled, the finger lifted without a release)
    // and comes back, as a phone's home button and return do.
    void enterBackground();
    void enterForeground();

    // Draws now and saves a PNG; `shot`, if given, receives its pixels.
    bool screenshot(const std::string& path, Image* shot = nullptr);
    bool colourAt(Vec2 world, Color4B& colour) { return host_.colourAt(world, colour); }  // draws now
    bool hasGL() const { return host_.renderer() != nullptr; }
    RecordingBackend& audio() const { return *audio_; }
    Host& host() { return host_; }

private:
    Options options_;
    Host host_;
    RecordingBackend* audio_ = nullptr;  // owned by the audio engine
    std::function<void()> observer_;
    unsigned frames_ = 0;
    bool fingerDown_ = false;
    Vec2 finger_;
};

}  // namespace engine
