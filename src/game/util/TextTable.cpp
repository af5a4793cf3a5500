/*
 * Holds one text table per language and answers lookups from the one that `Util::sUseEnglish`
 * selects at that moment, so changing the flag switches tables without a reload. Lookups fill a
 * table on demand through `texts`, while `load` reads the file regardless.
 */
#include "util/TextTable.h"

#include "engine/core/Diagnostics.h"
#include "engine/io/FileUtils.h"
#include "util/Util.h"

namespace {

using Texts = std::map<std::string, std::string, std::less<>>;

/// The table of one language, read on first use.
struct Language {
    const char* file;
    Texts texts;
    bool loaded = false;
};

Language& currentLanguage() {
    static Language english{TextTable::FILE_EN, {}};
    static Language chinese{TextTable::FILE_CN, {}};
    return Util::sUseEnglish ? english : chinese;
}

void read(Language& language) {
    // A missing or broken file is reported by the file utilities and gives an empty table.
    eng::ValueMap values = eng::FileUtils::getInstance().getValueMapFromFile(language.file);
    // `emplace` keeps an existing entry, so without clearing first a reload would leave old texts
    // in place.
    language.texts.clear();
    for (const auto& [key, value] : values) language.texts.emplace(key, value.asString());
    // Set even when the file gave nothing, so that lookups don't read it again each time; `load`
    // still does.
    language.loaded = true;
}

const Texts& texts() {
    Language& language = currentLanguage();
    if (!language.loaded)
        read(language);
    return language.texts;
}

}  // namespace

std::string TextTable::text(std::string_view key) {
    const Texts& table = texts();
    if (auto found = table.find(key); found != table.end())
        return found->second;
    eng::reportMissing(eng::AssetKind::TextKey, key);
    return std::string(key);
}

bool TextTable::has(std::string_view key) {
    return texts().contains(key);
}

const std::map<std::string, std::string, std::less<>>& TextTable::table() {
    return texts();
}

void TextTable::load() {
    read(currentLanguage());
}
