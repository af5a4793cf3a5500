/*
 * Implements the helpers for random integers, dates, Base64 and strings. Base64 input is checked
 * in full before it is decoded, and characters that cannot be converted are replaced, so bad text
 * gives an empty or marked result rather than an error. Apart from the language flag, the only
 * state kept between calls is the generator inside `random` and the seeding count it was built
 * under.
 */
#include "util/Util.h"

#include <utf8cpp/utf8.h>

#include "engine/io/Base64.h"
#include "engine/system/Clock.h"
#include "util/Random.h"

bool Util::sUseEnglish = true;

// ----- Random numbers -----

int Util::random(int a, int b) {
    // Seeded from the first call on, whichever thread makes it; only the engine's thread draws. A device
    // seeded anew (the next seeded run in the same process) seeds the generator anew at its next draw.
    static MinimalStandardRandom generator(eng::randomDevice());
    static std::uint64_t seeding = eng::randomDeviceSeedings();
    // The new count is stored along with the new generator, so the rebuild happens once per change
    // and not at every draw.
    if (const std::uint64_t now = eng::randomDeviceSeedings(); now != seeding) {
        seeding = now;
        generator = MinimalStandardRandom(eng::randomDevice());
    }
    return generator.uniform(a, b);
}

// ----- Calendar -----

int Util::getCurrentDay() {
    return eng::wallclock::localNow().day;
}

int Util::getCurrentDayOfWeek() {
    return eng::wallclock::localNow().weekday;
}

std::time_t Util::timegm(std::tm* time) {
    eng::CalendarTime calendar;
    // `std::tm` counts years from 1900 and months from 0, the calendar from year 0 and month 1:
    // 124 and 0 become 2024 and 1. The weekday, day of the year and daylight saving fields are not
    // read, and `*time` is left unchanged.
    calendar.year = time->tm_year + 1900;
    calendar.month = time->tm_mon + 1;
    calendar.day = time->tm_mday;
    calendar.hour = time->tm_hour;
    calendar.minute = time->tm_min;
    calendar.second = time->tm_sec;
    return static_cast<std::time_t>(eng::wallclock::fromUtc(calendar));
}

// ----- Base64 -----

namespace {

bool isBase64Letter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

/// Whole groups of four letters, the last one padded with at most two "=".
bool isBase64(std::string_view text) {
    if (text.size() % 4 != 0)
        return false;
    // At most two "=" are stripped, and whatever remains must be letters: "QUI=" leaves "QUI" and
    // passes, while "A===" leaves "A=" and fails. An empty text passes and decodes to no bytes.
    std::size_t letters = text.size();
    while (letters > 0 && text[letters - 1] == '=' && text.size() - letters < 2) --letters;
    for (std::size_t i = 0; i < letters; ++i)
        if (!isBase64Letter(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

std::string_view asText(const unsigned char* text, int length) {
    // A negative length would become a huge size in the cast below. The view borrows the caller's
    // buffer.
    if (!text || length <= 0)
        return {};
    return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)};
}

}  // namespace

std::string Util::base64EncodeFunc(const unsigned char* data, int length) {
    return eng::base64Encode(asText(data, length));
}

std::string Util::base64EncodeFunc(const std::vector<unsigned char>& data) {
    return eng::base64Encode(data);
}

std::vector<unsigned char> Util::base64DecodeFunc(const unsigned char* text, int length) {
    std::string_view input = asText(text, length);
    if (!isBase64(input))
        return {};
    return eng::base64Decode(input);
}

std::string Util::base64DecodeFunc2(const unsigned char* text, int length) {
    std::vector<unsigned char> bytes = base64DecodeFunc(text, length);
    std::string result;
    for (unsigned char byte : bytes) {
        if (byte == 0)
            break;
        result.push_back(static_cast<char>(byte));
    }
    return result;
}

// ----- Strings -----

void Util::SeperateString(const std::string& text, char delimiter, std::vector<std::string>& pieces) {
    std::size_t start = 0;
    // Ends when `start` reaches the end of the text, which is why a final delimiter adds no piece:
    // "a,,b," gives "a", "" and "b".
    while (start < text.size()) {
        std::size_t end = text.find(delimiter, start);
        if (end == std::string::npos) {
            pieces.push_back(text.substr(start));
            return;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

void Util::StringReplace(std::string& text, const std::string& from, const std::string& to) {
    // An empty `from` is found at every position, so the loop below would never end.
    if (from.empty())
        return;
    std::size_t at = text.find(from);
    while (at != std::string::npos) {
        text.replace(at, from.size(), to);
        // The search goes on behind the inserted text; otherwise replacing "a" with "aa" would
        // find its own output for ever.
        at = text.find(from, at + to.size());
    }
}

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isCodePoint(char32_t c) {
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

}  // namespace

std::string Util::ws2Utf8(const std::wstring& text) {
    std::string result;
    result.reserve(text.size());
    for (wchar_t element : text) {
        char32_t c = static_cast<char32_t>(element);
        // The unchecked `append` does not validate its input, so invalid values have to be
        // replaced before they reach it.
        utf8::unchecked::append(isCodePoint(c) ? c : kReplacement, std::back_inserter(result));
    }
    return result;
}

std::wstring Util::Utf82Ws(const char* text) {
    std::wstring result;
    if (!text)
        return result;
    std::string_view input(text);
    auto it = input.begin();
    while (it != input.end()) {
        try {
            result.push_back(static_cast<wchar_t>(utf8::next(it, input.end())));
        } catch (const utf8::exception&) {
            // A broken sequence counts as one replaced character and reading goes on after its first byte.
            result.push_back(static_cast<wchar_t>(kReplacement));
            // `utf8::next` leaves the iterator where it was when it throws, so this step is what
            // keeps the loop moving. The bytes E2 82, cut off before their third byte, give two
            // replacement characters, one for each.
            ++it;
        }
    }
    return result;
}

std::wstring Util::TtoWS(int value) {
    std::string digits = std::to_string(value);
    // Digits and the minus sign are ASCII, so widening them one by one is enough.
    return std::wstring(digits.begin(), digits.end());
}
