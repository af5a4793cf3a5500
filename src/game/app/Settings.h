#pragma once

#include <string>

/// The game's settings that are not the player's: keys and addresses of the services it talks to. Each
/// comes from the environment (`MARVOLT_` and the name in upper case with underscores: `analyticsKey` is
/// `MARVOLT_ANALYTICS_KEY`), else from the text member of that name in `settings.json` in the data folder,
/// else from its default. Read afresh at each call; no value is ever logged.
class Settings {
  public:
    Settings() = delete;

    /// The value of a setting, or `def` when neither the environment nor the file has it.
    [[nodiscard]] static std::string get(const std::string& name, const std::string& def = {});
    /// The environment variable that holds a setting ("cloudRestKey" -> "MARVOLT_CLOUD_REST_KEY").
    [[nodiscard]] static std::string environmentName(const std::string& name);
    /// The usage-analytics application key; empty (no key) unless set.
    [[nodiscard]] static std::string analyticsKey();

    static constexpr const char* FILE_NAME = "settings.json";
    static constexpr const char* ANALYTICS_KEY = "analyticsKey";
};
