/*
 * Checks that the day and weekday helpers follow the engine's wall clock, and that Util::timegm
 * turns a broken-down UTC time into epoch seconds. The clock is shared state, so the fixture puts
 * the system clock back after each test.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "engine/system/Clock.h"
#include "util/Util.h"

namespace {

class CalendarTest : public ::testing::Test {
  protected:
    void TearDown() override { eng::wallclock::useSystem(); }
};

TEST_F(CalendarTest, DayAndWeekdayFollowTheEngineClock) {
    // 2026-01-05 12:00 UTC is a Monday; a virtual clock runs in UTC.
    eng::wallclock::useVirtual(1767614400);
    EXPECT_EQ(Util::getCurrentDay(), 5);
    EXPECT_EQ(Util::getCurrentDayOfWeek(), 1);
    // Six days after Monday the 5th is Sunday the 11th, and Sunday counts as 0, not 7.
    eng::wallclock::advance(6 * 86400);
    EXPECT_EQ(Util::getCurrentDay(), 11);
    EXPECT_EQ(Util::getCurrentDayOfWeek(), 0);
}

std::tm brokenDown(int year, int month, int day, int hour, int minute, int second) {
    std::tm time{};
    // std::tm counts years from 1900 and months from 0, so month 13 becomes tm_mon 12, one past
    // December.
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return time;
}

TEST_F(CalendarTest, UtcTimesBecomeEpochSecondsWhateverTheTimeZone) {
    struct Case {
        std::tm time;
        std::time_t seconds;
    };
    const Case cases[] = {
        {brokenDown(1970, 1, 1, 0, 0, 0), 0},
        {brokenDown(2026, 1, 5, 12, 0, 0), 1767614400},
        {brokenDown(2024, 2, 29, 23, 59, 59), 1709251199},
        // Fields beyond their range carry over: month 13 is January of the next year.
        {brokenDown(2026, 13, 1, 0, 0, 0), 1798761600},
    };
    // Each case is copied, so timegm gets a tm of its own and the table stays const whatever it
    // writes there.
    for (auto c : cases)
        EXPECT_EQ(Util::timegm(&c.time), c.seconds) << c.time.tm_year + 1900 << "-" << c.time.tm_mon + 1;
}

}  // namespace
