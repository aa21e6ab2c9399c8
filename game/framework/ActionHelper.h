#pragma once
// The stock movements every screen reuses: flying in from outside the screen, the step
// title, hint bobbing, jelly squash, shakes, a ghost hand repeating a gesture and the
// cross-fade of a sprite's picture. Each operation builds engine actions and runs them
// on the node it is given (or returns the action where it says so), so leaving the
// screen cancels them.

#include <functional>

#include "engine/base/math_types.h"

namespace engine {
class Action;
class ActionInterval;
class Node;
class Sprite;
}  // namespace engine

class ActionHelper {
public:
    enum ShowDirection { kTop = 0, kBottom = 1, kLeft = 2, kRight = 3 };
    static int titleActionTag;   // 9112: the title's shaking

    using Callback = std::function<void()>;

    // The point just outside the visible area on `side`, for a node whose reference point is
    // `reference` in its parent's space; returned in the parent's space. (0, 0) for a bad side.
    static engine::Vec2 offScreenPoint(engine::Node* node, const engine::Vec2& reference, int side);
    // The fly-ins take `target` by value: callers often pass the node's own position,
    // which setStartPostion changes before the move reads it.
    static void setStartPostion(engine::Node* node, engine::Vec2 target, int side);
    static void showBackInOut(engine::Node* node, engine::Vec2 target, int side,
                              Callback callback = nullptr, float duration = 1.0f);
    static void showBouce(engine::Node* node, engine::Vec2 target, int side,
                          Callback callback = nullptr, float duration = 1.0f);
    static void show(engine::Node* node, engine::Vec2 target, int side,
                     Callback callback = nullptr, float duration = 1.0f, float period = 0.3f);
    static void showBezier(engine::Node* node, engine::Vec2 target, int side,
                           Callback callback = nullptr, float duration = 1.0f);
    static void hide(engine::Node* node, int side, Callback callback = nullptr,
                     bool remove = true, float duration = 0.5f);
    static void showTitle(engine::Node* node, int side);
    static void delayFunc(float delay, engine::Node* node, Callback callback);

    static engine::ActionInterval* createShakeAction(float distance, float time);
    static engine::ActionInterval* createRoteAction(float angle, float time);
    static engine::Action* createUpDownPrompt();   // runs forever
    static engine::ActionInterval* getJellyAction();
    static void runMoveHideAction(engine::Node* node, const engine::Vec2& from,
                                  const engine::Vec2& to, float duration);
    static void runBezierMoveHideAction(engine::Node* node, const engine::Vec2& from,
                                        const engine::Vec2& to, float duration);
    static void changeFade(engine::Sprite* oldSprite, engine::Sprite* newSprite);
};
