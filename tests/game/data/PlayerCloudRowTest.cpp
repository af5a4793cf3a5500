// Leaderboard rows read from cloud records, and the random names of new players.
#include <algorithm>

#include "PlayerTestSupport.h"
#include "cloud/Networker.h"
#include "data/People.h"
#include "util/Util.h"

namespace profile_test {
namespace {

using json = nlohmann::ordered_json;
using PlayerCloudRow = ProfileTest;

TEST_F(PlayerCloudRow, ARowTakesTheRecordsMembersAndItsTeamLeader) {
    // Cloud code of a level-10, 1-star card of camp 2, index 3: camp bits 6-9, index 10-13, stars 14-17,
    // level 18-26.
    const int code = (2 << 6) + (3 << 10) + (1 << 14) + (10 << 18);
    // Several members change their name on the way: Score becomes PvPScore and LV becomes Rank.
    // The name is stored encoded and comes out as readable text.
    const json record = {{"Name", "QWRhAA=="},
                         {"Score", 31},
                         {"GearScore", 4000},
                         {"SurviveTime", 95},
                         {"LV", 12},
                         {"VipLV", 3},
                         {"Team", std::to_string(code) + ",21102592"},
                         {"objectId", "abc"}};
    People row;
    row.DeserializeFromCloud(record);
    EXPECT_EQ(row.Name, "Ada");
    EXPECT_EQ(row.PvPScore, 31);
    EXPECT_EQ(row.GearScore, 4000);
    EXPECT_EQ(row.SurviveTime, 95);
    EXPECT_EQ(row.Rank, 12);
    EXPECT_EQ(row.VipLV, 3);
    // The leader is the first code of the comma-separated team. The second code has zeros in its
    // camp and index bits, so reading that one would give 0 and 0 instead of 2 and 3.
    EXPECT_EQ(row.leaderCamp, 2);
    EXPECT_EQ(row.leaderKind, 3);
    EXPECT_EQ(row.ID, "");  // the id is not read from the record here
}

TEST_F(PlayerCloudRow, MissingMembersAndAnEmptyTeam) {
    People row;
    // The inner braces form a key and its value, so this is an object with one member. Absent
    // members leave the row at empty text and 0.
    row.DeserializeFromCloud(json{{"Team", ""}});
    EXPECT_EQ(row.Name, "");
    EXPECT_EQ(row.Rank, 0);
    // Camp 0, index 4 stands in when there is no leader, both for an empty team and for a record
    // without the member.
    EXPECT_EQ(std::make_pair(row.leaderCamp, row.leaderKind), std::make_pair(0, 4));
    EXPECT_EQ(People::getTeamLeader(json::object()), std::make_pair(0, 4));
}

TEST_F(PlayerCloudRow, RandomNamesJoinAPrefixAndASuffixOfTheLanguage) {
    // The name is drawn at random, so no fixed text can be expected. Instead every prefix is tried
    // with every suffix, joined as wide text and converted to UTF-8 before the comparison.
    const auto isJoinOf = [](const std::string& name, const std::vector<std::wstring>& prefixes,
                             const std::vector<std::wstring>& suffixes) {
        return std::any_of(prefixes.begin(), prefixes.end(), [&](const std::wstring& prefix) {
            return std::any_of(suffixes.begin(), suffixes.end(), [&](const std::wstring& suffix) {
                return Util::ws2Utf8(prefix + suffix) == name;
            });
        });
    };
    // The language is a shared static and this fixture alias adds no restore of its own here, so
    // the value is kept and put back before the checks.
    const bool english = Util::sUseEnglish;
    // createPlayerName picks its word lists by the flag at the moment of the call, so it has to be
    // set before each name is made.
    Util::sUseEnglish = true;
    const std::string englishName = player().createPlayerName();
    Util::sUseEnglish = false;
    const std::string chineseName = player().createPlayerName();
    Util::sUseEnglish = english;
    EXPECT_TRUE(isJoinOf(englishName, Networker::PREFIX_NAME_EN, Networker::SUFFIX_NAME_EN)) << englishName;
    EXPECT_TRUE(isJoinOf(chineseName, Networker::PREFIX_NAME, Networker::SUFFIX_NAME)) << chineseName;
}

}  // namespace
}  // namespace profile_test
