// Every kind of battle played through the real scene: cards dragged from their slots onto the lanes, to a
// win and to a loss, in both languages, with pictures of the opening, the thick of the fight and the result.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "battle/BattleLayer.h"
#include "battle/EnemyCreateManager.h"
#include "battle/Fort.h"
#include "battle/GameCompleteLayer.h"
#include "battle/Lane.h"
#include "battle/MainGame.h"
#include "battle/MainGameDashBoard.h"
#include "data/Player.h"
#include "engine/scene/Director.h"
#include "game/battle/BattleSceneFixture.h"
#include "menu/TheTrialLayer.h"

namespace {

/// A kind of battle: a campaign stage of that mode, or a trial (stage 0).
struct Kind {
    const char* name;
    int stage;
    int trial;
    int lanes;
};

/// The kind's name in place of its bytes in test names and messages.
void PrintTo(const Kind& kind, std::ostream* out) {
    *out << kind.name;
}

constexpr int kCampaign = TheTrialLayer::kNoTrial;
constexpr Kind kKinds[] = {
    {"three_lanes", 1, kCampaign, 3},
    {"five_lanes", 2, kCampaign, 5},
    {"defence", 4, kCampaign, 5},
    {"boss", 10, kCampaign, 5},
    {"warp_gate", 7, kCampaign, 5},
    {"dragons", 15, kCampaign, 5},
    {"camp_trial", 0, TheTrialLayer::TRIAL_FOOTMAN, 3},
    {"endless_trial", 0, TheTrialLayer::TRIAL_NO_END, 5},
};

/// A record the endless trial must beat; the trial is won past 89 s anyway.
constexpr int kEndlessRecord = 200;
constexpr int kEndlessWinClock = 92;
/// Seconds of the battle clock to play before the thick of the fight is pictured.
constexpr int kThickClock = 30;
/// Virtual seconds between two rounds of drags, and the ore each drop is given.
constexpr float kRoundSeconds = 1.5f;
constexpr float kOrePerDrop = 40;
/// What remains of the enemy fortress once the thick is pictured, so that the army can finish it.
constexpr int kWeakFortHp = 600;
/// Upper bounds, in virtual seconds, of each phase.
constexpr float kEndLimit = 240;
constexpr float kResultLimit = 8;
constexpr float kRollUpSeconds = 4;

bool isCampaign(const Kind& kind) {
    return kind.trial == kCampaign;
}

bool isEndless(const Kind& kind) {
    return kind.trial == TheTrialLayer::TRIAL_NO_END;
}

int ownUnits(MainGame& game) {
    int count = 0;
    for (Lane* lane : game.getLanes()) count += static_cast<int>(lane->getMyUnits().size());
    return count;
}

int enemyUnits(MainGame& game) {
    int count = 0;
    for (Lane* lane : game.getLanes()) count += static_cast<int>(lane->getEnemyUnits().size());
    return count;
}

int battleClock() {
    return EnemyCreateManager::getInstance()->getClock();
}

using Param = std::tuple<Kind, bool, const char*>;

class BattleKindsTest : public BattleSceneTest, public ::testing::WithParamInterface<Param> {
  protected:
    [[nodiscard]] const Kind& kind() const { return std::get<0>(GetParam()); }
    [[nodiscard]] bool toWin() const { return std::get<1>(GetParam()); }
    [[nodiscard]] const char* lang() const { return std::get<2>(GetParam()); }
    [[nodiscard]] std::string pictureName(const char* moment) const {
        return std::string("kind_") + kind().name + (toWin() ? "_win_" : "_loss_") + moment;
    }

    /// The battle on display after half its opening (pictured), then running.
    MainGame* open() {
        MainGame* game = isCampaign(kind()) ? loadBattle(kind().stage, Tutorial::kFinishedStep, lang())
                                            : loadTrial(kind().trial, 1, lang());
        if (!game)
            return nullptr;
        Player::getInstance()->NoEndTrialBestTime = kEndlessRecord;
        run(1.2f);
        shot(pictureName("opening"));
        return runOpening(game);
    }

