#include "util/Random.h"

#include <limits>

namespace {

/// Whole bits in one output of the generator (its range, 2^31 - 2 values, holds 30).
constexpr int kWordBits = 30;
constexpr std::uint64_t kRange = MinimalStandardRandom::MAX - MinimalStandardRandom::MIN + 1;

int bitWidth(std::uint32_t value) {
    int bits = 0;
    for (; value; value >>= 1) ++bits;
    return bits;
}

/// How a `bits`-bit value is made of generator words: `words` words, the first `shortWords` of
/// `wordBits` bits and the rest one bit wider; a word is drawn again while it reaches its limit, so that
/// its low bits are uniform.
struct WordPlan {
    int words = 1;
    int wordBits = 0;
    int shortWords = 1;
    std::uint64_t shortLimit = 0;
    std::uint64_t longLimit = 0;

    explicit WordPlan(int bits) {
        words = bits / kWordBits + (bits % kWordBits != 0);
        setWidths(bits);
        // Too much of the generator's range would be thrown away: use one word more.
        if (kRange - shortLimit > shortLimit / std::uint64_t(words)) {
            ++words;
            setWidths(bits);
        }
        shortWords = words - bits % words;
    }

    void setWidths(int bits) {
        // `words` is at least 1: only bitsOf makes a plan, and always for 1 bit or more.
        wordBits = bits / words;  // NOLINT(clang-analyzer-core.DivideZero)
        shortLimit = (kRange >> wordBits) << wordBits;
        longLimit = (kRange >> (wordBits + 1)) << (wordBits + 1);
    }
};

}  // namespace

MinimalStandardRandom::MinimalStandardRandom(std::uint32_t seed) : state_(seed % MODULUS) {
    if (state_ == 0)
        state_ = 1;
}

std::uint32_t MinimalStandardRandom::next() {
    state_ = static_cast<std::uint32_t>(std::uint64_t(state_) * MULTIPLIER % MODULUS);
    return state_;
}

std::uint32_t MinimalStandardRandom::bitsOf(int bits) {
    WordPlan plan(bits);
    std::uint64_t value = 0;
    for (int k = 0; k < plan.words; ++k) {
        bool isShort = k < plan.shortWords;
        int width = isShort ? plan.wordBits : plan.wordBits + 1;
        std::uint64_t limit = isShort ? plan.shortLimit : plan.longLimit;
        std::uint64_t word;
        do word = next() - MIN;
        while (word >= limit);
        value = (value << width) + (word & ((std::uint64_t(1) << width) - 1));
    }
    return static_cast<std::uint32_t>(value);
}

int MinimalStandardRandom::uniform(int a, int b) {
    if (a >= b)
        return a;
    auto span = static_cast<std::uint32_t>(std::int64_t(b) - std::int64_t(a));
    std::uint32_t candidate;
    if (span == std::numeric_limits<std::uint32_t>::max()) {
        candidate = bitsOf(32);
    } else {
        std::uint32_t count = span + 1;
        int bits = bitWidth(count) - 1;
        if ((count & ((std::uint32_t(1) << bits) - 1)) != 0)
            ++bits;
        do candidate = bitsOf(bits);
        while (candidate > span);
    }
    return static_cast<int>(std::int64_t(a) + candidate);
}
