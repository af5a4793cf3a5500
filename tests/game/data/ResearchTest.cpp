/*
 * Checks how a research step is found in a table of 50 rows and how its factor reaches card
 * prototypes, the fortress and the mine. A step is looked up by type, effect and level, then
 * applied with a flag: true lays its factor directly, as for a level already stored, while false
 * first takes out the factor of the level below. Completing the running research joins these
 * parts: it raises the stored level, updates matching cards, clears the running state and saves.
 * The fortress and mine factors and the research state are static, so they outlive a test unless
 * reset.
 */
#include <gtest/gtest.h>

#include "PlayerTestSupport.h"
#include "battle/Fort.h"
#include "battle/Mine.h"
#include "battle/Unit.h"
#include "data/Card.h"
#include "data/Research.h"

namespace {

// Resets the static factors on both sides of each test, so a fortress step applied in one cannot
// scale values in another. The running index is not reset here; tests that complete a research set
// it themselves.
class ResearchTest : public profile_test::ProfileTest {
  protected:
    void SetUp() override {
        ProfileTest::SetUp();
        Fort::s_fResearchEffect = 1.0f;
        Mine::s_fResearchEffect = 1.0f;
        ResearchCenter::s_researchState = 0;
        ResearchCenter::s_nResearchTimeTick = 0;
    }
    void TearDown() override {
        Fort::s_fResearchEffect = 1.0f;
        Mine::s_fResearchEffect = 1.0f;
        ProfileTest::TearDown();
    }
    // Looks up a step and reports a failed lookup without dereferencing null. ASSERT_NE cannot be
    // used in a function that returns a value, so the first row is returned as a stand-by and the
    // test still fails.
    static ResearchItem& row(int type, int effect, int level) {
        ResearchItem* item = ResearchItem::itemAt(ResearchItem::getIndexOfItems(type, effect, level));
        EXPECT_NE(item, nullptr) << type << "/" << effect << "/" << level;
        return item ? *item : ResearchItem::AllItems.front();
    }
};

TEST_F(ResearchTest, TableShape) {
    // Must stop the test on a wrong size, because the loop and the checks after it index rows
    // directly.
    ASSERT_EQ(ResearchItem::AllItems.size(), 50u);
    // Every step's stored (type, effect, level) leads back to its own row.
    for (int i = 0; i < 50; ++i) {
        const ResearchItem& item = ResearchItem::AllItems[i];
        EXPECT_EQ(ResearchItem::getIndexOfItems(item.type, item.effect, item.level), i);
        EXPECT_EQ(item.row(), i);
        EXPECT_EQ(item.state, ResearchItem::RESEARCH_STATE_DONE);
    }
    EXPECT_EQ(ResearchItem::AllItems[12].name, L"占星术");
    EXPECT_FLOAT_EQ(ResearchItem::AllItems[12].multiplier, 1.3f);
    EXPECT_EQ(ResearchItem::AllItems[43].seconds, 1800);
}

TEST_F(ResearchTest, RowLookup) {
    // Several keys may lead to one row. Effect 6 gives row 12 for type 0 level 1 and for type 2
    // level 3, and effect 8 gives row 42 at levels 1 and 3. Effects with separate levels reject a
    // level outside their range with -1.
    struct Case {
        int type, effect, level, row;
    };
    const Case cases[] = {
        {1, 4, 2, 23},
        {4, 11, 2, 48},
        {3, 8, 1, 42},
        {3, 8, 3, 42},
        {3, 0, 9, 37},
        {0, 6, 1, 12},
        {2, 6, 3, 12},
        {0, 0, 1, 0},
        {2, 5, 3, 36},
        {4, 10, 1, 44},
        // Levels that name no step of their line.
        {0, 4, 1, -1},
        {0, 0, 0, -1},
        {0, 0, 4, -1},
        {3, 4, -1, -1},
        {5, 0, 1, -1},
        {-1, 0, 1, -1},
        {0, 12, 1, -1},
        {1, 10, 1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResearchItem::getIndexOfItems(c.type, c.effect, c.level), c.row)
            << c.type << "/" << c.effect << "/" << c.level;
    }
    // A failed lookup's -1 can be handed straight to itemAt, which answers null for it and for 50,
    // the first index past the table.
    EXPECT_EQ(ResearchItem::itemAt(-1), nullptr);
    EXPECT_EQ(ResearchItem::itemAt(50), nullptr);
}

TEST_F(ResearchTest, FactorOfTheLevelBelow) {
    // Rows 0 to 2 are levels 1 to 3 of one line, giving 1.0, 1.1 and 1.15. A first level has
    // nothing below it and returns 1.0, so dividing by it changes nothing. Row 12 also returns
    // 1.0, although its own multiplier is 1.3.
    const std::pair<int, float> cases[] = {{0, 1.0f},   {1, 1.1f},   {2, 1.15f},  {12, 1.0f},  {37, 1.0f},
                                           {41, 1.15f}, {42, 1.15f}, {43, 1.15f}, {46, 1.15f}, {48, 1.1f}};
    for (const auto& [index, factor] : cases) {
        EXPECT_FLOAT_EQ(ResearchItem::AllItems[index].getLastEffectValue(), factor) << "row " << index;
    }
}

TEST_F(ResearchTest, StoredLevelLaysItsOwnFactorOnce) {
    auto& box = player().CardInBox;
    box = {Card::createMyCard(0, 0, 10, 1), Card::createMyCard(2, 0, 10, 1)};
    // Copied before the research is applied, because the prototype's values are changed in place.
    const int footmanAttack = box[0]->prototype->getAttack();  // 53
    const int riderAttack = box[1]->prototype->getAttack();
    // Each level's factor is a total, not an increment. Laying level 3 gives 53 × 1.2 = 63.6, cut
    // to 63; multiplying all three levels would give 1.1 × 1.15 × 1.2 = 1.518. The second card is
    // of type 2 and must stay as it was.
    player().research4Cards(&row(0, 0, 3), true);
    EXPECT_EQ(box[0]->prototype->getAttack(), static_cast<int>(footmanAttack * 1.2f));  // 63, not 53 × 1.518
    EXPECT_EQ(box[1]->prototype->getAttack(), riderAttack);
}

TEST_F(ResearchTest, EffectsOnPrototypes) {
    struct Case {
        int type, effect, level;
        int hp, attack, defence, speed;
        float factor;
    };
    // A level-10, 1-star card of the type's camp: kind 0 of footmen 667/53/13/53, of chariots
    // (war chariot) 667/80/13/47; the korea chariot has 667/120/16/45.
    const Case cases[] = {
        {0, 1, 2, 667, 53, 14, 53, 1.0f},  // 13 × 1.15
        {0, 2, 1, 733, 53, 13, 53, 1.0f},  // 667 × 1.1
        {0, 3, 3, 667, 53, 13, 63, 1.0f},  // 53 × 1.2
        {0, 6, 1, 667, 53, 13, 53, 1.0f},  // the wizard line changes nothing
        {3, 7, 2, 667, 96, 13, 47, 1.0f},  // every chariot's attack
        {3, 3, 1, 667, 80, 13, 54, 1.0f},
    };
    for (const Case& c : cases) {
        // A fresh card for each case keeps the factors from compounding on one prototype. Results
        // are truncated, not rounded: 13 × 1.15 = 14.95 becomes 14, and 667 × 1.1 = 733.7 becomes
        // 733.
        const auto card = Card::createMyCard(c.type, 0, 10, 1);
        row(c.type, c.effect, c.level).applyResearch2Card(card, true);
        const Unit& unit = *card->prototype;
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.effect));
        EXPECT_EQ(unit.getMaxHp(), c.hp);
        EXPECT_EQ(unit.getAttack(), c.attack);
        EXPECT_EQ(unit.getDefence(), c.defence);
        EXPECT_EQ(unit.getSpeed(), c.speed);
        EXPECT_FLOAT_EQ(unit.researchFactor, c.factor);
    }
    // Effect 9 reaches this chariot kind and lifts its attack from 120 to 144, a factor of 1.2.
    const auto korea = Card::createMyCard(3, 6, 10, 1);
    row(3, 9, 2).applyResearch2Card(korea, true);
    EXPECT_EQ(korea->prototype->getAttack(), 144);

    // These two steps record their factor in researchFactor, which stays at 1.0 in all the cases
    // above.
    const auto archer = Card::createMyCard(1, 2, 10, 1);
    row(1, 4, 2).applyResearch2Card(archer, true);
    EXPECT_FLOAT_EQ(archer->prototype->researchFactor, 1.15f);
    const auto cavalry = Card::createMyCard(2, 0, 10, 1);
    row(2, 5, 1).applyResearch2Card(cavalry, true);
    EXPECT_EQ(cavalry->prototype->getSpeed(), 88);
    EXPECT_FLOAT_EQ(cavalry->prototype->researchFactor, 1.1f);
}

