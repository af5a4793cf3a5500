// What a finished battle, sweep or arena fight earns and records in the profile.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "battle/GameCompleteLayer.h"
#include "battle/MainGame.h"
#include "battle/Skill.h"
#include "battle/Unit.h"
#include "data/Card.h"
#include "data/Chapter.h"
#include "data/Player.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/system/Analytics.h"
#include "game/data/MissionTestProfile.h"
#include "game/look/LookFixture.h"
#include "menu/TheTrialLayer.h"
#include "preparation/BattlePreparingLayer.h"
#include "util/Util.h"

namespace {

using Type = GameCompleteLayer::GameCompleteType;
using Facts = GameCompleteLayer::BattleFacts;

// Serves as both the current and the maximum hit points where a test wants an unhurt fortress.
constexpr int kLevelOneFortHp = 10000;

/// Gives back, when it goes, the battle and stage selection that the results read.
class SelectionGuard {
  public:
    // Puts the selection back to what it was when the guard was built. The experience boost is the
    // exception: it is switched off, whatever it was before.
    ~SelectionGuard() {
        Chapter::s_gameDifficulty = difficulty_;
        Chapter::s_nCurChapter = chapter_;
        Chapter::s_nCurMission = mission_;
        MainGame::s_mainGameType = gameType_;
        MainGame::s_PvEType = mode_;
        TheTrialLayer::s_trailType = trial_;
        TheTrialLayer::s_trailDifficulty = trialDifficulty_;
        Skill::s_isGetExpSkillUsed = false;
    }

  private:
    // The initialisers take the snapshot at construction, so a guard has to exist before the test
    // changes any of these statics.
    Chapter::GameDifficulty difficulty_ = Chapter::s_gameDifficulty;
    int chapter_ = Chapter::s_nCurChapter, mission_ = Chapter::s_nCurMission;
    int gameType_ = MainGame::s_mainGameType, mode_ = MainGame::s_PvEType;
    int trial_ = TheTrialLayer::s_trailType, trialDifficulty_ = TheTrialLayer::s_trailDifficulty;
};

// Starts each test on normal stage 1-1 with a team of two cards. There are three ways in: layer
// only builds the result, so that a single calculation can be called on it; getDrop adds just the
// drop roll; finish runs the whole evaluation, which pays the rewards and updates the profile.
class GameCompleteTest : public MissionTestProfile {
  protected:
    void SetUp() override {
        MissionTestProfile::SetUp();
        // SetUp may run twice in one test, as in StageUnlocks. emplace first destroys the old
        // guard, which restores the selection, and only then takes the new snapshot, so the values
        // from before the test are not lost.
        guard_.emplace();
        // These counters are static and outlive the layers. Without the reset, misses left by an
        // earlier test could force a drop in this one.
        GameCompleteLayer::s_nLoseTimes = 0;
        GameCompleteLayer::s_noPvEDropTimes = 0;
        GameCompleteLayer::s_noPvEDropHardTimes = 0;
        GameCompleteLayer::s_noTrialNoEndDropTimes = 0;
        GameCompleteLayer::s_noPvPDropTimes = 0;
        Skill::s_isGetExpSkillUsed = false;
        BattlePreparingLayer::s_nTeamGS = 0;
        TheTrialLayer::s_trailType = TheTrialLayer::kNoTrial;
        TheTrialLayer::s_trailDifficulty = 0;
        MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;
        MainGame::s_PvEType = MainGame::PVE_TYPE_THREE_LANES;
        playStage(Chapter::NORMAL, 1, 1);
        team = {Card::createMyCard(Unit::UNIT_CAMP_FOOTMAN, 0, 1, 1),
                Card::createMyCard(Unit::UNIT_CAMP_SHOOTER, 0, 1, 1)};
    }
    void TearDown() override {
        team.clear();
        guard_.reset();
        MissionTestProfile::TearDown();
    }

    // Changes the stage only. After playTrial a test must also set the campaign type and kNoTrial
    // itself to get back to a campaign battle.
    static void playStage(Chapter::GameDifficulty difficulty, int chapter, int mission) {
        Chapter::s_gameDifficulty = difficulty;
        Chapter::s_nCurChapter = chapter;
        Chapter::s_nCurMission = mission;
    }
    // Clears the stage mode as well, so that a defence or boss mode set earlier does not carry
    // over into the trial.
    static void playTrial(int kind, int difficulty) {
        MainGame::s_mainGameType = MainGame::MAIN_GAME_TRIAL;
        MainGame::s_PvEType = MainGame::PVE_TYPE_NONE;
        TheTrialLayer::s_trailType = kind;
        TheTrialLayer::s_trailDifficulty = difficulty;
    }
    static Facts facts(int clock, int fortHp, int kills, int fortMaxHp = kLevelOneFortHp) {
        Facts f;
        f.clock = clock;
        f.fortHp = fortHp;
        f.fortMaxHp = fortMaxHp;
        f.kills = kills;
        return f;
    }

    /// A result layer of the type, with the battle's facts and team, not yet evaluated.
    eng::Ref<GameCompleteLayer> layer(Type type, const Facts& f = Facts{}) {
        // Creating the layer already has effects: it moves the loss streak and sends the level
        // reports, before anything is evaluated.
        eng::Ref<GameCompleteLayer> result(GameCompleteLayer::create(type));
        EXPECT_TRUE(result);
        result->setBattleFacts(f);
        std::vector<Card*> cards;
        // The layer is handed plain pointers; the references in `team` keep the cards alive for
        // the whole test.
        for (const auto& card : team) cards.push_back(card.get());
        result->setChosenCards(cards);
        return result;
    }
    /// The result, evaluated.
    eng::Ref<GameCompleteLayer> finish(Type type, const Facts& f = Facts{}) {
        auto result = layer(type, f);
        result->evaluateResult();
        return result;
    }

