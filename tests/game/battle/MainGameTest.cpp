// The battle scene in the running game: set-up, opening, end tests, the end sequence up to the result
// screen, pause, resume, the back key, leaving, and the services of the end.

#include <gtest/gtest.h>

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
#include "battle/PauseLayer.h"
#include "battle/Unit.h"
#include "data/Card.h"
#include "data/Chapter.h"
#include "data/Player.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/ui/Widget.h"
#include "game/battle/BattleSceneFixture.h"
#include "menu/TessaruneLoading.h"
#include "ui/common/BackkeyInterface.h"
#include "ui/common/Tutorial.h"
#include "util/Util.h"

namespace {

// These caps bound the polling loops in simulated seconds. If the awaited change never comes, the
// loop runs out and the check behind it fails, so the test cannot hang.
constexpr float kLoadingLimit = 30;
constexpr float kOpeningLimit = 8;

// Reads the scheduler's speed factor, which the tests compare with the opening, normal and plain
// speeds of MainGame.
float timeScale() {
    return eng::Director::getInstance()->getScheduler()->getTimeScale();
}

/// Whether a firework is on the scene: a child tagged from the first firework tag on.
bool hasFirework(const MainGame& game) {
    // Tags from kFirstFireworkTag up to kFirstFireworkTag + 99 are probed, so an answer of false
    // speaks for that range only.
    constexpr int kTagsLooked = 100;
    for (int tag = MainGame::kFirstFireworkTag; tag < MainGame::kFirstFireworkTag + kTagsLooked; ++tag)
        if (game.getChildByTag(tag))
            return true;
    return false;
}

/// The player's units in all lanes.
int ownUnits(MainGame& game) {
    // Counts units that already stand in a lane. Ordered units that have not risen yet are held in
    // the lane's pendingMyUnits and are not part of this sum.
    int count = 0;
    for (Lane* lane : game.getLanes()) count += static_cast<int>(lane->getMyUnits().size());
    return count;
}

class MainGameTest : public BattleSceneTest {
  protected:
    // The flag is static and outlives a test. The test of a back key used elsewhere sets it, and a
    // leftover true would keep the next test's back key from pausing.
    void TearDown() override {
        BackkeyInterface::s_bBackkeyHandled = false;
        BattleSceneTest::TearDown();
    }

    /// How often the sound was played since the last call.
    [[nodiscard]] int soundsPlayed(const std::string& name) {
        // Taking the calls also empties the record, so a call with its result discarded sets the
        // count back to zero before the part under test. Sounds of other names recorded until then
        // are dropped with it.
        const std::string calls = driver().takeCallsJson();
        int count = 0;
        // Counts hits of the name in the JSON text, stepping one character past each hit. A longer
        // name that contains this one would count as well.
        for (std::size_t at = calls.find(name); at != std::string::npos; at = calls.find(name, at + 1))
            ++count;
        return count;
    }

