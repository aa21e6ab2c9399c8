#pragma once
// A dynamically typed value as read from dictionary files (plists) and settings: null, bool,
// integer, real, string, byte data, an array of values or a string-keyed map of values.
// Dates are kept as their text. Copies are deep. Conversions are lenient, the way content
// files need them: a real read as an int truncates, a string "3.5" reads as 3.5, anything
// that does not convert reads as 0 / false / "" / an empty container.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;  // ordered, so written files are stable
using ValueBytes = std::vector<uint8_t>;

class Value {
public:
    enum class Type { Null, Bool, Int, Double, String, Data, Vector, Map };

    Value() = default;  // Null
    Value(bool v);
    Value(int v);
    Value(int64_t v);
    Value(float v);
    Value(double v);
    Value(const char* v);
    Value(std::string v);
    Value(ValueVector v);
    Value(ValueMap v);
    static Value fromData(ValueBytes bytes);  // Data (plist <data>)

    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }

    bool asBool() const;  // numbers: non-zero; strings: "true"/"1"/"yes" (any case)
    int asInt() const;
    int64_t asInt64() const;
    float asFloat() const;
    double asDouble() const;
    std::string asString() const;              // numbers and bools in text form; containers give ""
    const ValueBytes& asData() const;          // empty unless Data
    const ValueVector& asValueVector() const;  // empty unless Vector
    const ValueMap& asValueMap() const;        // empty unless Map

    bool operator==(const Value& other) const;  // same type and same contents
    bool operator!=(const Value& other) const { return !(*this == other); }

private:
    void copyFrom(const Value& other);

    Type type_ = Type::Null;
    union {
        bool b_;
        int64_t i_ = 0;
        double d_;
    };
    std::string s_;                     // String
    std::unique_ptr<ValueBytes> data_;  // Data
    std::unique_ptr<ValueVector> vec_;  // Vector
    std::unique_ptr<ValueMap> map_;     // Map
};

}  // namespace engine
