#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cloud {

/// The parts of a request's query. The game encodes each part whole ("limit%3D1"), so the raw query is
/// split at "&", each part decoded, and only then split at its first "=".
using QueryParts = std::map<std::string, std::string>;

/// The parts of a raw query text (after the "?"); the error text for a bad escape, an empty or repeated name.
[[nodiscard]] std::variant<QueryParts, std::string> splitQuery(std::string_view raw);
/// The text of a percent-encoded one; none when an escape is broken.
[[nodiscard]] std::optional<std::string> percentDecode(std::string_view text);

/// One bound of a player search: a field at least or at most a value. The fields are columns of the
/// record class, never texts of the request.
struct Bound {
    enum class Kind { AtLeast, AtMost };
    std::string_view field;  // "GearScore", "Score", "SurviveTime" or "updatedAt"
    Kind kind;
    std::int64_t value;  // milliseconds for "updatedAt"
};

/// A player search: bounds ANDed, one of four orders, a limit and whether to count all matches.
struct PlayerQuery {
    std::vector<Bound> bounds;
    std::vector<std::pair<std::string_view, bool>> order;  // (column, descending)
    int limit = 100;
    bool count = false;
};

constexpr int kMaxLimit = 1000;

/// The search of a GET on `Player`; the error text for a part, name, order or value that it does not allow.
[[nodiscard]] std::variant<PlayerQuery, std::string> readPlayerQuery(const QueryParts& parts);
/// A gift code search: the code typed, found only by where={"Code": text}; codes are never listed.
struct GiftCodeQuery {
    std::string code;
};

[[nodiscard]] std::variant<GiftCodeQuery, std::string> readGiftCodeQuery(const QueryParts& parts);

}  // namespace cloud