    /// Rolls the drop of a result of the type; the card, if any, is in the collection.
    Card* getDrop(Type type, const Facts& f = facts(100, kLevelOneFortHp, 0)) {
        auto result = layer(type, f);
        result->getDroppedCard();
        // The layer is released on return, but the pointer stays valid because the collection also
        // holds the card.
        return result->getDropCard();
    }

    std::vector<eng::Ref<Card>> team;

  private:
    std::optional<SelectionGuard> guard_;
};

TEST_F(GameCompleteTest, NewProfileWinsTheFirstStageTwice) {
    // Ten kills at 5 coins, 50 for the fortress and a base of 200 make 300 coins. The first
    // three-star win multiplies that by 1.5 to 450 and doubles the rank experience from 10 to 20.
    const Facts clean = facts(150, kLevelOneFortHp, 10);
    auto first = finish(Type::GAME_COMPLETE_PVE_SUCCESS, clean);
    EXPECT_EQ(first->getStars(), 3);
    EXPECT_EQ(first->getExperience(), 20);
    EXPECT_EQ(first->getCoins(), 450);
    EXPECT_EQ(first->getDiamonds(), 15);
    EXPECT_EQ(first->getCardExperience(), 20);
    EXPECT_TRUE(first->hasDoubleBonus());
    EXPECT_EQ(player->getCoin(), 450);
    EXPECT_EQ(player->getDiamond(), 15);
    EXPECT_EQ(player->CurrentLvExp, 20);
    EXPECT_EQ(player->getNormalStage(), 2);
    EXPECT_EQ(player->NormalStar, std::vector<int>{3});
    for (const auto& card : team) EXPECT_EQ(card->exp, 20);

    // The same battle again pays the plain 300 coins, for 750 in all, and no diamonds. The
    // furthest stage stays at 2 because stage 1 now lies behind it.
    auto again = finish(Type::GAME_COMPLETE_PVE_SUCCESS, clean);
    EXPECT_EQ(again->getExperience(), 10);
    EXPECT_EQ(again->getCoins(), 300);
    EXPECT_EQ(again->getDiamonds(), 0);
    EXPECT_FALSE(again->hasDoubleBonus());
    EXPECT_EQ(player->getCoin(), 750);
    EXPECT_EQ(player->getNormalStage(), 2);
}

TEST_F(GameCompleteTest, DefenceStageHeldUnhurt) {
    // Makes stage 4 the furthest one reached, so the stage played below is the one the profile has
    // got to.
    player->normalMission = 4;
    playStage(Chapter::NORMAL, 1, 4);
    MainGame::s_PvEType = MainGame::PVE_TYPE_DEFENSE;
    // The base is (4 + 49) x 4 = 212, the kills add 100 and the fortress 5000 / 200 = 25. The sum
    // of 337 times 1.5 is 505.5, and the fraction is dropped.
    auto result = finish(Type::GAME_COMPLETE_PVE_SUCCESS, facts(120, 5000, 20, 5000));
    EXPECT_EQ(result->getCoins(), 505);
    EXPECT_EQ(result->getDiamonds(), 20);
}

TEST_F(GameCompleteTest, StarsByFortressAndClock) {
    struct Case {
        int hp, clock, stars;
        bool thirdLost, secondLost;
    };
    // Two separate conditions cost a star each: less than half of the fortress's maximum costs the
    // third, and more than 180 seconds the second. The pairs 5000 and 4999, 180 and 181 stand on
    // either side of the limits. Missing both still leaves one star.
    for (const Case& c : {Case{5000, 180, 3, false, false}, Case{4999, 180, 2, true, false},
                          Case{5000, 181, 2, false, true}, Case{4900, 181, 1, true, true}}) {
        auto result = layer(Type::GAME_COMPLETE_PVE_SUCCESS, facts(c.clock, c.hp, 0));
        EXPECT_EQ(result->calculateStarReward(), c.stars) << c.hp << " HP at " << c.clock << " s";
        EXPECT_EQ(result->isThirdStarLost(), c.thirdLost) << c.hp << " HP at " << c.clock << " s";
        EXPECT_EQ(result->isSecondStarLost(), c.secondLost) << c.hp << " HP at " << c.clock << " s";
    }
    EXPECT_EQ(layer(Type::GAME_COMPLETE_PVE_CLEAR)->calculateStarReward(), 1);
    // The calculation does not grade a loss: it gives 3 even with no hit points left after 400
    // seconds. Evaluating a loss records no stars, so this figure does not reach the profile.
    EXPECT_EQ(layer(Type::GAME_COMPLETE_PVE_FAILED, facts(400, 0, 0))->calculateStarReward(), 3);

    playTrial(TheTrialLayer::TRIAL_NO_END, 1);
    // The endless trial turns the clock round: lasting longer earns more, with steps at 80 and 90
    // seconds. The fortress has 0 HP in all these cases and plays no part.
    for (auto [clock, stars] : {std::pair{60, 1}, {79, 1}, {80, 2}, {89, 2}, {90, 3}, {300, 3}})
        EXPECT_EQ(layer(Type::GAME_COMPLETE_TRIAL_SUCCESS, facts(clock, 0, 0))->calculateStarReward(), stars)
            << clock << " s";
}

TEST_F(GameCompleteTest, FirstThreeStarsAfterTwoGiveTheBonusOnce) {
    // Entry 0 belongs to stage 1, so the profile has already cleared it with two stars. Reaching
    // three then brings 5 diamonds, against 15 when the first win has three stars at once.
    player->NormalStar = {2};
    auto first = finish(Type::GAME_COMPLETE_PVE_SUCCESS, facts(100, kLevelOneFortHp, 0));
    EXPECT_TRUE(first->hasDoubleBonus());
    EXPECT_EQ(first->getDiamonds(), 5);
    EXPECT_EQ(first->getExperience(), 20);
    EXPECT_EQ(first->getCoins(), 375);  // (200 + 0 + 50) x 1.5
    EXPECT_EQ(player->NormalStar, std::vector<int>{3});

    auto again = finish(Type::GAME_COMPLETE_PVE_SUCCESS, facts(100, kLevelOneFortHp, 0));
    EXPECT_FALSE(again->hasDoubleBonus());
    EXPECT_EQ(again->getDiamonds(), 0);
    EXPECT_EQ(again->getCoins(), 250);
}

TEST_F(GameCompleteTest, FirstClearDiamondsByStageMode) {
    for (auto [mode, diamonds] : {std::pair{MainGame::PVE_TYPE_DEFENSE, 20},
                                  {MainGame::PVE_TYPE_BOSS, 20},
                                  {MainGame::PVE_TYPE_WARP_GATE, 20},
                                  {MainGame::PVE_TYPE_FIVE_LANES, 15},
                                  {MainGame::PVE_TYPE_DRAGONS, 15}}) {
        // The diamonds are only calculated, never recorded, so stage 1-1 counts as a first clear
        // in each round of the loop.
        MainGame::s_PvEType = mode;
        EXPECT_EQ(layer(Type::GAME_COMPLETE_PVE_SUCCESS)->calculateDiamondReward(3), diamonds) << mode;
        // Losses and sweeps earn none.
        EXPECT_EQ(layer(Type::GAME_COMPLETE_PVE_FAILED)->calculateDiamondReward(3), 0) << mode;
        EXPECT_EQ(layer(Type::GAME_COMPLETE_PVE_CLEAR)->calculateDiamondReward(1), 0) << mode;
    }
}

TEST_F(GameCompleteTest, CoinCapsByDifficultyAndVipBonus) {
    // Stage 90: base 556, 8 coins a kill, 300 for a fortress of 60000 HP.
    playStage(Chapter::HARD, 6, 15);
    // 556 + 68 x 8 + 300 is exactly 1400, which hard pays in full. The same battle on normal is
    // cut to 1200 below, and on hell 200 kills would make 2456 but pay 1500.
    EXPECT_EQ(layer(Type::GAME_COMPLETE_PVE_SUCCESS, facts(100, 60000, 68))->calculateCoinReward(3), 1400);
    playStage(Chapter::HELL, 6, 15);
    EXPECT_EQ(layer(Type::GAME_COMPLETE_PVE_SUCCESS, facts(100, 60000, 200))->calculateCoinReward(3), 1500);
    playStage(Chapter::NORMAL, 6, 15);
    EXPECT_EQ(layer(Type::GAME_COMPLETE_PVE_SUCCESS, facts(100, 60000, 68))->calculateCoinReward(3), 1200);
    player->VIPPoint = 60;  // VIP level 3
    // 556 + 18 x 8 + 300 = 1000, and the 30 % bonus makes it 1300. That is above the normal limit
    // of 1200, so the limit applies before the bonus.
    EXPECT_EQ(layer(Type::GAME_COMPLETE_PVE_SUCCESS, facts(100, 60000, 18))->calculateCoinReward(3), 1300);
    // A sweep: base and 50, with the VIP bonus.
    EXPECT_EQ(layer(Type::GAME_COMPLETE_PVE_CLEAR)->calculateCoinReward(1), 787);
    // A loss: the kills alone, without cap or bonus.
    EXPECT_EQ(layer(Type::GAME_COMPLETE_PVE_FAILED, facts(100, 0, 200))->calculateCoinReward(3), 1600);
    // Stage 26's sweep pays 350, which the bonus makes exactly 455.
    playStage(Chapter::NORMAL, 2, 11);
    // A whole-number result is the delicate case: a product that lands just under 455 in floating
    // point would be cut to 454.
    EXPECT_EQ(layer(Type::GAME_COMPLETE_PVE_CLEAR)->calculateCoinReward(1), 455);
}

TEST_F(GameCompleteTest, LostStagePaysOnlyItsKills) {
    const int before = player->CardInBox.size();
    // Twelve kills at 5 coins make the 60. The fortress and the base add nothing to a loss, and
    // neither the collection, the stars nor the furthest stage may change.
    auto result = finish(Type::GAME_COMPLETE_PVE_FAILED, facts(200, 0, 12));
    EXPECT_EQ(result->getCoins(), 60);
    EXPECT_EQ(result->getExperience(), 0);
    EXPECT_EQ(result->getDiamonds(), 0);
    EXPECT_EQ(result->getCardExperience(), 0);
    EXPECT_EQ(result->getDropCard(), nullptr);
    EXPECT_EQ(static_cast<int>(player->CardInBox.size()), before);
    EXPECT_TRUE(player->NormalStar.empty());
    EXPECT_EQ(player->getNormalStage(), 1);
    EXPECT_FALSE(player->FirstTimeLost);
    EXPECT_EQ(player->getCoin(), 60);
    EXPECT_EQ(player->FreeDiskDrawNeedWinTimes, 0);
    for (const auto& card : team) EXPECT_EQ(card->exp, 0);
}

TEST_F(GameCompleteTest, LossStreakAndLevelReports) {
    const std::string previousLog = eng::Analytics::logFile();
    // The process id in the name keeps test processes that run at the same time from writing to
    // the same log.
    const auto log =
        std::filesystem::temp_directory_path() / ("marvolt-results-" + std::to_string(::getpid()) + ".log");
    eng::Analytics::setLogFile(log.string());
    std::vector<std::string> reports;
    // The listener holds a reference to the local `reports`, so it must be removed before this
    // test returns.
    eng::Analytics::setListener([&](const std::string& report, const std::string& fields) {
        if (report == "levelFinish" || report == "levelFail")
            reports.push_back(report + " " + fields);
    });
    playStage(Chapter::NORMAL, 2, 7);
    (void)layer(Type::GAME_COMPLETE_PVE_FAILED);
    (void)layer(Type::GAME_COMPLETE_TRIAL_FAILED);
    // Lost stages and lost trials both lengthen the streak. Sweeps and arena losses leave it
    // alone, and a won stage sets it back to 0.
    EXPECT_EQ(GameCompleteLayer::s_nLoseTimes, 2);
    (void)layer(Type::GAME_COMPLETE_PVE_CLEAR);
    (void)layer(Type::GAME_COMPLETE_PVP_FAILED);
    EXPECT_EQ(GameCompleteLayer::s_nLoseTimes, 2);
    (void)layer(Type::GAME_COMPLETE_PVE_SUCCESS);
    EXPECT_EQ(GameCompleteLayer::s_nLoseTimes, 0);
    eng::Analytics::setListener(nullptr);
    eng::Analytics::setLogFile(previousLog);
    std::filesystem::remove(log);
    // The assertion comes after the listener and log have been put back, because a failure here
    // leaves the test at once. Of the five layers only the lost and the won stage report; the size
    // also guards the indexing below.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].find("levelFail"), std::string::npos);
    EXPECT_NE(reports[0].find("2-7"), std::string::npos);
    EXPECT_NE(reports[1].find("levelFinish"), std::string::npos);
}

TEST_F(GameCompleteTest, OneCampAchievementsOnlyForAWonStage) {
    playStage(Chapter::NORMAL, 1, 15);
    player->normalMission = 15;
    Facts noUnit = facts(100, kLevelOneFortHp, 0);
    // All three flags can hold together only if no unit was fielded. Even so, a lost stage and a
    // lost trial must not advance any of the three achievements.
    noUnit.onlyFootman = noUnit.onlyShooter = noUnit.onlyRider = true;
    finish(Type::GAME_COMPLETE_PVE_FAILED, noUnit);
    playTrial(TheTrialLayer::TRIAL_FOOTMAN, 1);
    finish(Type::GAME_COMPLETE_TRIAL_FAILED, noUnit);
    for (int type : {PrimeMission::USE_SHOOTER, PrimeMission::USE_RIDER, PrimeMission::USE_FOOTMAN})
        EXPECT_EQ(line(type).progress, 0) << type;

    // playTrial switched the battle type and the trial kind, so both are set back before the
    // campaign win.
    MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;
    TheTrialLayer::s_trailType = TheTrialLayer::kNoTrial;
    Facts riders = facts(100, kLevelOneFortHp, 0);
    riders.onlyRider = true;
    finish(Type::GAME_COMPLETE_PVE_SUCCESS, riders);
    // The progress is the number of the stage won, 15, and not a count of wins.
    EXPECT_EQ(line(PrimeMission::USE_RIDER).progress, 15);
    EXPECT_EQ(line(PrimeMission::USE_SHOOTER).progress, 0);
    EXPECT_EQ(line(PrimeMission::USE_FOOTMAN).progress, 0);
}

TEST_F(GameCompleteTest, CampaignDropsAfterNineMissesAndNeverOnAChapterEnd) {
    playStage(Chapter::NORMAL, 2, 6);  // stage 21
    player->normalChapter = 3;
    // After nine misses the tenth roll is certain to drop, which lets the test expect a card
    // without depending on chance.
    GameCompleteLayer::s_noPvEDropTimes = 9;
    const std::size_t before = player->CardInBox.size();
    auto result = finish(Type::GAME_COMPLETE_PVE_SUCCESS, facts(100, kLevelOneFortHp, 0));
    Card* card = result->getDropCard();
    ASSERT_NE(card, nullptr);
    // The table counts from 0, so stage 21 is entry 20. The card dropped is the first enemy listed
    // for that stage.
    const auto& leader = Chapter::MISSION_ENEMY[20].front();
    EXPECT_EQ(card->prototype->camp, leader.first);
    EXPECT_EQ(card->prototype->index, leader.second);
    EXPECT_EQ(card->level, 10);
    EXPECT_EQ(card->stars, 1);
    EXPECT_EQ(GameCompleteLayer::s_noPvEDropTimes, 0);
    ASSERT_EQ(player->CardInBox.size(), before + 1);
    EXPECT_EQ(player->CardInBox.back().get(), card);

    playStage(Chapter::HELL, 2, 6);
    // Hell uses the second counter. The normal one was reset by the drop above and must stay at 0.
    GameCompleteLayer::s_noPvEDropHardTimes = 9;
    Card* hell = getDrop(Type::GAME_COMPLETE_PVE_CLEAR);
    ASSERT_NE(hell, nullptr);
    EXPECT_EQ(hell->level, 40);
    EXPECT_EQ(hell->stars, 2);
    EXPECT_EQ(GameCompleteLayer::s_noPvEDropTimes, 0);

    // The layer holds its dropped card until it leaves the screen.
    GameCompleteLayer::s_noPvEDropHardTimes = 9;
    auto holder = layer(Type::GAME_COMPLETE_PVE_CLEAR);
    holder->getDroppedCard();
    ASSERT_NE(holder->getDropCard(), nullptr);
    Card* held = holder->getDropCard();
    // Counted while both the layer and the collection hold the card. Leaving the screen must give
    // back exactly one reference.
    const int refs = held->referenceCount();
    holder->onExit();
    EXPECT_EQ(holder->getDropCard(), nullptr);
    EXPECT_EQ(held->referenceCount(), refs - 1);  // the collection keeps it

    // Stage 30 ends a chapter. The counter staying at 9 shows that no roll takes place there, so
    // the misses are kept for the next stage that can drop.
    playStage(Chapter::NORMAL, 2, 15);
    GameCompleteLayer::s_noPvEDropTimes = 9;
    EXPECT_EQ(getDrop(Type::GAME_COMPLETE_PVE_SUCCESS), nullptr);
    EXPECT_EQ(GameCompleteLayer::s_noPvEDropTimes, 9);
}

TEST_F(GameCompleteTest, EachCampaignRollDropsAndResetsOrMissesAndCounts) {
    playStage(Chapter::NORMAL, 1, 3);
    int drops = 0;
    // At most nine misses can follow one another, so 200 rolls give at least 20 drops. That 200
    // rolls do not all drop rests on chance.
    for (int i = 0; i < 200; ++i) {
        const int before = GameCompleteLayer::s_noPvEDropTimes;
        const bool dropped = getDrop(Type::GAME_COMPLETE_PVE_CLEAR) != nullptr;
        drops += dropped;
        EXPECT_EQ(GameCompleteLayer::s_noPvEDropTimes, dropped ? 0 : before + 1);
        EXPECT_LE(GameCompleteLayer::s_noPvEDropTimes, 9);
    }
    EXPECT_GT(drops, 0);
    EXPECT_LT(drops, 200);
    // Hard and hell keep their own counter.
    EXPECT_EQ(GameCompleteLayer::s_noPvEDropHardTimes, 0);
}

TEST_F(GameCompleteTest, TrialDrops) {
    playTrial(TheTrialLayer::TRIAL_NO_END, 1);
    // Two misses make the next roll certain. At 89 seconds there is no roll and the counter keeps
    // its value; at 90 there is one, even for a trial that ended as failed.
    GameCompleteLayer::s_noTrialNoEndDropTimes = 2;
    EXPECT_EQ(getDrop(Type::GAME_COMPLETE_TRIAL_SUCCESS, facts(89, 0, 0)), nullptr);
    EXPECT_EQ(GameCompleteLayer::s_noTrialNoEndDropTimes, 2);
    Card* endless = getDrop(Type::GAME_COMPLETE_TRIAL_FAILED, facts(90, 0, 0));
    ASSERT_NE(endless, nullptr);
    EXPECT_EQ(endless->prototype->camp, Unit::UNIT_CAMP_CHARIOT);
    EXPECT_EQ(endless->prototype->index, 6);
    EXPECT_EQ(endless->level, 10);
    EXPECT_EQ(GameCompleteLayer::s_noTrialNoEndDropTimes, 0);

    // Ordinary trials, won or lost, always drop a pumpkin whose stars follow the difficulty.
    const std::vector<std::vector<int>> starsByDifficulty = {{1, 2}, {1, 2}, {1, 2, 3}, {2, 3}, {2, 3, 4}};
    for (int difficulty = 1; difficulty <= 5; ++difficulty) {
        playTrial(TheTrialLayer::TRIAL_RIDER, difficulty);
        // Forty rolls for each difficulty, won and lost in turn. Each card's stars must be in the
        // allowed list, but the test does not ask that every allowed number turns up.
        for (int i = 0; i < 40; ++i) {
            Card* pumpkin =
                getDrop(i % 2 ? Type::GAME_COMPLETE_TRIAL_FAILED : Type::GAME_COMPLETE_TRIAL_SUCCESS);
            ASSERT_NE(pumpkin, nullptr) << difficulty;
            EXPECT_TRUE(pumpkin->prototype->isPumpkin());
            EXPECT_EQ(pumpkin->level, 1);
            const auto& allowed = starsByDifficulty[static_cast<std::size_t>(difficulty - 1)];
            EXPECT_NE(std::find(allowed.begin(), allowed.end(), pumpkin->stars), allowed.end())
                << pumpkin->stars << " stars at difficulty " << difficulty;
        }
    }
    // Difficulty 6 lies beyond the five that have pumpkins and drops nothing.
    playTrial(TheTrialLayer::TRIAL_RIDER, 6);
    EXPECT_EQ(getDrop(Type::GAME_COMPLETE_TRIAL_SUCCESS), nullptr);
}

TEST_F(GameCompleteTest, ArenaDropsAfterThreeMisses) {
    // In the arena three misses are enough to make the next roll certain. The loop below checks
    // that a drop clears the counter and a miss adds one; lost fights yield no card.
    GameCompleteLayer::s_noPvPDropTimes = 3;
    Card* card = getDrop(Type::GAME_COMPLETE_PVP_SUCCESS);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->prototype->camp, Unit::UNIT_CAMP_SHOOTER);
    EXPECT_EQ(card->prototype->index, 5);
    EXPECT_EQ(card->level, 10);
    EXPECT_EQ(GameCompleteLayer::s_noPvPDropTimes, 0);
    for (int i = 0; i < 50; ++i) {
        const int before = GameCompleteLayer::s_noPvPDropTimes;
        const bool dropped = getDrop(Type::GAME_COMPLETE_PVP_SUCCESS) != nullptr;
        EXPECT_EQ(GameCompleteLayer::s_noPvPDropTimes, dropped ? 0 : before + 1);
    }
    EXPECT_EQ(getDrop(Type::GAME_COMPLETE_PVP_FAILED), nullptr);
    EXPECT_EQ(getDrop(Type::GAME_COMPLETE_PVE_FAILED), nullptr);
}

