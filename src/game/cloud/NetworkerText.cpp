/*
 * Converts between the cloud's text forms and the game's values: percent-encoded query parts, UTC
 * date texts and single JSON fields. The field readers accept a missing name, a wrong type or a
 * node that is no object and answer with a default, so callers need no checks of their own. For
 * dates that default is 0.
 */
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "cloud/Networker.h"
#include "util/Util.h"

namespace {

// Keeps empty pieces: "a,,b" gives three, and an empty text gives one empty piece, so the result
// has at least one entry.
std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return pieces;
        start = end + 1;
    }
}

/// The decimal value of a piece made of 1 to 4 digits, or -1 for any other piece.
int decimalOf(const std::string& piece) {
    if (piece.empty() || piece.size() > 4)
        return -1;
    int value = 0;
    for (char c : piece) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

char Networker::Dec2HexChar(short value) {
    if (value >= 0 && value <= 9)
        return static_cast<char>('0' + value);
    if (value >= 10 && value <= 15)
        return static_cast<char>('A' + value - 10);
    return 0;
}

std::string Networker::EncodeURL(const std::string& text) {
    std::string encoded;
    // Room for the worst case, where each byte becomes three characters.
    encoded.reserve(text.size() * 3);
    for (char c : text) {
        // A plain char may be signed; without the cast a byte from 0x80 up would be negative and
        // its shifted half would match no hex digit.
        auto byte = static_cast<unsigned char>(c);
        // 0x2E to 0x39 are the dot, the slash and the digits. Other bytes become a percent sign
        // and two capital hex digits: a space gives %20, and a UTF-8 character gives one such
        // group per byte.
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= 0x2E && byte <= 0x39)) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += Dec2HexChar(static_cast<short>(byte >> 4));
            encoded += Dec2HexChar(static_cast<short>(byte & 0x0F));
        }
    }
    return encoded;
}

std::time_t Networker::decodeUtcTime(const std::string& text) {
    std::vector<std::string> halves = splitAt(text, 'T');
    if (halves.size() < 2)
        return 0;
    std::vector<std::string> date = splitAt(halves[0], '-');
    if (date.size() < 3)
        return 0;
    std::vector<std::string> clock = splitAt(halves[1], ':');
    if (clock.size() < 3)
        return 0;
    int year = decimalOf(date[0]);
    int month = decimalOf(date[1]);
    int day = decimalOf(date[2]);
    int hour = decimalOf(clock[0]);
    int minute = decimalOf(clock[1]);
    // Checks the form only; whether a month or an hour is in range is not tested here.
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0)
        return 0;
    std::tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    // The seconds piece has to be present but is not used, so a clock of 10:20:30 reads as
    // 10:20:00.
    time.tm_sec = 0;
    return Util::timegm(&time);
}

std::string encodeUtcTime(const std::tm& time) {
    char text[48];
    // The fraction is fixed text, as std::tm holds no milliseconds.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.111Z", time.tm_year + 1900,
                  time.tm_mon + 1, time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
    return text;
}

std::string Networker::cloudText(const Json& node, const std::string& name) {
    if (!node.is_object())
        return {};
    auto it = node.find(name);
    return it != node.end() && it->is_string() ? it->get<std::string>() : std::string();
}

int Networker::cloudInt(const Json& node, const std::string& name, int def) {
    if (!node.is_object())
        return def;
    auto it = node.find(name);
    if (it == node.end())
        return def;
    if (it->is_number_integer()) {
        // is_number_integer also holds for unsigned values, so these are compared as unsigned
        // first; read as signed, a huge one could turn negative.
        if (it->is_number_unsigned()) {
            auto value = it->get<std::uint64_t>();
            return value <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                       ? static_cast<int>(value)
                       : def;
        }
        auto value = it->get<std::int64_t>();
        return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()
                   ? static_cast<int>(value)
                   : def;
    }
    if (it->is_number_float()) {
        // A whole number written with a fraction ("3.0") is still that number.
        double value = it->get<double>();
        // The bounds are tested before the cast, because casting a double outside int's range is
        // undefined. 3.5 gives def.
        if (std::floor(value) == value && value >= std::numeric_limits<int>::min() &&
            value <= std::numeric_limits<int>::max())
            return static_cast<int>(value);
    }
    return def;
}

const Networker::Json& Networker::cloudArray(const Json& node, const std::string& name) {
    // Static because a reference is returned. When the array is found, the reference points into
    // node, which then has to outlive it.
    static const Json kEmpty = Json::array();
    if (!node.is_object())
        return kEmpty;
    auto it = node.find(name);
    return it != node.end() && it->is_array() ? *it : kEmpty;
}

std::time_t Networker::cloudDate(const Json& node, const std::string& name) {
    if (!node.is_object())
        return 0;
    auto it = node.find(name);
    if (it == node.end())
        return 0;
    // A date comes either as plain text or as a typed object with the text under "iso".
    if (it->is_string())
        return decodeUtcTime(it->get<std::string>());
    if (it->is_object() && cloudText(*it, "__type") == "Date")
        return decodeUtcTime(cloudText(*it, "iso"));
    return 0;
}
