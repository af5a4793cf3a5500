// The driver's profile commands: arranging members by storage name, granting cards, and the profile line.
#include "PlayerTestSupport.h"
#include "data/Card.h"
#include "data/PlayerDrive.h"

namespace profile_test {
namespace {

using json = nlohmann::ordered_json;
using PlayerDrive = ProfileTest;

// The returned text is the command's error, so an empty string means it was accepted. The output
// line is copied out only when the caller passes a pointer.
std::string run(const std::string& name, std::vector<std::string> args, std::string* output = nullptr) {
    std::string line;
    std::string error = runProfileDriveCommand(name, args, line);
    if (output)
        *output = line;
    return error;
}

TEST_F(PlayerDrive, ArrangesMembersByStorageNameAndSaves) {
    player().Deserialize();
    EXPECT_EQ(run("set", {"Coin", "123456"}), "");
    EXPECT_EQ(player().getCoin(), 123456);
    EXPECT_EQ(run("set", {"MonthPay", "true"}), "");
    EXPECT_TRUE(player().MonthPay);
    EXPECT_EQ(run("set", {"Name", "Ada"}), "");
    EXPECT_EQ(run("set", {"Stamina", "7"}), "");
    EXPECT_EQ(run("set", {"hardChapter", "3"}), "");

    // Nothing in this test calls a save, so the values can only survive the relaunch if each
    // command wrote the profile itself.
    Player& again = relaunch();
    EXPECT_EQ(again.getCoin(), 123456);
    EXPECT_TRUE(again.MonthPay);
    EXPECT_EQ(again.Name, "Ada");
    EXPECT_EQ(again.Stamina, 7);
    EXPECT_EQ(again.hardChapter, 3);
}

TEST_F(PlayerDrive, RefusesWhatItCannotArrange) {
    player().Deserialize();
    EXPECT_NE(run("set", {"NoSuchMember", "1"}), "");
    EXPECT_NE(run("set", {"Rank", "twelve"}), "");
    EXPECT_NE(run("set", {"AutoFight", "maybe"}), "");
    // The arguments are camp, kind, level and stars. Each refused call breaks one of them: camp 9
    // here, then 9 stars, then a level that is no number.
    EXPECT_NE(run("card", {"9", "0", "10", "1"}), "");
    EXPECT_NE(run("card", {"0", "0", "10", "9"}), "");
    EXPECT_NE(run("card", {"0", "0", "x", "1"}), "");
    EXPECT_NE(run("card", {"0", "0", "31", "1"}), "");  // above the cap of one star
    EXPECT_NE(run("card", {"0", "0", "0", "1"}), "");
    // Still the four starter cards, so no refused command left a card behind.
    EXPECT_EQ(player().CardInBox.size(), 4u);
}

TEST_F(PlayerDrive, GrantsCardsAndReportsTheProfileUnscrambled) {
    player().Deserialize();
    EXPECT_EQ(run("card", {"1", "2", "15", "3"}), "");
    ASSERT_EQ(player().CardInBox.size(), 5u);
    EXPECT_EQ(relaunch().CardInBox.size(), 5u);

    std::string line;
    EXPECT_EQ(run("profile", {}, &line), "");
    // The whole report must stay on one line for a caller that reads output line by line.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    const json out = json::parse(line);
    // The Coin field itself holds the scrambled number; the report has to give the plain one.
    EXPECT_EQ(out["Coin"], 2000);
    EXPECT_EQ(out["Diamond"], 20);
    EXPECT_EQ(out["GearScore"], player().GearScore);
    EXPECT_EQ(out["Stamina"], 40);
    ASSERT_EQ(out["CardInBox"].size(), 5u);
    // A granted card goes behind the four starter cards, hence index 4.
    EXPECT_EQ(out["CardInBox"][4]["camp"], 1);
    EXPECT_EQ(out["CardInBox"][4]["kind"], 2);
    EXPECT_EQ(out["CardInBox"][4]["level"], 15);
    EXPECT_EQ(out["CardInBox"][4]["stars"], 3);
}

TEST_F(PlayerDrive, ArrangementsBeforeLoadingApplyRightAfterIt) {
    EXPECT_EQ(run("set", {"Coin", "5"}), "");
    EXPECT_EQ(run("card", {"2", "6", "1", "1"}), "");
    EXPECT_NE(run("set", {"Coni", "5"}), "");  // a typo fails at its own line, not after loading
    // Both commands were accepted but are only held until the profile loads; applied now, they
    // would be lost under the loaded values.
    EXPECT_EQ(player().getCoin(), 0);
    EXPECT_TRUE(player().CardInBox.empty());

    player().Deserialize();  // the first run grants 2000 coins and four cards; the script then holds
    EXPECT_EQ(player().getCoin(), 5);
    // Four starter cards plus the held one. The held coin amount replaces the starter 2000 and is
    // not added to it.
    ASSERT_EQ(player().CardInBox.size(), 5u);
    EXPECT_EQ(relaunch().getCoin(), 5);
}

}  // namespace
}  // namespace profile_test