TEST_F(GameCompleteTest, StageUnlocks) {
    struct Case {
        Chapter::GameDifficulty difficulty;
        int chapter, mission;  // the stage played, also the furthest of its difficulty
        int rank, normalFurthest;
        int expectChapter, expectMission;
    };
    // A chapter's last stage opens the next chapter only behind a gate: a rank on normal, the
    // matching normal chapter on hard. Moving on inside a chapter, as from hard 1-7 to 1-8, works
    // at rank 1, and hell 3-15 opens 4-1 with no such condition.
    for (const Case& c : {
             Case{Chapter::NORMAL, 2, 15, 9, 30, 2, 15},  // stage 30 waits for rank 10
             Case{Chapter::NORMAL, 2, 15, 10, 30, 3, 1},
             Case{Chapter::NORMAL, 4, 15, 19, 60, 4, 15},  // stage 60 waits for rank 20
             Case{Chapter::NORMAL, 4, 15, 20, 60, 5, 1},
             Case{Chapter::NORMAL, 6, 15, 50, 90, 6, 15},  // the last stage stays the furthest
             Case{Chapter::HARD, 1, 15, 50, 29, 1, 15},    // hard chapter 2 waits for normal chapter 2
             Case{Chapter::HARD, 1, 15, 50, 30, 2, 1},
             Case{Chapter::HARD, 1, 7, 1, 1, 1, 8},
             Case{Chapter::HELL, 3, 15, 1, 1, 4, 1},
         }) {
        // Each case starts from a fresh profile. The references below must be bound after this
        // point, since they refer to fields of the new Player object.
        Player::resetInstance();
        SetUp();
        player->Rank = c.rank;
        // Splits a running stage number into chapter and mission: 29 is 2-14 and 30 is 2-15.
        player->normalChapter = (c.normalFurthest - 1) / 15 + 1;
        player->normalMission = (c.normalFurthest - 1) % 15 + 1;
        int& chapter = c.difficulty == Chapter::NORMAL ? player->normalChapter
                       : c.difficulty == Chapter::HARD ? player->hardChapter
                                                       : player->hellChapter;
        int& mission = c.difficulty == Chapter::NORMAL ? player->normalMission
                       : c.difficulty == Chapter::HARD ? player->hardMission
                                                       : player->hellMission;
        // In the normal cases these are the same two fields as set above and receive the same
        // values; for hard and hell they set that difficulty's own furthest stage.
        chapter = c.chapter;
        mission = c.mission;
        playStage(c.difficulty, c.chapter, c.mission);
        auto result = layer(Type::GAME_COMPLETE_PVE_SUCCESS);
        result->unlockNewStage();
        EXPECT_EQ(chapter, c.expectChapter) << c.difficulty << " " << c.chapter << "-" << c.mission;
        EXPECT_EQ(mission, c.expectMission) << c.difficulty << " " << c.chapter << "-" << c.mission;
        // The daily mission counts only when the furthest stage really moved, so a closed gate
        // leaves it at 0.
        const bool advanced = c.expectChapter != c.chapter || c.expectMission != c.mission;
        EXPECT_EQ(daily(DailyMission::NEW_STAGE).progress, advanced ? 1 : 0);
    }

    // A stage behind the furthest opens nothing; a sweep opens without counting the mission.
    Player::resetInstance();
    SetUp();
    player->normalMission = 5;
    playStage(Chapter::NORMAL, 1, 3);
    layer(Type::GAME_COMPLETE_PVE_SUCCESS)->unlockNewStage();
    EXPECT_EQ(player->getNormalStage(), 5);
    playStage(Chapter::NORMAL, 1, 5);
    layer(Type::GAME_COMPLETE_PVE_FAILED)->unlockNewStage();
    EXPECT_EQ(player->getNormalStage(), 5);
    layer(Type::GAME_COMPLETE_PVE_CLEAR)->unlockNewStage();
    EXPECT_EQ(player->getNormalStage(), 6);
    EXPECT_EQ(daily(DailyMission::NEW_STAGE).progress, 0);
}

