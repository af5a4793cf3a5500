#include "util/Util.h"

#include <utf8cpp/utf8.h>
#include <cstdint>
#include <limits>

#include "engine/io/Base64.h"
#include "engine/system/Clock.h"

bool Util::sUseEnglish = true;

// ----- Random numbers -----

namespace {

/// The minimal-standard linear congruential generator: x' = x * 48271 mod (2^31 - 1).
class MinimalStandard {
  public:
    static constexpr std::uint32_t kModulus = 2147483647u;
    static constexpr std::uint32_t kMultiplier = 48271u;
    static constexpr std::uint32_t kMin = 1;
    static constexpr std::uint32_t kMax = kModulus - 1;

    explicit MinimalStandard(std::uint32_t seed) : state_(seed % kModulus == 0 ? 1 : seed % kModulus) {}

    std::uint32_t operator()() {
        state_ = static_cast<std::uint32_t>(std::uint64_t(state_) * kMultiplier % kModulus);
        return state_;
    }

  private:
    std::uint32_t state_;
};

MinimalStandard& generator() {
    static MinimalStandard engine(eng::randomDevice());
    return engine;
}

int bitWidth(std::uint32_t value) {
    int bits = 0;
    while (value) {
        ++bits;
        value >>= 1;
    }
    return bits;
}

/// Uniform `bits`-bit values made of whole words of the generator, each word drawn again while it falls in
/// the generator's incomplete top range, so that every candidate is equally likely.
class IndependentBits {
  public:
    IndependentBits(MinimalStandard& engine, int bits) : engine_(engine), bits_(bits) {
        words_ = bits_ / kEngineBits + (bits_ % kEngineBits != 0);
        setWordBits();
        if (kRange - limit0_ > limit0_ / std::uint64_t(words_)) {
            ++words_;
            setWordBits();
        }
        shortWords_ = words_ - bits_ % words_;
    }

    std::uint32_t operator()() {
        std::uint64_t value = 0;
        for (int k = 0; k < words_; ++k) {
            bool isShort = k < shortWords_;
            int width = isShort ? wordBits_ : wordBits_ + 1;
            std::uint64_t limit = isShort ? limit0_ : limit1_;
            std::uint64_t word;
            do word = engine_() - MinimalStandard::kMin;
            while (word >= limit);
            value = (width < 32 ? value << width : 0) + (word & ((std::uint64_t(1) << width) - 1));
        }
        return static_cast<std::uint32_t>(value);
    }

  private:
    static constexpr std::uint64_t kRange = MinimalStandard::kMax - MinimalStandard::kMin + 1;
    /// Whole bits in one output of the generator.
    static constexpr int kEngineBits = 30;

    void setWordBits() {
        wordBits_ = bits_ / words_;
        limit0_ = wordBits_ < 32 ? (kRange >> wordBits_) << wordBits_ : 0;
        limit1_ = wordBits_ < 31 ? (kRange >> (wordBits_ + 1)) << (wordBits_ + 1) : 0;
    }

    MinimalStandard& engine_;
    int bits_;
    int words_ = 1;
    int wordBits_ = 0;
    int shortWords_ = 1;
    std::uint64_t limit0_ = 0;
    std::uint64_t limit1_ = 0;
};

}  // namespace

int Util::random(int a, int b) {
    MinimalStandard& engine = generator();
    if (a >= b)
        return a;
    std::uint32_t span = static_cast<std::uint32_t>(std::int64_t(b) - std::int64_t(a));
    std::uint32_t candidate;
    if (span == std::numeric_limits<std::uint32_t>::max()) {
        candidate = IndependentBits(engine, 32)();
    } else {
        std::uint32_t count = span + 1;
        int bits = bitWidth(count) - 1;
        if ((count & ((std::uint32_t(1) << bits) - 1)) != 0)
            ++bits;
        IndependentBits draw(engine, bits);
        do candidate = draw();
        while (candidate > span);
    }
    return static_cast<int>(std::int64_t(a) + candidate);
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
    std::size_t letters = text.size();
    while (letters > 0 && text[letters - 1] == '=' && text.size() - letters < 2) --letters;
    for (std::size_t i = 0; i < letters; ++i)
        if (!isBase64Letter(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

std::string_view asText(const unsigned char* text, int length) {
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
    if (from.empty())
        return;
    std::size_t at = text.find(from);
    while (at != std::string::npos) {
        text.replace(at, from.size(), to);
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
            ++it;
        }
    }
    return result;
}

std::wstring Util::TtoWS(int value) {
    std::string digits = std::to_string(value);
    return std::wstring(digits.begin(), digits.end());
}
