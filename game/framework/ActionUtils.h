#pragma once
// One-line movements: each runs a movement on the node followed by the given call-back
// action (which may be null). Durations in seconds.

#include <string>

#include "engine/base/math_types.h"

namespace engine {
class FiniteTimeAction;
class Node;
class Texture2D;
}  // namespace engine

class ActionUtils {
public:
    using Node = engine::Node;
    using Vec2 = engine::Vec2;
    using Then = engine::FiniteTimeAction*;

    static void moveBy(Node* node, const Vec2& delta, float time, Then callback = nullptr);
    static void moveTo(Node* node, const Vec2& point, float time, Then callback = nullptr);
    static void moveByEaseBack(Node* node, const Vec2& delta, float time, Then callback = nullptr);
    static void moveByElasticOut(Node* node, const Vec2& delta, float time, Then callback = nullptr);
    static void moveByElasticIn(Node* node, const Vec2& delta, float time, Then callback = nullptr);
    static void moveToElasticOut(Node* node, const Vec2& point, float time, Then callback = nullptr);
    static void moveToElasticIn(Node* node, const Vec2& point, float time, Then callback = nullptr);
    static void dropOut(Node* node, const Vec2& delta, float time, Then callback = nullptr);
    static void roll(Node* node, const Vec2& delta, float time, int turns, Then callback = nullptr);
    static void scaleTo(Node* node, float scale, float time, Then callback = nullptr);
    static void delayTimeAction(Node* node, float delay, Then callback = nullptr);
    static void fadeOut(Node* node, float time, Then callback = nullptr);
    static void fadeIn(Node* node, float time, Then callback = nullptr);
    // `times` = -1 repeats forever (and never calls back).
    static void flashAction(Node* node, int times, Then callback = nullptr);
    static void zoomAction(Node* node, int times);
    static void shakeNode(Node* node, float scale, int times, Then callback = nullptr);
    static void shakeCup(Node* node, float unused, int times, Then callback = nullptr);
    static void jumpAction(Node* node, int jumps, Then callback, float delay);
    static void jumpBall(Node* node, int jumps);
    // A new texture from the picture with its colours shifted (hue in degrees, saturation
    // and brightness as offsets in -1..1). Null when the picture cannot be read.
    static engine::Texture2D* getShapeScribbleTexture(const std::string& file, float hue,
                                                      float saturation, float brightness);
};
