#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

/// One datum of a property list, a tree of plain values: nothing, a boolean, an integer, a real, a text,
/// bytes, an array or a dictionary. Copies are deep. Reading a value as another kind converts where that
/// makes sense ("12" reads as 12, 0 as false, any integer as its decimal text) and gives the empty or zero
/// value otherwise; reading a container of the wrong kind gives an empty one.
class Value {
  public:
    enum class Type { None, Boolean, Integer, Real, String, Data, Vector, Map };

    Value() = default;
    Value(bool v);
    Value(int v);
    Value(std::int64_t v);
    Value(double v);
    Value(float v);
    Value(const char* v);
    Value(std::string v);
    Value(std::vector<std::uint8_t> bytes);
    Value(ValueVector v);
    Value(ValueMap v);
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    [[nodiscard]] Type getType() const { return type_; }

    [[nodiscard]] bool asBool() const;
    [[nodiscard]] int asInt() const;
    [[nodiscard]] std::int64_t asInt64() const;
    [[nodiscard]] float asFloat() const;
    [[nodiscard]] double asDouble() const;
    [[nodiscard]] std::string asString() const;
    [[nodiscard]] const ValueVector& asValueVector() const;
    [[nodiscard]] const ValueMap& asValueMap() const;
    /// Turns the value into an empty container of that kind unless it already is one.
    ValueVector& asValueVector();
    ValueMap& asValueMap();

    bool operator==(const Value& other) const;

  private:
    void reset();
    void copyFrom(const Value& other);

    Type type_ = Type::None;
    bool b_ = false;
    std::int64_t i_ = 0;
    double d_ = 0;
    std::string s_;  // text, or the bytes of a data value
    std::unique_ptr<ValueVector> vector_;
    std::unique_ptr<ValueMap> map_;
};

}  // namespace eng