    // Brings a fortress down in one blow equal to its remaining hit points, through the same
    // beAttacked call that ordinary damage uses. The end itself is noticed later, so callers run
    // at least a frame before they look at the game state.
    static void destroy(Fort* fort) {
        // A failed ASSERT returns from this helper alone; the calling test carries on with its
        // next line.
        ASSERT_NE(fort, nullptr);
        fort->beAttacked(fort->getHp());
    }
};

// ----- Rules without a scene -----

TEST(MainGameRules, ModesOfTheCampaignStages) {
    struct Case {
        int stage, mode;
    };
    // The numbers 30, 60 and 90 divide by 15 just as 15, 45 and 75 do, yet they must come out as
    // boss stages: the boss rule wins over the dragon rule. Stage 16 checks that the mode falls
    // back to five lanes right after a dragon stage.
    const Case cases[] = {{1, MainGame::PVE_TYPE_THREE_LANES}, {11, MainGame::PVE_TYPE_THREE_LANES},
                          {2, MainGame::PVE_TYPE_FIVE_LANES},  {4, MainGame::PVE_TYPE_DEFENSE},
                          {14, MainGame::PVE_TYPE_DEFENSE},    {17, MainGame::PVE_TYPE_WARP_GATE},
                          {10, MainGame::PVE_TYPE_BOSS},       {30, MainGame::PVE_TYPE_BOSS},
                          {60, MainGame::PVE_TYPE_BOSS},       {90, MainGame::PVE_TYPE_BOSS},
                          {15, MainGame::PVE_TYPE_DRAGONS},    {45, MainGame::PVE_TYPE_DRAGONS},
                          {75, MainGame::PVE_TYPE_DRAGONS},    {16, MainGame::PVE_TYPE_FIVE_LANES}};
    for (const Case& c : cases) EXPECT_EQ(MainGame::getPveType(c.stage), c.mode) << "stage " << c.stage;
}

TEST(MainGameRules, ModeNamesInBothLanguages) {
    // The language switch is static, so the value found here is put back at the end for the tests
    // that follow.
    const bool before = Util::sUseEnglish;
    Util::sUseEnglish = true;
    EXPECT_EQ(MainGame::getPveTypeString(MainGame::PVE_TYPE_DEFENSE), L"Defense");
    EXPECT_EQ(MainGame::getPveTypeString(MainGame::PVE_TYPE_NONE), L"");
    Util::sUseEnglish = false;
    EXPECT_EQ(MainGame::getPveTypeString(MainGame::PVE_TYPE_WARP_GATE), L"传送门");
    // A number outside the known modes gives an empty text, the same as PVE_TYPE_NONE.
    EXPECT_EQ(MainGame::getPveTypeString(-1), L"");
    Util::sUseEnglish = before;
}

TEST(MainGameRules, ChosenCardsFollowTheTrialSlotsInATrial) {
    Player::resetInstance();
    Player* player = Player::getInstance();
    player->genInitialCards();
    // The next lines index cards 0 to 2, so a smaller box must stop the test here.
    ASSERT_GE(player->CardInBox.size(), 3u);
    // Card 0 gets only a campaign slot, card 1 trial slot 2 and card 2 trial slot 1. The expected
    // choice is therefore card 2, then card 1: ordered by trial slot and not by place in the box.
    player->CardInBox[0]->normalSlot = 1;
    player->CardInBox[1]->trialSlot = 2;
    player->CardInBox[2]->trialSlot = 1;
    // The kind of battle, the trial and its difficulty are statics that must be set before
    // initCards runs. They are put back below, or later tests would start in a trial.
    MainGame::s_mainGameType = MainGame::MAIN_GAME_TRIAL;
    TheTrialLayer::s_trailType = TheTrialLayer::TRIAL_FOOTMAN;
    TheTrialLayer::s_trailDifficulty = 1;
    MainGame game;
    game.initCards();
    ASSERT_EQ(game.getChosenCards().size(), 2u) << "the campaign-only card is not chosen";
    // Compares addresses: the chosen entry has to be the very card from the player's box, not an
    // equal copy.
    EXPECT_EQ(game.getChosenCards()[0].get(), player->CardInBox[2].get());
    EXPECT_EQ(game.getChosenCards()[1].get(), player->CardInBox[1].get());
    EXPECT_FALSE(game.getEnemyCards().empty());
    MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;
    TheTrialLayer::s_trailType = TheTrialLayer::kNoTrial;
    TheTrialLayer::s_trailDifficulty = 0;
    Player::resetInstance();
}

TEST(MainGameRules, AnEnemyCardLikeTheLeaderTakesTheLeadersLevel) {
    // The first stage whose enemy list names its leading card again later.
    int stage = 0;
    // Index of the first later entry equal to the leader; it means something only once stage is no
    // longer 0.
    std::size_t repeat = 0;
    // Stage 0 stands for "not found yet" and also ends both loops at the first hit. Stages count
    // from 1 while the enemy lists count from 0, hence the s - 1 below.
    for (int s = 1; s <= Chapter::kStageCount && !stage; ++s) {
        const auto& list = Chapter::MISSION_ENEMY[static_cast<std::size_t>(s - 1)];
        // Starts at 1, since entry 0 is the leader itself. For an empty list the body never runs,
        // so front() is not reached.
        for (std::size_t i = 1; i < list.size() && !stage; ++i)
            if (list[i] == list.front())
                stage = s, repeat = i;
    }
    ASSERT_GT(stage, 0) << "no stage repeats its leading card";
    // The battle takes its stage from the current chapter and mission, so the stage found is
    // converted and stored before initCards.
    const auto [chapter, mission] = Chapter::convertStage2ChapterAndMission(stage);
    Chapter::s_nCurChapter = chapter;
    Chapter::s_nCurMission = mission;
    MainGame game;
    game.initCards();
    const auto& enemies = game.getEnemyCards();
    ASSERT_GT(enemies.size(), repeat);
    // The expected level and stars are computed while the chosen chapter and mission are still
    // set; resetting those statics earlier would compare against another stage.
    EXPECT_EQ(enemies[repeat]->level, Card::getEnemyLevel(true));
    EXPECT_EQ(enemies[repeat]->stars, Card::getEnemyStars(true));
    EXPECT_EQ(enemies[0]->level, Card::getEnemyLevel(true));
    const auto& list = Chapter::MISSION_ENEMY[static_cast<std::size_t>(stage - 1)];
    // Entries equal to the leader are skipped here, because they follow the leader's level. The
    // rest must have the ordinary enemy level.
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (list[i] != list.front()) {
            EXPECT_EQ(enemies[i]->level, Card::getEnemyLevel(false)) << "enemy card " << i;
        }
    }
    Chapter::s_nCurChapter = 1;
    Chapter::s_nCurMission = 1;
}

