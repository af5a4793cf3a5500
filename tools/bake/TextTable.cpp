/*
 * Gathers the rows of all tables into two lists of the same order, one a language, and writes each
 * as a property list only after the last row has passed its checks, so that a bad row leaves both
 * output files as they were.
 */
#include "TextTable.h"

#include <map>

#include "Plist.h"

namespace bake {

std::vector<fs::path> bakeTextTable(const std::vector<fs::path>& tables, const fs::path& assets) {
    PlistValue::Dict english, chinese;
    std::map<std::string, std::pair<fs::path, int>> seen;
    for (const fs::path& table : tables) {
        for (const auto& row : readTable(table, 3)) {
            const std::string& key = row.fields[0];
            if (key.empty() || row.fields[1].empty() || row.fields[2].empty())
                throw SourceError(table, row.line, "a row needs a key and both texts");
            // When the key is there already, emplace keeps the first entry and `it` points at it,
            // which gives the error the earlier row's file and line.
            auto [it, fresh] = seen.emplace(key, std::pair{table, row.line});
            if (!fresh)
                throw SourceError(table, row.line,
                                  "key '" + key + "' is already on " + it->second.first.filename().string() +
                                      " line " + std::to_string(it->second.second));
            english.emplace_back(key, unescapeNewlines(row.fields[1]));
            chinese.emplace_back(key, unescapeNewlines(row.fields[2]));
        }
    }
    writeFile(assets / "strings_en.xml", writePlist(english));
    writeFile(assets / "strings_cn.xml", writePlist(chinese));
    return {"strings_en.xml", "strings_cn.xml"};
}

}  // namespace bake
