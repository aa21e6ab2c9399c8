#include "engine/host/frame_stats.h"

#include <algorithm>
#include <cstdio>

namespace engine {

void FrameStats::addDraw(double ms, unsigned drawCalls, unsigned quads) {
    draw_.push_back(ms);
    calls_.push_back(drawCalls);
    quads_.push_back(quads);
}

FrameStats::Spread FrameStats::spread(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {v.front(), median, v.back()};
}

std::string FrameStats::summary() const {
    std::string out;
    char line[160];
    std::snprintf(line, sizeof line,
                  "stats: %zu frames, %zu drawn (min / median / max per frame)\n", frames(),
                  drawnFrames());
    out += line;
    auto row = [&](const char* what, const std::vector<double>& v, const char* fmt) {
        Spread s = spread(v);
        std::snprintf(line, sizeof line, fmt, what, s.min, s.median, s.max);
        out += line;
    };
    row("update ms", update_, "stats: %-10s %9.4f %9.4f %9.4f\n");
    row("draw ms", draw_, "stats: %-10s %9.4f %9.4f %9.4f\n");
    row("draw calls", calls_, "stats: %-10s %9.0f %9.0f %9.0f\n");
    row("quads", quads_, "stats: %-10s %9.0f %9.0f %9.0f\n");
    return out;
}

}  // namespace engine