TEST(MainGameRules, ResultTypesByKindOfBattle) {
    Player::resetInstance();
    struct Case {
        // best is the stored record of the endless trial and clock the seconds the battle has
        // lasted; both are 0 in the rows for other battles.
        int kind, trial, state, best, clock, type;
    };
    using G = GameCompleteLayer;
    constexpr int kNone = TheTrialLayer::kNoTrial;
    constexpr int kEndless = TheTrialLayer::TRIAL_NO_END;
    constexpr int kTrial = MainGame::MAIN_GAME_TRIAL;
    constexpr int kWon = MainGame::GAME_STATE_SUCCESS;
    constexpr int kLost = MainGame::GAME_STATE_FAILED;
    // In the endless rows, either beating the record or passing 89 s is enough. With a record of
    // 60, 61 s wins. With a record of 100, 89 s fails but 90 s wins although the record stands.
    // Equal is not enough: 0 s against a record of 0 fails, while 0 s against -1 wins. The
    // fortress state in these rows is set against the expected result to show that it plays no
    // part.
    const Case cases[] = {
        {MainGame::MAIN_GAME_CAMPAIGN, kNone, kWon, 0, 0, G::GAME_COMPLETE_PVE_SUCCESS},
        {MainGame::MAIN_GAME_CAMPAIGN, kNone, kLost, 0, 0, G::GAME_COMPLETE_PVE_FAILED},
        {kTrial, TheTrialLayer::TRIAL_RIDER, kWon, 0, 0, G::GAME_COMPLETE_TRIAL_SUCCESS},
        {kTrial, TheTrialLayer::TRIAL_RIDER, kLost, 0, 0, G::GAME_COMPLETE_TRIAL_FAILED},
        // The endless trial goes by the clock against the record or 89 s, whatever the fortresses did.
        {kTrial, kEndless, kLost, -1, 0, G::GAME_COMPLETE_TRIAL_SUCCESS},
        {kTrial, kEndless, kWon, 0, 0, G::GAME_COMPLETE_TRIAL_FAILED},
        {kTrial, kEndless, kLost, 60, 61, G::GAME_COMPLETE_TRIAL_SUCCESS},
        {kTrial, kEndless, kWon, 100, 89, G::GAME_COMPLETE_TRIAL_FAILED},
        {kTrial, kEndless, kLost, 100, 90, G::GAME_COMPLETE_TRIAL_SUCCESS},
    };
    for (const Case& c : cases) {
        MainGame::s_mainGameType = c.kind;
        TheTrialLayer::s_trailType = c.trial;
        Player::getInstance()->NoEndTrialBestTime = c.best;
        // Without a battle scene the commander only keeps time.
        EnemyCreateManager::getInstance()->reset();
        // Each update of one second moves the clock on by one; the assertion below makes sure the
        // row really runs at its stated time.
        for (int second = 0; second < c.clock; ++second) EnemyCreateManager::getInstance()->onUpdate(1);
        ASSERT_EQ(EnemyCreateManager::getInstance()->getClock(), c.clock);
        MainGame game;
        // The state is set directly, so no end sequence runs and the result type is worked out
        // from the statics, this state and the clock alone.
        game.setGameState(c.state);
        EXPECT_EQ(game.getGameCompleteLayerType(), c.type)
            << c.kind << " " << c.trial << " " << c.state << " at " << c.clock << " s";
    }
    // The commander, the battle kind, the trial and the player are shared by the whole process, so
    // all four are put back.
    EnemyCreateManager::getInstance()->reset();
    MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;
    TheTrialLayer::s_trailType = kNone;
    Player::resetInstance();
}

// ----- Set-up and opening -----

