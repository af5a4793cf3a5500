/*
 * Converts between milliseconds since the epoch and the date texts of records, both in UTC, and
 * supplies the system clock. For whole seconds and four-digit years formatTime and parseTime are
 * inverses. parseTime reads fixed positions through digits and hasAt, which check the length
 * themselves, so a short text yields none instead of a read past its end.
 */
#include "CloudClock.h"

#include <charconv>
#include <chrono>
#include <cstdio>

namespace cloud {
namespace {

using Days = std::chrono::sys_days;

// Takes digits only, without sign or spaces, so callers need test just the upper limit of a value.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool hasAt(std::string_view text, std::size_t at, char c) {
    return at < text.size() && text[at] == c;
}

}  // namespace

Clock systemClock() {
    return [] {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    };
}

std::string formatTime(std::int64_t milliseconds) {
    using namespace std::chrono;
    const sys_time<std::chrono::milliseconds> time{std::chrono::milliseconds(milliseconds)};
    // floor rounds towards the past, so times before 1970 work too: -1 ms falls on 1969-12-31 at
    // 23:59:59, where truncation would give a negative time of day.
    const Days day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{floor<seconds>(time - day)};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.000Z", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

std::optional<std::int64_t> parseTime(std::string_view text) {
    using namespace std::chrono;
    const auto y = digits(text, 0, 4), mo = digits(text, 5, 2), d = digits(text, 8, 2);
    const auto h = digits(text, 11, 2), mi = digits(text, 14, 2), s = digits(text, 17, 2);
    if (!y || !mo || !d || !h || !mi || !s || !hasAt(text, 4, '-') || !hasAt(text, 7, '-') ||
        !hasAt(text, 10, 'T') || !hasAt(text, 13, ':') || !hasAt(text, 16, ':'))
        return std::nullopt;
    int fraction = 0;
    std::size_t end = 19;
    if (hasAt(text, 19, '.')) {
        const auto f = digits(text, 20, 3);
        if (!f)
            return std::nullopt;
        fraction = *f;
        end = 23;
    }
    // The length test comes first and keeps text[end] in range; it leaves only 20 or 24
    // characters. A leap second, 60, is refused.
    if (end + 1 != text.size() || text[end] != 'Z' || *h > 23 || *mi > 59 || *s > 59)
        return std::nullopt;
    const year_month_day date{year{*y}, month{static_cast<unsigned>(*mo)}, day{static_cast<unsigned>(*d)}};
    // Refuses days that the calendar lacks, such as 2026-02-30.
    if (!date.ok())
        return std::nullopt;
    const auto at = Days{date} + hours{*h} + minutes{*mi} + seconds{*s} + std::chrono::milliseconds{fraction};
    return duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
}

}  // namespace cloud
