/*
 * Pins down the numbers and looks of battle units: stats by level and stars, prices, ore cost,
 * stage scaling, counters, faces, bosses, health bars and the queue of armature files. Units come
 * from make(), and many tests then overwrite public fields to reach an exact gear score or star
 * count. Creation reads the current chapter and mission for enemies, and texts read the language
 * flag when asked, so these statics have to be set before the call that depends on them. Changes
 * to a formula show up here as changed literals, several of which depend on the same swordsman
 * figures.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/Unit.h"
#include "data/Chapter.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "menu/TessaruneLoading.h"
#include "util/Util.h"

namespace {

class UnitTest : public ::testing::Test {
  protected:
    // Stage and language are static and outlive a test, so they are set here as well as cleaned up
    // below. The language is not reset in TearDown; a test that changes it relies on this line for
    // the next one.
    void SetUp() override {
        Chapter::s_nCurChapter = 1;
        Chapter::s_nCurMission = 1;
        Util::sUseEnglish = true;
    }
    void TearDown() override {
        Chapter::s_nCurChapter = 1;
        Chapter::s_nCurMission = 1;
    }

    // Takes level and stars before the side, unlike createUnit, so that most calls can leave the
    // side out. The returned Ref holds the unit for the length of the test.
    static eng::Ref<Unit> make(int camp, int index, int level, int stars, bool enemy = false) {
        return eng::Ref<Unit>(Unit::createUnit(camp, index, enemy, level, stars, 0));
    }
};

// One kind at a given level and star count with its expected stats. A negative skillAttack stands
// for healing.
struct StatCase {
    int camp, index, level, stars;
    int hp, attack, defence, skillAttack;
};

// The swordsman's skill attack fits 1.35 times the already rounded attack, cut to a whole number:
// at level 10, 53 × 1.35 = 71.55 gives 71. Working from the unrounded 53.3 would give 72 when
// rounded, so the order of rounding matters.
TEST_F(UnitTest, StatsFollowLevelAndStars) {
    const StatCase cases[] = {
        {0, 0, 1, 1, 500, 40, 10, 54},     // swordsman at the start
        {0, 0, 10, 1, 667, 53, 13, 71},    // ten levels
        {0, 0, 10, 2, 1000, 80, 20, 108},  // and a second star
        {0, 0, 30, 1, 1533, 123, 31, 166}, {0, 0, 60, 2, 6125, 490, 123, 661},
        {0, 3, 1, 1, 435, 45, 5, -89},  // the monk's skill heals
    };
    for (const StatCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.camp) + "/" + std::to_string(c.index) + " L" + std::to_string(c.level) +
                     " " + std::to_string(c.stars) + "*");
        const auto unit = make(c.camp, c.index, c.level, c.stars);
        EXPECT_EQ(unit->getMaxHp(), c.hp);
        EXPECT_EQ(unit->getHp(), c.hp);
        EXPECT_EQ(unit->getAttack(), c.attack);
        EXPECT_EQ(unit->getDefence(), c.defence);
        EXPECT_EQ(unit->getSkillAttack(), c.skillAttack);
        // Five percent per star on top of 15: one star gives 20, two give 25.
        EXPECT_EQ(unit->getSkillChance(), c.stars * 5 + 15);
    }
}

TEST_F(UnitTest, LevelTenTwoStarSwordsmanPricesAndScore) {
    const auto unit = make(0, 0, 10, 2);
    EXPECT_EQ(unit->getMaxHp(), 1000);
    EXPECT_EQ(unit->getAttack(), 80);
    EXPECT_EQ(unit->getDefence(), 20);
    EXPECT_EQ(unit->getSkillAttack(), 108);
    // Half of the 1000 HP gives 500; attack and defence supply the other 500.
    EXPECT_EQ(unit->getGearScore(), 1000);
    EXPECT_EQ(unit->getMineCost(), 11);
    // A third of the gear score, cut down: 1000 / 3 gives 333, and 500 / 3 gives 166 below.
    EXPECT_EQ(unit->getSellPrice(), 333);
    EXPECT_EQ(unit->getBuyPrice(), 1700);

    const auto fresh = make(0, 0, 1, 1);
    EXPECT_EQ(fresh->getGearScore(), 500);
    EXPECT_EQ(fresh->getMineCost(), 10);
    EXPECT_EQ(fresh->getSellPrice(), 166);
    EXPECT_EQ(fresh->getBuyPrice(), 900);
}

TEST_F(UnitTest, PropertyPreviewAndCurrentValues) {
    const auto unit = make(0, 0, 1, 1);
    // The preview takes level and stars as arguments and leaves the unit as it is, which is why
    // defence is still 10 further down. The result equals that of a unit created at level 10 with
    // two stars.
    EXPECT_EQ(unit->calculatePropertyByLevel(Unit::UNIT_PROPERTY_HP, 10, 2), 1000);
    EXPECT_EQ(unit->calculatePropertyByLevel(Unit::UNIT_PROPERTY_ATK, 30, 1), 123);
    EXPECT_EQ(unit->calculatePropertyByLevel(Unit::UNIT_PROPERTY_SPEED, 50, 5), 53);
    EXPECT_EQ(unit->getPropertyByLevel(40, 0, 0), 40);  // 0 means the unit's own level and stars
    EXPECT_EQ(unit->getCurrentPropertyByName(Unit::UNIT_PROPERTY_DEF), 10);
    // A property number that is not known yields 0.
    EXPECT_EQ(unit->getCurrentPropertyByName(7), 0);
    // Unlike the preview, this changes the unit itself, level included.
    unit->refreshProperty(10, 2);
    EXPECT_EQ(unit->getMaxHp(), 1000);
    EXPECT_EQ(unit->getLevel(), 10);
}

// At gear 599 the cost is 10 with nobody alive, 15 with ten, and then 3 more for two further
// units: 18 at twelve, 21 at fourteen. At gear 13000 a swordsman costs 40 and a dragon 50.
TEST_F(UnitTest, OreCostGrowsWithGearScoreAndLivingUnits) {
    const auto unit = make(0, 0, 1, 1);
    struct Case {
        int gear, living;
        bool dragon;
        int cost;
    };
    const Case cases[] = {
        {599, 0, false, 10},  {599, 10, false, 15},  {599, 12, false, 18}, {599, 14, false, 21},
        {1000, 0, false, 11}, {13000, 0, false, 40}, {13000, 0, true, 50},
    };
    const auto dragon = make(2, 6, 1, 1);
    for (const Case& c : cases) {
        Unit& u = c.dragon ? *dragon : *unit;
        // The two units are reused, so each case rewrites the fields the cost depends on. Gear 599
        // needs 1198 HP.
        u.maxHp = c.gear * 2;  // gear score = HP × 0.5 with no attack or defence
        u.attack = u.defence = 0;
        u.livingUnits = c.living;
        // Confirms the setup first, so a changed gear formula is reported as such and not as a
        // wrong cost.
        ASSERT_EQ(u.getGearScore(), c.gear);
        EXPECT_EQ(u.getMineCost(), c.cost) << c.gear << " with " << c.living << " alive";
    }
}

// The price does not climb steadily with stars: at gear 9000 it goes from 2000 to 3300 and then to
// 200 at three stars. Gear counts within a star level too, as 13000 raises the two-star price to
// 4000.
TEST_F(UnitTest, ShopPricesByStarsDragonAndPumpkin) {
    struct Case {
        int camp, index, stars, gear, price;
    };
    const Case cases[] = {
        {0, 0, 1, 9000, 2000}, {0, 0, 2, 9000, 3300}, {0, 0, 2, 13000, 4000}, {0, 0, 3, 9000, 200},
        {0, 0, 4, 9000, 700},  {0, 0, 5, 9000, 2500}, {2, 6, 1, 1000, 2000},  {2, 6, 3, 1000, 400},
        {2, 6, 5, 1000, 5000}, {3, 4, 1, 2, 1000},    {3, 4, 2, 2, 2000},     {3, 4, 3, 2, 100},
        {3, 4, 4, 2, 300},     {0, 0, 0, 1000, 1000},  // fewer than one star: the one-star price
    };
    for (const Case& c : cases) {
        const auto unit = make(c.camp, c.index, 1, 1);
        // Written straight to the field to get past the bounds of creation, which would turn 0
        // stars into 1 and cut 5 to the kind's maximum.
        unit->stars = c.stars;
        unit->maxHp = c.gear * 2;
        unit->attack = unit->defence = 0;
        EXPECT_EQ(unit->getBuyPrice(), c.price) << c.camp << "/" << c.index << " " << c.stars << "*";
    }
    const auto rich = make(0, 0, 1, 1);
    rich->maxHp = 4000;
    rich->attack = rich->defence = 0;
    // Gear is 2000 here, and a plain third would be 666; the price is held at 600.
    EXPECT_EQ(rich->getSellPrice(), 600);
}

TEST_F(UnitTest, CreationBoundsStarsAndLevels) {
    // Level 0 is raised to 1, and 7 stars are cut to the kind's own maximum.
    const auto player = make(0, 0, 0, 7);  // swordsman: at most 4 stars
    EXPECT_EQ(player->getLevel(), 1);
    EXPECT_EQ(player->getStars(), 4);
    EXPECT_EQ(player->getMaxStars(), 4);
    EXPECT_FALSE(player->isEnemy());
    const auto enemy = make(0, 0, 1, 7, true);
    // An enemy may go beyond the kind's maximum, up to five stars.
    EXPECT_EQ(enemy->getStars(), 5);
    EXPECT_TRUE(enemy->isEnemy());
    EXPECT_EQ(make(0, 0, 5, -2)->getStars(), 1);

    const auto camel = make(2, 4, 1, 1);
    EXPECT_EQ(camel->pierce, 3);
    EXPECT_EQ(make(2, 3, 1, 1)->pierce, 1);

    // The range varies between units of the same kind: 300, 303 and so on up to 315. Forty units
    // give the bounds and the step of 3 a fair trial.
    for (int i = 0; i < 40; ++i) {
        const auto archer = make(1, 2, 1, 1);
        EXPECT_EQ(archer->getRange(), archer->baseRange);
        EXPECT_GE(archer->getRange(), 300);
        EXPECT_LE(archer->getRange(), 315);
        EXPECT_EQ((archer->getRange() - 300) % 3, 0);
    }
}

// Scaling happens while the unit is created, so the stage has to be set before make(). At stage 10
// the swordsman's 1000 HP become 1100 and 80 attack becomes 72; at stage 40 both grow by 1.4, to
// 1400 and 112. Defence and skill attack stay those of an own unit.
TEST_F(UnitTest, EnemiesScaleWithTheCurrentStage) {
    const auto own = make(0, 0, 10, 2);
    Chapter::s_nCurChapter = 1;
    Chapter::s_nCurMission = 10;
    const auto early = make(0, 0, 10, 2, true);
    EXPECT_EQ(early->getMaxHp(), 1100);  // × 1.1
    EXPECT_EQ(early->getHp(), 1100);
    EXPECT_EQ(early->getAttack(), 72);  // × 0.9
    EXPECT_EQ(early->getDefence(), own->getDefence());
    EXPECT_EQ(early->getSkillAttack(), own->getSkillAttack());

    Chapter::s_nCurChapter = 3;
    Chapter::s_nCurMission = 10;  // stage 40
    const auto later = make(0, 0, 10, 2, true);
    EXPECT_EQ(later->getMaxHp(), 1400);
    EXPECT_EQ(later->getAttack(), 112);
}

// Five coins plus one for every full 25 stages: stage 24 still pays 5, stage 25 pays 6, and stage
// 90 pays 5 + 3 = 8. The cases sit on both sides of each step.
TEST_F(UnitTest, KillCoinsByStage) {
    const std::pair<int, int> cases[] = {{1, 5},  {24, 5}, {25, 6}, {49, 6},
                                         {50, 7}, {74, 7}, {75, 8}, {90, 8}};
    for (const auto& [stage, coins] : cases) {
        const auto [chapter, mission] = Chapter::convertStage2ChapterAndMission(stage);
        Chapter::s_nCurChapter = chapter;
        Chapter::s_nCurMission = mission;
        EXPECT_EQ(Unit::getEnemyKillCoin(), coins) << "stage " << stage;
    }
}

// For a pumpkin the skill chance carries the experience it gives, so code that treats that value
// as a percentage must rule pumpkins out first.
TEST_F(UnitTest, PumpkinGivesExperienceInsteadOfSkillChance) {
    const int experience[] = {1000, 5000, 24000, 100000};
    for (int stars = 1; stars <= 4; ++stars) {
        const auto pumpkin = make(3, 4, 1, stars);
        EXPECT_TRUE(pumpkin->isPumpkin());
        EXPECT_EQ(pumpkin->getPumpkinProvidedXp(), experience[stars - 1]);
        EXPECT_EQ(pumpkin->getSkillChance(), experience[stars - 1]);
    }
    const auto pumpkin = make(3, 4, 1, 3);
    EXPECT_EQ(pumpkin->getSkillDescription(), "Provide 24000 XP as upgrade \nmaterial.");
}

TEST_F(UnitTest, KindsNamesAndTexts) {
    EXPECT_TRUE(Unit::isValidKind(1, 5));
    EXPECT_FALSE(Unit::isValidKind(1, 6));  // the empty slot
    EXPECT_FALSE(Unit::isValidKind(4, 0));
    EXPECT_FALSE(Unit::isValidKind(0, -1));
    EXPECT_EQ(Unit::getMaxStar(2, 0), 3);
    EXPECT_EQ(Unit::getMaxStar(1, 6), 0);
    // The name and star tables must agree on which slots are filled: an empty slot has no name and
    // a maximum of 0. A kind added to just one of them fails here.
    for (int camp = 0; camp < Unit::kCampCount; ++camp) {
        for (int index = 0; index < Unit::kKindsPerCamp; ++index) {
            const int slot = Unit::slotOf(camp, index);
            const bool valid = Unit::isValidKind(camp, index);
            EXPECT_EQ(std::string(Unit::UNIT_NAMES_EN[slot]).empty(), !valid) << slot;
            EXPECT_EQ(Unit::UNIT_MAX_STAR[slot] > 0, valid) << slot;
        }
    }

    const auto swordsman = make(0, 0, 1, 1);
    EXPECT_EQ(swordsman->getUnitName(), "SWORDMAN");
    EXPECT_EQ(swordsman->getSkillDescription(), "20% rate shield bash to stun \nenemies.");
    // The same unit now answers in Chinese, because texts are chosen on each call and not stored
    // at creation.
    Util::sUseEnglish = false;
    EXPECT_EQ(swordsman->getUnitName(), "单手剑士");
    // The five stars asked for are cut to the swordsman's four, and 4 × 5 + 15 gives the 35 in the
    // text.
    EXPECT_EQ(make(0, 0, 1, 5)->getSkillDescription(), "35%几率释放盾击并眩晕敌人");
    EXPECT_EQ(make(2, 6, 1, 1)->getSkillDescription(), "释放龙息对多个敌人造成伤害");
    Util::sUseEnglish = true;

    EXPECT_EQ(Unit::UNIT_ARROW_POSTION_OFFSET[0], (eng::Vec2{10, -10}));
    EXPECT_EQ(Unit::UNIT_SKILL_ARROW_POSTION_OFFSET[23], (eng::Vec2{-25, 45}));
    EXPECT_EQ(Unit::UNIT_ARROW_POSTION_OFFSET[27], (eng::Vec2{0, 0}));
    EXPECT_FLOAT_EQ(make(1, 5, 1, 1)->getHitFactor(), 1.05f);
}

// A result of 1 means this unit counters the other, 2 that it is countered, 0 neither. The table
// mirrors itself: wherever [a][b] is 1, [b][a] is 2.
TEST_F(UnitTest, CounterRelations) {
    // Rows: this unit's camp; columns: the other's camp.
    const int relation[4][4] = {
        {0, 1, 2, 0},  // footmen counter shooters and are countered by riders
        {2, 0, 1, 0},
        {1, 2, 0, 0},
        {0, 0, 0, 0},  // chariots neither counter nor are countered
    };
    for (int a = 0; a < 4; ++a) {
        for (int b = 0; b < 4; ++b) {
            EXPECT_EQ(make(a, 0, 1, 1)->unitRelationWithOther(make(b, 0, 1, 1)), relation[a][b])
                << a << " vs " << b;
        }
    }
}

TEST_F(UnitTest, FacesShowOverEnemiesOnly) {
    const auto enemy = make(0, 0, 1, 1, true);
    enemy->createUnitFace({4, 30});
    ASSERT_TRUE(enemy->laughFace && enemy->cryFace);
    // The face sits 18 above the point handed in: 30 + 18 = 48.
    EXPECT_EQ(enemy->cryFace->getPosition(), (eng::Vec2{4, 48}));
    EXPECT_FALSE(enemy->laughFace->isVisible());

    enemy->showUnitFace(make(1, 0, 1, 1));  // the enemy footman counters a dragged shooter
    EXPECT_TRUE(enemy->laughFace->isVisible());
    EXPECT_FALSE(enemy->cryFace->isVisible());
    // Showing one face must hide the other, since the dragged unit can change without hideUnitFace
    // in between.
    enemy->showUnitFace(make(2, 0, 1, 1));  // a rider counters it
    EXPECT_FALSE(enemy->laughFace->isVisible());
    EXPECT_TRUE(enemy->cryFace->isVisible());
    enemy->hideUnitFace();
    EXPECT_FALSE(enemy->cryFace->isVisible());

    const auto own = make(0, 0, 1, 1);
    own->createUnitFace({0, 0});
    // The rider counters this footman too, but no face appears because the unit is on the player's
    // side.
    own->showUnitFace(make(2, 0, 1, 1));
    EXPECT_FALSE(own->cryFace->isVisible());
    make(0, 0, 1, 1)->hideUnitFace();  // no faces: nothing to hide
}

// A boss has three times the HP, attack and skill attack, so 1000, 80 and 108 become 3000, 240 and
// 324, while defence stays at 20. The figure grows to 1.6, except for the dragon, which stays at
// scale 1.
TEST_F(UnitTest, BossesGrow) {
    const auto boss = make(0, 0, 10, 2);
    boss->setBoss();
    EXPECT_TRUE(boss->boss);
    EXPECT_EQ(boss->getMaxHp(), 3000);
    EXPECT_EQ(boss->getHp(), 3000);
    EXPECT_EQ(boss->getAttack(), 240);
    EXPECT_EQ(boss->getSkillAttack(), 324);
    EXPECT_EQ(boss->getDefence(), 20);
    EXPECT_FLOAT_EQ(boss->getScale(), 1.6f);

    const auto dragon = make(2, 6, 1, 1);
    dragon->setBoss();
    EXPECT_EQ(dragon->getMaxHp(), 2000);
    EXPECT_EQ(dragon->getAttack(), 160);
    EXPECT_FLOAT_EQ(dragon->getScale(), 1.0f);
}

TEST_F(UnitTest, BodyFacesItsSideWithAHiddenBar) {
    struct Case {
        int camp, index;
        bool enemy;
        float skew;
    };
    // A skew of 180 mirrors the figure. The dragon is the other way round from the swordsman: its
    // own side is mirrored and the enemy side is not.
    const Case cases[] = {{0, 0, false, 0}, {0, 0, true, 180}, {2, 6, false, 180}, {2, 6, true, 0}};
    for (const Case& c : cases) {
        const auto unit = make(c.camp, c.index, 1, 1, c.enemy);
        unit->loadUnitArmature(c.enemy);
        // Ends the test if no body was made, as the lines below go through the pointer.
        ASSERT_NE(unit->body, nullptr);
        EXPECT_EQ(unit->body->getParent(), unit.get());
        EXPECT_FLOAT_EQ(unit->body->getRotationSkewY(), c.skew) << c.camp << "/" << c.index << " " << c.enemy;
        ASSERT_NE(unit->hpBarBackground, nullptr);
        EXPECT_FALSE(unit->hpBarBackground->isVisible());
        EXPECT_EQ(unit->hpBar->getParent(), unit->hpBarBackground);
        EXPECT_EQ(unit->hpBar->getAnchorPoint(), (eng::Vec2{0, 0.5f}));
        // No badge here, because the arena flag was not set before loading.
        EXPECT_EQ(unit->starBadge, nullptr);
        EXPECT_EQ(unit->direction, c.enemy ? -1 : 1);
    }
    const auto pikeman = make(0, 2, 1, 1);
    pikeman->loadUnitArmature(false);
    EXPECT_FLOAT_EQ(pikeman->halfWidth, 35.0f);
    const auto dragon = make(2, 6, 1, 1);
    dragon->loadUnitArmature(false);
    EXPECT_FLOAT_EQ(dragon->hpBarBackground->getScale(), 1.1f);
    EXPECT_FLOAT_EQ(dragon->hpBarBackground->getPosition().y, -40.0f);  // the figure's height is 0 here
    // Becoming a boss after the armature is loaded reveals the hidden bar and adds a badge to it.
    dragon->setBoss();
    EXPECT_TRUE(dragon->hpBarBackground->isVisible());
    EXPECT_EQ(dragon->hpBarBackground->getChildrenCount(), 2u);  // the bar and the badge
}

TEST_F(UnitTest, ArenaUnitsWearTheirStarsAndLevel) {
    const auto unit = make(0, 1, 12, 3);
    // Must be set before loadUnitArmature, which decides there whether to build the badge.
    unit->arena = true;
    unit->loadUnitArmature(false);
    ASSERT_NE(unit->starBadge, nullptr);
    // The bar hangs at -27 × 1.2 = -32.4, and the badge lines up with it.
    EXPECT_FLOAT_EQ(unit->hpBarBackground->getPosition().y, -27.0f * 1.2f);
    EXPECT_FLOAT_EQ(unit->starBadge->getPosition().y, unit->hpBarBackground->getPosition().y);
    EXPECT_FLOAT_EQ(unit->starBadge->getScale(), 0.8f);
    EXPECT_EQ(unit->starBadge->getChildrenCount(), 3u);  // stars, label and digits
    EXPECT_TRUE(unit->starBadge->isVisible());
    unit->hideStarBoard();
    EXPECT_FALSE(unit->starBadge->isVisible());
}

// A file is queued unless it is both listed as loaded and known to the armature manager. Both sets
// are static, so they are emptied first and again at the end.
TEST_F(UnitTest, ArmatureFilesAreQueuedOncePerRun) {
    TessaruneLoading::s_LoadedArmatureFiles.clear();
    TessaruneLoading::s_ToBeLoadedArmatureFiles.clear();
    const std::string file = "UnitArmature/Rider/Dragon/Dragon.ExportJson";
    make(2, 6, 1, 1)->add2ToBeLoadedArmature();
    EXPECT_EQ(TessaruneLoading::s_LoadedArmatureFiles.count(file), 1u);
    EXPECT_EQ(TessaruneLoading::s_ToBeLoadedArmatureFiles.count(file), 1u);
    // The loading screen has loaded it: not queued again.
    TessaruneLoading::s_ToBeLoadedArmatureFiles.clear();
    // Stands in for the loading screen by making the manager know the file.
    eng::ArmatureDataManager::getInstance().addArmatureFileInfo(file);
    // Level, stars and side differ from the first dragon, yet the file is the same, so nothing new
    // is queued.
    make(2, 6, 40, 3, true)->add2ToBeLoadedArmature();
    EXPECT_TRUE(TessaruneLoading::s_ToBeLoadedArmatureFiles.empty());
    // Listed, but its read was dropped before it ended: queued again.
    eng::ArmatureDataManager::getInstance().removeArmatureFileInfo(file);
    make(2, 6, 40, 3, true)->add2ToBeLoadedArmature();
    EXPECT_EQ(TessaruneLoading::s_ToBeLoadedArmatureFiles.count(file), 1u);
    TessaruneLoading::s_ToBeLoadedArmatureFiles.clear();
    make(3, 4, 1, 1)->add2ToBeLoadedArmature();
    EXPECT_EQ(TessaruneLoading::s_ToBeLoadedArmatureFiles.count(
                  "UnitArmature/Foot/nanguadonghua/nanguadonghua1.ExportJson"),
              1u);
    TessaruneLoading::s_LoadedArmatureFiles.clear();
    TessaruneLoading::s_ToBeLoadedArmatureFiles.clear();
}

}  // namespace
