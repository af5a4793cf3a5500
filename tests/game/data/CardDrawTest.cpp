/*
 * Exercises the random card draws and the enemy level and star rules against a real player object
 * and global game state. Each test first sets the stage, rank, card box or battle mode that the
 * rules read, then calls the static Card functions and checks the results. Draws are random, so
 * the tests repeat them in loops and assert bounds, fixed slots or sets of permitted kinds. The
 * enemy rules are compared with tables of exact values. The fixture rebuilds the player around
 * every test, because the player and the battle settings are shared by the whole process.
 */
#include <gtest/gtest.h>

#include <set>

#include "battle/MainGame.h"
#include "battle/Unit.h"
#include "data/Card.h"
#include "data/Chapter.h"
#include "data/Player.h"
#include "menu/TheTrialLayer.h"

namespace {

class CardDrawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The reset has to come first, since the two lines below change the player instance that
        // the test will use.
        Player::resetInstance();
        player().PrimeMission.clear();  // no achievement lines: counting is a no-op
        setStage(1);
    }
    void TearDown() override {
        Player::resetInstance();
        // These statics are not part of the player, so resetting it would leave a trial mode or a
        // late chapter in force for the next test.
        MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;
        Chapter::s_nCurChapter = 1;
        Chapter::s_nCurMission = 1;
        Chapter::s_gameDifficulty = Chapter::NORMAL;
        TheTrialLayer::s_trailType = TheTrialLayer::kNoTrial;
        TheTrialLayer::s_trailDifficulty = 0;
    }

    static Player& player() { return *Player::getInstance(); }
    /// The furthest normal stage reached.
    static void setStage(int stage) {
        // Stages count from 1 with 15 missions to a chapter, hence the shift by one before
        // dividing. Stage 15 gives chapter 1 mission 15, stage 16 gives chapter 2 mission 1, and
        // stage 40 gives chapter 3 mission 10.
        player().normalChapter = (stage - 1) / 15 + 1;
        player().normalMission = (stage - 1) % 15 + 1;
        ASSERT_EQ(player().getNormalStage(), stage);
    }
    static void checkSound(const Card& card) {
        // Fatal, because the prototype is dereferenced next; the later checks are independent and
        // may all report.
        ASSERT_TRUE(card.prototype);
        const Unit& unit = *card.prototype;
        EXPECT_TRUE(Unit::isValidKind(unit.getCamp(), unit.getIndex()));
        EXPECT_GE(card.stars, 1);
        EXPECT_LE(card.stars, Unit::getMaxStar(unit.getCamp(), unit.getIndex()));
        EXPECT_EQ(unit.getStars(), card.stars);
        EXPECT_GE(card.level, 1);
        // The cap depends on the card's own stars, so a level that is fine at 3 stars may be too
        // high at 1.
        EXPECT_LE(card.level, Unit::getLevelCap(card.stars));
        EXPECT_FALSE(unit.isEnemy());
    }
};

TEST_F(CardDrawTest, RandomKindsFollowStageAndStars) {
    struct Case {
        int stage, camp, stars;
        std::set<int> allowed;
    };
    const Case cases[] = {
        {1, 0, 1, {0, 1, 2, 6}},  // only the kinds open from the start
        {40, 0, 3, {0, 1, 2, 3, 4, 5, 6}},
        {1, 0, 5, {3, 4, 5}},  // 5 stars: kinds that reach 5, whatever the stage
        {1, 2, 4, {1, 2, 3, 4, 5, 6}},
        {30, 2, 2, {0, 1, 2, 3, 4, 5}},  // all seven open, yet the dragon is not drawn
        {90, 3, 1, {0, 1, 2, 3, 4, 5}},  // the korea chariot is never drawn below 4 stars
        {1, 1, 1, {0, 2}},
    };
    for (const Case& c : cases) {
        setStage(c.stage);
        std::set<int> seen;
        for (int i = 0; i < 400; ++i) seen.insert(Card::getRandomUnitType(c.camp, c.stars));
        // std::includes needs both ranges sorted, which std::set guarantees. This half cannot fail
        // through bad luck, only when a kind outside the allowed set is drawn.
        EXPECT_TRUE(std::includes(c.allowed.begin(), c.allowed.end(), seen.begin(), seen.end()))
            << "stage " << c.stage << " camp " << c.camp << " " << c.stars << "*";
        // Equality also demands that every allowed kind turned up within 400 draws. Of the rows
        // above, only stage 30, camp 2, 2 stars is excused from it.
        if (c.stars >= 3 || c.camp != 2) {
            EXPECT_EQ(seen, c.allowed) << "stage " << c.stage << " camp " << c.camp;
        }
    }
}

