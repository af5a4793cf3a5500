/*
 * Turns loosely typed JSON children into plain values. Each getter first looks up its value with
 * `child`, which folds "no object", "absent" and "null" into one null pointer. Numeric getters
 * then go through `numberOf`, which brings everything to a double, and clamp the result before
 * narrowing it.
 */
#include "util/JSONHelper.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace {

using Json = JSONHelper::Json;

/// The first direct child of that name, or null.
const Json* child(const Json& node, const std::string& name) {
    if (!node.is_object())
        return nullptr;
    auto it = node.find(name);
    if (it == node.end() || it->is_null())
        return nullptr;
    return &*it;
}

/// A number, boolean or numeric text as a double; nothing for anything else.
std::optional<double> numberOf(const Json& value) {
    if (value.is_boolean())
        return value.get<bool>() ? 1.0 : 0.0;
    // `is_number_integer` is true for unsigned values too, so this test comes first: read as
    // signed, a value above 2^63 - 1 would turn negative.
    if (value.is_number_integer() && value.is_number_unsigned())
        return static_cast<double>(value.get<std::uint64_t>());
    if (value.is_number_integer())
        return static_cast<double>(value.get<std::int64_t>());
    if (value.is_number_float())
        return value.get<double>();
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        // `strtod` reads nothing from an empty text and leaves `end` at its start, which is also
        // its end, so the check below would accept it as 0.
        if (text.empty())
            return std::nullopt;
        char* end = nullptr;
        double number = std::strtod(text.c_str(), &end);
        // The whole text must be a number: "12" gives 12, "12px" gives nothing.
        if (end != text.c_str() + text.size())
            return std::nullopt;
        return number;
    }
    return std::nullopt;
}

/// The named child as a number (see `numberOf`); nothing when it is absent, not a number, or NaN.
std::optional<double> numberAt(const Json& node, const std::string& name) {
    const Json* value = child(node, name);
    std::optional<double> number = value ? numberOf(*value) : std::nullopt;
    // NaN fails every comparison, so it would slip past the clamps of the callers and reach their
    // casts.
    if (!number || std::isnan(*number))
        return std::nullopt;
    return number;
}

}  // namespace

bool JSONHelper::optBool(const Json& node, const std::string& name, bool def) {
    const Json* value = child(node, name);
    if (!value)
        return def;
    // Only these exact words are matched; other texts are tried as numbers, so "0" is false, "2.5"
    // is true and "yes" gives the default.
    if (value->is_string()) {
        const std::string& text = value->get_ref<const std::string&>();
        if (text == "true")
            return true;
        if (text == "false")
            return false;
    }
    std::optional<double> number = numberOf(*value);
    if (!number || std::isnan(*number))
        return def;
    return *number != 0.0;
}

int JSONHelper::optInt(const Json& node, const std::string& name, int def) {
    std::optional<double> number = numberAt(node, name);
    if (!number)
        return def;
    constexpr double kLowest = std::numeric_limits<int>::min();
    constexpr double kHighest = std::numeric_limits<int>::max();
    // Casting a double outside the range of int is undefined, hence the clamp first: 3000000000
    // gives 2147483647. Within the range the cast cuts towards zero, so 2.9 gives 2 and -2.9 gives
    // -2.
    if (*number <= kLowest)
        return std::numeric_limits<int>::min();
    if (*number >= kHighest)
        return std::numeric_limits<int>::max();
    return static_cast<int>(*number);
}

float JSONHelper::optFloat(const Json& node, const std::string& name, float def) {
    std::optional<double> number = numberAt(node, name);
    if (!number)
        return def;
    constexpr double kHighest = std::numeric_limits<float>::max();
    if (*number >= kHighest)
        return std::numeric_limits<float>::max();
    if (*number <= -kHighest)
        return std::numeric_limits<float>::lowest();
    return static_cast<float>(*number);
}

std::string JSONHelper::optString(const Json& node, const std::string& name) {
    const Json* value = child(node, name);
    if (!value)
        return {};
    if (value->is_string())
        return value->get<std::string>();
    if (value->is_number() || value->is_boolean())
        return value->dump();
    return {};
}

const Json& JSONHelper::optArray(const Json& node, const std::string& name) {
    // Static because a reference is returned. A found array is a reference into `node`, so it must
    // not outlive that node.
    static const Json kEmpty = Json::array();
    const Json* value = child(node, name);
    return value && value->is_array() ? *value : kEmpty;
}
