// The trials' enemy lists, unlock levels and attempts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "EnemyCards.h"
#include "battle/Unit.h"
#include "data/Player.h"
#include "data/TrialConfig.h"
#include "menu/TheTrialLayer.h"

using data_test::pairs;

// Each pair is camp and unit index, and the order of the list is part of what is checked. Camp
// lists are not plain ranges: footmen at difficulty 4 skip index 1 and end with 6.
TEST(TrialConfig, EnemyCardsByKindAndDifficulty) {
    EXPECT_EQ(pairs(TrialConfig::getTrialEnemyCards(TheTrialLayer::TRIAL_SHOOTER, 3)), "1:3, 1:2, 1:1, 1:0");
    EXPECT_EQ(pairs(TrialConfig::getTrialEnemyCards(TheTrialLayer::TRIAL_FOOTMAN, 1)), "0:1, 0:6");
    EXPECT_EQ(pairs(TrialConfig::getTrialEnemyCards(TheTrialLayer::TRIAL_RIDER, 5)),
              "2:5, 2:4, 2:3, 2:2, 2:1, 2:0");
    EXPECT_EQ(pairs(TrialConfig::getTrialEnemyCards(TheTrialLayer::TRIAL_FOOTMAN, 4)),
              "0:4, 0:3, 0:2, 0:0, 0:6");

    // The endless trial, whatever the difficulty, and any kind that is no camp trial.
    for (const auto& [kind, difficulty] :
         {std::pair{3, 1}, std::pair{3, 5}, std::pair{3, 0}, std::pair{7, 2}}) {
        const TrialConfig::EnemyList& cards = TrialConfig::getTrialEnemyCards(kind, difficulty);
        // Comparing addresses shows that the caller gets the shared table itself, not an equal
        // copy.
        EXPECT_EQ(&cards, &TrialConfig::TRIAL_NO_END_ENEMY);
        EXPECT_EQ(cards.size(), 25u);
    }
    EXPECT_EQ(
        pairs(TrialConfig::TRIAL_NO_END_ENEMY),
        "0:5, 0:4, 0:3, 0:2, 0:0, 0:6, 2:5, 2:4, 2:3, 2:2, 2:1, 2:0, 2:6, 1:5, 1:4, 1:3, 1:2, 1:1, 1:0, "
        "3:0, 3:1, 3:2, 3:3, 3:5, 3:6");

    // A difficulty outside 1-5 is held to the nearest.
    EXPECT_EQ(&TrialConfig::getTrialEnemyCards(TheTrialLayer::TRIAL_FOOTMAN, 0),
              &TrialConfig::TRIAL_FOOTMAN_ENEMY[0]);
    // Difficulties 1 to 5 sit at positions 0 to 4, so 9 is held to position 4.
    EXPECT_EQ(&TrialConfig::getTrialEnemyCards(TheTrialLayer::TRIAL_RIDER, 9),
              &TrialConfig::TRIAL_RIDER_ENEMY[4]);
}

TEST(TrialConfig, ListsAreRealKindsAndGrowWithDifficulty) {
    for (const auto* table : {&TrialConfig::TRIAL_FOOTMAN_ENEMY, &TrialConfig::TRIAL_RIDER_ENEMY,
                              &TrialConfig::TRIAL_SHOOTER_ENEMY}) {
        ASSERT_EQ(table->size(), 5u);
        for (std::size_t d = 0; d < table->size(); ++d) {
            // Position d is difficulty d + 1, so the lists grow from two cards to six.
            EXPECT_EQ((*table)[d].size(), d + 2);
            // An index must stay below the number of kinds its camp has, or it would name no unit.
            for (const auto& [camp, index] : (*table)[d]) EXPECT_LT(index, Unit::camp_unit_num[camp]);
        }
    }
    for (const auto& [camp, index] : TrialConfig::TRIAL_NO_END_ENEMY)
        EXPECT_LT(index, Unit::camp_unit_num[camp]);
}

TEST(TrialConfig, AReorderedListStaysReordered) {
    // The stage panel shuffles the list in place; the battle that follows must see the same order.
    TrialConfig::EnemyList& cards = TrialConfig::getTrialEnemyCards(TheTrialLayer::TRIAL_RIDER, 2);
    // Works because the list is returned by reference. The second reverse puts the order back,
    // since the tables are shared by the whole process and a changed order would reach later
    // tests.
    std::reverse(cards.begin(), cards.end());
    EXPECT_EQ(pairs(TrialConfig::getTrialEnemyCards(TheTrialLayer::TRIAL_RIDER, 2)), "2:0, 2:1, 2:2");
    std::reverse(cards.begin(), cards.end());
}

TEST(TrialConfig, UnlockRankLevels) {
    struct Case {
        int kind, difficulty, level;
    };
    // The three camp trials share the steps 6, 12, 20, 30 and 40. Outside 1 to 5 the level falls
    // back to 6 on both sides, so difficulty 6 gives 6 and not 40, unlike the enemy lists, which
    // hold to the nearest. The endless trial needs 20 at either difficulty tried, and an unknown
    // kind gives -1.
    for (const Case& c :
         {Case{0, 1, 6}, Case{1, 2, 12}, Case{2, 3, 20}, Case{0, 4, 30}, Case{1, 5, 40}, Case{2, 0, 6},
          Case{0, 6, 6}, Case{1, -1, 6}, Case{3, 1, 20}, Case{3, 5, 20}, Case{5, 1, -1}, Case{-1, 2, -1}}) {
        EXPECT_EQ(TrialConfig::getUnlockRankLevel(c.kind, c.difficulty), c.level)
            << c.kind << " " << c.difficulty;
    }
}

TEST(TrialConfig, ChancesLeftOfTheSelectedKind) {
    Player::resetInstance();
    Player* player = Player::getInstance();
    // Different counts for the two kinds show which field was read.
    player->TrialRiderChance = 2;
    player->TrialNoEndChance = 1;
    // The selected kind is static, so it is saved here and put back at the end, along with a fresh
    // player, to keep later tests unaffected.
    const int selected = TheTrialLayer::s_trailType;
    TheTrialLayer::s_trailType = TheTrialLayer::TRIAL_RIDER;
    EXPECT_EQ(TrialConfig::getTrialChanceLeft(), 2);
    TheTrialLayer::s_trailType = TheTrialLayer::TRIAL_NO_END;
    EXPECT_EQ(TrialConfig::getTrialChanceLeft(), 1);
    // With no trial selected the answer is 0, even though both counts are still above zero.
    TheTrialLayer::s_trailType = TheTrialLayer::kNoTrial;
    EXPECT_EQ(TrialConfig::getTrialChanceLeft(), 0);
    TheTrialLayer::s_trailType = selected;
    Player::resetInstance();
}