TEST_F(MainGameTest, TheOpeningShowsTheEnemyFortressThenStartsTheBattle) {
    // loadBattle returns while the game is still in SETUP, which lets the test watch the opening.
    // Tests that need a running battle use startBattle instead.
    MainGame* game = loadBattle(2);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getGameState(), MainGame::GAME_STATE_SETUP);
    EXPECT_FLOAT_EQ(timeScale(), MainGame::kOpeningSpeed);
    EXPECT_FALSE(Player::getInstance()->AutoFight) << "every battle starts without auto fight";
    ASSERT_EQ(game->getChosenCards().size(), 4u);
    EXPECT_EQ(game->getChosenCards()[0]->normalSlot, 1) << "the leader first";
    ASSERT_NE(game->getDashBoard(), nullptr);
    ASSERT_NE(game->getBattleLayer(), nullptr);
    ASSERT_NE(game->getPauseLayer(), nullptr);
    EXPECT_FALSE(game->getPauseLayer()->isVisible());
    EXPECT_EQ(game->getLanes().size(), 5u);

    // Half-way through the first move the field has scrolled towards the enemy's fortress.
    run(1.0f);
    // Scrolling towards the enemy moves the layer to the left, so its x becomes negative.
    EXPECT_LT(game->getBattleLayer()->getPositionX(), -100);
    EXPECT_EQ(game->getGameState(), MainGame::GAME_STATE_SETUP);
    shot("battle_opening");
    // Steps frame by frame so that the loop stops at the first running frame, before the position
    // and the speed have time to change again.
    for (float t = 0; t < kOpeningLimit && game->getGameState() == MainGame::GAME_STATE_SETUP; t += kFrame)
        run(kFrame);
    EXPECT_EQ(game->getGameState(), MainGame::GAME_STATE_RUNNING);
    EXPECT_FLOAT_EQ(game->getBattleLayer()->getPositionX(), 0);
    EXPECT_FLOAT_EQ(timeScale(), MainGame::kNormalSpeed);
    const int clock = EnemyCreateManager::getInstance()->getClock();
    run(3.0f);
    // run counts unscaled seconds. At the normal battle speed three of them hold at least three
    // ticks of the clock, so the bound is a lower one.
    EXPECT_GE(EnemyCreateManager::getInstance()->getClock(), clock + 3)
        << "the tick runs once a scaled second";
}

TEST_F(MainGameTest, TheShortDefenceStageIsHeldTwoMinutesAndTheNextOneThree) {
    MainGame* game = startBattle(4);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getDefenseTime(), MainGame::kShortDefenseTime);
    // Starting another battle gives a new game; the pointer is reassigned and the old one must not
    // be used from here on.
    game = startBattle(14);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getDefenseTime(), MainGame::DEFENSE_TIME);
}

// ----- End tests and the end sequence -----

TEST_F(MainGameTest, TheEnemyFortressFallingWinsAndOpensTheResultAfterFourSeconds) {
    MainGame* game = startBattle(2);
    ASSERT_NE(game, nullptr);
    destroy(game->getFort(Fort::FORT_TYPE_ENEMY));
    // One frame is enough for the game to notice the fallen fortress and begin the end sequence.
    run(kFrame);
    EXPECT_EQ(game->getGameState(), MainGame::GAME_STATE_SUCCESS);
    EXPECT_TRUE(game->isEndHandled());
    EXPECT_FLOAT_EQ(timeScale(), MainGame::kPlainSpeed);
    // Together with the frame above this stays just below four seconds, and the 0.4 s further down
    // carries it past. The pair brackets the moment the result opens, so a change of that delay
    // needs both numbers changed.
    run(3.8f);
    EXPECT_EQ(game->getGameCompleteLayer(), nullptr);
    EXPECT_LT(game->getBattleLayer()->getPositionX(), -100) << "the camera is on the fallen fortress";
    run(0.4f);
    ASSERT_NE(game->getGameCompleteLayer(), nullptr);
    EXPECT_EQ(game->getGameCompleteLayer()->getType(), GameCompleteLayer::GAME_COMPLETE_PVE_SUCCESS);
    EXPECT_FALSE(game->getDashBoard()->isVisible());
    EXPECT_TRUE(hasFirework(*game)) << "fireworks go up";
}

TEST_F(MainGameTest, WinningTheFirstStageEndsTheFirstBattlesLessonsWhenTheResultOpens) {
    // The lessons of the first battle run up to step 9; its won result moves the tutorial on to step 10.
    constexpr int kLessonStep = 9;
    constexpr int kLessonsDoneStep = 10;
    // Stage 2 is the counter-check: the same win from the same step must leave the tutorial at
    // step 9.
    for (const int stage : {1, 2}) {
        SCOPED_TRACE(stage);
        MainGame* game = startBattle(stage, kLessonStep);
        ASSERT_NE(game, nullptr);
        destroy(game->getFort(Fort::FORT_TYPE_ENEMY));
        // Five seconds leave room beyond the four-second wait for the result screen.
        for (float t = 0; t < 5 && !game->getGameCompleteLayer(); t += kFrame) run(kFrame);
        ASSERT_NE(game->getGameCompleteLayer(), nullptr);
        if (stage == 1) {
            EXPECT_EQ(Tutorial::s_tutorialStep, kLessonsDoneStep);
            // The step is kept in two places, the tutorial's static and the player's data, and
            // both have to move on together.
            EXPECT_EQ(Player::getInstance()->TutorialStep, kLessonsDoneStep);
        } else {
            EXPECT_EQ(Tutorial::s_tutorialStep, kLessonStep);
        }
    }
}