TEST_F(GameCompleteTest, HardWinPadsAnOddAttemptsListAndTheSaveKeepsIt) {
    player->normalChapter = 3;
    player->hardMission = 3;
    playStage(Chapter::HARD, 1, 3);
    // An odd number of entries gets one more with the value 3, which makes {2, 3}. A second win
    // finds an even list and adds nothing.
    player->ClearChance = {2};
    finish(Type::GAME_COMPLETE_PVE_SUCCESS, facts(100, kLevelOneFortHp, 4));
    EXPECT_EQ(player->ClearChance, (std::vector<int>{2, 3}));
    // The parentheses matter: this is three entries of 3, one for each of stages 1 to 3, whereas
    // braces would make two entries.
    EXPECT_EQ(player->HardStar, std::vector<int>(3, 3));
    const int coins = player->getCoin();
    // An even list is left alone.
    finish(Type::GAME_COMPLETE_PVE_SUCCESS, facts(100, kLevelOneFortHp, 4));
    EXPECT_EQ(player->ClearChance, (std::vector<int>{2, 3}));
    // Losses and normal wins never pad.
    player->HellClearChance = {5};
    playStage(Chapter::HELL, 1, 1);
    finish(Type::GAME_COMPLETE_PVE_FAILED, facts(100, 0, 0));
    EXPECT_EQ(player->HellClearChance, std::vector<int>{5});
    const int savedCoins = player->getCoin();

    // Throws the profile in memory away and reads it back. The test itself never saves, so the
    // values below show that evaluating the results wrote them.
    Player::resetInstance();
    player = Player::getInstance();
    player->Deserialize();
    EXPECT_GT(savedCoins, coins);
    EXPECT_EQ(player->getCoin(), savedCoins);
    EXPECT_EQ(player->HardStar, std::vector<int>(3, 3));
    EXPECT_EQ(player->getHardStage(), 4);
    EXPECT_EQ(player->ClearChance, (std::vector<int>{2, 3}));
}

