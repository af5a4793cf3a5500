/*
 * Checks the bonus a leader card gives to units: which type and percentage each card gets, how it
 * is described, what it changes on a unit, and when a card's skill is rebuilt or kept. The usual
 * path is to make a card from camp, index, level and stars, then pass a unit to its skill's check,
 * which changes the unit in place. Units with round figures make the results easy to work out by
 * hand. The player singleton and the language flag are shared by all tests, so the fixture resets
 * them around each one.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/LeaderSkill.h"
#include "battle/Unit.h"
#include "data/Card.h"
#include "data/Chapter.h"
#include "data/Player.h"
#include "engine/core/Ref.h"
#include "util/Util.h"

namespace {

class LeaderSkillTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Player::resetInstance();
        player().PrimeMission.clear();  // no achievement lines: evolving counts nothing
        Chapter::s_nCurChapter = 1;
        Chapter::s_nCurMission = 1;
        // Some tests switch the language halfway; restoring it in TearDown works even when an
        // assertion ends the test early.
        savedEnglish = Util::sUseEnglish;
        Util::sUseEnglish = true;
    }
    void TearDown() override {
        Util::sUseEnglish = savedEnglish;
        Player::resetInstance();
    }

    static Player& player() { return *Player::getInstance(); }
    static eng::Ref<Unit> unitOf(int camp, int index, bool enemy = false) {
        return eng::Ref<Unit>(Unit::createUnit(camp, index, enemy, 1, 1, 0));
    }
    /// A unit with round figures, so that the expected values can be worked out by hand.
    static eng::Ref<Unit> roundUnit(int camp, int index) {
        auto unit = unitOf(camp, index);
        // Current hit points are kept below the maximum, so that healing to full can be told apart
        // from merely raising the maximum.
        unit->maxHp = 500;
        unit->hp = 350;
        unit->attack = 40;
        unit->skillAttack = 54;
        unit->defence = 10;
        unit->speed = 53;
        unit->range = 200;
        unit->criticalRate = 0.1f;
        // Cleared for every kind, so that immunity seen later can only come from the leader.
        unit->immune = false;
        return unit;
    }

    bool savedEnglish = true;
};

struct Stats {
    int maxHp, hp, attack, skillAttack, defence, speed, range;
    float critical;
    bool immune;
};

// Copies the figures a leader skill can change, so that a test sees both the intended change and
// any unwanted one beside it.
Stats statsOf(const Unit& unit) {
    return {unit.maxHp, unit.hp,    unit.attack,       unit.skillAttack, unit.defence,
            unit.speed, unit.range, unit.criticalRate, unit.immune};
}

void expectStats(const Stats& actual, const Stats& expected) {
    EXPECT_EQ(actual.maxHp, expected.maxHp);
    EXPECT_EQ(actual.hp, expected.hp);
    EXPECT_EQ(actual.attack, expected.attack);
    EXPECT_EQ(actual.skillAttack, expected.skillAttack);
    EXPECT_EQ(actual.defence, expected.defence);
    EXPECT_EQ(actual.speed, expected.speed);
    EXPECT_EQ(actual.range, expected.range);
    EXPECT_FLOAT_EQ(actual.critical, expected.critical);
    EXPECT_EQ(actual.immune, expected.immune);
}

TEST_F(LeaderSkillTest, EveryKindHasItsTypeAndStarsSetThePercentage) {
    // The type of each kind, camp by camp (-1: the shooters' empty index).
    const int types[4][7] = {
        {5, 1, 2, 7, 3, 6, 0},   // swordsman, two-handed, pikeman, monk, samurai, berserk, militia
        {2, 3, 4, 1, 5, 6, -1},  // crossbowman, skirmisher, archer, musketeer, grenadier, zhuge
        {2, 5, 4, 1, 6, 3, 2},  // cavalry, knight, cavalry archer, cavalry musketeer, camel, elephant, dragon
        {7, 6, 2, 3, 0, 5, 1},  // war chariot, scorpion, cannon, mangonel, pumpkin, siege ram, Korea chariot
    };
    for (int camp = 0; camp < 4; ++camp) {
        for (int index = 0; index < 7; ++index) {
            if (types[camp][index] < 0)
                continue;
            const auto card = Card::createMyCard(camp, index, 1, 1);
            ASSERT_TRUE(card && card->leaderSkill) << camp << "/" << index;
            EXPECT_EQ(card->leaderSkill->type, types[camp][index]) << camp << "/" << index;
            // The skill points back to the card that holds it; the tests on evolving and loading
            // check the same link again.
            EXPECT_EQ(card->leaderSkill->card, card.get());
            EXPECT_FALSE(card->leaderSkill->allCamps);
        }
    }

    // Each star adds 5 points: 20 to 40 percent in general, but 10 to 30 for range.
    const int percents[] = {20, 25, 30, 35, 40};
    const int rangePercents[] = {10, 15, 20, 25, 30};
    for (int stars = 1; stars <= 5; ++stars) {
        SCOPED_TRACE(std::to_string(stars) + " stars");
        // Enemy cards keep the stars asked for, so every kind reaches five here.
        EXPECT_EQ(Card::createEnemyCard(0, 0, 1, stars)->leaderSkill->percent,
                  percents[stars - 1]);  // defence
        EXPECT_EQ(Card::createEnemyCard(1, 2, 1, stars)->leaderSkill->percent, rangePercents[stars - 1]);
        // Every type number gets a percentage, even one whose effect does not use it; only range
        // has its own scale.
        for (int type = 0; type < LeaderSkill::kTypeCount; ++type) {
            const int expected =
                type == LeaderSkill::SKILL_TYPE_RANGE ? rangePercents[stars - 1] : percents[stars - 1];
            EXPECT_EQ(LeaderSkill::percentFor(type, stars), expected) << "type " << type;
        }
    }
}

TEST_F(LeaderSkillTest, DescriptionsInBothLanguages) {
    struct Case {
        int camp, index, stars;
        const char* english;
        const char* chinese;
    };
    // The doubled spaces in the English texts are part of what is expected. Immunity is described
    // without a percentage, and the kinds without a bonus read as none in either language.
    const Case cases[] = {
        {1, 2, 5, "Increase all  Shooter's  Attack Range by 30%.", "增加所有射手30%的攻击距离"},
        {0, 4, 1, "Increase all  Footman's  Health Point by 20%.", "增加所有步兵20%的生命"},
        {0, 5, 3, "Increase all  Footman's  Critical Attack Rate by 30%.", "增加所有步兵30%的暴击"},
        {2, 1, 2, "Increase all  Rider's  Defense by 25%.", "增加所有骑兵25%的防御"},
        {3, 6, 4, "Increase all  Chariot's  Attack Power by 35%.", "增加所有战车35%的攻击"},
        {3, 2, 1, "Increase all  Chariot's  Moving Speed by 20%.", "增加所有战车20%的移动速度"},
        {0, 3, 5, "Make all  Footman immune to negative effects.", "使所有步兵免疫负面效果"},
        {3, 0, 2, "Make all  Chariot immune to negative effects.", "使所有战车免疫负面效果"},
        {0, 6, 3, "None", "无"},  // militia
        {3, 4, 4, "None", "无"},  // pumpkin
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.camp) + "/" + std::to_string(c.index));
        // The language has to be set before the card is made, because the text is built along with
        // the skill.
        Util::sUseEnglish = true;
        EXPECT_EQ(Card::createMyCard(c.camp, c.index, 1, c.stars)->leaderSkill->description, c.english);
        Util::sUseEnglish = false;
        const auto chinese = Card::createMyCard(c.camp, c.index, 1, c.stars);
        EXPECT_EQ(chinese->leaderSkill->description, c.chinese);
        // Built once: a later switch of language leaves the text as it was made.
        Util::sUseEnglish = true;
        EXPECT_EQ(chinese->leaderSkill->description, c.chinese);
    }
}

TEST_F(LeaderSkillTest, CheckRaisesOnlyItsPropertyOnUnitsOfItsCamp) {
    // The figures of roundUnit, expected again wherever a leader must leave the unit alone.
    const Stats base = {500, 350, 40, 54, 10, 53, 200, 0.1f, false};
    struct Case {
        const char* name;
        int camp, index, stars;  // the leader
        int unitCamp, unitIndex;
        // 1 means that the leader has a bonus to give, even if this unit's camp does not receive
        // it; 0 means it has none.
        int result;
        Stats expected;
    };
    const Case cases[] = {
        {"two-handed 1*: attack and skill attack x1.2",
         0,
         1,
         1,
         0,
         0,
         1,
         {500, 350, 48, 64, 10, 53, 200, 0.1f, false}},
        {"pikeman 2*: speed x1.25", 0, 2, 2, 0, 1, 1, {500, 350, 40, 54, 10, 66, 200, 0.1f, false}},
        {"samurai 1*: heals to the raised maximum",
         0,
         4,
         1,
         0,
         0,
         1,
         {600, 600, 40, 54, 10, 53, 200, 0.1f, false}},
        {"archer 5*: range x1.3", 1, 2, 5, 1, 0, 1, {500, 350, 40, 54, 10, 53, 260, 0.1f, false}},
        {"swordsman 4*: defence x1.35", 0, 0, 4, 0, 5, 1, {500, 350, 40, 54, 13, 53, 200, 0.1f, false}},
        {"berserk 3*: critical +0.3", 0, 5, 3, 0, 2, 1, {500, 350, 40, 54, 10, 53, 200, 0.4f, false}},
        {"monk: immune", 0, 3, 1, 0, 6, 1, {500, 350, 40, 54, 10, 53, 200, 0.1f, true}},
        {"war chariot: immune", 3, 0, 1, 3, 1, 1, {500, 350, 40, 54, 10, 53, 200, 0.1f, true}},
        {"militia: nothing", 0, 6, 3, 0, 0, 0, base},
        {"pumpkin: nothing", 3, 4, 2, 3, 0, 0, base},
        {"archer 5* leaves a footman alone", 1, 2, 5, 0, 0, 1, base},
        {"samurai leaves a rider alone", 0, 4, 1, 2, 0, 1, base},
        {"war chariot leaves a monk as it was", 3, 0, 1, 0, 3, 1, base},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto leader = Card::createMyCard(c.camp, c.index, 1, c.stars);
        // A new unit for each case, since check changes it and bonuses would otherwise add up.
        const auto unit = roundUnit(c.unitCamp, c.unitIndex);
        // Raised whole figures lose their fraction: 54 x 1.2 = 64.8 becomes 64, 53 x 1.25 = 66.25
        // becomes 66 and 10 x 1.35 = 13.5 becomes 13. The critical rate is added to instead of
        // multiplied, so 0.1 and 30 percent make 0.4.
        EXPECT_EQ(leader->leaderSkill->check(unit.get()), c.result);
        expectStats(statsOf(*unit), c.expected);
    }
}

TEST_F(LeaderSkillTest, AnImmuneCampShrugsOffDebuffs) {
    const auto monk = Card::createMyCard(0, 3, 1, 1);
    const auto guarded = unitOf(0, 0);
    const auto exposed = unitOf(1, 0);
    // The monk leads camp 0, so only the first unit becomes immune; the second, from camp 1, shows
    // that the same debuff does take hold without the bonus.
    monk->leaderSkill->check(guarded.get());
    monk->leaderSkill->check(exposed.get());
    guarded->gainDebuff(0);
    exposed->gainDebuff(0);
    EXPECT_FALSE(guarded->debuffed);
    EXPECT_TRUE(exposed->debuffed);
}

TEST_F(LeaderSkillTest, EachSideTakesItsOwnLeadersBonus) {
    // The player's samurai and the enemy's archer lead; each bonus reaches its own camp on either side.
    const auto playerLeader = Card::createMyCard(0, 4, 1, 1);
    const auto enemyLeader = Card::createEnemyCard(1, 2, 1, 5);
    const auto enemyShooter = roundUnit(1, 0);
    // roundUnit makes a unit of the player's side, so it is turned round by hand. The skill goes
    // by camp, and the direction must not stop the bonus: 200 x 1.3 = 260.
    enemyShooter->direction = -1;
    EXPECT_EQ(enemyLeader->leaderSkill->check(enemyShooter.get()), 1);
    EXPECT_EQ(enemyShooter->range, 260);
    const auto ownFootman = roundUnit(0, 1);
    EXPECT_EQ(playerLeader->leaderSkill->check(ownFootman.get()), 1);
    EXPECT_EQ(ownFootman->maxHp, 600);
    // The samurai raises hit points only; the enemy archer's range bonus must not show up here.
    EXPECT_EQ(ownFootman->range, 200);
}

TEST_F(LeaderSkillTest, AllCampsReachesEveryCampAndFiguresTruncate) {
    const auto leader = Card::createMyCard(1, 2, 1, 1);  // archer, range +10 %
    // Set by hand, as cards are made with this off. It lets a shooter's leader reach a footman.
    leader->leaderSkill->allCamps = true;
    const auto footman = roundUnit(0, 0);
    footman->range = 29;  // 31.9 truncates to 31
    EXPECT_EQ(leader->leaderSkill->check(footman.get()), 1);
    EXPECT_EQ(footman->range, 31);
    // No unit is accepted, and the result still tells that the leader has a bonus.
    EXPECT_EQ(leader->leaderSkill->check(nullptr), 1);
}

TEST_F(LeaderSkillTest, APlayersCardTakesANewSkillWhenItsStarsChange) {
    const auto archer = Card::createMyCard(1, 2, 10, 1);
    // Only looked at before the card evolves, because evolving gives the card another skill
    // object.
    const LeaderSkill* first = archer->leaderSkill.get();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->percent, 10);

    archer->evolveCard();
    ASSERT_EQ(archer->stars, 2);
    EXPECT_EQ(archer->leaderSkill->percent, 15);
    EXPECT_EQ(archer->leaderSkill->description, "Increase all  Shooter's  Attack Range by 15%.");
    EXPECT_EQ(archer->leaderSkill->card, archer.get());
    const auto shooter = roundUnit(1, 0);
    archer->leaderSkill->check(shooter.get());
    // 200 x 1.15 = 230, so the new percentage is used in the effect as well as in the text.
    EXPECT_EQ(shooter->range, 230);

    // The batch draw's cut from five stars to four goes through the same place.
    const auto monk = Card::createMyCard(0, 3, 40, 5);
    // Only the stars change here, and the percentage falls from 40 to 35.
    monk->setLvAndStars(monk->level, 4);
    EXPECT_EQ(monk->leaderSkill->percent, 35);

    // A level change alone keeps the skill.
    const LeaderSkill* kept = monk->leaderSkill.get();
    monk->updateExp(100);
    monk->setLvAndStars(monk->level + 1, 4);
    // Comparing the pointers, not the percentages, shows that the skill was not rebuilt with equal
    // values.
    EXPECT_EQ(monk->leaderSkill.get(), kept);

    // Made in Chinese and evolved in Chinese: the new text is Chinese with the new figure.
    Util::sUseEnglish = false;
    const auto samurai = Card::createMyCard(0, 4, 10, 1);
    samurai->evolveCard();
    EXPECT_EQ(samurai->leaderSkill->description, "增加所有步兵25%的生命");
}

TEST_F(LeaderSkillTest, BatchDrawCardsCutToFourStarsCarryTheFourStarBonus) {
    // Furthest stage 45 and team level 70: every kind may be drawn and five stars are not held back. The
    // first card of a diamond batch has five stars, so each later five becomes four (about one in five
    // batches).
    player().normalChapter = 3;
    player().normalMission = 15;
    player().Rank = 70;
    // With a cut in about one batch out of five, the chance that 50 batches contain none is 0.8 to
    // the power of 50, roughly 1 in 70,000.
    for (int round = 0; round < 50; ++round) {
        for (const auto& card : Card::draw10Cards(Card::DRAW_CARD_DIAMOND, 0, false, -1)) {
            ASSERT_TRUE(card->leaderSkill);
            const LeaderSkill& skill = *card->leaderSkill;
            // The expected figure comes from the stars the card has now. A skill left over from
            // five stars would give 40 instead of 35, or 30 instead of 25 for range.
            EXPECT_EQ(skill.percent, LeaderSkill::percentFor(skill.type, card->stars))
                << card->prototype->getCamp() << "/" << card->prototype->getIndex() << " " << card->stars
                << "*";
        }
    }
}

TEST_F(LeaderSkillTest, AnEnemyCardKeepsTheSkillItWasMadeWith) {
    const auto enemy = Card::createEnemyCard(0, 0, 10, 3);
    const LeaderSkill* made = enemy->leaderSkill.get();
    // Unlike a player's card, an enemy card does not get a new skill with its new stars: five
    // would mean 40 percent, but the 30 of three stars stays.
    enemy->setLvAndStars(20, 5);
    EXPECT_EQ(enemy->leaderSkill.get(), made);
    EXPECT_EQ(enemy->leaderSkill->percent, 30);
    EXPECT_EQ(enemy->leaderSkill->description, "Increase all  Footman's  Defense by 30%.");
}

TEST_F(LeaderSkillTest, StoredCardsComeBackWithTheirSkill) {
    const auto saved = Card::createMyCard(2, 5, 30, 3);  // war elephant: hit points
    eng::Ref<Card> restored = Card::create();
    // The restored card starts out empty, so its skill has to be created while the stored data is
    // read.
    ASSERT_TRUE(restored->Deserialize(saved->Serialize()));
    ASSERT_TRUE(restored->leaderSkill);
    EXPECT_EQ(restored->leaderSkill->type, LeaderSkill::SKILL_TYPE_HP);
    EXPECT_EQ(restored->leaderSkill->percent, 30);
    // The link must lead to the restored card and not to the one that was saved.
    EXPECT_EQ(restored->leaderSkill->card, restored.get());

    saved->arenaSlot = 1;
    eng::Ref<Card> opponent = Card::create();
    // The cloud format is read by a separate method, which has to create the skill as well.
    ASSERT_TRUE(opponent->DeserializeFromCloud(saved->Serialize2Cloud()));
    ASSERT_TRUE(opponent->leaderSkill);
    EXPECT_EQ(opponent->leaderSkill->type, LeaderSkill::SKILL_TYPE_HP);
    EXPECT_EQ(opponent->leaderSkill->percent, 30);

    // A card without a kind has no bonus to give.
    eng::Ref<Card> blank = Card::create();
    // A card made without camp or index still gets a skill object, so callers can use check and
    // the description without a special case.
    blank->createLeaderSkill();
    EXPECT_EQ(blank->leaderSkill->type, LeaderSkill::SKILL_TYPE_NONE);
    EXPECT_EQ(blank->leaderSkill->description, "None");
    EXPECT_EQ(blank->leaderSkill->check(roundUnit(0, 0).get()), 0);
}

}  // namespace
