/*
 * Starts ready-made motions on a node and can also recolour a picture into a new texture. Most of
 * the motions build an eased or repeated action and pass it to `run`, which chains the optional
 * follow-up action behind it and starts the result. Those with a forever mode or a fixed loop
 * start their action themselves. No state is kept here; a running motion belongs to its node.
 */
#include "game/framework/ActionUtils.h"

#include <algorithm>
#include <cmath>

#include "engine/action/actions.h"
#include "engine/platform/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/texture2d.h"
#include "engine/scene/node.h"

using namespace engine;

namespace {
// With a null node nothing starts, so `then` does not run either.
void run(Node* node, FiniteTimeAction* move, FiniteTimeAction* then) {
    if (!node || !move) return;
    node->runAction(then ? static_cast<Action*>(Sequence::create(move, then)) : move);
}
}  // namespace

void ActionUtils::moveBy(Node* n, const Vec2& d, float t, Then c) { run(n, MoveBy::create(t, d), c); }
void ActionUtils::moveTo(Node* n, const Vec2& p, float t, Then c) { run(n, MoveTo::create(t, p), c); }
void ActionUtils::moveByEaseBack(Node* n, const Vec2& d, float t, Then c) {
    run(n, EaseBounceOut::create(MoveBy::create(t, d)), c);
}
void ActionUtils::moveByElasticOut(Node* n, const Vec2& d, float t, Then c) {
    run(n, EaseElasticOut::create(MoveBy::create(t, d), 1.0f), c);
}
void ActionUtils::moveByElasticIn(Node* n, const Vec2& d, float t, Then c) {
    run(n, EaseElasticIn::create(MoveBy::create(t, d), 1.0f), c);
}
void ActionUtils::moveToElasticOut(Node* n, const Vec2& p, float t, Then c) {
    run(n, EaseElasticOut::create(MoveTo::create(t, p), 1.0f), c);
}
void ActionUtils::moveToElasticIn(Node* n, const Vec2& p, float t, Then c) {
    run(n, EaseElasticIn::create(MoveTo::create(t, p), 1.0f), c);
}
// The period of 0.5, half that of the other elastic moves, makes the node wobble faster as it
// settles.
void ActionUtils::dropOut(Node* n, const Vec2& d, float t, Then c) {
    run(n, EaseElasticOut::create(MoveBy::create(t, d), 0.5f), c);
}
// Moves and spins at the same time: 2 turns make 720 degrees within `t`. A negative count spins
// the other way.
void ActionUtils::roll(Node* n, const Vec2& d, float t, int turns, Then c) {
    run(n, Spawn::create(MoveBy::create(t, d), RotateBy::create(t, 360.0f * turns)), c);
}
void ActionUtils::scaleTo(Node* n, float s, float t, Then c) {
    run(n, EaseSineIn::create(ScaleTo::create(t, s)), c);
}
void ActionUtils::delayTimeAction(Node* n, float delay, Then c) { run(n, DelayTime::create(delay), c); }
void ActionUtils::fadeOut(Node* n, float t, Then c) { run(n, FadeOut::create(t), c); }
void ActionUtils::fadeIn(Node* n, float t, Then c) { run(n, FadeIn::create(t), c); }

// A blink takes 1 s, half hidden and half shown. A counted run ends with the node hidden, before
// the follow-up: 3 blinks last 3 s and then it disappears.
void ActionUtils::flashAction(Node* n, int times, Then c) {
    if (!n) return;
    auto blink = [] {
        return Sequence::create(Hide::create(), DelayTime::create(0.5f), Show::create(),
                                DelayTime::create(0.5f));
    };
    if (times < 0) {
        n->runAction(RepeatForever::create(blink()));
        return;
    }
    std::vector<FiniteTimeAction*> steps{Repeat::create(blink(), times), Hide::create()};
    if (c) steps.push_back(c);
    n->runAction(Sequence::createWithVector(steps));
}

// Pulses between the absolute scales 0.8 and 1.0, one second each; a counted run also leaves the
// node hidden.
void ActionUtils::zoomAction(Node* n, int times) {
    if (!n) return;
    auto pulse = Sequence::create(ScaleTo::create(0.5f, 0.8f), ScaleTo::create(0.5f, 1.0f));
    if (times < 0) n->runAction(RepeatForever::create(pulse));
    else n->runAction(Sequence::create(Repeat::create(pulse, times), Hide::create()));
}

