#pragma once
// CheckEatPercent: a component that measures how much of a set of nodes has been eaten. Every
// 2.0 s while it is enabled and attached to a running node, it draws its check nodes (in the
// order they were added, each with its own transform only) into an off-screen picture, reads the
// pixels back and counts the visible ones (alpha above 10 and not pure black). The picture
// covers only the part of the visible size where the check nodes' pictures lie (kept from one
// check to the next while that part keeps its size): the count is the one a picture of the
// whole visible size would give. The first count is the base (1 when nothing shows); every later count is handed to
// the callback as the eaten share 1 - current / base. Without a GL renderer nothing is measured.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/math_types.h"
#include "engine/base/ref_ptr.h"
#include "engine/render/image.h"
#include "engine/scene/component.h"

namespace engine { class Node; class RenderTexture; }

class CheckEatPercent : public engine::Component {
public:
    static constexpr float kInterval = 2.0f;
    static constexpr const char* kScheduleKey = "CheckEatPercent::checkSchedle";
    // Pixels per point of the pictures the share is counted on: one, whatever the screen's
    // picture set, so the eaten share is the same number on every screen (and cheap to take).
    static constexpr float kMeasureDensity = 1.0f;

    static CheckEatPercent* create();
    bool init() override;
    void onEnter() override;               // starts the checks when enabled
    void onExit() override;                // stops them
    void onRemove() override;              // stops them: the checks run on the owner's clock
    void setEnabled(bool enabled) override;  // true starts the 2.0 s check, false stops it
    virtual void checkSchedle(float dt);   // one measurement

    void addCheckNode(engine::Node* node);  // retained; null ignored
    void reset();                           // both counts back to 0: the next check is a base
    // Visible pixels of an RGBA picture: alpha above 10 and red, green, blue not all 0.
    static uint32_t calcute(const engine::Image& image);

    bool isChecking() const;   // the 2.0 s check is scheduled
    const std::vector<engine::RefPtr<engine::Node>>& getCheckNodes() const { return checkNodes_; }
    uint32_t getBaseCount() const { return baseCount_; }
    uint32_t getCurrentCount() const { return currentCount_; }
    const engine::Image& getLastImage() const { return lastImage_; }   // of the counted rect
    // The part of the visible size (in points from the check nodes' parent space origin) that
    // is counted: their visible pictures' bounds to whole points; empty when none show; the
    // whole visible size when a check node draws something other than pictures.
    engine::Rect countedRect() const;

    std::function<void(float)> percentCallback;   // the eaten share, from the second check on

protected:
    CheckEatPercent() = default;

private:
    void startChecking();
    void stopChecking();

    std::vector<engine::RefPtr<engine::Node>> checkNodes_;
    // Kept between checks: a new screen-sized target every 2 s cost more than the count.
    engine::RefPtr<engine::RenderTexture> picture_;
    uint32_t baseCount_ = 0;
    uint32_t currentCount_ = 0;
    engine::Image lastImage_;
};
