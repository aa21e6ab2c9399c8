#pragma once
// Instant actions: a call-back or a one-off change of the node, usually a step of a
// Sequence ("wait 0.5 s, then hide, then call back").

#include <functional>

#include "engine/action/action.h"
#include "engine/base/math_types.h"

namespace engine {

// Calls `func` once. The node and the action stay alive while it runs, so it may stop
// the node's actions or remove the node from the tree.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> func);
    CallFunc* clone() const override;
    CallFunc* reverse() const override { return clone(); }
    void update(float t) override;

private:
    std::function<void()> func_;
};

// Calls `func` once with the node it runs on.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> func);
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override { return clone(); }
    void update(float t) override;

private:
    std::function<void(Node*)> func_;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    ActionInstant* reverse() const override;  // Hide
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    ActionInstant* reverse() const override;  // Show
    void update(float t) override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override { return clone(); }
    void update(float t) override;
};

// Puts the node at `position`.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    Place* clone() const override;
    void update(float t) override;

private:
    Vec2 position_;
};

// Removes the node from its parent (cleanup = also stop its actions and schedules).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    void update(float t) override;

private:
    bool cleanup_ = true;
};

}  // namespace engine