// `s` stretches distance and time alike, so the speed stays the same: at 2 the node goes -20, +40,
// -20 in 0.24 s. The offsets cancel out, so it ends where it began.
void ActionUtils::shakeNode(Node* n, float s, int times, Then c) {
    auto shake = Sequence::create(MoveBy::create(0.03f * s, {-10 * s, 0}),
                                  MoveBy::create(0.06f * s, {20 * s, 0}),
                                  MoveBy::create(0.03f * s, {-10 * s, 0}));
    run(n, Repeat::create(shake, times), c);
}

void ActionUtils::shakeCup(Node* n, float, int times, Then c) {
    auto rock = Sequence::create(RotateTo::create(0.1f, 10), RotateTo::create(0.1f, -10));
    // The extra turn brings the node from -10 back to upright; 3 rocks take 0.7 s in all.
    run(n, Sequence::create(Repeat::create(rock, times), RotateTo::create(0.1f, 0)), c);
}

void ActionUtils::jumpAction(Node* n, int jumps, Then, float delay) {
    if (!n) return;
    // All the jumps share one second and land on the starting point, followed by 4 s of rest.
    // Forty rounds last 200 s after the delay, then the node stays still.
    auto hop = Sequence::create(JumpBy::create(1.0f, Vec2::ZERO, 30, jumps), DelayTime::create(4.0f));
    n->runAction(Sequence::create(DelayTime::create(delay), Repeat::create(hop, 40)));
}

void ActionUtils::jumpBall(Node* n, int jumps) {
    if (n) n->runAction(JumpBy::create(1.0f, Vec2::ZERO, 60, jumps));
}

// Decodes the file and works through its pixels on each call, so a caller that needs the result
// often should keep it.
Texture2D* ActionUtils::getShapeScribbleTexture(const std::string& file, float hue,
                                                float saturation, float brightness) {
    Image image;
    const std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (!image.initWithImageFile(path)) return nullptr;
    uint8_t* px = image.getData();
    // Takes four bytes per pixel and leaves the fourth as it is.
    for (size_t i = 0; i + 3 < image.getDataLen(); i += 4) {
        // RGB -> HSV, shift, back.
        float r = px[i] / 255.f, g = px[i + 1] / 255.f, b = px[i + 2] / 255.f;
        float mx = std::max({r, g, b}), mn = std::min({r, g, b}), delta = mx - mn;
        float h = 0;
        // A grey pixel has no hue and counts as 0, so a positive saturation offset tints it with
        // the colour at `hue`.
        if (delta > 0) {
            if (mx == r) h = 60 * std::fmod((g - b) / delta, 6.0f);
            else if (mx == g) h = 60 * ((b - r) / delta + 2);
            else h = 60 * ((r - g) / delta + 4);
        }
        float s = mx > 0 ? delta / mx : 0, v = mx;
        // The hue can be negative here and fmod keeps the sign, so four full turns are added
        // first: -20 shifted by -30 gives 1390, which wraps to 310.
        h = std::fmod(h + hue + 360.0f * 4, 360.0f);
        s = std::clamp(s + saturation, 0.0f, 1.0f);
        v = std::clamp(v + brightness, 0.0f, 1.0f);
        // `c` is the spread between the strongest and weakest channel, `x` the middle one and `m`
        // the amount added to all three. Pure red shifted by 120 gives h = 120, c = 1, x = 0, m =
        // 0 and lands in case 2 as pure green.
        float c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60, 2.0f) - 1)), m = v - c;
        float rr = 0, gg = 0, bb = 0;
        switch (static_cast<int>(h / 60) % 6) {
            case 0: rr = c; gg = x; break;
            case 1: rr = x; gg = c; break;
            case 2: gg = c; bb = x; break;
            case 3: gg = x; bb = c; break;
            case 4: rr = x; bb = c; break;
            default: rr = c; bb = x; break;
        }
        px[i] = static_cast<uint8_t>(std::lround((rr + m) * 255));
        px[i + 1] = static_cast<uint8_t>(std::lround((gg + m) * 255));
        px[i + 2] = static_cast<uint8_t>(std::lround((bb + m) * 255));
    }
    // The picture keeps the size in points of the set it came from.
    return Texture2D::createWithImage(std::move(image), path, FileUtils::getInstance().getDensityOfPath(path));
}
