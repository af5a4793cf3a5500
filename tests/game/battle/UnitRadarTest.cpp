/*
 * Checks how the battle radar turns field positions into dots: where they sit, when they show,
 * pulse or vanish, and how the view frame and lane highlight follow the field. The fixture puts a
 * radar, lanes and units into the running scene; stand() links a unit to its dot, and updates()
 * advances radar and scene together. A dot stays hidden until its first update, so a frame has to
 * pass before it can be expected to show. The field type lives in static members of MainGame,
 * which TearDown sets back for the tests that follow.
 */
#include <gtest/gtest.h>

#include "battle/Lane.h"
#include "battle/MainGame.h"
#include "battle/Unit.h"
#include "battle/UnitRadar.h"
#include "battle/WarpGate.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "game/ui/PopDialogTestSupport.h"
#include "menu/TheTrialLayer.h"

namespace {

constexpr const char* kSheets[] = {"Game/game_images.plist", "UnitArmature/Debuff_BeAttacked.plist",
                                   "Game/warp_gate_plist.plist"};

/// A radar on the running scene over lanes of the battle's field, with units standing in them.
class UnitRadarTest : public dialogtest::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        for (const char* sheet : kSheets) eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
        useField(MainGame::PVE_TYPE_FIVE_LANES);
    }
    void TearDown() override {
        // Drops the fixture's reference while the scene and director of the base class are still
        // up.
        radar = nullptr;
        MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;
        MainGame::s_PvEType = MainGame::PVE_TYPE_NONE;
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(missing.empty()) << missing.front();
        for (const char* sheet : kSheets)
            eng::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(sheet);
        DialogTest::TearDown();
    }
    // The type must be set before create(), because the radar's rows and background depend on it.
    // A second call points the helpers at a new radar and leaves the earlier one in the scene.
    void useField(int pveType) {
        MainGame::s_PvEType = pveType;
        radar = UnitRadar::create();
        ASSERT_TRUE(radar);
        scene()->addChild(radar);
    }
    Lane* lane(int index) {
        Lane* made = Lane::create(index);
        scene()->addChild(made);
        return made;
    }
    /// A unit of the side standing at x in the lane, with its dot on the radar.
    UnitRadarIcon* stand(Lane* in, float x, bool enemy, bool boss = false) {
        Unit* unit = Unit::createUnit(0, 0, enemy, 1, 1, 0);
        // A fixed half width lets the tests compute the front of a unit by hand, without loading
        // its armature.
        unit->halfWidth = kHalfWidth;
        // Set before the icon is created, since the icon's base scale, depth and image for a boss
        // are expected right after creation.
        unit->boss = boss;
        unit->setPositionX(x);
        in->addChild(unit);
        UnitRadarIcon* icon = UnitRadarIcon::create(radar, unit, UnitRadarIcon::RADAR_ICON_UNIT, nullptr);
        radar->addIcon(icon);
        return icon;
    }
    /// Frames of the dashboard's update.
    void updates(int count) {
        // The radar is stepped by hand before the main loop runs the scene's frame. Eighteen
        // rounds make up 0.3 s and thirty make half a second.
        for (int i = 0; i < count; ++i) {
            radar->onUpdate(kFrame);
            director().mainLoop(kFrame);
        }
    }

    static constexpr float kHalfWidth = 20;
    eng::Ref<UnitRadar> radar;
};

// The 1600 units of the field map onto 345 units of strip, a factor of 0.215625, starting at
// -182.5. So x 1600 gives 345 - 182.5 = 162.5 and x 800 gives 172.5 - 182.5 = -10.
TEST_F(UnitRadarTest, MapsTheBattlefieldOntoTheStripRowByLane) {
    Lane* bottom = lane(0);
    Lane* top = lane(4);
    EXPECT_EQ(radar->convertBattlePositionToRadarPosition({0, 0}, stand(bottom, 0, false)->getUnit()),
              (eng::Vec2{-182.5f, -19}));
    EXPECT_EQ(radar->convertBattlePositionToRadarPosition({1600, 0}, stand(top, 0, false)->getUnit()),
              (eng::Vec2{162.5f, 40}));
    // Without a node there is no lane to take a row from, so just x is compared.
    EXPECT_FLOAT_EQ(radar->convertBattlePositionToRadarPosition({800, 0}, nullptr).x, -10);

    useField(MainGame::PVE_TYPE_THREE_LANES);
    EXPECT_EQ(radar->getLaneRows(), (std::vector<int>{-12, 12, 36}));
    EXPECT_FLOAT_EQ(
        radar->convertBattlePositionToRadarPosition({0, 0}, stand(lane(2), 0, false)->getUnit()).y, 36);
    EXPECT_TRUE(radar->getBackground()->isFrameDisplayed(
        eng::SpriteFrameCache::getInstance().getSpriteFrameByName(UnitRadar::kThreeLaneBackgroundImage)));
}

