/*
 * Holds one datum as a type tag plus a separate slot for each kind of storage, and converts on
 * reading. The tag alone decides which slot counts: a Vector or Map tag goes with a non-null
 * container, and slots the tag does not name are ignored. Const readers switch on the tag and fall
 * back to zero, empty text or a shared empty container, while the non-const container accessors
 * change the value itself. Text goes through parseReal and parseInteger, so the numeric readers
 * share one set of parsing rules.
 */
#include "engine/io/Value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace eng {
namespace {
// Const accessors return references, so the empty result for a wrong kind has to be an object that
// outlives the call.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

// Reads the longest numeric prefix, so "12px" gives 12; text with no number at the front leaves
// `end` at the start and gives 0.
double parseReal(const std::string& text) {
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    return end == text.c_str() ? 0.0 : value;
}

/// A real number cut toward zero, held to the range of the integer; 0 for a NaN.
std::int64_t realToInteger(double real) {
    using Limits = std::numeric_limits<std::int64_t>;
    // Converting a NaN or an out-of-range double to an integer is undefined, so these cases are
    // settled before the cast.
    if (std::isnan(real))
        return 0;
    if (real <= static_cast<double>(Limits::min()))
        return Limits::min();
    if (real >= static_cast<double>(Limits::max()))  // rounds up to 2^63, which is out of range
        return Limits::max();
    return static_cast<std::int64_t>(real);
}

// Prefers an exact integer parse, because a double holds only 53 bits: "9007199254740993" would
// come back one lower through parseReal. Fractions, exponents and overflow take the real route
// instead: "12.7" gives 12, "1e3" gives 1000, and "9223372036854775808" is held to the largest
// integer.
std::int64_t parseInteger(const std::string& text) {
    double real = parseReal(text);
    if (!std::isfinite(real))
        return 0;
    long long integer = 0;
    const char* first = text.c_str();
    while (*first == ' ' || *first == '\t' || *first == '\n' || *first == '+') ++first;
    // from_chars skips neither blanks nor a plus sign, hence the loop above. `*end` is readable
    // even when all the text is consumed, since it is then the terminating null.
    auto [end, error] = std::from_chars(first, text.c_str() + text.size(), integer);
    if (error == std::errc() && *end != '.' && *end != 'e' && *end != 'E')
        return integer;
    return realToInteger(real);
}
}  // namespace

Value::Value(bool v) : type_(Type::Boolean), b_(v) {}
Value::Value(int v) : type_(Type::Integer), i_(v) {}
Value::Value(std::int64_t v) : type_(Type::Integer), i_(v) {}
Value::Value(double v) : type_(Type::Real), d_(v) {}
Value::Value(float v) : type_(Type::Real), d_(v) {}
// Without this overload a string literal would convert to bool rather than to std::string. A null
// pointer becomes empty text.
Value::Value(const char* v) : type_(Type::String), s_(v ? v : "") {}
Value::Value(std::string v) : type_(Type::String), s_(std::move(v)) {}
Value::Value(std::vector<std::uint8_t> bytes) : type_(Type::Data), s_(bytes.begin(), bytes.end()) {}
Value::Value(ValueVector v) : type_(Type::Vector), vector_(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : type_(Type::Map), map_(std::make_unique<ValueMap>(std::move(v))) {}
Value::Value(const Value& other) {
    copyFrom(other);
}
Value::Value(Value&& other) noexcept
    : type_(other.type_),
      b_(other.b_),
      i_(other.i_),
      d_(other.d_),
      s_(std::move(other.s_)),
      vector_(std::move(other.vector_)),
      map_(std::move(other.map_)) {
    // The containers have been moved out, so keeping a Vector or Map tag here would make the
    // accessors dereference null.
    other.type_ = Type::None;
}
Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // The copy is finished before the old content goes, so a value can be assigned from an
        // element of its own container, and a failed allocation leaves it unchanged.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}
Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        type_ = other.type_;
        b_ = other.b_;
        i_ = other.i_;
        d_ = other.d_;
        s_ = std::move(other.s_);
        vector_ = std::move(other.vector_);
        map_ = std::move(other.map_);
        other.type_ = Type::None;
    }
    return *this;
}
Value::~Value() = default;