TEST_F(CardDrawTest, DiamondBatchOfTen) {
    setStage(45);
    player().Rank = 70;
    for (int round = 0; round < 30; ++round) {
        // The last argument is the number of cards: -1 yields ten here, while 3 and 14 are
        // honoured as given elsewhere.
        const Card::CardList cards = Card::draw10Cards(Card::DRAW_CARD_DIAMOND, 0, false, -1);
        ASSERT_EQ(cards.size(), 10u);
        int fiveStars = 0;
        for (const auto& card : cards) {
            checkSound(*card);
            if (card->stars == 5)
                ++fiveStars;
        }
        EXPECT_EQ(cards[0]->stars, 5);
        EXPECT_EQ(cards[1]->stars, 3);
        EXPECT_EQ(cards[2]->stars, 2);
        // Together with the check on slot 0, this means that no other slot may hold 5 stars.
        EXPECT_EQ(fiveStars, 1);
    }
    const Card::CardList sameCamp = Card::draw10Cards(Card::DRAW_CARD_DIAMOND, 1, false, 3);
    ASSERT_EQ(sameCamp.size(), 3u);
    EXPECT_EQ(sameCamp[0]->stars, 4);
    // The test never sets SameUnitCamp, so it is read only after the draw and compared with every
    // card.
    for (const auto& card : sameCamp) EXPECT_EQ(card->prototype->getCamp(), player().SameUnitCamp);
}

TEST_F(CardDrawTest, ShopBoardOfFourteen) {
    setStage(6);
    player().Rank = 10;
    // Two copies of camp 1, index 2 are the whole box, and slots 3 and 4 of the board are expected
    // to show that kind.
    player().CardInBox = {Card::createMyCard(1, 2, 5, 1), Card::createMyCard(1, 2, 5, 1)};
    for (int round = 0; round < 20; ++round) {
        const Card::CardList board = Card::draw10Cards(Card::DRAW_CARD_SHOP, 0, false, 14);
        ASSERT_EQ(board.size(), 14u);
        for (int slot = 0; slot < 2; ++slot) {
            EXPECT_TRUE(board[slot]->prototype->isDragon()) << slot;
            EXPECT_EQ(board[slot]->stars, 3);
        }
        EXPECT_EQ(board[2]->stars, 2);
        for (int slot = 3; slot <= 4; ++slot) {
            EXPECT_EQ(board[slot]->prototype->getCamp(), 1) << slot;
            EXPECT_EQ(board[slot]->prototype->getIndex(), 2) << slot;
        }
        for (const auto& card : board) {
            checkSound(*card);
            EXPECT_LE(card->stars, 3);  // rank below 40
        }
    }
    // One stage further only slot 1 is a dragon.
    setStage(7);
    int dragonsInFirstSlot = 0;
    for (int round = 0; round < 20; ++round) {
        const Card::CardList board = Card::draw10Cards(Card::DRAW_CARD_SHOP, 0, false, 14);
        EXPECT_TRUE(board[1]->prototype->isDragon());
        dragonsInFirstSlot += board[0]->prototype->isDragon() ? 1 : 0;
    }
    // Slot 0 may still be a dragon by chance, so one other card in twenty rounds is enough to
    // pass.
    EXPECT_LT(dragonsInFirstSlot, 20);
}

TEST_F(CardDrawTest, CopyDrawHoldsStarsToTheCopiedKind) {
    setStage(50);
    player().Rank = 100;
    player().CardInBox = {Card::createMyCard(2, 0, 10, 1)};  // the cavalry reaches 3 stars at most
    for (int stars = 1; stars <= 5; ++stars) {
        const auto card = Card::drawCard(Card::DRAW_CARD_COPY, false, -1, true, stars);
        ASSERT_TRUE(card);
        EXPECT_EQ(card->prototype->getCamp(), 2);
        EXPECT_EQ(card->prototype->getIndex(), 0);
        // Requests for 1 to 5 stars should give 1, 2, 3, 3, 3.
        EXPECT_EQ(card->stars, std::min(stars, 3));
        checkSound(*card);
    }
}

