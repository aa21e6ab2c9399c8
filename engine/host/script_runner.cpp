/*
 * Plays parsed commands against a headless host and also drives it with random gestures. run sends
 * the commands one by one to step, which works out world points, performs the gesture or check
 * through the host and returns an empty string or the reason for failure; the first reason stops
 * the script. Gestures turn seconds into frames at 60 a second and advance the host between touch
 * moves. The monkey reuses the same gestures with a seeded generator and watches for touch input
 * that stays off. Sound and outbound checks look only at records made since run began.
 */
#include "engine/host/script_runner.h"

#include <cmath>
#include <filesystem>
#include <random>
#include <sstream>

#include "engine/audio/recording_backend.h"
#include "engine/base/random.h"
#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/host/design_points.h"
#include "engine/host/edge_bands.h"
#include "engine/host/headless_host.h"
#include "engine/host/screen_name.h"
#include "engine/platform/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/picture_saver.h"
#include "engine/platform/outbound.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

constexpr float kTwoPi = 6.28318530717959f;

// At least one frame, since glide and circle divide by this count: 0.5 s gives 30 frames, 0 s
// gives 1.
int framesFor(float seconds) {
    return std::max(1, int(std::lround(seconds * 60.0f)));
}

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

std::string currentScreen() {
    Scene* running = Director::getInstance()->getRunningScene();
    std::string name = screenNameOf(running);
    if (name.empty() && running && Director::getInstance()->isTransitionRunning())
        return "(in a transition)";
    return name.empty() ? "(none)" : name;
}

}  // namespace

// Depth first, trying `root` itself before its children. A path is cut at its first slash and only
// the first match of the left part is searched; a later node of the same name is not tried. A
// missing left part gives null, which ends the search.
Node* findNodeByName(Node* root, const std::string& name) {
    if (!root) return nullptr;
    // "popup/btn_next": the first "btn_next" under the first "popup".
    if (const size_t slash = name.find('/'); slash != std::string::npos)
        return findNodeByName(findNodeByName(root, name.substr(0, slash)), name.substr(slash + 1));
    if (root->getName() == name) return root;
    for (Node* child : root->getChildren()) {
        if (Node* found = findNodeByName(child, name)) return found;
    }
    return nullptr;
}

