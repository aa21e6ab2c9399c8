#pragma once
// Per-frame figures a host collects for --stats: update and draw time (milliseconds of CPU
// wall time), draw calls and quads. Draw figures come only from frames that were drawn.

#include <string>
#include <vector>

namespace engine {

class FrameStats {
public:
    void addUpdate(double ms) { update_.push_back(ms); }
    void addDraw(double ms, unsigned drawCalls, unsigned quads);
    size_t frames() const { return update_.size(); }
    size_t drawnFrames() const { return draw_.size(); }
    // Lines "update ms  min .. median .. max" etc., one per figure.
    std::string summary() const;

    struct Spread {
        double min = 0, median = 0, max = 0;
    };
    static Spread spread(std::vector<double> values);  // all 0 for no values

private:
    std::vector<double> update_, draw_, calls_, quads_;
};

}  // namespace engine