TEST_F(MainGameTest, ThePlayersFortressFallingLosesAndNoFireworksRise) {
    MainGame* game = startBattle(2);
    ASSERT_NE(game, nullptr);
    // The field is scrolled away first. At its starting position of 0 the camera check below would
    // pass even if the camera never moved.
    game->getBattleLayer()->setPositionX(-300);
    destroy(game->getFort(Fort::FORT_TYPE_MINE));
    run(1.0f);
    EXPECT_EQ(game->getGameState(), MainGame::GAME_STATE_FAILED);
    EXPECT_FLOAT_EQ(game->getBattleLayer()->getPositionX(), 0) << "the camera goes to the player's fortress";
    EXPECT_FALSE(hasFirework(*game));
    // With the second already run this makes 4.5 s, beyond the wait before the result opens.
    run(3.5f);
    ASSERT_NE(game->getGameCompleteLayer(), nullptr);
    EXPECT_EQ(game->getGameCompleteLayer()->getType(), GameCompleteLayer::GAME_COMPLETE_PVE_FAILED);
}

TEST_F(MainGameTest, AtALossTheUnitsFallAndAllButChariotsLeaveAGhostAndBlood) {
    MainGame* game = startBattle(2);
    ASSERT_NE(game, nullptr);
    Lane* lane = game->getLanes().front();
    // Holds a reference to each card for the length of the test, so the cards stay alive while
    // their units are in the lane.
    std::vector<eng::Ref<Card>> cards;
    // Puts one unit of the given camp into the front lane at x, on the lane's spawn height. The
    // armature file is loaded first because the unit's figure is built from it.
    const auto raiseOwn = [&](int camp, float x) {
        const std::string rig = std::string(Unit::ARMATURE_FILE[Unit::slotOf(camp, 0)]) + ".ExportJson";
        EXPECT_TRUE(eng::ArmatureDataManager::getInstance().addArmatureFileInfo(rig)) << rig;
        cards.push_back(Card::createMyCard(camp, 0, 1, 1));
        Unit* unit = cards.back()->createUnitInBattle(lane, false);
        lane->createUnitInLane(Lane::UNIT_TYPE_MINE, unit, false, {x, lane->getMySpawnPoint().y});
        return unit;
    };
    Unit* footman = raiseOwn(Unit::UNIT_CAMP_FOOTMAN, 300);
    Unit* chariot = raiseOwn(Unit::UNIT_CAMP_CHARIOT, 360);
    // Counts the nodes on screen that show the image. Nodes without an image read as an empty
    // string and do not match.
    const auto shown = [this](const std::string& image) {
        int n = 0;
        for (const auto& node : tree()) n += node.value("image", "") == image ? 1 : 0;
        return n;
    };
    destroy(game->getFort(Fort::FORT_TYPE_MINE));
    run(0.5f);  // the units fall 0.3 s after the end
    for (const Unit* unit : {footman, chariot})
        EXPECT_EQ(unit->requestedState, Unit::UNIT_STATE_DEAD) << unit->getCamp();
    // Exactly one ghost for two dead units, and the parent check below ties it to the footman's
    // body; together they show that the chariot has none.
    EXPECT_EQ(shown("ghost.png"), 1);
    eng::Node* ghost = find("ghost.png");
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->getParent(), footman->body) << "the chariot leaves no ghost";
    // Blood is looked for about 0.8 s after the fall of the fortress, later than the ghost.
    run(0.3f);
    EXPECT_EQ(shown("blood.png"), 1) << "only the footman bleeds";
}

