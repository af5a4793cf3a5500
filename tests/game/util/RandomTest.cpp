#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <random>

#include "engine/system/Clock.h"
#include "util/Random.h"
#include "util/Util.h"

namespace {

TEST(RandomTest, GeneratorIsTheMinimalStandardOne) {
    MinimalStandardRandom ours(12345);
    std::minstd_rand reference(12345);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(ours.next(), reference()) << "output " << i;
}

TEST(RandomTest, SeedIsTakenModuloTheModulusAndZeroBecomesOne) {
    for (std::uint32_t seed : {0u, MinimalStandardRandom::MODULUS, 2u * MinimalStandardRandom::MODULUS}) {
        MinimalStandardRandom random(seed);
        EXPECT_EQ(random.next(), 48271u) << "seed " << seed;
    }
    MinimalStandardRandom wrapped(MinimalStandardRandom::MODULUS + 5);
    MinimalStandardRandom five(5);
    EXPECT_EQ(wrapped.next(), five.next());
}

// Seed 1 gives 48271, 182605794, 1291394886: a draw over [1, 100] takes the low 7 bits of each output less
// one (14, 97, 69), all below 100.
TEST(RandomTest, DrawsTakeAsManyLowBitsAsTheRangeNeeds) {
    MinimalStandardRandom random(1);
    EXPECT_EQ(random.uniform(1, 100), 15);
    EXPECT_EQ(random.uniform(1, 100), 98);
    EXPECT_EQ(random.uniform(1, 100), 70);

    MinimalStandardRandom coin(1);
    EXPECT_EQ(coin.uniform(0, 1), 0);  // 48270 is even
    EXPECT_EQ(coin.uniform(0, 1), 1);  // 182605793 is odd
}

TEST(RandomTest, CandidatesAboveTheRangeAreDrawnAgain) {
    // Over [0, 4] three bits are taken: 48270 & 7 = 6 is refused, 182605793 & 7 = 1 is kept.
    MinimalStandardRandom random(1);
    EXPECT_EQ(random.uniform(0, 4), 1);
    MinimalStandardRandom check(1);
    check.next();
    check.next();
    EXPECT_EQ(random.next(), check.next());
}

TEST(RandomTest, AnEmptyOrReversedRangeGivesItsStartWithoutDrawing) {
    MinimalStandardRandom random(77);
    MinimalStandardRandom twin(77);
    EXPECT_EQ(random.uniform(7, 7), 7);
    EXPECT_EQ(random.uniform(9, 3), 9);
    EXPECT_EQ(random.next(), twin.next());
    EXPECT_EQ(Util::random(7, 7), 7);
    EXPECT_EQ(Util::random(5, 0), 5);
}

TEST(RandomTest, DrawsCoverTheRangeEvenly) {
    MinimalStandardRandom random(2024);
    std::array<int, 100> counts{};
    constexpr int kDraws = 100000;
    for (int i = 0; i < kDraws; ++i) {
        int value = random.uniform(1, 100);
        ASSERT_GE(value, 1);
        ASSERT_LE(value, 100);
        ++counts[value - 1];
    }
    // About 1000 each; 850-1150 is nearly five standard deviations.
    for (int i = 0; i < 100; ++i) {
        EXPECT_GT(counts[i], 850) << "value " << i + 1;
        EXPECT_LT(counts[i], 1150) << "value " << i + 1;
    }
}

TEST(RandomTest, WideRangesStayInside) {
    MinimalStandardRandom random(3);
    int negative = 0;
    for (int i = 0; i < 2000; ++i) {
        if (random.uniform(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()) < 0)
            ++negative;
        int wide = random.uniform(-5, 2000000000);
        ASSERT_GE(wide, -5);
        ASSERT_LE(wide, 2000000000);
    }
    // The full range needs 32 bits from two words; its sign bit is as likely set as not.
    EXPECT_GT(negative, 850);
    EXPECT_LT(negative, 1150);
    for (int i = 0; i < 1000; ++i) {
        int value = Util::random(1, 100);
        ASSERT_GE(value, 1);
        ASSERT_LE(value, 100);
    }
}

// Each seeding of the device starts the game's numbers afresh, as a new process would: the second seeded
// run in one process (the next game a test or the monkey launches) draws what the first drew.
TEST(RandomTest, TheGameDrawsAfreshEachTimeTheDeviceIsSeeded) {
    auto draws = [] {
        std::array<int, 8> values{};
        for (int& value : values) value = Util::random(0, 1000000);
        return values;
    };
    eng::seedRandomDevice(7);
    const auto first = draws();
    eng::seedRandomDevice(7);
    EXPECT_EQ(draws(), first);
    eng::seedRandomDevice(8);
    EXPECT_NE(draws(), first);
    eng::seedRandomDevice(std::nullopt);
}

}  // namespace
