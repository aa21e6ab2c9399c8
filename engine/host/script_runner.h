#pragma once
// Runs parsed script commands and the monkey on a HeadlessHost. Every gesture moves the
// finger once per frame, each frame being 1/60 s of virtual time. A failed expectation ends
// the run with status 1 and one line naming the script line and what was seen instead.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/math_types.h"
#include "engine/host/script.h"

namespace engine {

class HeadlessHost;
class Node;
class Scene;

struct RunResult {
    int status = 0;       // 0 passed, 1 failed
    std::string message;  // the failure line, "" when passed
};

class ScriptRunner {
public:
    // `scriptName` prefixes failure lines; screenshots go below `screenshotDir` ("" = here).
    ScriptRunner(HeadlessHost& host, std::string scriptName, std::string screenshotDir);

    RunResult run(const std::vector<ScriptCommand>& commands);
    // With `on`, every screenshot is looked at too: one with a black band at an edge fails
    // the run once the script has ended (every such screenshot named).
    void setCheckEdges(bool on) { checkEdges_ = on; }

    // Gestures, shared with the monkey. Durations in seconds, at least one frame.
    void tap(float x, float y);
    void drag(float x1, float y1, float x2, float y2, float seconds);
    void glide(float x, float y, float seconds);
    void circle(float cx, float cy, float radius, float turns, float seconds);
    void rub(float cx, float cy, float radius, int count);
    void wait(float seconds);
    void back();
    void background(float seconds);   // leaves, lets `seconds` of frames pass away
    void foreground();                // comes back, then one frame

private:
    std::string step(const ScriptCommand& c);  // "" or what was seen instead
    std::string nodePoint(const std::string& name, bool mustBeVisible, float& x, float& y);
    std::string expectSound(const std::string& path, bool wanted) const;
    std::string screenshot(const ScriptCommand& c);
    Vec2 point(double x, double y) const;  // a script's X Y as a world point
    std::string expectOutbound(const std::string& kind) const;  // "" kind: none at all
    void frames(int n);

    HeadlessHost& host_;
    std::string scriptName_;
    std::string screenshotDir_;
    size_t soundStart_ = 0;     // records before the script began
    size_t outboundStart_ = 0;  // requests to leave the game before the script began
    bool designPoints_ = false;  // X Y are design points (points design)
    bool checkEdges_ = false;    // asked for by the program (--check-edges)
    bool edgesOff_ = false;      // switched off by the script for what follows
    int firstBandedLine_ = 0;    // the first screenshot with a black band at an edge
    std::string banded_;         // those screenshots and their bands
};

// The first node named `name` under `root`, pre-order from `root` itself; null when none.
Node* findNodeByName(Node* root, const std::string& name);
// Whether `node` and every node above it are visible.
bool isShown(const Node* node);

struct MonkeyReport {
    int events = 0;  // sent
    int taps = 0, drags = 0, circles = 0, backs = 0, waits = 0, backgrounds = 0;
    double seconds = 0;             // virtual time taken
    std::set<std::string> screens;  // screens seen after each event
    bool ended = false;             // the program ended itself (e.g. quit from home)
    bool stuck = false;             // touch dispatch stayed off too long
    int restarts = 0;               // times the program was started again after ending
    int outbound = 0;               // requests to leave the game (none may pass the gate)
    std::string summary() const;
    void add(const MonkeyReport& later);  // counts of a later run of the same storm
};

// Sends `count` random events across the visible area from `seed`. Stops early when the
// program ends or touch dispatch stays switched off for more than `maxOffSeconds`. Counts
// the requests to leave the game it caused (engine/platform/outbound.h).
MonkeyReport runMonkey(HeadlessHost& host, int count, uint64_t seed, double maxOffSeconds = 15.0);
// The same, starting the program again each time it ends itself before `count` events:
// `restart` tears the old host down and returns a launched new one (null: stop there).
// Later runs draw from seed + restarts, so the whole storm still repeats from `seed`.
MonkeyReport runMonkeyWithRestarts(HeadlessHost& host, int count, uint64_t seed,
                                   const std::function<HeadlessHost*()>& restart);

}  // namespace engine
