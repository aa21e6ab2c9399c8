#pragma once
// The parental gate as a test meets it: find the open gate and answer it the way a
// grown-up would, or the wrong way, through real touches given by the fixture's `tapAt`.

#include <functional>
#include <string>

#include "engine/director/director.h"
#include "engine/scene/scene.h"
#include "game/framework/ParentalGate.h"

// The gate on the running scene that has not been answered yet; null when none.
inline ParentalGate* openGate() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* gate = dynamic_cast<ParentalGate*>(child))
            if (gate->result == -1) return gate;
    return nullptr;
}

inline engine::Vec2 gateKeyCentre(ParentalGate* gate, int digit) {
    engine::Node* key = gate->getNodeByName(ParentalGate::keyPrefix + std::to_string(digit));
    if (!key) return {-1, -1};
    const engine::Size& s = key->getContentSize();
    return key->convertToWorldSpace({s.width / 2, s.height / 2});
}

// Waits for the gate to open (`step` runs one frame), taps the keys asked for (or, with
// `wrong`, a key that is not the first one asked for), then lets it close. False when no
// gate was open.
inline bool answerGate(const std::function<void()>& step,
                       const std::function<void(engine::Vec2)>& tapAt, bool wrong = false) {
    ParentalGate* gate = openGate();
    if (!gate) return false;
    for (int i = 0; i < 120 && gate->isChange; ++i) step();
    if (wrong) {
        tapAt(gateKeyCentre(gate, gate->answer[0] % 9 + 1));
    } else {
        for (int digit : gate->answer) tapAt(gateKeyCentre(gate, digit));
    }
    for (int i = 0; i < 60; ++i) step();
    return true;
}
