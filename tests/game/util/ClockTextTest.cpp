#include <gtest/gtest.h>

#include "util/ClockText.h"

TEST(ClockText, WritesSpansWithTwoDigitFieldsThatGrowRatherThanRollOver) {
    EXPECT_EQ(ClockText::twoDigits(0), "00");
    EXPECT_EQ(ClockText::twoDigits(9), "09");
    EXPECT_EQ(ClockText::twoDigits(10), "10");
    EXPECT_EQ(ClockText::twoDigits(100), "100");
    // A span that has already run out is written as a sign and a digit, not as "0-5".
    EXPECT_EQ(ClockText::twoDigits(-5), "-5");
    EXPECT_EQ(ClockText::minutesAndSeconds(65), "01:05");
    EXPECT_EQ(ClockText::minutesAndSeconds(6000), "100:00");
    EXPECT_EQ(ClockText::hoursMinutesSeconds(3599), "00:59:59");
    EXPECT_EQ(ClockText::hoursMinutesSeconds(90061), "25:01:01");
}
