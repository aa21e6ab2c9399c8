/*
 * Collects one figure per update and per draw, and turns them into a text summary. setScreen()
 * picks the screen that later figures are booked to, so it has to come before the adds of a frame.
 * Updates and draws are counted apart, since a frame may be updated without being drawn. Raw
 * values are kept for the whole run, because medians and percentiles need them sorted at the end.
 */
#include "engine/host/frame_stats.h"

#include <algorithm>
#include <cstdio>

namespace engine {

void FrameStats::setScreen(const std::string& screen) {
    if (current_ >= 0 && screens_[size_t(current_)].name == screen) return;
    // -1 also marks "not found" for the search below, and stays if the name is empty.
    current_ = -1;
    if (screen.empty()) return;
    for (size_t i = 0; i < screens_.size(); ++i)
        if (screens_[i].name == screen) current_ = int(i);
    if (current_ < 0) {
        screens_.push_back(Screen{screen, {}, {}, {}, {}, 0, 0, 0, {}});
        // An index, not a pointer: push_back may move the screens, while positions hold because
        // entries are not removed.
        current_ = int(screens_.size() - 1);
    }
}

void FrameStats::addUpdate(double ms, unsigned uploads) {
    update_.push_back(ms);
    if (current_ >= 0) {
        Screen& sc = screens_[size_t(current_)];
        ++sc.frames;
        sc.worstUpdate = std::max(sc.worstUpdate, ms);
        sc.uploads += uploads;
    }
}

void FrameStats::addDraw(double ms, unsigned drawCalls, unsigned quads, double screensDrawn,
                         bool overlay) {
    draw_.push_back(ms);
    calls_.push_back(drawCalls);
    quads_.push_back(quads);
    area_.push_back(screensDrawn);
    if (current_ >= 0) {
        Screen& sc = screens_[size_t(current_)];
        sc.draw.push_back(ms);
        sc.area.push_back(screensDrawn);
        sc.calls.push_back(drawCalls);
        // Kept as a second list so that the median without overlays has its own frame count.
        if (!overlay) sc.areaWithoutOverlay.push_back(screensDrawn);
    }
}

void FrameStats::addNodeArea(const std::string& what, double screensDrawn) {
    if (current_ >= 0 && screensDrawn > 0) screens_[size_t(current_)].nodeArea[what] += screensDrawn;
}

double FrameStats::percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // Nearest rank: adding 0.5 rounds the position. With 100 values and p = 0.95, 0.95 * 99 + 0.5
    // = 94.55 gives index 94.
    size_t i = size_t(std::clamp(p, 0.0, 1.0) * double(v.size() - 1) + 0.5);
    return v[i];
}

FrameStats::Spread FrameStats::spread(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    // An even count averages the middle two: 1, 2, 4, 9 gives 3.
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
    row("screens", area_, "stats: %-10s %9.2f %9.2f %9.2f\n");
    if (screens_.empty()) return out;
    out += "stats: per screen   frames  drawn  draw-median  draw-p95  screens-drawn  calls  uploads  worst-update\n";
    for (const Screen& sc : screens_) {
        std::snprintf(line, sizeof line,
                      "stats: %-24s %6zu %6zu %9.2f ms %7.2f ms %10.2f %8.0f %7u %9.2f ms\n",
                      sc.name.c_str(), sc.frames, sc.draw.size(), spread(sc.draw).median,
                      percentile(sc.draw, 0.95), spread(sc.area).median, spread(sc.calls).median,
                      sc.uploads, sc.worstUpdate);
        out += line;
    }
    for (const Screen& sc : screens_) {
        if (listNodes_ == 0) break;
        std::snprintf(line, sizeof line, "stats: without overlays  %-24s %6.2f screens (%zu of %zu frames)\n",
                      sc.name.c_str(), spread(sc.areaWithoutOverlay).median,
                      sc.areaWithoutOverlay.size(), sc.draw.size());
        out += line;
        std::vector<std::pair<double, std::string>> most;
        // The sum is divided by the screen's drawn frames, not by those the node appeared in: one
        // full screen in half of the frames lists as 0.5.
        for (const auto& [what, sum] : sc.nodeArea)
            most.emplace_back(sum / double(std::max<size_t>(sc.draw.size(), 1)), what);
        // Sorting through reverse iterators puts the largest area first, so the resize keeps the
        // top entries.
        std::sort(most.rbegin(), most.rend());
        if (most.size() > listNodes_) most.resize(listNodes_);
        for (const auto& [screens, what] : most)
            out += "stats: draws most   " + sc.name + "  " + std::to_string(screens).substr(0, 5) +
                   "  " + what + "\n";
    }
    return out;
}

}  // namespace engine
