/*
 * Checks that the day count between two cloud times goes by the UTC calendar date, not by the
 * hours elapsed.
 */
#include <gtest/gtest.h>

#include "cloud/Networker.h"

namespace {

TEST(NetworkerMonthPayTest, DaysCountCalendarDaysInUtcAcrossAYearsEnd) {
    struct Case {
        const char* since;
        const char* now;
        int days;
    };
    // Two minutes across midnight count as 1 day, while almost sixteen hours within one date count
    // as 0.
    const Case cases[] = {
        {"2026-03-10T08:00:00.000Z", "2026-03-10T23:59:00.000Z", 0},
        {"2026-03-10T23:59:00.000Z", "2026-03-11T00:01:00.000Z", 1},
        {"2026-03-10T08:00:00.000Z", "2026-04-09T08:00:00.000Z", 30},
        {"2026-12-31T12:00:00.000Z", "2027-01-01T12:00:00.000Z", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Networker::monthPayDays(Networker::decodeUtcTime(c.since), Networker::decodeUtcTime(c.now)),
                  c.days)
            << c.since << " to " << c.now;
}

}  // namespace