// A hidden ancestor hides the whole branch. Null comes out as shown, so callers test for a missing
// node first.
bool isShown(const Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

ScriptRunner::ScriptRunner(HeadlessHost& host, std::string scriptName, std::string screenshotDir)
    : host_(host), scriptName_(std::move(scriptName)), screenshotDir_(std::move(screenshotDir)) {}

void ScriptRunner::frames(int n) {
    host_.advance(n);
}

// Unlike framesFor this may run no frame at all: 0.005 s is 0.3 of a frame and rounds to 0.
void ScriptRunner::wait(float seconds) {
    frames(int(std::lround(std::max(0.0f, seconds) * 60.0f)));
}

void ScriptRunner::background(float seconds) {
    host_.enterBackground();
    wait(seconds);
}

void ScriptRunner::foreground() {
    host_.enterForeground();
    frames(1);
}

void ScriptRunner::tap(float x, float y) {
    // The frame between down and up lets the game update while the finger is held; without it no
    // time would pass between the two.
    host_.touchDown({x, y});
    frames(1);
    host_.touchUp();
    frames(1);
}

void ScriptRunner::drag(float x1, float y1, float x2, float y2, float seconds) {
    host_.touchDown({x1, y1});
    glide(x2, y2, seconds);
    host_.touchUp();
    frames(1);
}

void ScriptRunner::glide(float x, float y, float seconds) {
    Vec2 from = host_.fingerAt();
    int n = framesFor(seconds);
    for (int i = 1; i <= n; ++i) {
        frames(1);
        float t = float(i) / float(n);
        host_.touchMove({from.x + (x - from.x) * t, from.y + (y - from.y) * t});
    }
}

// With a finger already down the path begins at its angle around the centre, otherwise a touch is
// put down at angle 0. One turn in 1 s is 60 steps of 6 degrees; negative turns run the other way.
// The finger stays down afterwards.
void ScriptRunner::circle(float cx, float cy, float radius, float turns, float seconds) {
    float start = 0;
    if (host_.fingerDown()) {
        Vec2 f = host_.fingerAt();
        if (f.x != cx || f.y != cy) start = std::atan2(f.y - cy, f.x - cx);
    } else {
        host_.touchDown({cx + radius, cy});
    }
    int n = framesFor(seconds);
    for (int i = 1; i <= n; ++i) {
        frames(1);
        float a = start + kTwoPi * turns * float(i) / float(n);
        host_.touchMove({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
}

// One move per frame, jumping from side to side. With radius 40 about 0 0 the points are 40 10,
// -40 10, 40 -10, -40 -10, then the same again. The finger stays down at the end.
void ScriptRunner::rub(float cx, float cy, float radius, int count) {
    if (!host_.fingerDown()) host_.touchDown({cx, cy});
    for (int i = 0; i < count; ++i) {
        frames(1);
        float side = i % 2 == 0 ? 1.0f : -1.0f;
        host_.touchMove({cx + side * radius, cy + (i % 4 < 2 ? 0.25f : -0.25f) * radius});
    }
}

void ScriptRunner::back() {
    host_.back();
    frames(1);
}

// Sets x and y to the centre of the node's content box in world points; on failure it returns the
// reason and leaves both alone. Callers ask for visibility when a touch will start at or near the
// node, not when it is just a place to go to or measure from.
std::string ScriptRunner::nodePoint(const std::string& name, bool mustBeVisible, float& x,
                                    float& y) {
    Node* node = findNodeByName(activeScene(), name);
    if (!node) return "no node " + quoted(name) + " on screen " + currentScreen();
    if (mustBeVisible && !isShown(node)) return "node " + quoted(name) + " is hidden";
    const Size& s = node->getContentSize();
    Vec2 p = node->convertToWorldSpace({s.width / 2, s.height / 2});
    x = p.x;
    y = p.y;
    return "";
}

// Looks at the records since run began, not just since the last command. A sound asked for but not
// played fails expect-sound with its own message, and passes expect-no-sound.
std::string ScriptRunner::expectSound(const std::string& path, bool wanted) const {
    const auto& records = host_.audio().records();
    bool asked = false, played = false;
    for (size_t i = soundStart_; i < records.size(); ++i) {
        const AudioRecord& r = records[i];
        if (r.op != "playEffect" && r.op != "playMusic") continue;
        if (r.path != path && r.fullPath != path) continue;
        asked = true;
        played = played || r.played;
    }
    if (wanted && !played)
        return asked ? quoted(path) + " was asked for but could not be played"
                     : quoted(path) + " was not played";
    if (!wanted && played) return quoted(path) + " was played";
    return "";
}

// For positions only: radii and node offsets are passed on unconverted, so they stay in world
// points under "points design" too.
Vec2 ScriptRunner::point(double x, double y) const {
    Vec2 p{float(x), float(y)};
    return designPoints_ ? designToWorld(p) : p;
}

// A black band does not fail the command; it is noted and run reports the noted ones at the end,
// so later commands still get their turn.
std::string ScriptRunner::screenshot(const ScriptCommand& c) {
    std::filesystem::path p = std::filesystem::path(c.rest).is_absolute() || screenshotDir_.empty()
                                  ? std::filesystem::path(c.rest)
                                  : std::filesystem::path(screenshotDir_) / c.rest;
    const bool audit = checkEdges_ && !edgesOff_;
    Image shot;
    if (!host_.screenshot(p.string(), audit ? &shot : nullptr))
        return "cannot write the screenshot " + quoted(p.string());
    if (!audit) return "";
    EdgeBands bands = findBlackEdgeBands(shot);
    if (bands.any()) {
        if (!firstBandedLine_) firstBandedLine_ = c.line;
        banded_ += (banded_.empty() ? "" : "; ") + c.rest + " (" + bands.describe() + ")";
    }
    return "";
}

// An empty kind asks for no request at all and returns the list of those seen, if any. Otherwise
// one request of the kind is enough, wherever it came since run began.
std::string ScriptRunner::expectOutbound(const std::string& kind) const {
    const auto& all = outbound::recorded();
    std::string seen;
    for (size_t i = outboundStart_; i < all.size(); ++i) {
        if (!kind.empty() && all[i].kind == kind) return "";
        seen += (seen.empty() ? "" : ", ") + all[i].kind + " " + all[i].target;
    }
    if (kind.empty()) return seen.empty() ? "" : "the game asked to leave: " + seen;
    return "no request to leave the game of kind " + quoted(kind) +
           (seen.empty() ? std::string() : " (seen: " + seen + ")");
}

// Carries out one command; an empty result means it passed. The indexes into words and numbers are
// not checked here: parseLine has filled exactly as many as the command's argument letters name,
// each list counted on its own.
std::string ScriptRunner::step(const ScriptCommand& c) {
    const auto& n = c.numbers;
    auto f = [&](size_t i) { return float(n[i]); };
    float x = 0, y = 0, x2 = 0, y2 = 0;
    Vec2 a, b;
    std::string problem;
    switch (c.op) {
        case ScriptOp::Wait:
            wait(f(0));
            break;
        case ScriptOp::Tap:
            a = point(n[0], n[1]);
            tap(a.x, a.y);
            break;
        case ScriptOp::Down:
            host_.touchDown(point(n[0], n[1]));
            break;
        case ScriptOp::Move:
            if (!host_.fingerDown()) return "no finger is down";
            host_.touchMove(point(n[0], n[1]));
            break;
        case ScriptOp::Up:
            if (!host_.fingerDown()) return "no finger is down";
            host_.touchUp();
            break;
        case ScriptOp::Drag:
            a = point(n[0], n[1]);
            b = point(n[2], n[3]);
            drag(a.x, a.y, b.x, b.y, f(4));
            break;
        case ScriptOp::Glide:
            if (!host_.fingerDown()) return "no finger is down";
            a = point(n[0], n[1]);
            glide(a.x, a.y, f(2));
            break;
        case ScriptOp::Circle:
            a = point(n[0], n[1]);
            circle(a.x, a.y, f(2), f(3), f(4));
            break;
        case ScriptOp::Rub:
            a = point(n[0], n[1]);
            rub(a.x, a.y, f(2), int(n[3]));
            break;
        case ScriptOp::Back:
            back();
            break;
        case ScriptOp::TapNode:
            if (!(problem = nodePoint(c.words[0], true, x, y)).empty()) return problem;
            tap(x, y);
            break;
        case ScriptOp::DownNode:
            if (!(problem = nodePoint(c.words[0], true, x, y)).empty()) return problem;
            host_.touchDown({x, y});
            break;
        case ScriptOp::GlideNode:
            if (!host_.fingerDown()) return "no finger is down";
            if (!(problem = nodePoint(c.words[0], false, x, y)).empty()) return problem;
            glide(x, y, f(0));
            break;
        case ScriptOp::DragNode:
            if (!(problem = nodePoint(c.words[0], true, x, y)).empty()) return problem;
            a = point(n[0], n[1]);
            drag(x, y, a.x, a.y, f(2));
            break;
        case ScriptOp::DragNodeTo:
            if (!(problem = nodePoint(c.words[0], true, x, y)).empty()) return problem;
            if (!(problem = nodePoint(c.words[1], false, x2, y2)).empty()) return problem;
            drag(x, y, x2, y2, f(0));
            break;
        case ScriptOp::CircleNode:
            // With a finger already down the node is only the centre to move around, so it may be
            // hidden; otherwise this gesture makes the touch and the node must be shown.
            if (!(problem = nodePoint(c.words[0], !host_.fingerDown(), x, y)).empty())
                return problem;
            circle(x, y, f(0), f(1), f(2));
            break;
        case ScriptOp::RubNode:
            if (!(problem = nodePoint(c.words[0], !host_.fingerDown(), x, y)).empty())
                return problem;
            rub(x, y, f(0), int(n[1]));
            break;
        case ScriptOp::UntilScreen: {
            // The limit is in host time. The name is compared before each frame, so a timeout of 0
            // just checks the present screen, and a transition counts as not there yet.
            double end = host_.time() + n[0];
            while (screenNameOf(Director::getInstance()->getRunningScene()) != c.words[0]) {
                // The small margin absorbs rounding in the time values, which could otherwise cost
                // one more frame. An ended director stops the wait early.
                if (host_.time() >= end - 1e-9 || Director::getInstance()->isEnded())
                    return "the screen is " + currentScreen() + " after " +
                           std::to_string(n[0]).substr(0, 6) + " s";
                frames(1);
            }
            break;
        }
        case ScriptOp::ExpectScreen:
            if (screenNameOf(Director::getInstance()->getRunningScene()) != c.words[0])
                return "the screen is " + currentScreen();
            break;
        case ScriptOp::ExpectNode: {
            Node* node = findNodeByName(activeScene(), c.words[0]);
            std::string seen = !node ? "absent" : isShown(node) ? "visible" : "hidden";
            if (seen != c.words[1]) return "node " + quoted(c.words[0]) + " is " + seen;
            break;
        }
        case ScriptOp::ExpectFile: {
            // Pictures are written in the background; the script looks once they are down.
            PictureSaver::getInstance().finishAll();
            std::string path = FileUtils::getInstance().getWritablePath() + c.rest;
            if (!std::filesystem::is_regular_file(path))
                return "no file " + quoted(c.rest) + " in the writable directory";
            break;
        }
        case ScriptOp::ExpectSound:
            return expectSound(c.rest, true);
        case ScriptOp::ExpectNoSound:
            return expectSound(c.rest, false);
        case ScriptOp::ExpectOutbound:
            return expectOutbound(c.words[0]);
        case ScriptOp::ExpectNoOutbound:
            return expectOutbound("");
        case ScriptOp::Screenshot:
            return screenshot(c);
        case ScriptOp::Background:
            background(f(0));
            break;
        case ScriptOp::Foreground:
            foreground();
            break;
        case ScriptOp::Seed:
            Random::instance().seed(uint64_t(n[0]));
            break;
        case ScriptOp::Points:
            designPoints_ = c.words[0] == "design";
            break;
        case ScriptOp::CheckEdges:
            // "on" only takes back an earlier "off"; screenshots are examined only if checkEdges_
            // is set as well.
            edgesOff_ = c.words[0] == "off";
            break;
        case ScriptOp::ExpectColour: {
            if (!(problem = nodePoint(c.words[0], false, x, y)).empty()) return problem;
            const Vec2 at(x + f(0), y + f(1));
            Color4B seen;
            if (!host_.colourAt(at, seen)) return "no frame to read a colour from";
            const int want[] = {int(n[2]), int(n[3]), int(n[4])};
            const int got[] = {seen.r, seen.g, seen.b};
            // The tolerance holds for each channel by itself: with 200 wanted and 10 allowed, 190
            // to 210 passes. Alpha is not compared.
            for (int i = 0; i < 3; ++i)
                if (std::abs(got[i] - want[i]) > n[5]) {
                    std::ostringstream out;
                    out << "the colour at " << at.x << " " << at.y << " is " << got[0] << " "
                        << got[1] << " " << got[2];
                    return out.str();
                }
            break;
        }
        case ScriptOp::ExpectInside: {
            Node* inner = findNodeByName(activeScene(), c.words[0]);
            Node* outer = findNodeByName(activeScene(), c.words[1]);
            if (!inner || !outer)
                return "no node " + quoted(inner ? c.words[1] : c.words[0]) + " on screen " + currentScreen();
            const Size& s = inner->getContentSize();
            const Vec2 centre = inner->convertToWorldSpace({s.width / 2, s.height / 2});
            const Size& o = outer->getContentSize();
            const Rect area = outer->getNodeToWorldTransform().apply(Rect(0, 0, o.width, o.height));
            // Only the centre of the inner node has to lie in the area, so a node sticking out at
            // a side can still pass. Neither node needs to be visible.
            if (!area.containsPoint(centre)) {
                std::ostringstream out;
                out << "node " << quoted(c.words[0]) << " is at " << centre.x << " " << centre.y
                    << ", outside " << area.origin.x << " " << area.origin.y << " "
                    << area.size.width << " x " << area.size.height;
                return out.str();
            }
            break;
        }
        case ScriptOp::ExpectOffset: {
            if (!(problem = nodePoint(c.words[0], false, x, y)).empty()) return problem;
            if (!(problem = nodePoint(c.words[1], false, x2, y2)).empty()) return problem;
            const float dx = x - x2, dy = y - y2;
            // The tolerance is a distance, not a limit per axis: being off by 3 and 4 counts as 5.
            if (std::hypot(dx - f(0), dy - f(1)) > f(2)) {
                std::ostringstream out;
                out << "node " << quoted(c.words[0]) << " is " << dx << " " << dy << " from "
                    << quoted(c.words[1]);
                return out.str();
            }
            break;
        }
        case ScriptOp::TapNear:
            if (!(problem = nodePoint(c.words[0], true, x, y)).empty()) return problem;
            tap(x + f(0), y + f(1));
            break;
        case ScriptOp::GlideNear:
            if (!host_.fingerDown()) return "no finger is down";
            if (!(problem = nodePoint(c.words[0], false, x, y)).empty()) return problem;
            glide(x + f(0), y + f(1), f(2));
            break;
        case ScriptOp::ExpectSize: {
            Node* node = findNodeByName(activeScene(), c.words[0]);
            if (!node) return "no node " + quoted(c.words[0]) + " on screen " + currentScreen();
            const Size& s = node->getContentSize();
            const AffineTransform t = node->getNodeToWorldTransform();
            // The lengths of the transformed axes give the scale with rotation left out: a = 0, b
            // = 2 turns a width of 50 into 100.
            const float w = s.width * std::hypot(t.a, t.b), h = s.height * std::hypot(t.c, t.d);
            if (std::abs(w - f(0)) > f(2) || std::abs(h - f(1)) > f(2)) {
                std::ostringstream out;
                out << "node " << quoted(c.words[0]) << " is drawn " << w << " x " << h;
                return out.str();
            }
            break;
        }
        case ScriptOp::ExpectInput: {
            const bool on = Director::getInstance()->getEventDispatcher()->isEnabled();
            if (on != (c.words[0] == "on")) return std::string("touch input is ") + (on ? "on" : "off");
            break;
        }
    }
    return "";
}

// Marks where the sound and outbound records stand, so those of an earlier run do not count, and
// puts points and check-edges back to their defaults. A finger left down by an earlier run is not
// lifted.
RunResult ScriptRunner::run(const std::vector<ScriptCommand>& commands) {
    soundStart_ = host_.audio().records().size();
    outboundStart_ = outbound::recorded().size();
    designPoints_ = false;
    edgesOff_ = false;
    firstBandedLine_ = 0;
    banded_.clear();
    for (const auto& c : commands) {
        std::string problem = step(c);
        if (!problem.empty()) {
            std::ostringstream line;
            line << scriptName_ << ":" << c.line << ": " << c.text << ": " << problem;
            return {1, line.str()};
        }
    }
    // Reached only when no command failed, so a failing command hides the bands noted before it.
    // The line given is that of the first banded screenshot.
    if (!banded_.empty())
        return {1, scriptName_ + ":" + std::to_string(firstBandedLine_) +
                       ": screenshot: black band at an edge: " + banded_};
    return {};
}

// --- monkey ----------------------------------------------------------------------------

std::string MonkeyReport::summary() const {
    std::ostringstream out;
    out << "monkey: " << events << " events (" << taps << " taps, " << drags << " drags, "
        << circles << " circles, " << backs << " backs, " << waits << " waits, " << backgrounds
        << " trips to the background) in " << seconds
        << " s; screens visited:";
    for (const auto& s : screens) out << " " << s;
    if (restarts > 0)
        out << "; started again " << restarts << (restarts == 1 ? " time" : " times")
            << " after it ended";
    if (ended) out << "; the program ended itself";
    if (stuck) out << "; touch input stayed off too long";
    if (outbound > 0) out << "; it left the game " << outbound << (outbound == 1 ? " time" : " times");
    return out.str();
}

// Counts and seconds add up, but ended and stuck describe how the latest run stopped, so they are
// replaced. restarts is left alone, as runMonkeyWithRestarts counts it.
void MonkeyReport::add(const MonkeyReport& later) {
    events += later.events;
    taps += later.taps;
    drags += later.drags;
    circles += later.circles;
    backs += later.backs;
    waits += later.waits;
    backgrounds += later.backgrounds;
    seconds += later.seconds;
    outbound += later.outbound;
    screens.insert(later.screens.begin(), later.screens.end());
    ended = later.ended;
    stuck = later.stuck;
}

// Spreads `count` events over as many runs as it takes: with 100 wanted and an end after 30, the
// next run gets 70. It gives up when input got stuck or restart returns null.
MonkeyReport runMonkeyWithRestarts(HeadlessHost& host, int count, uint64_t seed,
                                   const std::function<HeadlessHost*()>& restart) {
    MonkeyReport report = runMonkey(host, count, seed);
    while (report.ended && !report.stuck && report.events < count) {
        HeadlessHost* next = restart();
        if (!next) break;
        ++report.restarts;
        // A shifted seed keeps the new run from repeating the random stream that led to the end.
        report.add(runMonkey(*next, count - report.events, seed + uint64_t(report.restarts)));
    }
    return report;
}

// Plays up to `count` random gestures, fewer when the director ends or input gets stuck. The order
// of the random draws matters: adding or moving one changes the later gestures of the same seed.
MonkeyReport runMonkey(HeadlessHost& host, int count, uint64_t seed, double maxOffSeconds) {
    MonkeyReport report;
    ScriptRunner gestures(host, "monkey", "");
    std::mt19937_64 gen(
        seed ^ 0x6D6F6E6B6579ULL);  // its own stream: the game's randomness stays untouched
    auto uniform = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(gen);
    };
    Director* director = Director::getInstance();
    double start = host.time();
    size_t outboundBefore = outbound::recorded().size();
    double offSince = -1;
    bool stuck = false;
    // Watches during the gestures, which run many frames each. offSince is -1 while input is on,
    // else the time it was first seen off, so short breaks do not add up. With a limit of 10,
    // input off since 5 s is stuck after 15 s.
    host.setFrameObserver([&] {
        if (director->getEventDispatcher()->isEnabled())
            offSince = -1;
        else if (offSince < 0)
            offSince = host.time();
        if (offSince >= 0 && host.time() - offSince > maxOffSeconds) stuck = true;
    });
    for (int i = 0; i < count && !stuck; ++i) {
        if (director->isEnded()) break;
        Vec2 o = director->getVisibleOrigin();
        Size s = director->getVisibleSize();
        auto px = [&] { return uniform(o.x, o.x + s.width); };
        auto py = [&] { return uniform(o.y, o.y + s.height); };
        // Shares out of 100: 45 taps, 25 drags, 10 circles, 5 backs, 14 waits and 1 trip to the
        // background.
        int kind = std::uniform_int_distribution<int>(0, 99)(gen);
        if (kind < 45) {
            // Drawn into variables first because the order in which function arguments are
            // evaluated is not fixed; a seed could then give x and y the other way round.
            float x = px(), y = py();
            gestures.tap(x, y);
            ++report.taps;
        } else if (kind < 70) {
            float x1 = px(), y1 = py(), x2 = px(), y2 = py();
            gestures.drag(x1, y1, x2, y2, uniform(0.05f, 0.6f));
            ++report.drags;
        } else if (kind < 80) {
            float cx = px(), cy = py(), r = uniform(10, 150), turns = uniform(-2, 2);
            gestures.circle(cx, cy, r, turns, uniform(0.1f, 1.0f));
            // circle leaves its finger down; it is lifted here so the next gesture starts without
            // one.
            host.touchUp();
            ++report.circles;
        } else if (kind < 85) {
            gestures.back();
            ++report.backs;
        } else if (kind < 99) {
            gestures.wait(uniform(0.02f, 0.8f));
            ++report.waits;
        } else {
            // A phone call or the home button, now and then, in the middle of anything.
            gestures.background(uniform(0.1f, 5.0f));
            gestures.foreground();
            ++report.backgrounds;
        }
        ++report.events;
        std::string screen = screenNameOf(director->getRunningScene());
        // Empty during a transition. Screens are looked up once per event, so one that came and
        // went within a gesture is not listed.
        if (!screen.empty()) report.screens.insert(screen);
    }
    // Input switched off by the last events shows as stuck only once time passes.
    while (!stuck && offSince >= 0 && !director->isEnded()) host.advance(1);
    // The observer refers to local variables, so it must be gone before this returns.
    host.setFrameObserver(nullptr);
    report.stuck = stuck;
    report.ended = director->isEnded();
    report.seconds = host.time() - start;
    report.outbound = int(outbound::recorded().size() - outboundBefore);
    return report;
}

}  // namespace engine