    /// One round: every card slot dragged onto a lane, right of the middle (the third zone), each with ore
    /// for its drop. Returns the drops that raised units.
    int playRound(MainGame& game, int round) {
        const std::vector<eng::Rect>& slots = game.getDashBoard()->getCardRects();
        const float dropX = eng::Director::getInstance()->getVisibleSize().width / 2 + 200;
        int raised = 0;
        for (std::size_t i = 0; i < slots.size() && !game.isGameComplete(); ++i) {
            const std::size_t laneIndex = (i + static_cast<std::size_t>(round)) % game.getLanes().size();
            const Lane* lane = game.getLanes()[laneIndex];
            const int before =
                lane->pendingMyUnits + static_cast<int>(game.getLanes()[laneIndex]->getMyUnits().size());
            game.getBattleLayer()->updateMineNumber(kOrePerDrop);
            const eng::Vec2 from{slots[i].getMidX(), slots[i].getMidY()};
            const eng::Vec2 to{dropX, lane->getLaneRect().getMidY()};
            dragTo(from, to);
            lift(to);
            const int after =
                lane->pendingMyUnits + static_cast<int>(game.getLanes()[laneIndex]->getMyUnits().size());
            if (after > before)
                ++raised;
        }
        return raised;
    }

    /// Plays rounds until `done` holds or the battle ends; returns the drops that raised units.
    template <typename Done>
    int playUntil(MainGame& game, int& round, Done done) {
        int raised = 0;
        for (float t = 0; t < kEndLimit && !game.isGameComplete() && !done(); t += kRoundSeconds) {
            raised += playRound(game, round++);
            run(kRoundSeconds);
        }
        return raised;
    }

    /// Runs until the result screen has opened and rolled its figures up.
    GameCompleteLayer* result(MainGame& game) {
        for (float t = 0; t < kResultLimit && !game.getGameCompleteLayer(); t += kFrame) run(kFrame);
        if (!game.getGameCompleteLayer())
            return nullptr;
        run(kRollUpSeconds);
        shot(pictureName("result"));
        return game.getGameCompleteLayer();
    }

    [[nodiscard]] int expectedResult() const {
        if (isCampaign(kind()))
            return toWin() ? GameCompleteLayer::GAME_COMPLETE_PVE_SUCCESS
                           : GameCompleteLayer::GAME_COMPLETE_PVE_FAILED;
        return toWin() ? GameCompleteLayer::GAME_COMPLETE_TRIAL_SUCCESS
                       : GameCompleteLayer::GAME_COMPLETE_TRIAL_FAILED;
    }
};

TEST_P(BattleKindsTest, PlayedWithDragsToTheEnd) {
    MainGame* game = open();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(static_cast<int>(game->getLanes().size()), kind().lanes);
    Fort* own = game->getFort(Fort::FORT_TYPE_MINE);
    Fort* enemy = game->getFort(Fort::FORT_TYPE_ENEMY);
    ASSERT_TRUE(own && enemy);
    run(1.0f);  // the dashboard slides in with the mode's tip, and a defence stage takes its bonus
    shot(pictureName("ready"));

    int round = 0;
    if (toWin()) {
        const int raised = playUntil(*game, round, [&] {
            return battleClock() >= kThickClock && ownUnits(*game) > 8 && enemyUnits(*game) > 0;
        });
        EXPECT_GT(raised, 10) << "the drags raise units";
        EXPECT_GT(ownUnits(*game), 8);
        EXPECT_GT(enemyUnits(*game), 0);
        shot(pictureName("thick"));
        if (MainGame::s_PvEType != MainGame::PVE_TYPE_DEFENSE && !isEndless(kind()))
            enemy->setHp(std::min(enemy->getHp(), kWeakFortHp));
        if (isEndless(kind())) {
            // Lasting past the bar wins the endless trial, which ends when the player's fortress falls.
            playUntil(*game, round, [] { return battleClock() >= kEndlessWinClock; });
            own->setHp(1);
        } else {
            playUntil(*game, round, [] { return false; });
        }
    } else {
        // Nobody defends a fortress with one hit point left.
        own->setHp(1);
    }
    for (float t = 0; t < kEndLimit && !game->isGameComplete(); t += kFrame) run(kFrame);
    ASSERT_TRUE(game->isGameComplete()) << "the battle ends";
    // The endless trial ends only when the player's fortress falls; the clock decides its result.
    EXPECT_EQ(game->isSuccess(), toWin() && !isEndless(kind()));

    GameCompleteLayer* layer = result(*game);
    ASSERT_NE(layer, nullptr) << "the result screen opens";
    EXPECT_EQ(layer->getType(), expectedResult());
    EXPECT_EQ(takeMissingAsset(), "");
}

std::string paramName(const ::testing::TestParamInfo<Param>& info) {
    return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_win_" : "_loss_") +
           std::get<2>(info.param);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BattleKindsTest,
                         ::testing::Combine(::testing::ValuesIn(kKinds), ::testing::Bool(),
                                            ::testing::Values("en", "zh")),
                         paramName);

}  // namespace
