/*
 * Checks a warp gate in its lane: how it appears, how blows wear it down, how it disappears, and
 * when units come out. The fixture creates a lane on the running scene, and place() stands a new
 * gate in it; from there the tests strike the gate directly and use run() to let animations pass.
 * Hit points, the destroyed mark and the lane's hold on the gate change at once, while scale,
 * opacity and visibility follow over time, so checks made before and after a run() are not
 * interchangeable. Sheets, rigs and the static stage type outlive a test, so TearDown undoes them.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "battle/Lane.h"
#include "battle/MainGame.h"
#include "battle/Unit.h"
#include "battle/WarpGate.h"
#include "data/Card.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "game/battle/LaneBattleFixture.h"
#include "game/ui/PopDialogTestSupport.h"

namespace {

// SetUp and TearDown both walk this list, so a sheet added here is also removed again.
constexpr const char* kSheets[] = {"Game/warp_gate_plist.plist", "UnitArmature/Debuff_BeAttacked.plist"};
/// What one fire ball takes from a gate.
constexpr int kFireBall = 1500;

/// A warp-gate stage's lane on the running scene.
class WarpGateTest : public dialogtest::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        for (const char* sheet : kSheets) eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
        MainGame::s_PvEType = MainGame::PVE_TYPE_WARP_GATE;
        lane = Lane::create(0);
        // A fatal failure here skips the test body, but TearDown still runs, with a null lane.
        ASSERT_TRUE(lane);
        scene()->addChild(lane);
    }
    void TearDown() override {
        lane = nullptr;
        MainGame::s_PvEType = MainGame::PVE_TYPE_NONE;
        // The message is built when the check fails, so front() is not called on an empty list.
        EXPECT_TRUE(missing.empty()) << missing.front();
        // Later tests expect neither the rigs nor the sheets loaded here.
        battletest::unloadRigs(rigs);
        for (const char* sheet : kSheets)
            eng::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(sheet);
        DialogTest::TearDown();
    }
    void loadRig(int camp, int index) { battletest::loadRig(camp, index, rigs); }
    /// A new gate stood in the lane, as the battlefield places it.
    WarpGate* place() {
        // The caller gets a plain pointer without a reference of its own; the gate lives on as a
        // child of the lane, even after it has fallen.
        WarpGate* gate = WarpGate::create();
        lane->createWrapGate(gate);
        gate->setLane(lane);
        return gate;
    }
    // A frame name that the cache does not know counts as not shown, so a missing sheet makes a
    // check fail instead of passing null on.
    static bool shows(eng::Sprite* sprite, const std::string& frame) {
        auto* wanted = eng::SpriteFrameCache::getInstance().getSpriteFrameByName(frame);
        return wanted && sprite->isFrameDisplayed(wanted);
    }

    eng::Ref<Lane> lane;
    std::vector<std::string> rigs;
};

// The first checks come before any run(), so they see the gate's starting state, small and
// transparent.
TEST_F(WarpGateTest, AppearsSpinningWithItsBarOnTop) {
    WarpGate* gate = place();
    EXPECT_EQ(gate->getHp(), 2000);
    EXPECT_EQ(gate->getMaxHp(), 2000);
    EXPECT_FALSE(gate->isDestroyed());
    EXPECT_EQ(gate->getLane(), lane.get());
    EXPECT_EQ(lane->getWarpGate(), gate);
    EXPECT_EQ(gate->getPosition(),
              (eng::Vec2{static_cast<float>(gate->getPositionXInLane()), lane->getEnemySpawnPoint().y + 60}));
    EXPECT_FLOAT_EQ(gate->getScale(), 0.1f);
    EXPECT_EQ(gate->getOpacity(), 0);

    eng::Sprite* picture = gate->getSprite();
    ASSERT_TRUE(shows(picture, "warp_gate_1.png"));
    const float top = picture->getContentSize().height / 2;
    eng::Sprite* bar = gate->getHpBar();
    // Anchored at its left middle, the bar shrinks towards its left end. At width 100 it spans -50
    // to 50, and scaled to 0.25 it spans -50 to -25.
    EXPECT_EQ(bar->getAnchorPoint(), (eng::Vec2{0, 0.5f}));
    EXPECT_EQ(bar->getPosition(), (eng::Vec2{-bar->getContentSize().width / 2, top}));
    EXPECT_EQ(gate->getHpBarBg()->getPosition(), (eng::Vec2{0, top}));
    EXPECT_GT(bar->getLocalZOrder(), gate->getHpBarBg()->getLocalZOrder());
    // Picture and bar are drawn with the gate's own opacity while it fades in.
    for (eng::Sprite* part : {picture, bar, gate->getHpBarBg()}) EXPECT_EQ(part->getDisplayedOpacity(), 0);

    run(0.4f);
    EXPECT_FLOAT_EQ(gate->getScale(), 1.0f);
    EXPECT_EQ(gate->getOpacity(), 255);
    for (eng::Sprite* part : {picture, bar, gate->getHpBarBg()}) EXPECT_EQ(part->getDisplayedOpacity(), 255);
    // The portal loops through its fourteen frames at a tenth of a second each.
    std::set<int> seen;
    // Thirty steps of 0.1 s make 3 s, more than two loops of 1.4 s, so the sampling need not start
    // on a certain frame. The set counts a repeated frame once.
    for (int step = 0; step < 30; ++step) {
        for (int frame = 1; frame <= WarpGate::kFrameCount; ++frame)
            if (shows(picture, "warp_gate_" + std::to_string(frame) + ".png"))
                seen.insert(frame);
        run(0.1f);
    }
    EXPECT_EQ(seen.size(), 14u);
}

TEST_F(WarpGateTest, StandsWhereTheLaneAllows) {
    // The place along the lane is already set by create(), so no gate has to be put into the lane
    // here. Both ends of the range are allowed.
    for (int i = 0; i < 40; ++i) {
        eng::Ref<WarpGate> gate = WarpGate::create();
        EXPECT_GE(gate->getPositionXInLane(), 500);
        EXPECT_LE(gate->getPositionXInLane(), 1200);
    }
}

TEST_F(WarpGateTest, TwoFireBallsDestroyIt) {
    WarpGate* gate = place();
    run(0.4f);
    gate->beAttacked(kFireBall);
    // 2000 - 1500 leaves 500, and 500 / 2000 gives the bar's scale of 0.25.
    EXPECT_EQ(gate->getHp(), 500);
    EXPECT_FLOAT_EQ(gate->getHpBar()->getScaleX(), 0.25f);
    EXPECT_EQ(gate->getSprite()->getColor(), (eng::Color3B{255, 200, 200}));
    run(0.2f);
    EXPECT_EQ(gate->getSprite()->getColor(), eng::Color3B::WHITE);
    EXPECT_EQ(lane->getWarpGate(), gate);

    // 500 - 1500 would be -1000; the hit points stop at 0.
    gate->beAttacked(kFireBall);
    EXPECT_EQ(gate->getHp(), 0) << "never below 0";
    EXPECT_FLOAT_EQ(gate->getHpBar()->getScaleX(), 0.0f);
    EXPECT_TRUE(gate->isDestroyed());
    // The lane lets go of the gate with the blow itself, before the shrinking has run.
    EXPECT_EQ(lane->getWarpGate(), nullptr) << "the lane releases no more units";
    EXPECT_TRUE(gate->isVisible());
    run(0.4f);
    EXPECT_FALSE(gate->isVisible());
    EXPECT_FLOAT_EQ(gate->getScale(), 0.1f);
    EXPECT_EQ(gate->getParent(), lane.get()) << "it stays in the lane, invisible";
}

TEST_F(WarpGateTest, AGatePlacedAtSetUpReleasesTwiceAndFallsToTwoFireBalls) {
    loadRig(Unit::UNIT_CAMP_FOOTMAN, 0);
    const std::vector<eng::Ref<Card>> enemies{Card::createEnemyCard(Unit::UNIT_CAMP_FOOTMAN, 0, 1, 1)};
    WarpGate* gate = place();
    std::vector<int> releases;
    for (int clock = 0; clock <= 45; ++clock) {
        // A release shows as growth of the list across one updatePerSecond call.
        const std::size_t before = lane->getEnemyUnits().size();
        lane->updatePerSecond(clock, enemies);
        if (lane->getEnemyUnits().size() > before)
            releases.push_back(clock);
        // The blow follows the lane's update of the same second. 2000 * 3 / 4 is 1500, so 500
        // remain at 32 and none at 40, and the last updates run without a gate.
        if (clock == 32 || clock == 40)
            gate->beAttacked(gate->getMaxHp() * 3 / 4);  // a fire ball takes three quarters
        if (clock == 32) {
            EXPECT_EQ(gate->getHp(), 500);
        }
    }
    EXPECT_EQ(releases, (std::vector<int>{15, 30}));
    EXPECT_TRUE(gate->isDestroyed());
    EXPECT_EQ(lane->getWarpGate(), nullptr);
}

TEST_F(WarpGateTest, AFallenGateIgnoresLateBlows) {
    WarpGate* fallen = place();
    // A blow of exactly the full hit points is enough to destroy the gate.
    fallen->beAttacked(2000);
    run(0.4f);
    // A new gate stands in the lane when a blow aimed at the old one lands.
    WarpGate* next = place();
    fallen->beAttacked(300);
    EXPECT_EQ(fallen->getHp(), 0);
    EXPECT_EQ(fallen->getSprite()->getColor(), eng::Color3B::WHITE) << "no flash";
    EXPECT_FALSE(fallen->isVisible());
    // If a late blow cleared the lane's gate again, it would take away the new one.
    EXPECT_EQ(lane->getWarpGate(), next) << "the lane keeps its new gate";
    EXPECT_EQ(next->getHp(), 2000);
}

}  // namespace
