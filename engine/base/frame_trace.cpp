/*
 * Measures nested steps of a frame. A Zone appends its entry and raises the depth when it opens,
 * then fills in the length and lowers the depth when it closes. All zones share one list, which
 * beginFrame() empties while raising the frame number.
 */
#include "engine/base/frame_trace.h"

#include <chrono>
#include <cstdio>

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

struct Trace {
    Clock::time_point frameStart = Clock::now();
    std::vector<FrameTrace::Entry> entries;
    int depth = 0;
};

Trace& trace() {
    static Trace t;
    return t;
}

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

}  // namespace

void FrameTrace::setEnabled(bool on) {
    // Starting a frame on either switch also disowns zones still open from before it.
    enabled_ = on;
    beginFrame();
}

void FrameTrace::beginFrame() {
    Trace& t = trace();
    ++frame_;
    t.entries.clear();
    t.depth = 0;
    t.frameStart = Clock::now();
}

const std::vector<FrameTrace::Entry>& FrameTrace::entries() {
    return trace().entries;
}

// A zone still open has length 0, so it is listed only when minMs is 0 or less. Depth 2 indents by
// four blanks.
std::string FrameTrace::describe(double minMs, const std::string& prefix) {
    std::string out;
    for (const Entry& e : trace().entries) {
        if (e.ms < minMs) continue;
        char line[64];
        std::snprintf(line, sizeof line, "%*s%6.2f ms at %6.2f  ", 2 * e.depth, "", e.ms, e.startMs);
        out += prefix + line + e.what + "\n";
    }
    return out;
}

FrameTrace::Zone::Zone(const char* what, const std::string& detail) {
    if (!enabled_) return;
    Trace& t = trace();
    // An index stays valid when later zones make the vector move its entries; a pointer would not.
    index_ = int(t.entries.size());
    frame_ = FrameTrace::frame_;
    Entry e;
    e.what = detail.empty() ? std::string(what) : std::string(what) + " " + detail;
    e.startMs = msSince(t.frameStart);
    e.depth = t.depth++;
    t.entries.push_back(std::move(e));
}

FrameTrace::Zone::~Zone() {
    // A frame begun inside the zone has forgotten it.
    if (index_ < 0 || frame_ != FrameTrace::frame_) return;
    Trace& t = trace();
    Entry& e = t.entries[size_t(index_)];
    e.ms = msSince(t.frameStart) - e.startMs;
    --t.depth;
}

}  // namespace engine
