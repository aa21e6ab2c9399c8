#pragma once
// FrameTrace: what a frame spent its time on, for finding the frames that take too long.
// Costly steps (a picture decoded, a layout read, a render target made) open a Zone; while
// tracing is on, each zone's wall time is kept for the frame in progress, nested zones under
// the zone that was open. Off (the default) a zone costs one test. Main thread only.

#include <string>
#include <vector>

namespace engine {

class FrameTrace {
public:
    struct Entry {
        std::string what;  // the step, then its detail (a file) after a blank
        double startMs = 0, ms = 0;  // since the frame began; its length
        int depth = 0;               // 0: opened outside every other zone
    };

    static void setEnabled(bool on);
    static bool enabled() { return enabled_; }
    static void beginFrame();  // forgets the entries of the last frame
    static const std::vector<Entry>& entries();  // of this frame, in the order they opened
    // The entries of at least `minMs`, one a line after `prefix`, indented by depth.
    static std::string describe(double minMs, const std::string& prefix = {});

    class Zone {
    public:
        explicit Zone(const char* what, const std::string& detail = {});
        ~Zone();
        Zone(const Zone&) = delete;
        Zone& operator=(const Zone&) = delete;

    private:
        int index_ = -1;  // into the entries; -1 while tracing is off
        unsigned frame_ = 0;  // the frame it opened in
    };

private:
    static inline bool enabled_ = false;
    static inline unsigned frame_ = 0;  // counts beginFrame()
};

}  // namespace engine
