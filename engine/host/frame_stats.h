#pragma once
// Per-frame figures a host collects for --stats: update and draw time (milliseconds of wall
// time; a headless draw includes rasterising, since the frame is finished before it counts),
// draw calls, quads, the area drawn (in screens) and texture uploads. Draw figures come only
// from frames that were drawn. With screens named, the figures are also split per screen.

#include <map>
#include <string>
#include <vector>

namespace engine {

class FrameStats {
public:
    // The screen the following frames belong to ("" = not split per screen).
    void setScreen(const std::string& screen);
    void addUpdate(double ms, unsigned uploads = 0);
    // `overlay`: a full-screen overlay (a gift, a dialog) was up in the frame.
    void addDraw(double ms, unsigned drawCalls, unsigned quads, double screensDrawn = 0,
                 bool overlay = false);
    // Area one node drew in the frame being drawn (screens), under `what` (its name and
    // picture); with `n` above 0 the summary lists each screen's n largest per drawn frame,
    // and its median area of the frames without an overlay.
    void addNodeArea(const std::string& what, double screensDrawn);
    void setNodeListing(size_t n) { listNodes_ = n; }
    size_t frames() const { return update_.size(); }
    size_t drawnFrames() const { return draw_.size(); }
    // Lines "update ms  min .. median .. max" etc., one per figure; then, when frames were
    // given screens, one line per screen in order of first appearance.
    std::string summary() const;

    struct Spread {
        double min = 0, median = 0, max = 0;
    };
    static Spread spread(std::vector<double> values);  // all 0 for no values

    static double percentile(std::vector<double> values, double p);  // 0 for no values

private:
    struct Screen {
        std::string name;
        std::vector<double> draw, area, calls;
        std::vector<double> areaWithoutOverlay;  // of the frames without an overlay up
        size_t frames = 0;
        double worstUpdate = 0;  // ms
        unsigned uploads = 0;
        std::map<std::string, double> nodeArea;  // screens summed over the drawn frames
    };
    size_t listNodes_ = 0;
    int current_ = -1;  // index into screens_
    std::vector<Screen> screens_;
    std::vector<double> update_, draw_, calls_, quads_, area_;
};

}  // namespace engine