TEST_F(GameCompleteTest, EndlessTrialRecord) {
    playTrial(TheTrialLayer::TRIAL_NO_END, 1);
    BattlePreparingLayer::s_nTeamGS = 1234;
    auto first = finish(Type::GAME_COMPLETE_TRIAL_SUCCESS, facts(120, 0, 30));
    // The first record pays 10 diamonds. Later only a better time pays, 3 for going from 120 to
    // 137 seconds, which makes 13 in total.
    EXPECT_EQ(first->getStars(), 3);
    EXPECT_EQ(first->getDiamonds(), 10);
    EXPECT_EQ(first->getCoins(), 800);
    EXPECT_TRUE(first->hasNewRecord());
    EXPECT_EQ(player->NoEndTrialBestTime, 120);
    EXPECT_EQ(player->GearScore, 1234);
    EXPECT_EQ(player->getDiamond(), 10);

    // The team's score is stored together with the record, so a slower run with 99 must leave 1234
    // in place. Ten seconds less also costs 50 coins.
    BattlePreparingLayer::s_nTeamGS = 99;
    auto slower = finish(Type::GAME_COMPLETE_TRIAL_FAILED, facts(110, 0, 30));
    EXPECT_FALSE(slower->hasNewRecord());
    EXPECT_EQ(slower->getDiamonds(), 0);
    EXPECT_EQ(slower->getCoins(), 750);
    EXPECT_EQ(player->NoEndTrialBestTime, 120);
    EXPECT_EQ(player->GearScore, 1234);

    // A result of the failed type can set the record as well: the time decides, not the outcome.
    auto better = finish(Type::GAME_COMPLETE_TRIAL_FAILED, facts(137, 0, 30));
    EXPECT_TRUE(better->hasNewRecord());
    EXPECT_EQ(better->getDiamonds(), 3);
    EXPECT_EQ(player->NoEndTrialBestTime, 137);
    EXPECT_EQ(player->getDiamond(), 13);
}