TEST_F(ResearchTest, FinishedLevelReplacesTheFactorBelow) {
    const auto card = Card::createMyCard(0, 0, 10, 1);  // attack 53
    row(0, 0, 1).applyResearch2Card(card, true);
    EXPECT_EQ(card->prototype->getAttack(), 58);  // 53 × 1.1
    // Truncation at each step makes the order matter: 58 / 1.1 = 52.7 becomes 52, and 52 × 1.15 =
    // 59.8 becomes 59. Laying level 2 directly on the original 53 would give 60.
    row(0, 0, 2).applyResearch2Card(card, false);
    EXPECT_EQ(card->prototype->getAttack(), 59);  // truncate(58 / 1.1) × 1.15

    // Effect 10 drives the fortress factor and effect 11 the mine's. These are floats and are not
    // truncated, so replacing level 1 by level 2 ends at 1.15.
    row(4, 10, 1).applyResearch2Fort(true);
    EXPECT_FLOAT_EQ(Fort::s_fResearchEffect, 1.1f);
    row(4, 10, 2).applyResearch2Fort(false);
    EXPECT_FLOAT_EQ(Fort::s_fResearchEffect, 1.15f);
    row(4, 11, 3).applyResearch2Fort(true);
    EXPECT_FLOAT_EQ(Mine::s_fResearchEffect, 1.2f);
    row(0, 0, 1).applyResearch2Fort(true);  // not a fortress step
    EXPECT_FLOAT_EQ(Fort::s_fResearchEffect, 1.15f);
}