TEST_F(CardDrawTest, SingleDrawsStayInBounds) {
    setStage(90);
    player().Rank = 50;
    for (int i = 0; i < 300; ++i) {
        for (int kind = 0; kind <= 3; ++kind) {
            const auto card = Card::drawCard(kind, false, -1, true, 0);
            ASSERT_TRUE(card);
            checkSound(*card);
            if (kind == Card::DRAW_CARD_COIN) {
                EXPECT_LE(card->stars, 3);
            }
            if (kind == Card::DRAW_CARD_SHOP) {
                EXPECT_LE(card->stars, 4);  // rank below 60
            }
            if (kind == Card::DRAW_CARD_DRAGON) {
                EXPECT_TRUE(card->prototype->isDragon());
            }
            if (card->prototype->isPumpkin()) {
                EXPECT_EQ(card->level, 1);
            }
        }
    }
    // Set once, not on each pass, so the star minimums below must hold through all 50 iterations.
    player().CoinDrawTime = 0;
    player().DiamondDrawTime = 0;
    for (int i = 0; i < 50; ++i) {
        EXPECT_GE(Card::drawCard(Card::DRAW_CARD_COIN, true, 0, true, 0)->stars, 2);
        EXPECT_GE(Card::drawCard(Card::DRAW_CARD_DIAMOND, true, 0, true, 0)->stars, 3);
    }
}

TEST_F(CardDrawTest, EnemyLevelsInTheCampaign) {
    struct Case {
        int stage;
        Chapter::GameDifficulty difficulty;
        bool boss;
        int level, stars;
    };
    // Some rows differ in one input only. At stage 20 without a boss the level goes 26, 40, 135
    // over the three difficulties; at stage 12 on normal the boss raises 14 to 19.
    const Case cases[] = {
        {3, Chapter::NORMAL, false, 3, 1},   {5, Chapter::NORMAL, true, 11, 1},
        {12, Chapter::NORMAL, false, 14, 1}, {12, Chapter::NORMAL, true, 19, 2},
        {15, Chapter::NORMAL, true, 26, 2},  {20, Chapter::NORMAL, true, 31, 3},
        {20, Chapter::NORMAL, false, 26, 1}, {33, Chapter::NORMAL, true, 43, 3},
        {20, Chapter::HARD, false, 40, 2},   {21, Chapter::HARD, true, 44, 3},
        {20, Chapter::HELL, false, 135, 5},  {90, Chapter::HARD, true, 115, 5},
        {3, Chapter::HARD, false, 16, 2},    {80, Chapter::NORMAL, false, 86, 4},
    };
    MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;
    for (const Case& c : cases) {
        const auto [chapter, mission] = Chapter::convertStage2ChapterAndMission(c.stage);
        // getEnemyLevel and getEnemyStars take just the boss flag, so stage and difficulty must
        // reach them through these statics before the calls.
        Chapter::s_nCurChapter = chapter;
        Chapter::s_nCurMission = mission;
        Chapter::s_gameDifficulty = c.difficulty;
        EXPECT_EQ(Card::getEnemyLevel(c.boss), c.level)
            << "stage " << c.stage << " difficulty " << c.difficulty;
        EXPECT_EQ(Card::getEnemyStars(c.boss), c.stars)
            << "stage " << c.stage << " difficulty " << c.difficulty;
    }
}

TEST_F(CardDrawTest, EnemyLevelsInTrialsAndElsewhere) {
    MainGame::s_mainGameType = MainGame::MAIN_GAME_TRIAL;
    TheTrialLayer::s_trailType = TheTrialLayer::TRIAL_RIDER;
    TheTrialLayer::s_trailDifficulty = 3;
    EXPECT_EQ(Card::getEnemyLevel(false), 45);
    EXPECT_EQ(Card::getEnemyStars(true), 2);
    TheTrialLayer::s_trailDifficulty = 5;
    EXPECT_EQ(Card::getEnemyStars(false), 3);
    // The trial settings from above stay in place, so the zeros show that they have no effect
    // under this mode, even for a boss.
    MainGame::s_mainGameType = 1;
    EXPECT_EQ(Card::getEnemyLevel(true), 0);
    EXPECT_EQ(Card::getEnemyStars(true), 0);
}

}  // namespace
