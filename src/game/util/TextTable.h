#pragma once

#include <map>
#include <string>
#include <string_view>

/// The localised texts of notices and dialog contents: the property list "strings_en.xml" while
/// `Util::sUseEnglish` is set, else "strings_cn.xml", key to UTF-8 text. One table for the whole game,
/// needing no scene: it is read on first use in each language and again by `load`, which the hub and
/// the battle scene call when they are built. Engine thread only.
class TextTable {
  public:
    TextTable() = delete;

    /// The text of the key in the current language. A key the table lacks gives the key itself and is
    /// reported as a missing text key.
    [[nodiscard]] static std::string text(std::string_view key);
    /// Whether the current language's table has the key.
    [[nodiscard]] static bool has(std::string_view key);
    /// The whole table of the current language.
    [[nodiscard]] static const std::map<std::string, std::string, std::less<>>& table();
    /// Reads the current language's file again.
    static void load();

    static constexpr const char* FILE_EN = "strings_en.xml";
    static constexpr const char* FILE_CN = "strings_cn.xml";
};
