#pragma once
// MixPoint: a small node that sprays drops of the mix around the bowl while it is stirred.
// Every `interval` seconds it throws a ring of 10 drops outwards that fade as they fly;
// the faster the stirring, the shorter the interval the screen gives it.

#include <string>

#include "engine/scene/node.h"

class MixPoint : public engine::Node {
public:
    static constexpr int dropsPerBurst = 10;

    static MixPoint* create();
    bool init() override;

    void setPointPath(const std::string& path) { path_ = path; }   // the drop picture
    // Stores the interval and starts the per-frame step unless it already runs.
    void run(float interval);
    // Stops its actions and the per-frame step (drops already thrown finish on their own).
    void stop();
    void update(float dt) override;

    bool isRunning() const { return running_; }
    float getInterval() const { return interval_; }
    float getRadius() const { return radius_; }

private:
    MixPoint() = default;
    void burst();

    std::string path_;
    float radius_ = 150;
    float interval_ = 0;
    float elapsed_ = 0;
    bool running_ = false;
};
