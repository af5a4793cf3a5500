// Reading the game's queries: parts encoded whole, the allowed searches, and the date texts.

#include <gtest/gtest.h>

#include "CloudClock.h"
#include "CloudQuery.h"

namespace cloud {
namespace {

TEST(CloudQuery, PartsAreDecodedWholeThenSplitAtTheirFirstEquals) {
    // The first two parts have even their equals sign encoded, so they must be decoded before they
    // are split. Splitting at the first equals keeps the second one inside the value "a=b". The
    // third part, sent plain, reads the same way.
    const auto parts = splitQuery("where%3D%7B%22Code%22%3A%22a%3Db%22%7D&limit%3D1&count=1");
    ASSERT_TRUE(std::holds_alternative<QueryParts>(parts)) << std::get<std::string>(parts);
    const QueryParts& read = std::get<QueryParts>(parts);
    EXPECT_EQ(read.at("where"), R"({"Code":"a=b"})");
    EXPECT_EQ(read.at("limit"), "1");
    EXPECT_EQ(read.at("count"), "1");
    // An empty query is valid and has no parts; it is not an error.
    EXPECT_TRUE(std::get<QueryParts>(splitQuery("")).empty());
}

TEST(CloudQuery, BrokenPartsAreRefused) {
    // In turn: an escape cut short, a digit that isn't hexadecimal, an empty name, a part without
    // an equals sign, a name given twice, and an empty part between two ampersands.
    for (const char* raw : {"limit%3", "limit%3G1", "%3D1", "limit", "limit=1&limit=2", "limit=1&&count=1"}) {
        SCOPED_TRACE(raw);
        EXPECT_TRUE(std::holds_alternative<std::string>(splitQuery(raw)));
    }
}

// Uses EXPECT because ASSERT can't be used in a function that returns a value. After a failure it
// returns an empty query, so the caller fails on its own checks instead of throwing from
// `std::get`.
PlayerQuery playerQuery(const QueryParts& parts) {
    auto query = readPlayerQuery(parts);
    EXPECT_TRUE(std::holds_alternative<PlayerQuery>(query)) << std::get<std::string>(query);
    return std::holds_alternative<PlayerQuery>(query) ? std::get<PlayerQuery>(query) : PlayerQuery{};
}

TEST(CloudQuery, TheGamesSearchesAreRead) {
    const PlayerQuery rank = playerQuery({{"where", R"({"Score":{"$gte":10}})"},
                                          {"order", "-Score,-GearScore"},
                                          {"count", "1"},
                                          {"limit", "0"}});
    ASSERT_EQ(rank.bounds.size(), 1u);
    EXPECT_EQ(rank.bounds[0].field, "Score");
    EXPECT_EQ(rank.bounds[0].kind, Bound::Kind::AtLeast);
    EXPECT_EQ(rank.bounds[0].value, 10);
    EXPECT_TRUE(rank.count);
    // A limit of 0 is accepted and kept as 0 beside the count.
    EXPECT_EQ(rank.limit, 0);
    ASSERT_EQ(rank.order.size(), 2u);
    // The minus sign becomes the pair's true, and the name is stored without it.
    EXPECT_EQ(rank.order[1], std::make_pair(std::string_view("GearScore"), true));

    const PlayerQuery weekly = playerQuery(
        {{"where",
          R"({"updatedAt":{"$gte":{"__type":"Date","iso":"2026-01-01T12:00:00.111Z"},)"
          R"("$lte":{"__type":"Date","iso":"2026-01-08T12:00:00.111Z"}},"SurviveTime":{"$gte":30}})"},
         {"order", "-SurviveTime,-GearScore"},
         {"limit", "100"}});
    // The two limits on "updatedAt" become separate bounds, which with "SurviveTime" makes three.
    ASSERT_EQ(weekly.bounds.size(), 3u);
    // Searches by field and kind, so the test doesn't depend on the order in which the bounds were
    // read.
    const auto bound = [&](std::string_view field, Bound::Kind kind) {
        for (const Bound& b : weekly.bounds)
            if (b.field == field && b.kind == kind)
                return b.value;
        ADD_FAILURE() << "no bound on " << field;
        // Has to be of the same type as `value`, because the lambda's return type is deduced from
        // both returns.
        return std::int64_t{-1};
    };
    EXPECT_EQ(bound("updatedAt", Bound::Kind::AtLeast), *parseTime("2026-01-01T12:00:00.111Z"));
    EXPECT_EQ(bound("updatedAt", Bound::Kind::AtMost), *parseTime("2026-01-08T12:00:00.111Z"));
    EXPECT_EQ(bound("SurviveTime", Bound::Kind::AtLeast), 30);
    EXPECT_EQ(weekly.limit, 100);
}

TEST(CloudQuery, AnythingElseIsRefused) {
    // Each entry has a single part, so nothing else can cause its refusal. They cover unknown
    // fields, operators and parts, values of the wrong type, dates that are untyped or unreadable,
    // and limits that are negative, above 1000 or followed by other text.
    const QueryParts refused[] = {
        {{"where", R"({"Name":{"$gte":1}})"}},
        {{"where", R"({"GearScore":{"$ne":1}})"}},
        {{"where", R"({"GearScore":{"$gte":"1 OR 1=1"}})"}},
        {{"where", R"({"GearScore":5})"}},
        {{"where", R"({"updatedAt":{"$gte":"2026-01-01T12:00:00.111Z"}})"}},
        {{"where", R"({"updatedAt":{"$gte":{"__type":"Date","iso":"yesterday"}}})"}},
        {{"where", "not json"}},
        {{"order", "-Name"}},
        {{"order", "GearScore; DROP TABLE Player"}},
        {{"limit", "-1"}},
        {{"limit", "1001"}},
        {{"limit", "1x"}},
        {{"skip", "1"}},
    };
    for (const QueryParts& parts : refused) {
        SCOPED_TRACE(parts.begin()->second);
        EXPECT_TRUE(std::holds_alternative<std::string>(readPlayerQuery(parts)));
    }
}

TEST(CloudQuery, GiftCodesAreFoundByTheirCodeAlone) {
    const auto found = readGiftCodeQuery({{"where", R"({"Code":"SPRING"})"}});
    ASSERT_TRUE(std::holds_alternative<GiftCodeQuery>(found));
    EXPECT_EQ(std::get<GiftCodeQuery>(found).code, "SPRING");
    // Refused in turn: no search at all, a search without a code, a code that is a number, and a
    // good code beside a part that isn't allowed.
    for (const QueryParts& parts :
         {QueryParts{}, QueryParts{{"where", "{}"}}, QueryParts{{"where", R"({"Code":1})"}},
          QueryParts{{"where", R"({"Code":"A"})"}, {"limit", "100"}}})
        EXPECT_TRUE(std::holds_alternative<std::string>(readGiftCodeQuery(parts)));
}

TEST(CloudClock, DateTextsRoundTripInWholeSeconds) {
    const std::int64_t monday = *parseTime("2026-01-05T12:00:00.000Z");
    EXPECT_EQ(formatTime(monday), "2026-01-05T12:00:00.000Z");
    EXPECT_EQ(*parseTime("2026-01-05T12:00:00Z"), monday);
    // Times count in milliseconds, so the fraction .111 adds 111 to the whole second.
    EXPECT_EQ(*parseTime("2026-01-05T12:00:00.111Z"), monday + 111);
    // One second past the end of a leap day has to carry through minutes, hours, day and month.
    EXPECT_EQ(formatTime(*parseTime("2024-02-29T23:59:59.000Z") + 1000), "2024-03-01T00:00:00.000Z");
    // Besides texts that are empty or lack a time, these have a day that doesn't exist, an hour of
    // 24, a fraction of one digit, no closing Z, and a space in place of the T.
    for (const char* bad : {"", "2026-01-05", "2026-02-30T00:00:00Z", "2026-01-05T24:00:00Z",
                            "2026-01-05T12:00:00.1Z", "2026-01-05T12:00:00.000", "2026-01-05 12:00:00Z"})
        EXPECT_FALSE(parseTime(bad)) << bad;
}

}  // namespace
}  // namespace cloud