TEST_F(GameCompleteTest, CardExperienceByResultAndTheBoost) {
    player->Rank = 4;
    playStage(Chapter::NORMAL, 1, 9);
    struct Case {
        Type type;
        int trial;  // kNoTrial for the campaign
        int clock, cardExp;
    };
    // A lost ordinary trial earns card experience only after more than 180 seconds: 180 gives 0
    // and 181 gives 100, which is more than the 50 for winning it. The endless trial stays at 50
    // for the same 181 seconds.
    for (const Case& c : {Case{Type::GAME_COMPLETE_PVE_CLEAR, TheTrialLayer::kNoTrial, 0, 100},
                          Case{Type::GAME_COMPLETE_PVP_SUCCESS, TheTrialLayer::kNoTrial, 0, 50},
                          Case{Type::GAME_COMPLETE_PVP_FAILED, TheTrialLayer::kNoTrial, 0, 0},
                          Case{Type::GAME_COMPLETE_TRIAL_SUCCESS, TheTrialLayer::TRIAL_RIDER, 100, 50},
                          Case{Type::GAME_COMPLETE_TRIAL_FAILED, TheTrialLayer::TRIAL_RIDER, 180, 0},
                          Case{Type::GAME_COMPLETE_TRIAL_FAILED, TheTrialLayer::TRIAL_RIDER, 181, 100},
                          Case{Type::GAME_COMPLETE_TRIAL_FAILED, TheTrialLayer::TRIAL_NO_END, 181, 50}}) {
        TheTrialLayer::s_trailType = c.trial;
        TheTrialLayer::s_trailDifficulty = 1;
        EXPECT_EQ(finish(c.type, facts(c.clock, 0, 0))->getCardExperience(), c.cardExp)
            << c.type << " " << c.clock;
    }
    TheTrialLayer::s_trailType = TheTrialLayer::kNoTrial;
    // Arena experience grows with the rank, from 50 at rank 4 to 500 at rank 60.
    player->Rank = 60;
    EXPECT_EQ(finish(Type::GAME_COMPLETE_PVP_SUCCESS)->getCardExperience(), 500);

    // The boost doubles card experience in sweeps and arena wins too, and never the coins.
    Skill::s_isGetExpSkillUsed = true;
    EXPECT_EQ(finish(Type::GAME_COMPLETE_PVP_SUCCESS)->getCardExperience(), 1000);
    auto sweep = finish(Type::GAME_COMPLETE_PVE_CLEAR);
    // Twice the 100 that the same sweep gave at rank 4, so a sweep does not depend on the rank.
    EXPECT_EQ(sweep->getCardExperience(), 200);
    EXPECT_EQ(sweep->getExperience(), 10);  // rank experience doubles only for a won stage
    EXPECT_EQ(sweep->getCoins(), 282);      // (9 + 49) x 4 + 50
    player->NormalStar.assign(9, 3);        // no first-three-stars bonus on top
    auto win = finish(Type::GAME_COMPLETE_PVE_SUCCESS, facts(100, kLevelOneFortHp, 0));
    // The stage already has three stars, so the doubling from 10 to 20 comes from the boost alone.
    EXPECT_EQ(win->getExperience(), 20);
}

