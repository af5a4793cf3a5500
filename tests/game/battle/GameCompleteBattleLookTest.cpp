// The minimap during a battle and the result screen over the battle it ends, in both languages.
#include <gtest/gtest.h>

#include <string>

#include "battle/Fort.h"
#include "battle/GameCompleteLayer.h"
#include "battle/MainGame.h"
#include "battle/MainGameDashBoard.h"
#include "battle/UnitRadar.h"
#include "game/battle/BattleSceneFixture.h"

namespace {

/// A campaign battle of stage 3 run for a while, then ended by one side's fortress falling.
class GameCompleteBattleLookTest : public BattleSceneTest {
  protected:
    /// Runs the battle until its units meet, shot with the minimap, then lets `fallen` fall and shoots the
    /// result once its figures have rolled.
    void endBattle(const std::string& lang, int fallen, const std::string& name) {
        MainGame* game = startBattle(3, Tutorial::kFinishedStep, lang);
        ASSERT_NE(game, nullptr);
        run(12);
        UnitRadar* radar = game->getDashBoard()->getRadar();
        ASSERT_NE(radar, nullptr);
        EXPECT_TRUE(radar->isVisible());
        EXPECT_FALSE(radar->getIcons().empty()) << "the enemy's first units are on the minimap";
        if (fallen == Fort::FORT_TYPE_ENEMY)
            shot("battle_minimap");
        Fort* fort = game->getFort(fallen);
        fort->beAttacked(fort->getHp());
        run(8);
        ASSERT_NE(game->getGameCompleteLayer(), nullptr);
        shot(name);
    }
};

TEST_F(GameCompleteBattleLookTest, AWonBattleInEnglish) {
    endBattle("en", Fort::FORT_TYPE_ENEMY, "battle_result_win");
}

TEST_F(GameCompleteBattleLookTest, AWonBattleInChinese) {
    endBattle("zh", Fort::FORT_TYPE_ENEMY, "battle_result_win");
}

TEST_F(GameCompleteBattleLookTest, ALostBattleInEnglish) {
    endBattle("en", Fort::FORT_TYPE_MINE, "battle_result_loss");
}

TEST_F(GameCompleteBattleLookTest, ALostBattleInChinese) {
    endBattle("zh", Fort::FORT_TYPE_MINE, "battle_result_loss");
}

}  // namespace
