#pragma once

#include <string>

#include <nlohmann/json.hpp>

/// Reading a named child of a JSON object with a default. Never throws: a node that is no object, an
/// absent or null child, or a value that does not convert gives the default. Numbers, booleans and numeric
/// texts convert to one another, clamped to the range of the type asked for.
class JSONHelper {
  public:
    using Json = nlohmann::ordered_json;

    JSONHelper() = delete;

    [[nodiscard]] static bool optBool(const Json& node, const std::string& name, bool def);
    [[nodiscard]] static int optInt(const Json& node, const std::string& name, int def);
    [[nodiscard]] static float optFloat(const Json& node, const std::string& name, float def);
    /// A text as it is, a number or boolean as its JSON text; the empty string otherwise.
    [[nodiscard]] static std::string optString(const Json& node, const std::string& name);
    /// The child when it is an array, else an empty array.
    [[nodiscard]] static const Json& optArray(const Json& node, const std::string& name);
};
