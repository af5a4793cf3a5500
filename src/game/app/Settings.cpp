/*
 * Looks up a setting by name through a fixed chain in which the first source that has it wins, so
 * the file is opened only when the environment has no answer.
 */
#include "app/Settings.h"

#include <cctype>
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/system/Paths.h"

namespace {

/// The text member of that name in the data folder's settings file, or nothing.
bool readFromFile(const std::string& name, std::string& value) {
    std::ifstream file(eng::paths::dataFolder() + "/" + Settings::FILE_NAME, std::ios::binary);
    if (!file)
        return false;
    // With exceptions switched off, malformed JSON yields a discarded value, which fails the
    // object check below like any other non-object.
    auto settings = nlohmann::json::parse(file, nullptr, false);
    if (!settings.is_object())
        return false;
    auto it = settings.find(name);
    if (it == settings.end() || !it->is_string())
        return false;
    value = it->get<std::string>();
    return true;
}

}  // namespace

std::string Settings::environmentName(const std::string& name) {
    std::string variable = "MARVOLT_";
    for (char c : name) {
        auto letter = static_cast<unsigned char>(c);
        // A leading capital gets an underscore too: "Key" becomes "MARVOLT__KEY".
        if (std::isupper(letter))
            variable += '_';
        variable += static_cast<char>(std::toupper(letter));
    }
    return variable;
}

std::string Settings::get(const std::string& name, const std::string& def) {
    // A variable that is set but empty still counts, and hides the file's value.
    if (const char* fromEnvironment = std::getenv(environmentName(name).c_str()))
        return fromEnvironment;
    std::string fromFile;
    if (readFromFile(name, fromFile))
        return fromFile;
    return def;
}

std::string Settings::analyticsKey() {
    return get(ANALYTICS_KEY);
}