// Expects a fresh target, as in the copy constructor: a container that `other` lacks is not
// cleared here. Copying a container copies its elements through the same constructor, down the
// whole tree.
void Value::copyFrom(const Value& other) {
    type_ = other.type_;
    b_ = other.b_;
    i_ = other.i_;
    d_ = other.d_;
    s_ = other.s_;
    if (other.vector_)
        vector_ = std::make_unique<ValueVector>(*other.vector_);
    if (other.map_)
        map_ = std::make_unique<ValueMap>(*other.map_);
}

void Value::reset() {
    type_ = Type::None;
    b_ = false;
    i_ = 0;
    d_ = 0;
    s_.clear();
    vector_.reset();
    map_.reset();
}

bool Value::asBool() const {
    switch (type_) {
        case Type::Boolean:
            return b_;
        case Type::Integer:
            return i_ != 0;
        case Type::Real:
            return d_ != 0;
        case Type::String:
            // The words match in this exact case only; other text counts as true when it starts
            // with a nonzero number, so "2" is true while "TRUE" and "no" are false.
            return s_ == "true" || s_ == "yes" || parseReal(s_) != 0;
        default:
            return false;
    }
}

std::int64_t Value::asInt64() const {
    switch (type_) {
        case Type::Boolean:
            return b_ ? 1 : 0;
        case Type::Integer:
            return i_;
        case Type::Real:
            return realToInteger(d_);
        case Type::String:
            return parseInteger(s_);
        default:
            return 0;
    }
}

int Value::asInt() const {
    // Clamps instead of wrapping: 3000000000 gives 2147483647.
    return static_cast<int>(std::clamp<std::int64_t>(asInt64(), std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

double Value::asDouble() const {
    switch (type_) {
        case Type::Boolean:
            return b_ ? 1.0 : 0.0;
        case Type::Integer:
            return static_cast<double>(i_);
        case Type::Real:
            return d_;
        case Type::String:
            return parseReal(s_);
        default:
            return 0.0;
    }
}

float Value::asFloat() const {
    return static_cast<float>(asDouble());
}

std::string Value::asString() const {
    switch (type_) {
        case Type::Boolean:
            return b_ ? "true" : "false";
        case Type::Integer:
            return std::to_string(i_);
        case Type::Real: {
            char text[32];
            // Seventeen significant digits let a double be read back unchanged, at the price of
            // 0.1 printing as 0.10000000000000001. The longest result takes 24 characters, which
            // fits the buffer.
            std::snprintf(text, sizeof text, "%.17g", d_);
            return text;
        }
        case Type::String:
        case Type::Data:
            return s_;
        default:
            return {};
    }
}

const ValueVector& Value::asValueVector() const {
    return type_ == Type::Vector ? *vector_ : kEmptyVector;
}
const ValueMap& Value::asValueMap() const {
    return type_ == Type::Map ? *map_ : kEmptyMap;
}

// Overload choice follows constness, so even a mere read through a non-const Value lands here and
// discards a value of another kind: an Integer 5 becomes an empty Vector.
ValueVector& Value::asValueVector() {
    if (type_ != Type::Vector) {
        reset();
        type_ = Type::Vector;
        vector_ = std::make_unique<ValueVector>();
    }
    return *vector_;
}

ValueMap& Value::asValueMap() {
    if (type_ != Type::Map) {
        reset();
        type_ = Type::Map;
        map_ = std::make_unique<ValueMap>();
    }
    return *map_;
}

// No conversion takes place: Integer 1 differs from Real 1.0, and Data differs from String with
// the same bytes. Containers compare element by element through this operator.
bool Value::operator==(const Value& other) const {
    if (type_ != other.type_)
        return false;
    switch (type_) {
        case Type::None:
            return true;
        case Type::Boolean:
            return b_ == other.b_;
        case Type::Integer:
            return i_ == other.i_;
        case Type::Real:
            return d_ == other.d_;
        case Type::String:
        case Type::Data:
            return s_ == other.s_;
        case Type::Vector:
            return *vector_ == *other.vector_;
        case Type::Map:
            return *map_ == *other.map_;
    }
    return false;
}

}  // namespace eng
