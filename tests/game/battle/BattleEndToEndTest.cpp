// Whole battles in the running game, from the loading screen to the result: the short defence stage held
// unhurt, and the same seed and touches giving the same battle.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "battle/BattleLayer.h"
#include "battle/EnemyCreateManager.h"
#include "battle/Fort.h"
#include "battle/GameCompleteLayer.h"
#include "battle/Lane.h"
#include "battle/MainGame.h"
#include "battle/MainGameDashBoard.h"
#include "battle/Unit.h"
#include "data/Player.h"
#include "engine/scene/Director.h"
#include "engine/ui/TextAtlas.h"
#include "game/battle/BattleSceneFixture.h"
#include "support/ChildRuns.h"

namespace {

int battleClock() {
    return EnemyCreateManager::getInstance()->getClock();
}

std::string atlasText(const MainGameDashBoard& board, std::string_view name) {
    const auto* label = dynamic_cast<const eng::ui::TextAtlas*>(board.getWidget(name));
    return label ? label->getString() : "<no atlas label " + std::string(name) + ">";
}

class BattleEndToEndTest : public BattleSceneTest {};

// ----- Stage 1-4, normal, fortress level 1 -----

/// The stage's enemies as they enter: the first `kills` fall to a single blow each, and the rest strike
/// for nothing, so that the fortress is held unhurt.
void holdTheLanes(MainGame& game, int kills) {
    for (Lane* lane : game.getLanes()) {
        for (const eng::Ref<Unit>& enemy : lane->getEnemyUnits()) {
            if (enemy->hp <= 0)
                continue;
            if (game.getBattleLayer()->getEnemyKilledNum() < kills) {
                enemy->beAttacked(enemy->hp, false, 0);
            } else {
                enemy->attack = 0;
                enemy->skillAttack = 0;
                enemy->skillChance = 0;
            }
        }
    }
}

TEST_F(BattleEndToEndTest, TheShortDefenceHeldUnhurtWithTwentyKillsPaysFiveHundredAndFiveCoins) {
    constexpr int kKills = 20;
    MainGame* game = runOpening(loadBattle(4));
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(Player::getInstance()->FortLevel, 1);
    MainGameDashBoard& board = *game->getDashBoard();
    const float oreBefore = game->getMineNumber();
    run(kFrame);
    EXPECT_EQ(atlasText(board, "AtlasLabel_minute") + ":" + atlasText(board, "AtlasLabel_second"), "02:00");

    // The dashboard slides in and gives the defence bonus: a hundredth of the fortress as ore, then half.
    run(1.0f);
    EXPECT_GE(game->getMineNumber() - oreBefore, 100);
    EXPECT_LT(game->getMineNumber() - oreBefore, 101.5f) << "the bonus and a second's growth";
    Fort& own = *game->getFort(Fort::FORT_TYPE_MINE);
    EXPECT_EQ(own.getMaxHp(), 5000);
    EXPECT_EQ(own.getHp(), 5000);

    while (game->getGameState() == MainGame::GAME_STATE_RUNNING &&
           battleClock() <= MainGame::kShortDefenseTime) {
        holdTheLanes(*game, kKills);
        run(kFrame);
    }
    ASSERT_TRUE(game->isSuccess());
    EXPECT_EQ(battleClock(), MainGame::kShortDefenseTime);
    EXPECT_EQ(game->getBattleLayer()->getEnemyKilledNum(), kKills) << "enough enemies came";
    EXPECT_EQ(own.getHp(), 5000);

    float waited = 0;
    for (; waited < 3 && !game->getGameCompleteLayer(); waited += kFrame) run(kFrame);
    ASSERT_NE(game->getGameCompleteLayer(), nullptr);
    EXPECT_NEAR(waited, 2.0f, 2.5f * kFrame) << "the result opens two seconds after the hold";
    const GameCompleteLayer& result = *game->getGameCompleteLayer();
    EXPECT_EQ(result.getType(), GameCompleteLayer::GAME_COMPLETE_PVE_SUCCESS);
    EXPECT_EQ(result.getCoins(), 505);
    EXPECT_EQ(result.getDiamonds(), 20);
    run(4);
    shot("defence_held_result");
}

// ----- The same seed and touches, the same battle -----

constexpr const char* kChildLog = "MARVOLT_TEST_BATTLE_LOG";

/// Each second of a minute of a five-lane battle whose cards are dragged in turn onto the lanes: the clock,
/// the ore, both fortresses and every unit's kind, place and hit points.
std::string logOfABattle(MainGame& game, const std::function<void(int)>& playRound) {
    std::ostringstream log;
    for (int second = 1; second <= 60 && !game.isGameComplete(); ++second) {
        playRound(second);
        log << battleClock() << " ore " << static_cast<int>(game.getMineNumber()) << " forts "
            << game.getFort(Fort::FORT_TYPE_MINE)->getHp() << ' '
            << game.getFort(Fort::FORT_TYPE_ENEMY)->getHp();
        for (Lane* lane : game.getLanes()) {
            log << " |";
            for (const Lane::UnitList* list : {&lane->getMyUnits(), &lane->getEnemyUnits()})
                for (const eng::Ref<Unit>& unit : *list)
                    log << ' ' << unit->camp << unit->index << '@' << static_cast<int>(unit->getPositionX())
                        << ':' << unit->hp;
        }
        log << '\n';
    }
    return log.str();
}

class SameBattleTest : public BattleEndToEndTest {
  protected:
    /// The round of second `second`: one card a second, in turn, onto lane `second` mod 5.
    void dragRound(MainGame& game, int second) {
        const std::vector<eng::Rect>& slots = game.getDashBoard()->getCardRects();
        const eng::Rect& slot = slots[static_cast<std::size_t>(second) % slots.size()];
        const Lane* lane = game.getLanes()[static_cast<std::size_t>(second) % game.getLanes().size()];
        const eng::Vec2 from{slot.getMidX(), slot.getMidY()};
        const eng::Vec2 to{eng::Director::getInstance()->getVisibleSize().width / 2,
                           lane->getLaneRect().getMidY()};
        dragTo(from, to);
        lift(to);
        run(1.0f - 8 * kFrame);
    }
};

TEST_F(SameBattleTest, TheSameSeedAndTouchesGiveTheSameBattle) {
    if (const char* out = childruns::logFile(kChildLog)) {
        MainGame* game = startBattle(2);
        ASSERT_NE(game, nullptr);
        std::ofstream(out) << logOfABattle(*game, [&](int second) { dragRound(*game, second); });
        return;
    }
    // The game's random numbers are seeded once a process, so each battle runs in a process of its own.
    const std::vector<std::string> logs =
        childruns::logsOfRuns(kChildLog, "SameBattleTest.TheSameSeedAndTouchesGiveTheSameBattle");
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0], logs[1]);
    EXPECT_EQ(std::count(logs[0].begin(), logs[0].end(), '\n'), 60) << "a minute of battle";
    EXPECT_GT(std::count(logs[0].begin(), logs[0].end(), '@'), 300) << "a battle's worth of units";
}

}  // namespace