TEST_F(MainGameTest, ADefenceStageIsWonByHoldingAndItsResultComesAfterTwoSeconds) {
    MainGame* game = startBattle(4);
    ASSERT_NE(game, nullptr);
    Fort* own = game->getFort(Fort::FORT_TYPE_MINE);
    ASSERT_NE(own, nullptr);
    const float scale = MainGame::kNormalSpeed;
    // Held: the fortress is mended every second of the wait.
    while (EnemyCreateManager::getInstance()->getClock() < MainGame::kShortDefenseTime - 1) {
        own->setHp(own->getMaxHp());
        run(1.0f / scale);
        // Stops the test at once if the battle ends early; otherwise the loop could wait for a
        // clock that no longer moves.
        ASSERT_EQ(game->getGameState(), MainGame::GAME_STATE_RUNNING);
    }
    own->setHp(own->getMaxHp());
    // Frame steps catch the win as it happens, which allows the exact comparison of the clock
    // below. The cap of two seconds ends the loop if no win comes.
    for (float t = 0; t < 2 && game->getGameState() == MainGame::GAME_STATE_RUNNING; t += kFrame) run(kFrame);
    EXPECT_EQ(game->getGameState(), MainGame::GAME_STATE_SUCCESS);
    EXPECT_EQ(EnemyCreateManager::getInstance()->getClock(), MainGame::kShortDefenseTime);
    // Here the wait is two seconds: nothing after 1.9 s, and the result is there after 2.05 s.
    run(1.9f);
    EXPECT_EQ(game->getGameCompleteLayer(), nullptr);
    run(0.15f);
    ASSERT_NE(game->getGameCompleteLayer(), nullptr);
    EXPECT_EQ(game->getGameCompleteLayer()->getType(), GameCompleteLayer::GAME_COMPLETE_PVE_SUCCESS);
}

TEST_F(MainGameTest, UnitsOrderedButNotRaisedDoNotRiseAfterTheEnd) {
    MainGame* game = startBattle(2);
    ASSERT_NE(game, nullptr);
    BattleLayer* field = game->getBattleLayer();
    // Gives ore in plenty, so the order cannot fail for want of it.
    field->updateMineNumber(1000);
    // Orders three units for lane 0. They rise one after another: after one frame a single unit
    // stands and two are still due.
    field->createMyUnit(game->getChosenCards(), 0, 0, 3);
    run(kFrame);
    EXPECT_EQ(ownUnits(*game), 1);
    destroy(game->getFort(Fort::FORT_TYPE_ENEMY));
    // Three seconds give the remaining units time to appear if they were still scheduled, and end
    // before the result screen opens.
    run(3.0f);
    EXPECT_EQ(ownUnits(*game), 1) << "the two units still due are dropped";
    EXPECT_EQ(game->getLanes()[0]->pendingMyUnits, 0);
}

// ----- Pause, resume, back key and leaving -----

TEST_F(MainGameTest, TheBackKeyPausesAndResumeGoesOn) {
    MainGame* game = startBattle(2);
    ASSERT_NE(game, nullptr);
    run(1.0f);  // the dashboard slides in
    ASSERT_EQ(backKey(), "");
    EXPECT_EQ(game->getGameState(), MainGame::GAME_STATE_PAUSED);
    EXPECT_TRUE(game->getPauseLayer()->isVisible());
    // The game state and the dialog change with the key press itself, while the pause of the
    // director is looked for only half a second later.
    run(0.5f);
    EXPECT_TRUE(eng::Director::getInstance()->isPaused());
    // Read after the director has paused, so any later tick would show as a difference.
    const int clock = EnemyCreateManager::getInstance()->getClock();
    run(2.0f);
    EXPECT_EQ(EnemyCreateManager::getInstance()->getClock(), clock) << "the clock stands still";
    ASSERT_EQ(backKey(), "");
    EXPECT_EQ(game->getGameState(), MainGame::GAME_STATE_PAUSED) << "the key does nothing under the dialog";
    ASSERT_EQ(tap(PauseLayer::RESUME_NAME), "");
    run(0.5f);
    EXPECT_EQ(game->getGameState(), MainGame::GAME_STATE_RUNNING);
    EXPECT_FALSE(eng::Director::getInstance()->isPaused());
}

TEST_F(MainGameTest, GoingToTheBackgroundPausesAndComingBackLeavesItPaused) {
    MainGame* game = startBattle(2);
    ASSERT_NE(game, nullptr);
    // The driver writes its reply here; the test relies only on the returned error text, which is
    // empty on success.
    std::ostringstream out;
    ASSERT_EQ(driver().execute(drive::Command{0, "background", {}}, out), "");
    EXPECT_EQ(game->getGameState(), MainGame::GAME_STATE_PAUSED);
    EXPECT_TRUE(game->getPauseLayer()->isVisible());
    ASSERT_EQ(driver().execute(drive::Command{0, "foreground", {}}, out), "");
    // Gives the game a full second in the foreground, so that a resume without the player's doing
    // would show.
    run(1.0f);
    EXPECT_EQ(game->getGameState(), MainGame::GAME_STATE_PAUSED) << "the player resumes from the dialog";
}

