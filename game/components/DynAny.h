#pragma once
// DynAny: the value an event carries to its listeners: nothing, one float, one int or one
// 2-D point. Copyable. Reading it as another type than it holds gives that type's zero.

#include <variant>

#include "engine/base/math_types.h"

class DynAny {
public:
    DynAny() = default;
    DynAny(float v) : value_(v) {}
    DynAny(int v) : value_(v) {}
    DynAny(const engine::Vec2& v) : value_(v) {}

    bool empty() const { return std::holds_alternative<std::monostate>(value_); }
    template <class T> bool is() const { return std::holds_alternative<T>(value_); }
    // T is float, int or engine::Vec2.
    template <class T> T get() const {
        const T* v = std::get_if<T>(&value_);
        return v ? *v : T{};
    }

private:
    std::variant<std::monostate, float, int, engine::Vec2> value_;
};
