// The profile's rules: currencies, stamina, rank experience, stages, trials, purchases and online time.
#include <climits>

#include "PlayerTestSupport.h"
#include "data/PrimeMission.h"
#include "shop/VipLayer.h"

namespace profile_test {
namespace {

using PlayerRules = ProfileTest;

// Scrambling must be its own inverse, because one function serves for both writing and reading.
// Equal bit counts in each byte fit bits that only change places within their byte: 2000 is 0x7D0,
// whose bytes 0xD0 and 0x07 have three set bits each and must keep three.
TEST_F(PlayerRules, ScramblingUndoesItselfWithinEachByte) {
    for (const int value : {0, 1, 2000, 20, 0x7FFFFFFF, -1, 0x12345678, INT_MIN}) {
        const int scrambled = Player::encryptMemoryInt(value);
        EXPECT_EQ(Player::encryptMemoryInt(scrambled), value);
        for (int byte = 0; byte < 4; ++byte) {
            // The cast to unsigned keeps the right shift free of sign extension for -1 and
            // INT_MIN.
            const unsigned plain = (static_cast<unsigned>(value) >> (8 * byte)) & 0xFF;
            const unsigned held = (static_cast<unsigned>(scrambled) >> (8 * byte)) & 0xFF;
            EXPECT_EQ(__builtin_popcount(plain), __builtin_popcount(held)) << value << " byte " << byte;
        }
    }
    // Zero has no bits to move, so a field holding 0 reads as 0 without being scrambled first.
    EXPECT_EQ(Player::encryptMemoryInt(0), 0);
    EXPECT_NE(Player::encryptMemoryInt(2000), 2000);
}

TEST_F(PlayerRules, CurrenciesAreHeldScrambledNeverGoNegativeAndSaturate) {
    // The profile is not loaded here, so coins start at 0: 3 - 5 would be -2 and is held at 0.
    player().updateCoin(3);
    player().updateCoin(-5);
    EXPECT_EQ(player().getCoin(), 0);

    player().updateCoin(2000);
    // The field and the getter differ on purpose: code that reads the field directly gets the
    // scrambled number.
    EXPECT_EQ(player().Coin, Player::encryptMemoryInt(2000));
    const int held = player().Coin;
    player().updateCoin(0);
    EXPECT_EQ(player().Coin, held);

    // 2000 + INT_MAX does not fit an int, so the sum has to be limited before it is stored, or it
    // would wrap to a negative balance.
    player().updateCoin(INT_MAX);
    EXPECT_EQ(player().getCoin(), INT_MAX);
    player().updateDiamond(INT_MAX - 5);
    player().updateDiamond(100);
    EXPECT_EQ(player().getDiamond(), INT_MAX);
    // INT_MAX + INT_MIN is -1, which the lower limit turns into 0.
    player().updateDiamond(INT_MIN);
    EXPECT_EQ(player().getDiamond(), 0);
}

TEST_F(PlayerRules, FullStaminaFollowsRankAndFortress) {
    EXPECT_EQ(player().getFullStamina(), 42);
    player().FortLevel = 5;
    player().Rank = 30;
    // The sum is written as fortress part plus rank part. Fortress level 5 gives 10 and rank 30
    // gives 98; the 170 further ranks below add only 22.
    EXPECT_EQ(player().getFullStamina(), 10 + 98);
    player().Rank = 200;
    EXPECT_EQ(player().getFullStamina(), 10 + 120);
}

TEST_F(PlayerRules, RegenerationPaysWholeIntervalsAndRestartsAtTheLastBoundary) {
    player().Stamina = 10;
    player().StaminaReviveTime = 900;
    // 650 seconds hold two whole intervals of 300, so two points are paid. The revive time moves
    // to 900 + 600 and not to the present, which lets the remaining 50 seconds count towards the
    // next point.
    eng::wallclock::useVirtual(900 + 650);
    player().restoreCurrentStamina();
    EXPECT_EQ(player().Stamina, 12);
    EXPECT_EQ(player().StaminaReviveTime, 1500);

    // A clock that has gone backwards must neither take points away nor move the revive time.
    eng::wallclock::useVirtual(1400);  // before the revive time
    player().restoreCurrentStamina();
    EXPECT_EQ(player().Stamina, 12);
    EXPECT_EQ(player().StaminaReviveTime, 1500);

    eng::wallclock::useVirtual(1500 + 300 * 1000);  // far more than the cap
    player().restoreCurrentStamina();
    EXPECT_EQ(player().Stamina, 42);
}

TEST_F(PlayerRules, MonthCardIntervalIs250Seconds) {
    player().Stamina = 0;
    player().StaminaReviveTime = 1000;
    // The interval is static and outlives the profile object, so the fixture sets it back to 300
    // around each test. With 250, 260 seconds pay one point and leave 10 over.
    Player::STAMINA_RECOVER_INTERVAL = 250;
    eng::wallclock::useVirtual(1000 + 260);
    player().restoreCurrentStamina();
    EXPECT_EQ(player().Stamina, 1);
    EXPECT_EQ(player().StaminaReviveTime, 1250);
}

TEST_F(PlayerRules, StaminaChangesAndWhatTheyStore) {
    ASSERT_EQ(player().Stamina, 40);
    // The limit is tested on the value before the change: 40 is below 42, so all 5 points count
    // and the result may pass full.
    player().updateStamina(5, false);  // below full: applies, not stored
    EXPECT_EQ(player().Stamina, 45);
    EXPECT_FALSE(store().hasKey("_2"));
    player().updateStamina(5, false);  // at full (42 is exceeded already): nothing
    EXPECT_EQ(player().Stamina, 45);
    player().updateStamina(10, true);  // forced: above full, stored
    EXPECT_EQ(player().Stamina, 55);
    EXPECT_EQ(store().getIntegerForKey("_2"), 55);
    EXPECT_EQ(store().getIntegerForKey("_3"), kNow);

    // 777 seconds contain two whole intervals, so the clock restarts at 600 and keeps the 177
    // seconds already waited.
    eng::wallclock::useVirtual(kNow + 777);
    player().updateStamina(-100, false);  // spending: never below 0, restarts the clock at the boundary
    EXPECT_EQ(player().Stamina, 0);
    EXPECT_EQ(store().getIntegerForKey("_2"), 0);
    EXPECT_EQ(player().StaminaReviveTime, kNow + 600);
    EXPECT_EQ(store().getIntegerForKey("_3"), kNow + 600);
    // Spending flushes at once, so closing the game cannot bring the spent stamina back.
    EXPECT_FALSE(store().hasPendingWrites());
}

TEST_F(PlayerRules, ATimerPointIsNotPaidAgainByTheNextRegeneration) {
    player().Stamina = 10;
    player().StaminaReviveTime = static_cast<int>(kNow);
    eng::wallclock::useVirtual(kNow + 300);
    // Adding the point must also move the revive time forward. If it stayed at kNow, the
    // regeneration below would see the same 300 seconds again and give a twelfth point.
    player().updateStamina(1, false);  // the hub's countdown reached 0
    EXPECT_EQ(player().Stamina, 11);
    EXPECT_EQ(player().StaminaReviveTime, kNow + 300);
    player().restoreCurrentStamina();  // coming back to the foreground at once
    EXPECT_EQ(player().Stamina, 11);
}

TEST_F(PlayerRules, RankExperienceNeeds) {
    // The pairs sit on both sides of the steps: 970 at rank 38 becomes 1000 at 39, and 1000 at 99
    // becomes 2000 at 100.
    const std::pair<int, int> cases[] = {{1, 60},    {10, 150},   {38, 970},  {39, 1000},
                                         {99, 1000}, {100, 2000}, {220, 2000}};
    for (const auto& [rank, need] : cases) {
        player().Rank = rank;
        EXPECT_EQ(player().getNextLevelExp(), need) << "rank " << rank;
    }
}

TEST_F(PlayerRules, RankExperienceRaisesLevelsEachGrantingStamina) {
    // The result is the number of levels raised, and exactly the needed 60 is enough. The level
    // brings 20 stamina, which takes 40 to 60 although full is about 42, and it is stored.
    EXPECT_EQ(player().updateRankExp(60), 1);
    EXPECT_EQ(player().Rank, 2);
    EXPECT_EQ(player().CurrentLvExp, 0);
    EXPECT_EQ(player().Stamina, 60);
    EXPECT_EQ(store().getIntegerForKey("_2"), 60);

    // Level 2 needs 70 and level 3 needs 80: 160 more raises two levels and keeps 10.
    EXPECT_EQ(player().updateRankExp(160), 2);
    EXPECT_EQ(player().Rank, 4);
    EXPECT_EQ(player().CurrentLvExp, 10);
    EXPECT_EQ(player().Stamina, 100);
    // Each level reaches the rank-level achievement.
    ASSERT_GT(player().PrimeMission.size(), 6u);
    // The line records the rank reached, 4, and not the three levels gained.
    EXPECT_EQ(player().PrimeMission[6]->progress, 4);
}

TEST_F(PlayerRules, TheTopRankGainsNoLevelAndKeepsItsCloudRecord) {
    player().ID = "record";
    player().Rank = 219;
    // Far more experience than one level needs still gives one level, because the loop has to stop
    // at 220.
    EXPECT_EQ(player().updateRankExp(1000000), 1);
    EXPECT_EQ(player().Rank, 220);
    EXPECT_EQ(player().updateRankExp(5000), 0);
    EXPECT_EQ(player().Rank, 220);
    EXPECT_EQ(player().updateRankExp(1), 0);  // a later gain or launch must not see 221
    EXPECT_EQ(player().ID, "record");

    player().Rank = 300;  // beyond the top: cut, and the cloud record goes
    EXPECT_EQ(player().updateRankExp(10), 0);
    EXPECT_EQ(player().Rank, 220);
    EXPECT_EQ(player().ID, "");
}

TEST_F(PlayerRules, VipLevelFollowsThePoints) {
    // The pairs test just below and at a threshold, 9 and 10 or 29 and 30. Points far beyond the
    // last threshold stay at level 10.
    const std::pair<int, int> cases[] = {{0, 0},  {9, 0},   {10, 1},   {29, 1},
                                         {30, 2}, {399, 8}, {500, 10}, {9999, 10}};
    for (const auto& [points, level] : cases) {
        player().VIPPoint = points;
        EXPECT_EQ(VipLayer::getCurVipLv(), level) << points << " points";
    }
}

TEST_F(PlayerRules, StagesTrialsPurchasesVideosAndOnlineTime) {
    EXPECT_EQ(player().getNormalStage(), 1);
    player().hardChapter = 3;
    player().hardMission = 7;
    // A chapter has 15 stages, so chapter 3 mission 7 is 2 * 15 + 7 = 37.
    EXPECT_EQ(player().getHardStage(), 37);
    EXPECT_EQ(player().getHellStage(), 1);

    EXPECT_EQ(Player::getTrialChance(), 0);  // no trial chosen
    // With no trial chosen the call must change nothing, so the footman's chances stay at 3.
    Player::setTrialChance(1);
    EXPECT_EQ(player().TrialFootmanChance, 3);
    TheTrialLayer::s_trailType = TheTrialLayer::TRIAL_SHOOTER;
    Player::setTrialChance(1);
    EXPECT_EQ(Player::getTrialChance(), 1);
    EXPECT_EQ(player().TrialShooterChance, 1);

    player().VIPPoint = 30;
    EXPECT_FALSE(player().addShopSpendMoney(99));
    EXPECT_EQ(player().ShopTotalSpend, 99);
    EXPECT_TRUE(player().Vip);
    // Vip is worked out again at a purchase: without points the flag set by the first purchase
    // goes away.
    player().VIPPoint = 0;
    EXPECT_FALSE(player().addShopSpendMoney(1));
    EXPECT_FALSE(player().Vip);
    ASSERT_GT(player().PrimeMission.size(), 9u);
    // 99 + 1: the line adds up money, not the number of purchases.
    EXPECT_EQ(player().PrimeMission[9]->progress, 100);  // the purchase achievement counts the amounts

    // The purchases above left 100 here, so the spend is cleared before the mission number alone
    // decides.
    player().ShopTotalSpend = 0;
    EXPECT_FALSE(player().ShouldShowAD());
    player().normalMission = 3;
    EXPECT_TRUE(player().ShouldShowAD());

    player().VideoWatchTimes = 11;
    EXPECT_FALSE(player().videoCoinRestrict());
    // Twelve videos are the limit, and the twelfth already counts as reaching it.
    player().VideoWatchTimes = 12;
    EXPECT_TRUE(player().videoCoinRestrict());

    // The sum would be 3600.5 and is cut at 3600. These numbers are exact in a float, so comparing
    // with EXPECT_EQ is sound.
    player().onUpdate(3599.5f);
    player().onUpdate(1.0f);
    EXPECT_EQ(player().ActiveTime, 3600.0f);
}

}  // namespace
}  // namespace profile_test