TEST_F(MainGameTest, ABackKeyUsedByAnotherScreenDoesNotPause) {
    MainGame* game = startBattle(2);
    ASSERT_NE(game, nullptr);
    run(1.0f);
    // Stands in for another screen that has already used this key press; TearDown clears it again.
    BackkeyInterface::s_bBackkeyHandled = true;
    ASSERT_EQ(backKey(), "");
    EXPECT_EQ(game->getGameState(), MainGame::GAME_STATE_RUNNING);
}

TEST_F(MainGameTest, QuittingFromThePauseDialogReleasesTheUnitsAndLeavesPlainTime) {
    MainGame* game = startBattle(2);
    ASSERT_NE(game, nullptr);
    run(1.0f);
    BattleLayer* field = game->getBattleLayer();
    field->updateMineNumber(1000);
    // Leaves one unit standing in lane 1 and two still due, so that quitting has both kinds to
    // clear away.
    field->createMyUnit(game->getChosenCards(), 1, 0, 3);
    run(kFrame);
    ASSERT_EQ(backKey(), "");
    run(0.5f);
    ASSERT_EQ(tap(PauseLayer::QUIT_NAME), "");
    // These checks come straight after the tap, before any more time runs: units, orders and speed
    // are settled by quitting itself and not by the later change of scene.
    EXPECT_FLOAT_EQ(timeScale(), MainGame::kPlainSpeed);
    EXPECT_EQ(ownUnits(*game), 0);
    EXPECT_EQ(game->getLanes()[1]->pendingMyUnits, 0) << "orders still due are dropped";
    // The scene leaves over several steps, so the instance is polled. From here on game may point
    // to a destroyed object and is not touched again.
    for (float t = 0; t < kLoadingLimit && MainGame::getInstance(); t += 0.1f) run(0.1f);
    EXPECT_EQ(MainGame::getInstance(), nullptr) << "the scene has exited";
    EXPECT_FLOAT_EQ(timeScale(), MainGame::kPlainSpeed);
}

// ----- Services -----

TEST_F(MainGameTest, AKillPaysOreByStage) {
    MainGame* game = startBattle(2);
    ASSERT_NE(game, nullptr);
    struct Case {
        int stage, ore;
    };
    // Held still, so that the ore changes by the reward alone.
    game->setGameState(MainGame::GAME_STATE_PAUSED);
    // The rows sit at the edges of the reward steps: stage 29 still pays 4 and stage 30 pays 5,
    // stage 89 still pays 6 and stage 90 pays 7.
    for (const Case c : {Case{29, 4}, Case{30, 5}, Case{89, 6}, Case{90, 7}}) {
        const auto [chapter, mission] = Chapter::convertStage2ChapterAndMission(c.stage);
        Chapter::s_nCurChapter = chapter;
        Chapter::s_nCurMission = mission;
        // Spends all the ore there is, so the count afterwards equals the reward of this one kill.
        game->getBattleLayer()->getMine().spendMine(game->getMineNumber());
        game->getMineWhenKillEnemy({600, 300});
        // The icon rises at battle speed, so 0.85 scaled seconds are divided by that speed. The
        // ore must not have arrived yet; the 0.1 s that follows takes it past the end of the rise.
        run(0.85f / MainGame::kNormalSpeed);
        EXPECT_FLOAT_EQ(game->getMineNumber(), 0) << "the ore comes when the icon has risen";
        run(0.1f);
        EXPECT_FLOAT_EQ(game->getMineNumber(), static_cast<float>(c.ore)) << "stage " << c.stage;
    }
}

TEST_F(MainGameTest, TheFortressWarningShowsOffScreenAndSoundsAtMostEveryThreeSeconds) {
    MainGame* game = startBattle(2);
    ASSERT_NE(game, nullptr);
    Fort* own = game->getFort(Fort::FORT_TYPE_MINE);
    (void)soundsPlayed("attack_notification");
    // One point of damage is enough to raise the alarm and leaves the fortress standing.
    own->beAttacked(1);
    run(0.1f);
    EXPECT_EQ(find("fort_be_attacted_warning.png"), nullptr) << "not while the fortress is in view";
    // No second blow is needed: scrolling the fortress out of view shortly after the first one
    // brings up the warning and its sound.
    game->getBattleLayer()->setPositionX(-300);
    run(0.1f);
    EXPECT_NE(find("fort_be_attacted_warning.png"), nullptr);
    EXPECT_EQ(soundsPlayed("attack_notification"), 1);

    // Scrolled back: hidden. Out again within the 3 s: shown, but silent.
    game->getBattleLayer()->setPositionX(0);
    game->hideMyFortBeAttackedWarnning();
    run(0.1f);
    EXPECT_EQ(find("fort_be_attacted_warning.png"), nullptr);
    game->getBattleLayer()->setPositionX(-300);
    // This blow falls about 0.3 s after the first, well within the three seconds, so the warning
    // returns while the sound count, emptied by the check above, stays at 0.
    own->beAttacked(1);
    run(0.1f);
    EXPECT_NE(find("fort_be_attacted_warning.png"), nullptr);
    EXPECT_EQ(soundsPlayed("attack_notification"), 0);
    shot("battle_warning");
}

