#pragma once
// TimerChangeComponent: cross-fades the owner through picture stages on a timer. start()
// steps every delayPerUnit seconds (default 2.3): stage 0 fades in over the owner's own
// look, each later stage over the one before (0.2 s fades), "FrameChange" (int index) on
// each step; after the last stage has faded in the owner takes its picture, the stages go
// and "FrameChangeeEnd" is sent. stop() pauses the stepping, the owner's actions and the
// sounds; start() goes on. A looping effect soundPath plays while it runs.

#include <string>
#include <vector>

#include "game/components/QorvComponent.h"
#include "game/components/StageSprites.h"

class TimerChangeComponent : public QorvComponent {
    DYN_DECLARE_CLASS(TimerChangeComponent)
public:
    static TimerChangeComponent* create();

    void setFrameFile(const std::vector<std::string>& paths) { paths_ = paths; }
    void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds; }
    void setSoundPath(const std::string& path) { soundPath_ = path; }
    void start();
    void stop();
    int getCurrentIndex() const { return index_; }
    bool isFinished() const { return finished_; }

protected:
    TimerChangeComponent() = default;

private:
    void step();
    void finish();

    float delayPerUnit_ = 2.3f;
    std::string soundPath_;
    StageSprites stages_;
    std::vector<std::string> paths_;
    bool created_ = false;
    bool finished_ = false;
    int index_ = -1;
    int loopId_ = -1;
    bool loopOn_ = false;
};
