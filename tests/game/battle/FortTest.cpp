/*
 * Drives a pair of real fortresses on a battlefield layer and checks their hit points, reactions
 * to hits and pictures. The code under test reads its situation from statics (battle kind, stage,
 * difficulty, tutorial step, trial) and from the Player singleton, so a test sets these first and
 * calls makeForts afterwards. Time passes in two ways: run and frames let the scene play the
 * flash, the shake and the burst reset, while the attack alarm and the broken pictures are stepped
 * by calling onUpdate with seconds.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/BattleLayer.h"
#include "battle/Fort.h"
#include "battle/MainGame.h"
#include "data/Chapter.h"
#include "data/Player.h"
#include "engine/render/SpriteFrameCache.h"
#include "game/ui/PopDialogTestSupport.h"
#include "menu/TheTrialLayer.h"
#include "support/BattleStart.h"
#include "ui/common/Tutorial.h"

namespace {

constexpr const char* kFortSheet = "Game/Fort/fort_resource.plist";
/// The battlefield's own lane tip draws from this sheet.
constexpr const char* kFieldSheet = "Game/game_images.plist";

/// A battlefield on the running scene, a campaign stage 1-2 on normal with the tutorial finished and a
/// fortress of level 1; the battle's kind and the profile's levels are given back afterwards.
class FortTest : public dialogtest::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        // Both sheets are cached before the layer and the forts are made, because shows looks its
        // frames up by name in this cache.
        eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kFortSheet);
        eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kFieldSheet);
        field = BattleLayer::create();
        scene()->addChild(field);
        // Stage 2 rather than 1, since stage 1 gives the enemy only 5000 HP while the tutorial
        // step is 10.
        setStage(2, Chapter::NORMAL);
        Player::getInstance()->FortLevel = 1;
    }
    void TearDown() override {
        // The forts' sprites are children of the field, so the forts go while this reference still
        // keeps the field alive.
        mine.reset();
        enemy.reset();
        field = nullptr;
        battlestart::forgetChoice();
        Player::getInstance()->FortLevel = 1;
        Player::getInstance()->Rank = 1;
        // The streamed message is evaluated only when the expectation fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(missing.empty()) << missing.front();
        eng::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(kFortSheet);  // as later tests expect
        eng::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(kFieldSheet);
        DialogTest::TearDown();
    }

    // Stages count from 1 across chapters: with 15 to a chapter, stage 15 is 1-15 and stage 16 is
    // 2-1. s_PvEType is left alone, so a defence battle chosen before the call stays one.
    static void setStage(int stage, Chapter::GameDifficulty difficulty) {
        MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;
        Chapter::s_nCurChapter = (stage - 1) / Chapter::kStagesPerChapter + 1;
        Chapter::s_nCurMission = (stage - 1) % Chapter::kStagesPerChapter + 1;
        Chapter::s_gameDifficulty = difficulty;
    }
    // May be called again within a test: the old pair is deleted and the new one reads the statics
    // as they are now. A failed assertion leaves only this helper, not the calling test.
    void makeForts() {
        mine.reset(Fort::create(Fort::FORT_TYPE_MINE, field));
        enemy.reset(Fort::create(Fort::FORT_TYPE_ENEMY, field));
        ASSERT_TRUE(mine && enemy);
    }
    // A frame name that is not in the cache gives false, so a misspelt name fails the test instead
    // of passing it.
    static bool shows(eng::Sprite* sprite, const std::string& frame) {
        auto* wanted = eng::SpriteFrameCache::getInstance().getSpriteFrameByName(frame);
        return wanted && sprite->isFrameDisplayed(wanted);
    }

    eng::Ref<BattleLayer> field;
    // The test owns the forts, not the field; resetting one of these pointers deletes the fort
    // while the battlefield lives on.
    std::unique_ptr<Fort> mine;
    std::unique_ptr<Fort> enemy;
};

TEST_F(FortTest, RulesByLevel) {
    // The steps grow with the level: 1000 a level up to 4, then 1500 from 4 to 5 and 2000 from 8
    // to 9.
    const int health[][2] = {{1, 10000}, {2, 11000}, {3, 12000}, {4, 13000},
                             {5, 14500}, {8, 19500}, {9, 21500}};
    for (const auto& [level, hp] : health) EXPECT_EQ(Fort::getFortHealthByLv(level), hp) << "level " << level;

    Player* player = Player::getInstance();
    // The cost stops rising at level 7: both 7 and 40 ask 5000.
    const int costs[][2] = {{1, 2000}, {6, 4500}, {7, 5000}, {40, 5000}};
    for (const auto& [level, cost] : costs) {
        player->FortLevel = level;
        EXPECT_EQ(Fort::getLvUpCost(), cost) << "level " << level;
    }
    player->FortLevel = 5;
    EXPECT_EQ(Fort::getCurLvFortHealth(), 14500);

    // The cap is the rank plus 9 until it reaches 100, so rank 90 gives 99 and ranks 91 and 220
    // both give 100.
    const int caps[][2] = {{1, 10}, {90, 99}, {91, 100}, {220, 100}};
    for (const auto& [rank, cap] : caps) {
        player->Rank = rank;
        EXPECT_EQ(Fort::getMaxLv(), cap) << "rank " << rank;
    }
}

TEST_F(FortTest, EnemyHitPointsByKindStageAndDifficulty) {
    struct Case {
        const char* what;
        int stage;
        Chapter::GameDifficulty difficulty;
        int hp;
    };
    // The normal figures fit level = stage / 3 + 1 in whole numbers: stage 14 is level 5 with
    // 14500. Hard multiplies that by 1.5 and hell by 6. Stage 15 would be level 6, and three more
    // make level 9 with 21500.
    const Case campaign[] = {
        {"stage 1 once the tutorial is past", 1, Chapter::NORMAL, 10000},
        {"stage 2 is level 1", 2, Chapter::NORMAL, 10000},
        {"stage 3 is level 2", 3, Chapter::NORMAL, 11000},
        {"stage 14 is level 5", 14, Chapter::NORMAL, 14500},
        {"stage 14 on hard", 14, Chapter::HARD, 21750},
        {"stage 14 on hell", 14, Chapter::HELL, 87000},
        {"a chapter's last stage is three levels up", 15, Chapter::NORMAL, 21500},
        {"stage 5 on hard", 5, Chapter::HARD, 16500},
    };
    for (const Case& c : campaign) {
        setStage(c.stage, c.difficulty);
        EXPECT_EQ(Fort::getEnemyFortHP(), c.hp) << c.what;
    }

    setStage(1, Chapter::NORMAL);
    Tutorial::s_tutorialStep = 10;
    EXPECT_EQ(Fort::getEnemyFortHP(), 5000) << "the tutorial's first battle";
    Tutorial::s_tutorialStep = 11;
    EXPECT_EQ(Fort::getEnemyFortHP(), 10000);

    // Stage 4 would otherwise be level 2 with 11000, so the figure below can come only from the
    // defence mode.
    setStage(4, Chapter::NORMAL);
    MainGame::s_PvEType = MainGame::PVE_TYPE_DEFENSE;
    EXPECT_EQ(Fort::getEnemyFortHP(), 9999999) << "defence";

    MainGame::s_mainGameType = MainGame::MAIN_GAME_TRIAL;
    MainGame::s_PvEType = MainGame::PVE_TYPE_NONE;
    TheTrialLayer::s_trailType = TheTrialLayer::TRIAL_RIDER;
    TheTrialLayer::s_trailDifficulty = 3;
    EXPECT_EQ(Fort::getEnemyFortHP(), 45000) << "trial of difficulty 3";
    // The difficulty is still 3 here, which shows that the endless kind overrides it.
    TheTrialLayer::s_trailType = TheTrialLayer::TRIAL_NO_END;
    EXPECT_EQ(Fort::getEnemyFortHP(), 99999999) << "endless trial";
}

TEST_F(FortTest, PicturesStandAtBothEndsOfTheField) {
    // Level 3 applies to the player's fortress alone: it gets 12000, while the enemy's keeps the
    // 10000 of stage 2.
    Player::getInstance()->FortLevel = 3;
    makeForts();
    EXPECT_EQ(mine->getMaxHp(), 12000);
    EXPECT_EQ(mine->getHp(), 12000);
    EXPECT_EQ(enemy->getMaxHp(), 10000);
    EXPECT_FALSE(mine->isUnderAttack());
    EXPECT_EQ(mine->getLastAttacker(), nullptr);

    EXPECT_TRUE(shows(mine->getBackSprite(), "castle_mine_back.png"));
    EXPECT_TRUE(shows(mine->getFrontSprite(), "castle_mine_front.png"));
    EXPECT_TRUE(shows(enemy->getBackSprite(), "castle_enermy_back.png"));
    EXPECT_TRUE(shows(enemy->getFrontSprite(), "castle_enermy_front.png"));
    for (eng::Sprite* s : {mine->getBackSprite(), mine->getFrontSprite()}) {
        EXPECT_EQ(s->getAnchorPoint(), (eng::Vec2{0, 0}));
        EXPECT_EQ(s->getPosition(), (eng::Vec2{0, 0}));
        EXPECT_EQ(s->getParent(), field.get());
    }
    // Each fortress is pinned by its outer bottom corner, so the enemy's pictures extend leftwards
    // from the right edge at 1600. The battle positions mirror each other as well, 150 in from
    // either edge.
    for (eng::Sprite* s : {enemy->getBackSprite(), enemy->getFrontSprite()}) {
        EXPECT_EQ(s->getAnchorPoint(), (eng::Vec2{1, 0}));
        EXPECT_EQ(s->getPosition(), (eng::Vec2{1600, 0}));
    }
    // Siblings with an order from 4 to 9 are drawn between the two pictures, in front of the back
    // wall and behind the front one.
    EXPECT_EQ(mine->getBackSprite()->getLocalZOrder(), 3);
    EXPECT_EQ(mine->getFrontSprite()->getLocalZOrder(), 10);
    EXPECT_EQ(mine->getInBattlePositionX(), 150);
    EXPECT_EQ(enemy->getInBattlePositionX(), 1450);

    enemy->hide();
    EXPECT_FALSE(enemy->getBackSprite()->isVisible());
    EXPECT_FALSE(enemy->getFrontSprite()->isVisible());
    EXPECT_TRUE(mine->getFrontSprite()->isVisible());
}

TEST_F(FortTest, BurstsOfHitsAndHeavyHitsShake) {
    makeForts();
    constexpr eng::Color3B pale{255, 200, 200};
    for (int hit = 1; hit <= 3; ++hit) {
        enemy->beAttacked(1);
        EXPECT_EQ(enemy->getFrontSprite()->getColor(), pale) << "hit " << hit;
        EXPECT_EQ(enemy->getRecentHits(), hit);
        // Half a second is long enough for the flash to fade but shorter than the second after
        // which the count of recent hits is dropped, so the hits still add up.
        run(0.5f);
        EXPECT_EQ(enemy->getFrontSprite()->getColor(), eng::Color3B::WHITE) << "the flash fades";
        EXPECT_EQ(enemy->getFrontSprite()->getPositionX(), 1600) << "no shake before the fourth hit";
    }
    enemy->beAttacked(1);
    EXPECT_EQ(enemy->getFrontSprite()->getColor(), eng::Color3B::RED) << "the fourth hit shakes";
    EXPECT_EQ(enemy->getRecentHits(), 0);
    // The colour changes with the hit itself, but the position moves only once the scene has
    // stepped a few frames.
    frames(3);
    EXPECT_GT(enemy->getFrontSprite()->getPositionX(), 1600) << "the enemy's fortress shakes right first";
    run(0.2f);
    EXPECT_EQ(enemy->getFrontSprite()->getPositionX(), 1600);
    EXPECT_EQ(enemy->getHp(), 9996);

    // Hits a second or more apart never add up to a burst.
    for (int hit = 1; hit <= 5; ++hit) {
        mine->beAttacked(1);
        EXPECT_EQ(mine->getBackSprite()->getColor(), pale) << "hit " << hit;
        run(1.1f);
        EXPECT_EQ(mine->getRecentHits(), 0);
    }

    // One hit of 2 % of the maximum shakes at once; the player's fortress shakes left first.
    mine->beAttacked(199);
    EXPECT_EQ(mine->getBackSprite()->getColor(), pale);
    run(0.2f);
    // This is only the second hit of a possible burst, so the red must come from its size: 200 is
    // 2 % of 10000.
    mine->beAttacked(200);
    EXPECT_EQ(mine->getBackSprite()->getColor(), eng::Color3B::RED);
    frames(3);
    EXPECT_LT(mine->getBackSprite()->getPositionX(), 0);
    EXPECT_LT(mine->getFrontSprite()->getPositionX(), 0);
    run(0.2f);
    EXPECT_EQ(mine->getFrontSprite()->getPositionX(), 0);
}

TEST_F(FortTest, AFortressDeletedWithinABurstLeavesNoPendingReset) {
    makeForts();
    // The player's fortress goes first, so that the count below covers a field with no fortress
    // left on it.
    mine.reset();
    enemy->beAttacked(1);
    run(0.2f);      // the flash is over, the burst's reset still a second away
    enemy.reset();  // the battlefield outlives it here; the reset must not touch it
    std::size_t pending = 0;
    for (const auto& child : field->getChildren()) pending += child->getNumberOfRunningActions();
    EXPECT_EQ(pending, 0u);
    // Runs past the moment the reset was due, so a leftover action would fire inside this test.
    run(1.5f);
}

TEST_F(FortTest, UnderAttackUntilTwoAndAHalfSecondsWithoutHits) {
    makeForts();
    mine->beAttacked(0);
    EXPECT_FALSE(mine->isUnderAttack()) << "a hit of nothing raises no alarm";
    mine->beAttacked(5);
    EXPECT_TRUE(mine->isUnderAttack());
    mine->onUpdate(2.0f);
    mine->beAttacked(0);  // still resets the clock
    // By now 4.4 seconds have passed since the last harmful hit but only 2.4 since the hit of 0.
    // The next 0.2 brings the clock to 2.6, past the limit of 2.5.
    mine->onUpdate(2.4f);
    EXPECT_TRUE(mine->isUnderAttack());
    mine->onUpdate(0.2f);
    EXPECT_FALSE(mine->isUnderAttack());
}

TEST_F(FortTest, BreaksAtHalfAndShowsTheRuinWhenItFalls) {
    makeForts();
    enemy->beAttacked(4999);
    enemy->onUpdate(0.016f);
    EXPECT_FALSE(enemy->isBroken()) << "5001 of 10000";
    EXPECT_TRUE(shows(enemy->getFrontSprite(), "castle_enermy_front.png"));
    // This hit leaves 5000 of 10000; exactly half already counts as broken.
    enemy->beAttacked(1);
    enemy->onUpdate(0.016f);
    EXPECT_TRUE(enemy->isBroken());
    EXPECT_TRUE(shows(enemy->getBackSprite(), "castle_enermy_back_broken_1.png"));
    EXPECT_TRUE(shows(enemy->getFrontSprite(), "castle_enermy_front_broken_1.png"));

    enemy->setHp(enemy->getMaxHp());  // a repair
    enemy->onUpdate(0.016f);
    EXPECT_EQ(enemy->getHp(), 10000);
    EXPECT_TRUE(shows(enemy->getFrontSprite(), "castle_enermy_front_broken_1.png")) << "the cracks stay";

    enemy->beAttacked(25000);
    EXPECT_EQ(enemy->getHp(), 0) << "never below 0";
    EXPECT_TRUE(enemy->isDestroyed());
    EXPECT_FALSE(mine->isDestroyed());
    // The ruin follows from this call and not from the hit points: the player's fortress is still
    // standing here.
    mine->showDestroyedSprite();
    EXPECT_TRUE(shows(mine->getBackSprite(), "castle_mine_back_broken_2.png"));
    EXPECT_TRUE(shows(mine->getFrontSprite(), "castle_mine_front_broken_2.png"));
}

TEST_F(FortTest, TheDefenceBonusShrinksTheFortressWithoutBreakingIt) {
    makeForts();
    // The hit points are halved before the maximum. The other way round, the lower maximum would
    // cut them to 5000 first and halving would leave 2500, which counts as broken.
    mine->setHp(mine->getHp() / 2);
    mine->setMaxHp(mine->getMaxHp() / 2);
    mine->onUpdate(0.016f);
    EXPECT_EQ(mine->getHp(), 5000);
    EXPECT_EQ(mine->getMaxHp(), 5000);
    EXPECT_FALSE(mine->isBroken()) << "whole at its new maximum";
    mine->beAttacked(2500);
    mine->onUpdate(0.016f);
    EXPECT_TRUE(mine->isBroken()) << "broken at half of the new maximum";

    enemy->setMaxHp(800);
    EXPECT_EQ(enemy->getHp(), 800) << "hit points never exceed the maximum";
}

TEST_F(FortTest, FortressesThatTakeNoHarmOrOnlyOnePoint) {
    setStage(1, Chapter::NORMAL);
    Tutorial::s_tutorialStep = 10;
    makeForts();
    mine->beAttacked(3000);
    EXPECT_EQ(mine->getHp(), 10000) << "the tutorial's first battle spares the player";
    EXPECT_FALSE(mine->isUnderAttack());
    enemy->beAttacked(3000);
    EXPECT_EQ(enemy->getHp(), 2000) << "its enemy fortress of 5000 does not";

    // The tutorial step is still 10, so the harm the player's fortress takes below shows that its
    // protection needs stage 1 too.
    MainGame::s_PvEType = MainGame::PVE_TYPE_DEFENSE;
    setStage(4, Chapter::NORMAL);
    makeForts();
    enemy->beAttacked(3000);
    EXPECT_EQ(enemy->getHp(), 9999999) << "the hidden fortress of a defence stage";
    mine->beAttacked(3000);
    EXPECT_EQ(mine->getHp(), 7000);

    MainGame::s_PvEType = MainGame::PVE_TYPE_NONE;
    MainGame::s_mainGameType = MainGame::MAIN_GAME_TRIAL;
    TheTrialLayer::s_trailType = TheTrialLayer::TRIAL_NO_END;
    makeForts();
    // A hit of 0 and a hit of 50000 both cost one point, so four hits take exactly 4.
    for (int damage : {0, 1, 777, 50000}) enemy->beAttacked(damage);
    EXPECT_EQ(enemy->getHp(), 99999999 - 4) << "every hit on the endless trial's fortress counts 1";
    EXPECT_TRUE(enemy->isUnderAttack());
    mine->beAttacked(777);
    EXPECT_EQ(mine->getHp(), 10000 - 777);
}

}  // namespace
