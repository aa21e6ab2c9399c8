/*
 * Implements a value that holds one of several types and converts between them on reading. type_
 * says which member counts: the scalars share storage, strings sit in s_, and data, vectors and
 * maps are owned through pointers. Copies are deep, moves leave the source Null. The as... readers
 * never fail: a type that does not convert gives false, 0, an empty string or an empty container.
 */
#include "engine/platform/value.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace engine {
namespace {

// The container readers return references, so a mismatch needs an object that outlives the call;
// these shared empties serve for it.
const ValueBytes kNoBytes;
const ValueVector kNoVector;
const ValueMap kNoMap;

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

Value::Value(bool v) : type_(Type::Bool), b_(v) {}
Value::Value(int v) : type_(Type::Int), i_(v) {}
Value::Value(int64_t v) : type_(Type::Int), i_(v) {}
Value::Value(float v) : type_(Type::Double), d_(v) {}
Value::Value(double v) : type_(Type::Double), d_(v) {}
Value::Value(const char* v) : type_(Type::String), s_(v ? v : "") {}
Value::Value(std::string v) : type_(Type::String), s_(std::move(v)) {}
Value::Value(ValueVector v)
    : type_(Type::Vector), vec_(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : type_(Type::Map), map_(std::make_unique<ValueMap>(std::move(v))) {}

// A named function, so raw bytes are marked as Data explicitly.
Value Value::fromData(ValueBytes bytes) {
    Value v;
    v.type_ = Type::Data;
    v.data_ = std::make_unique<ValueBytes>(std::move(bytes));
    return v;
}

Value::Value(const Value& other) {
    copyFrom(other);
}

Value::Value(Value&& other) noexcept
    : type_(other.type_),
      i_(other.i_),
      s_(std::move(other.s_)),
      data_(std::move(other.data_)),
      vec_(std::move(other.vec_)),
      map_(std::move(other.map_)) {
    // The pointers have been moved out. Were the type kept, asData, asValueVector or asValueMap on
    // the source would follow a null pointer.
    other.type_ = Type::Null;
}

Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // The copy is finished before anything here changes. An exception while copying leaves
        // this value as it was, and `other` may be an element of this value's own vector or map,
        // which the assignment destroys.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        type_ = other.type_;
        i_ = other.i_;
        s_ = std::move(other.s_);
        data_ = std::move(other.data_);
        vec_ = std::move(other.vec_);
        map_ = std::move(other.map_);
        other.type_ = Type::Null;
    }
    return *this;
}

Value::~Value() = default;

// Copies the containers themselves, not the pointers, so the two values share nothing afterwards;
// nested values are copied the same way.
void Value::copyFrom(const Value& other) {
    type_ = other.type_;
    i_ = other.i_;  // the widest member carries bool and double bits alike
    s_ = other.s_;
    data_ = other.data_ ? std::make_unique<ValueBytes>(*other.data_) : nullptr;
    vec_ = other.vec_ ? std::make_unique<ValueVector>(*other.vec_) : nullptr;
    map_ = other.map_ ? std::make_unique<ValueMap>(*other.map_) : nullptr;
}

bool Value::asBool() const {
    switch (type_) {
        case Type::Bool:
            return b_;
        case Type::Int:
            return i_ != 0;
        case Type::Double:
            return d_ != 0.0;
        case Type::String: {
            std::string s = lower(s_);
            // "TRUE", "Yes" and "2" are true; "no", "0" and other text without a leading number
            // are false.
            return s == "true" || s == "yes" || std::atof(s.c_str()) != 0.0;
        }
        default:
            return false;
    }
}

int64_t Value::asInt64() const {
    switch (type_) {
        case Type::Bool:
            return b_ ? 1 : 0;
        case Type::Int:
            return i_;
        case Type::Double:
            // Out of range or NaN, the cast is undefined: clamp, and NaN reads as 0.
            if (!(d_ == d_)) return 0;
            // The limit is 2^63, one more than INT64_MAX, so a double equal to it must be clamped
            // as well.
            if (d_ >= 9.2233720368547748e18) return INT64_MAX;
            if (d_ <= -9.2233720368547758e18) return INT64_MIN;
            return static_cast<int64_t>(d_);
        case Type::String:
            // Reads the leading number: "12px" gives 12 and "abc" gives 0. strtoll itself clamps
            // numbers that are out of range.
            return std::strtoll(s_.c_str(), nullptr, 10);
        default:
            return 0;
    }
}

int Value::asInt() const {
    // Clamps instead of cutting off the high bits: 3000000000 reads as 2147483647, not as a
    // negative number.
    return static_cast<int>(std::clamp<int64_t>(asInt64(), INT_MIN, INT_MAX));
}

double Value::asDouble() const {
    switch (type_) {
        case Type::Bool:
            return b_ ? 1.0 : 0.0;
        case Type::Int:
            return static_cast<double>(i_);
        case Type::Double:
            return d_;
        case Type::String:
            return std::atof(s_.c_str());
        default:
            return 0.0;
    }
}

float Value::asFloat() const {
    double d = asDouble();
    // NaN reads as 0 and an infinity as the largest float of its sign, so the result is always
    // finite.
    if (!std::isfinite(d)) return d != d ? 0.0f : d > 0 ? FLT_MAX : -FLT_MAX;
    // A double such as 1e300 does not fit in a float and the bare cast would be undefined, so it
    // is clamped first.
    return static_cast<float>(std::clamp<double>(d, -FLT_MAX, FLT_MAX));
}

std::string Value::asString() const {
    switch (type_) {
        case Type::Bool:
            return b_ ? "true" : "false";
        case Type::Int:
            return std::to_string(i_);
        case Type::Double: {
            // The shortest exact text of a double has at most 24 characters, so the buffer
            // suffices; to_chars adds no terminator, hence the end pointer below.
            char buf[32];
            auto res =
                std::to_chars(buf, buf + sizeof buf, d_);  // shortest text that reads back exactly
            return std::string(buf, res.ptr);
        }
        case Type::String:
            return s_;
        default:
            return "";
    }
}

const ValueBytes& Value::asData() const {
    return type_ == Type::Data ? *data_ : kNoBytes;
}
const ValueVector& Value::asValueVector() const {
    return type_ == Type::Vector ? *vec_ : kNoVector;
}
const ValueMap& Value::asValueMap() const {
    return type_ == Type::Map ? *map_ : kNoMap;
}

// Compares without converting: Int 1 and Double 1.0 differ, and so do Bool true and Int 1.
// Containers compare by content, element by element. A Double holding NaN is unequal even to
// itself.
bool Value::operator==(const Value& other) const {
    if (type_ != other.type_) return false;
    switch (type_) {
        case Type::Null:
            return true;
        case Type::Bool:
            return b_ == other.b_;
        case Type::Int:
            return i_ == other.i_;
        case Type::Double:
            return d_ == other.d_;
        case Type::String:
            return s_ == other.s_;
        case Type::Data:
            return *data_ == *other.data_;
        case Type::Vector:
            return *vec_ == *other.vec_;
        case Type::Map:
            return *map_ == *other.map_;
    }
    return false;
}

}  // namespace engine
