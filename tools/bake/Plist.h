#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace bake {

/// A property-list value as the baker writes it: dictionaries keep the order they were filled in, so
/// the same inputs always give the same bytes.
struct PlistValue {
    using Dict = std::vector<std::pair<std::string, PlistValue>>;
    std::variant<std::string, int64_t, double, bool, Dict> value;

    PlistValue() : value(Dict{}) {}
    PlistValue(std::string text) : value(std::move(text)) {}
    PlistValue(const char* text) : value(std::string(text)) {}
    PlistValue(int64_t number) : value(number) {}
    PlistValue(int number) : value(int64_t{number}) {}
    PlistValue(double number) : value(number) {}
    PlistValue(bool flag) : value(flag) {}
    PlistValue(Dict dict) : value(std::move(dict)) {}
};

/// The XML property-list document with `root` as its root dictionary.
[[nodiscard]] std::string writePlist(const PlistValue::Dict& root);

}  // namespace bake