TEST_F(MainGameTest, NoFireworkStartsAfterTheyAreCleared) {
    MainGame* game = startBattle(2);
    ASSERT_NE(game, nullptr);
    destroy(game->getFort(Fort::FORT_TYPE_ENEMY));
    run(1.0f);
    // An ASSERT, because without fireworks in the air the checks after clearing would prove
    // nothing.
    ASSERT_TRUE(hasFirework(*game));
    game->clearFirework();
    EXPECT_FALSE(hasFirework(*game));
    run(2.0f);
    EXPECT_FALSE(hasFirework(*game)) << "not even the one already scheduled";
}

// ----- The look of a battle -----

class MainGameLookTest : public MainGameTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MainGameLookTest, OpeningThickOfBattleAndResult) {
    MainGame* game = loadBattle(2, Tutorial::kFinishedStep, GetParam());
    ASSERT_NE(game, nullptr);
    run(1.2f);
    shot("battle_opening");
    for (float t = 0; t < kOpeningLimit && game->getGameState() == MainGame::GAME_STATE_SETUP; t += kFrame)
        run(kFrame);
    run(1.0f);
    BattleLayer* field = game->getBattleLayer();
    const std::vector<eng::Rect>& slots = game->getDashBoard()->getCardRects();
    // Slot rectangles and chosen cards must match one to one, since the loops below go through the
    // slots to play the cards.
    ASSERT_EQ(slots.size(), game->getChosenCards().size());
    const float dropX = eng::Director::getInstance()->getVisibleSize().width / 2;
    // Every card in turn onto a lane, twice over, with ore enough for the lot.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < slots.size(); ++i) {
            field->updateMineNumber(60);
            // The shift by two per round spreads the units. With four cards and five lanes, round
            // 0 uses lanes 0 to 3 and round 1 uses lanes 2, 3, 4 and 0.
            const Lane* lane = game->getLanes()[(i + round * 2) % game->getLanes().size()];
            const eng::Vec2 from{slots[i].getMidX(), slots[i].getMidY()};
            const eng::Vec2 to{dropX, lane->getLaneRect().getMidY()};
            // The drag leaves the finger down on the lane; the card is let go only by the lift at
            // the same point.
            dragTo(from, to);
            lift(to);
            run(0.5f);
        }
        run(4.0f);
    }
    EXPECT_GT(ownUnits(*game), 6);
    run(6.0f);
    shot("battle_thick");
    destroy(game->getFort(Fort::FORT_TYPE_ENEMY));
    run(5.5f);
    ASSERT_NE(game->getGameCompleteLayer(), nullptr);
    shot("battle_result");
}

TEST_P(MainGameLookTest, ModeTipsOnTheirFirstStages) {
    struct Case {
        int stage;
        const char* tip;
    };
    // The parameter is a C string, so it is wrapped in std::string to compare the text and not the
    // pointers.
    const bool english = std::string(GetParam()) == "en";
    for (const Case c :
         {Case{4, "tutorial_defense.png"}, Case{7, "tutorial_wrapgate.png"}, Case{10, "tutorial_boss.png"}}) {
        MainGame* game = startBattle(c.stage, Tutorial::kFinishedStep, GetParam());
        ASSERT_NE(game, nullptr);
        run(1.0f);  // the dashboard slides in and offers the tip
        EXPECT_TRUE(game->isModeTipShown()) << "stage " << c.stage;
        // English images have the prefix en_: stage 10 looks for en_tutorial_boss.png in English
        // and for tutorial_boss.png in Chinese.
        const std::string image = english ? std::string("en_") + c.tip : std::string(c.tip);
        EXPECT_NE(find(image), nullptr) << image;
        shot("battle_tip_" + std::to_string(c.stage));
    }
}

// Runs both look tests once per language; the parameter reaches the battle as its language through
// GetParam.
INSTANTIATE_TEST_SUITE_P(Languages, MainGameLookTest, ::testing::Values("en", "zh"));

}  // namespace
