#pragma once
// PositionChange: runs another interval action on the same node and, after each of its
// updates, calls back with (node, position before, position after), so a second node (a
// background strip) can follow by the same displacement. Lasts as long as the inner action.

#include <functional>

#include "engine/action/action.h"
#include "engine/base/math_types.h"

class PositionChange : public engine::ActionInterval {
public:
    using CallBack = std::function<void(engine::Node*, const engine::Vec2&, const engine::Vec2&)>;

    static PositionChange* create(engine::ActionInterval* innerAction);   // null for null
    void setCallBack(CallBack callBack) { callBack_ = std::move(callBack); }

    PositionChange* clone() const override;
    PositionChange* reverse() const override { return nullptr; }
    void startWithTarget(engine::Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    ~PositionChange() override;

private:
    engine::ActionInterval* inner_ = nullptr;   // retained
    CallBack callBack_;
};