TEST_F(GameCompleteTest, CardExperienceStopsAtTheLevelCap) {
    player->Rank = 60;
    Card* card = team.front().get();
    const int cap = Unit::getLevelCap(card->stars);
    card->setLvAndStars(cap - 1, card->stars);
    // One level and 10 points remain, while the boosted win brings 1000. The card takes what it
    // needs, stops at the cap with its experience at 0, and the rest is lost. The result still
    // shows the full 1000.
    card->exp = Card::getNextLevelExp(cap - 1) - 10;  // 10 short of the cap
    Skill::s_isGetExpSkillUsed = true;
    EXPECT_EQ(finish(Type::GAME_COMPLETE_PVP_SUCCESS)->getCardExperience(), 1000);
    EXPECT_EQ(card->level, cap);
    EXPECT_EQ(card->exp, 0);
    EXPECT_TRUE(card->isMaxLevel());
    Skill::s_isGetExpSkillUsed = false;
}

TEST_F(GameCompleteTest, DailyMissionsAndWinCounter) {
    playStage(Chapter::HARD, 1, 1);
    // A sweep on hard counts for both the stage mission and the hard one.
    finish(Type::GAME_COMPLETE_PVE_CLEAR);
    EXPECT_EQ(daily(DailyMission::NORMAL_STAGE_WIN).progress, 1);
    EXPECT_EQ(daily(DailyMission::HARD_STAGE_WIN).progress, 1);
    finish(Type::GAME_COMPLETE_PVP_SUCCESS);
    finish(Type::GAME_COMPLETE_PVP_FAILED);
    EXPECT_EQ(daily(DailyMission::ARENA_WIN).progress, 1);
    playTrial(TheTrialLayer::TRIAL_SHOOTER, 2);
    finish(Type::GAME_COMPLETE_TRIAL_SUCCESS, facts(100, kLevelOneFortHp, 0));
    finish(Type::GAME_COMPLETE_TRIAL_FAILED, facts(100, 0, 0));
    EXPECT_EQ(daily(DailyMission::TRIAL_WIN).progress, 1);
    // Still 1 after the won trial: trials count only for their own mission.
    EXPECT_EQ(daily(DailyMission::NORMAL_STAGE_WIN).progress, 1);
    // The free lucky-draw counter counts stage wins, sweeps and arena wins, up to 100.
    EXPECT_EQ(player->FreeDiskDrawNeedWinTimes, 2);
    player->FreeDiskDrawNeedWinTimes = 100;
    finish(Type::GAME_COMPLETE_PVP_SUCCESS);
    EXPECT_EQ(player->FreeDiskDrawNeedWinTimes, 100);
}