TEST_F(UnitRadarTest, DotsMarkTheFrontOfTheirUnitsAndGoWhenTheyDie) {
    Lane* row = lane(1);
    UnitRadarIcon* own = stand(row, 400, false);
    UnitRadarIcon* enemy = stand(row, 1000, true);
    EXPECT_FALSE(own->isVisible()) << "an icon shows from its first update";
    EXPECT_EQ(radar->getIcons().size(), 2u);
    EXPECT_EQ(own->getLocalZOrder(), UnitRadar::kUnitIconZ);

    updates(1);
    EXPECT_TRUE(own->isVisible());
    // An own unit faces right, so its front is 400 + 20 = 420, which lands at -91.9375. The enemy
    // faces left: 1000 - 20 = 980 lands at 28.8125.
    EXPECT_FLOAT_EQ(own->getPositionX(), (400 + kHalfWidth) * 0.215625f - 182.5f);
    EXPECT_FLOAT_EQ(enemy->getPositionX(), (1000 - kHalfWidth) * 0.215625f - 182.5f);
    EXPECT_FLOAT_EQ(own->getPositionY(), -4);

    // Inside the enemy fortress an own unit leaves the strip but is still followed.
    own->getUnit()->setPositionX(1650);
    updates(1);
    EXPECT_FALSE(own->isVisible());
    EXPECT_FALSE(own->isFinished());

    enemy->getUnit()->requestedState = Unit::UNIT_STATE_DEAD;
    updates(1);
    // Stops here on a wrong count, because front() below needs an element.
    ASSERT_EQ(radar->getIcons().size(), 1u);
    EXPECT_EQ(radar->getIcons().front(), own);
}

TEST_F(UnitRadarTest, AttackersAndBossesPulse) {
    Lane* row = lane(0);
    UnitRadarIcon* walker = stand(row, 300, false);
    UnitRadarIcon* enemyBoss = stand(row, 1200, true, true);
    UnitRadarIcon* ownBoss = stand(row, 500, false, true);
    EXPECT_FLOAT_EQ(enemyBoss->getBaseScale(), 0.9f);
    EXPECT_FLOAT_EQ(ownBoss->getBaseScale(), 1.1f);
    EXPECT_EQ(enemyBoss->getLocalZOrder(), UnitRadar::kBossIconZ);
    EXPECT_TRUE(enemyBoss->getSprite()->isFrameDisplayed(
        eng::SpriteFrameCache::getInstance().getSpriteFrameByName(UnitRadarIcon::kEnemyBossImage)));

    // The first pulse of every unit icon: 0.3 s up, 0.3 s down, then it rests low.
    updates(18);
    EXPECT_NEAR(walker->getScale(), 1.1f + 0.2f, 0.02f);
    EXPECT_NEAR(enemyBoss->getScale(), 0.9f + 0.1f, 0.02f);
    // Now 42 frames or 0.7 s have passed, longer than the 0.6 s pulse, so the walker rests at
    // exactly 0.9 and the tolerance can be tight.
    updates(24);
    EXPECT_NEAR(walker->getScale(), 1.1f - 0.2f, 1e-4f);
    EXPECT_FALSE(walker->isPulsing());
    EXPECT_TRUE(enemyBoss->isPulsing()) << "a boss pulses without pause";
    EXPECT_TRUE(ownBoss->isPulsing());

    // Entering the attack starts a new pulse from the low rest scale; 18 frames later it is near
    // the top again.
    walker->getUnit()->requestedState = Unit::UNIT_STATE_NORMAL_ATTACK;
    updates(18);
    EXPECT_TRUE(walker->isPulsing());
    EXPECT_GT(walker->getScale(), 1.1f);
}