TEST_F(ResearchTest, CompletingTheRunningResearch) {
    player().CardInBox = {Card::createMyCard(1, 0, 10, 1), Card::createMyCard(0, 0, 10, 1)};
    player().Research[1][2] = 1;
    const int shooterHp = player().CardInBox[0]->prototype->getMaxHp();
    // The card must already carry level 1, matching the stored level, because completion divides
    // that factor out before laying level 2.
    row(1, 2, 1).applyResearch2Card(player().CardInBox[0], true);
    // The running state lives both in the store and in a static field, and completion has to clear
    // both.
    store().setIntegerForKey("_6", 2);
    ResearchCenter::s_researchState = 2;
    ResearchCenter::s_nResearchingIndex = 20;  // shooter HP, level 2
    ResearchCenter::s_nResearchTimeTick = 99;

    ResearchCenter::researchComplete();

    EXPECT_EQ(player().Research[1][2], 2);
    // The nested casts repeat the truncation after each step: × 1.1 for level 1, / 1.1 to remove
    // it, × 1.15 for level 2.
    EXPECT_EQ(player().CardInBox[0]->prototype->getMaxHp(),
              static_cast<int>(static_cast<int>(static_cast<int>(shooterHp * 1.1f) / 1.1f) * 1.15f));
    EXPECT_EQ(player().CardInBox[1]->prototype->getMaxHp(), 667);
    EXPECT_EQ(store().getIntegerForKey("_6", -1), 0);
    EXPECT_EQ(ResearchCenter::s_researchState, 0);
    EXPECT_EQ(ResearchCenter::s_nResearchTimeTick, 0);

    // The new level is in the saved profile and comes back on the next launch.
    Player& again = relaunch();
    EXPECT_EQ(again.Research[1][2], 2);
}

TEST_F(ResearchTest, CompletingWithNoStepChangesNothing) {
    store().setIntegerForKey("_6", 2);
    // Index 77 is past the 50 rows, so there is no step to complete. No level is written, and the
    // stored running state keeps its 2.
    ResearchCenter::s_nResearchingIndex = 77;
    ResearchCenter::researchComplete();
    EXPECT_TRUE(player().Research.empty());
    EXPECT_EQ(store().getIntegerForKey("_6", -1), 2);
}

}  // namespace
