/*
 * Turns the raw query of a request into a typed search, or into an error text at the first part it
 * does not allow. splitQuery cuts and decodes the text into a map of parts; readPlayerQuery or
 * readGiftCodeQuery then interprets them. Column names in the result come from constants here, not
 * from the request, so the views in a Bound or an order stay valid after the request is gone.
 */
#include "CloudQuery.h"

#include <array>
#include <charconv>
#include <nlohmann/json.hpp>

#include "CloudClock.h"

namespace cloud {
namespace {

using Order = std::vector<std::pair<std::string_view, bool>>;

// count tells how many of the two columns are in use; the rest of the array is empty filler that
// readOrder leaves out.
struct NamedOrder {
    std::string_view text;
    std::array<std::pair<std::string_view, bool>, 2> columns;
    int count;
};

constexpr std::array kOrders{
    NamedOrder{"GearScore", {{{"GearScore", false}, {}}}, 1},
    NamedOrder{"-GearScore", {{{"GearScore", true}, {}}}, 1},
    NamedOrder{"-Score,-GearScore", {{{"Score", true}, {"GearScore", true}}}, 2},
    NamedOrder{"-SurviveTime,-GearScore", {{{"SurviveTime", true}, {"GearScore", true}}}, 2},
};

constexpr std::array<std::string_view, 3> kBoundedNumbers{"GearScore", "Score", "SurviveTime"};

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Returns the table's own text rather than the argument, since a Bound keeps the view beyond the
// life of the parsed JSON.
std::optional<std::string_view> boundedNumber(std::string_view name) {
    for (std::string_view known : kBoundedNumbers)
        if (known == name)
            return known;
    return std::nullopt;
}

std::optional<Bound::Kind> boundKind(std::string_view op) {
    if (op == "$gte")
        return Bound::Kind::AtLeast;
    if (op == "$lte")
        return Bound::Kind::AtMost;
    return std::nullopt;
}

// updatedAt takes {"__type": "Date", "iso": text} with exactly these two members and becomes
// milliseconds; the other fields take whole numbers, so 1.5 and "5" are refused.
std::optional<std::int64_t> boundValue(std::string_view field, const nlohmann::json& value) {
    if (field != "updatedAt")
        return value.is_number_integer() ? std::optional(value.get<std::int64_t>()) : std::nullopt;
    if (!value.is_object() || value.size() != 2 || value.value("__type", "") != "Date" ||
        !value.contains("iso") || !value["iso"].is_string())
        return std::nullopt;
    return parseTime(value["iso"].get<std::string>());
}

// Returns the error text, or none on success. {"Score": {"$gte": 10, "$lte": 20}} appends two
// bounds; an empty where appends none and so restricts nothing. Text that failed to parse arrives
// as a discarded value and is refused as no object.
std::optional<std::string> readBounds(const nlohmann::json& where, std::vector<Bound>& bounds) {
    if (!where.is_object())
        return "where is not an object";
    for (const auto& [name, condition] : where.items()) {
        const std::optional<std::string_view> field =
            name == "updatedAt" ? std::optional<std::string_view>("updatedAt") : boundedNumber(name);
        if (!field)
            return "where does not allow " + name;
        if (!condition.is_object() || condition.empty())
            return "where needs $gte or $lte on " + name;
        for (const auto& [op, value] : condition.items()) {
            const std::optional<Bound::Kind> kind = boundKind(op);
            const std::optional<std::int64_t> number = boundValue(*field, value);
            if (!kind || !number)
                return "bad condition on " + name;
            bounds.push_back({*field, *kind, *number});
        }
    }
    return std::nullopt;
}

std::optional<int> readLimit(const std::string& text) {
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end is compared to refuse
    // "12x"; an empty or overflowing number sets the error. 0 is allowed.
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > kMaxLimit)
        return std::nullopt;
    return value;
}

std::optional<Order> readOrder(std::string_view text) {
    for (const NamedOrder& known : kOrders)
        if (known.text == text)
            return Order(known.columns.begin(), known.columns.begin() + known.count);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> percentDecode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded.push_back(text[i]);
            continue;
        }
        // Both hex digits must exist: "%4" is refused, "%41" gives "A". A "+" stays a plus.
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        decoded.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return decoded;
}

std::variant<QueryParts, std::string> splitQuery(std::string_view raw) {
    QueryParts parts;
    while (!raw.empty()) {
        const std::size_t amp = raw.find('&');
        // Decoding follows the cut at "&", so an encoded "%26" stays inside its value. "limit%3D1"
        // becomes "limit=1" and is split at the "=" below.
        const std::optional<std::string> part = percentDecode(raw.substr(0, amp));
        raw = amp == std::string_view::npos ? std::string_view() : raw.substr(amp + 1);
        if (!part)
            return std::string("bad escape in the query");
        const std::size_t equals = part->find('=');
        if (equals == 0 || equals == std::string::npos)
            return "query part without a name or value: " + *part;
        // emplace keeps the first entry and reports a repeated name, which would otherwise be
        // dropped silently.
        if (!parts.emplace(part->substr(0, equals), part->substr(equals + 1)).second)
            return "query part given twice: " + part->substr(0, equals);
    }
    return parts;
}

std::variant<PlayerQuery, std::string> readPlayerQuery(const QueryParts& parts) {
    PlayerQuery query;
    // The map yields the parts in name order, so with several bad parts the one reported does not
    // depend on the request's order. Parts not given keep the defaults of PlayerQuery.
    for (const auto& [name, value] : parts) {
        if (name == "where") {
            const nlohmann::json where = nlohmann::json::parse(value, nullptr, false);
            if (std::optional<std::string> error = readBounds(where, query.bounds))
                return *error;
        } else if (name == "order") {
            std::optional<Order> order = readOrder(value);
            if (!order)
                return "order does not allow " + value;
            query.order = std::move(*order);
        } else if (name == "limit") {
            std::optional<int> limit = readLimit(value);
            if (!limit)
                return "bad limit " + value;
            query.limit = *limit;
        } else if (name == "count" && (value == "1" || value == "0")) {
            query.count = value == "1";
        } else {
            return "query does not allow " + name;
        }
    }
    return query;
}

std::variant<GiftCodeQuery, std::string> readGiftCodeQuery(const QueryParts& parts) {
    const auto where = parts.find("where");
    // where must be the only part, so an order, limit or count added to a gift code search is
    // refused rather than ignored.
    if (parts.size() != 1 || where == parts.end())
        return std::string("gift codes are found by where alone");
    const nlohmann::json object = nlohmann::json::parse(where->second, nullptr, false);
    if (!object.is_object() || object.size() != 1 || !object.contains("Code") || !object["Code"].is_string())
        return std::string("gift codes are found by Code alone");
    return GiftCodeQuery{object["Code"].get<std::string>()};
}

}  // namespace cloud