TEST_F(UnitRadarTest, GateIconsSpinUntilTheGateFalls) {
    // The radar was already built for five lanes in SetUp; this changes the type for the gate and
    // its icon alone.
    MainGame::s_PvEType = MainGame::PVE_TYPE_WARP_GATE;
    Lane* row = lane(2);
    WarpGate* gate = WarpGate::create();
    row->createWrapGate(gate);
    gate->setLane(row);
    UnitRadarIcon* icon = UnitRadarIcon::create(radar, nullptr, UnitRadarIcon::RADAR_ICON_WARP_GATE, gate);
    ASSERT_TRUE(icon);
    radar->addIcon(icon);
    EXPECT_EQ(icon->getLocalZOrder(), UnitRadar::kGateIconZ);
    updates(30);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->getPosition(), radar->convertBattlePositionToRadarPosition(gate->getPosition(), gate));
    // Thirty frames turn the icon by 90 degrees, 3 per frame, so the tolerance of 4 allows for one
    // frame of lag.
    EXPECT_NEAR(icon->getSprite()->getRotation(), 90, 4) << "a quarter turn each half second";

    // One hit worth the full hit points brings the gate down, and the next update drops its icon.
    gate->beAttacked(WarpGate::kMaxHp);
    updates(1);
    EXPECT_TRUE(radar->getIcons().empty());
    // A unit icon with no unit to follow is refused with null.
    EXPECT_EQ(UnitRadarIcon::create(radar, nullptr, UnitRadarIcon::RADAR_ICON_UNIT, nullptr), nullptr);
}

TEST_F(UnitRadarTest, TheEndLeavesOnlyTheWinnersDots) {
    struct Case {
        bool won;
        bool ownShown, enemyShown;
    };
    // Both cases share one radar, so the second adds fresh dots beside those of the first and
    // checks just its own pair.
    for (const Case c : {Case{true, true, false}, Case{false, false, true}}) {
        Lane* row = lane(0);
        UnitRadarIcon* own = stand(row, 300, false);
        UnitRadarIcon* enemy = stand(row, 900, true);
        // Shows both dots first; without this frame the winner's dot would still be hidden.
        updates(1);
        radar->hideRadarIconsForResult(c.won);
        EXPECT_EQ(own->isVisible(), c.ownShown) << "won " << c.won;
        EXPECT_EQ(enemy->isVisible(), c.enemyShown) << "won " << c.won;
    }
}

TEST_F(UnitRadarTest, TheViewFrameAndTheLaneHighlight) {
    const float background = radar->getBackground()->getContentSize().width;
    const float visible = eng::Director::getInstance()->getVisibleSize().width;
    eng::Sprite* frame = radar->getViewFrame();
    EXPECT_FLOAT_EQ(frame->getPositionX(), 5 - background / 2);
    EXPECT_FLOAT_EQ(frame->getPositionY(), 34 - radar->getBackground()->getContentSize().height / 2);
    // The frame is stretched to cover the visible share of the field: a view 800 wide would take
    // half of background + 5.
    EXPECT_NEAR(frame->getContentSize().width * frame->getScaleX(), (background + 5) / 1600 * visible, 1e-3);
    EXPECT_FLOAT_EQ(radar->getFrameFactor(), (background - 40) / 1600);

    const float scrolled = 1600 - visible;
    // The offset is negative because the field moves left as the view goes right. This is the
    // furthest scroll, where the right edge of the view meets 1600.
    radar->moveViewFrame(-scrolled);
    EXPECT_FLOAT_EQ(frame->getPositionX(), 5 - background / 2 + scrolled * (background - 40) / 1600);
    EXPECT_EQ(radar->getSize(), (eng::Size{345, 78}));

    eng::Sprite* tip = radar->getLaneTip();
    EXPECT_FALSE(tip->isVisible());
    EXPECT_FLOAT_EQ(tip->getScaleY(), 1.5f);
    radar->showRadarLaneTip(3);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->getPosition(), (eng::Vec2{0, 25}));
    // An index of -1 means no lane and hides the highlight.
    radar->showRadarLaneTip(-1);
    EXPECT_FALSE(tip->isVisible());
}

}  // namespace