// The usage-log events reach the host, in the running game.
class GameCompleteEventsTest : public LookTest {
  protected:
    /// The host's event-log calls since the last look, as "event key value", without the rank's own
    /// level-up events.
    std::vector<std::string> events() {
        // The defaults let a call that lacks one of the keys drop out of the filter instead of
        // throwing. Calling rfind from position 0 tests for the prefix only.
        std::vector<std::string> found;
        for (const auto& call : nlohmann::json::parse(driver().takeCallsJson()))
            if (call.value("kind", "") == "host" && call.value("name", "") == "eventLog" &&
                call.value("argument", "").rfind("GOAL_LEVEL ", 0) != 0)
                found.push_back(call.value("argument", ""));
        return found;
    }
    void result(GameCompleteLayer::GameCompleteType type, int clock = 100) {
        GameCompleteLayer* layer = GameCompleteLayer::create(type);
        ASSERT_NE(layer, nullptr);
        GameCompleteLayer::BattleFacts facts;
        facts.clock = clock;
        // An unhurt fortress together with the default clock of 100 seconds gives a won stage
        // three stars.
        facts.fortHp = facts.fortMaxHp = kLevelOneFortHp;
        layer->setBattleFacts(facts);
        show(layer);  // entering evaluates it
        run(0.1f);
        scene()->removeChild(layer);
    }
};

TEST_F(GameCompleteEventsTest, CampaignTrialAndArenaEvents) {
    // This class has no fixture that restores the selection, so the guard is a named local: it
    // lives to the end of the test and undoes the changes below.
    const SelectionGuard guard;
    start("en");
    // The tutorial's sheet stays loaded in the game: a first loss points at the upgrade button.
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("tutorial.plist");
    (void)events();
    MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;
    MainGame::s_PvEType = MainGame::PVE_TYPE_THREE_LANES;
    TheTrialLayer::s_trailType = TheTrialLayer::kNoTrial;
    Chapter::s_gameDifficulty = Chapter::HARD;
    Chapter::s_nCurChapter = 1;
    Chapter::s_nCurMission = 1;
    // Loss, win and sweep of the same hard stage. The list is compared whole, so an extra event or
    // a different order fails.
    result(GameCompleteLayer::GAME_COMPLETE_PVE_FAILED);
    result(GameCompleteLayer::GAME_COMPLETE_PVE_SUCCESS);
    result(GameCompleteLayer::GAME_COMPLETE_PVE_CLEAR);
    EXPECT_EQ(events(),
              (std::vector<std::string>{"CAMPAIGN_C1_1 DIFFICULTY hard", "GOAL_C1_1 DIFFICULTY hard",
                                        "CAMPAIGN_C1_1 DIFFICULTY hard", "GOAL_C1_1 DIFFICULTY hard",
                                        "CAMPAIGN_C1_1 DIFFICULTY hard"}));
    // The sweep after the win rates only one star; it must not lower the three already recorded.
    EXPECT_EQ(Util::getStageStarNumber(Chapter::HARD, 1), 3);

    result(GameCompleteLayer::GAME_COMPLETE_PVP_SUCCESS);
    result(GameCompleteLayer::GAME_COMPLETE_PVP_FAILED);
    TheTrialLayer::s_trailType = TheTrialLayer::TRIAL_NO_END;
    TheTrialLayer::s_trailDifficulty = 1;
    // 60 seconds is the first record, 50 misses it and 95 beats it, which gives YES, NO, YES. The
    // ordinary trial after them adds no event.
    result(GameCompleteLayer::GAME_COMPLETE_TRIAL_FAILED, 60);
    result(GameCompleteLayer::GAME_COMPLETE_TRIAL_FAILED, 50);
    result(GameCompleteLayer::GAME_COMPLETE_TRIAL_SUCCESS, 95);
    TheTrialLayer::s_trailType = TheTrialLayer::TRIAL_FOOTMAN;
    result(GameCompleteLayer::GAME_COMPLETE_TRIAL_SUCCESS);
    TheTrialLayer::s_trailType = TheTrialLayer::kNoTrial;
    EXPECT_EQ(events(), (std::vector<std::string>{
                            "ARENA ISVICTOR TRUE", "ARENA ISVICTOR FALSE", "TRIAL_ENDLESS NEW_RECORD YES",
                            "TRIAL_ENDLESS NEW_RECORD NO", "TRIAL_ENDLESS NEW_RECORD YES"}));
    EXPECT_EQ(Player::getInstance()->NoEndTrialBestTime, 95);
}

}  // namespace

namespace {

TEST_F(GameCompleteEventsTest, FailedTimeUploadShowsTheConnectionNotice) {
    const SelectionGuard guard;
    // English is needed, because the notice is recognised below by its English text.
    start("en");
    // The notice's frame lives on this sheet.
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("tutorial.plist");
    GameCompleteLayer* layer = GameCompleteLayer::create(GameCompleteLayer::GAME_COMPLETE_PVP_FAILED);
    ASSERT_NE(layer, nullptr);
    show(layer);
    run(0.1f);
    // Success is tried first and must show nothing. After a failure its notice could still be on
    // the screen and spoil that check.
    layer->sendNoEndTrialTimeCallback(true, nullptr);
    run(0.1f);
    EXPECT_EQ(find("ToastLayer"), nullptr);
    layer->sendNoEndTrialTimeCallback(false, nullptr);
    run(0.1f);
    EXPECT_NE(find("ToastLayer"), nullptr);
    // Searches the dump of the whole scene for the message, so that another toast would not pass
    // for the connection notice.
    EXPECT_NE(tree().dump().find("Cannot reach the network"), std::string::npos) << tree().dump();
}

}  // namespace
