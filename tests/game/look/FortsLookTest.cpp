/*
 * Builds a warp-gate battlefield in each language and checks where the two fortresses and the gate
 * stand, then photographs both ends of the field with the fortresses whole, broken and ruined.
 * build() collects the pointers that the rest relies on, so it comes first in each pass.
 * checkFortress() is repeated after each change of state, because the pictures change while the
 * geometry must not.
 */
#include <string>

#include "battle/BattleLayer.h"
#include "battle/Fort.h"
#include "battle/Lane.h"
#include "battle/MainGame.h"
#include "battle/WarpGate.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "game/look/BattleLookFixture.h"
#include "ui/common/Tutorial.h"

namespace {

constexpr float kFieldWidth = 1600;
/// Where lanes run.
constexpr float kLanesBottom = 120;
constexpr float kLanesTop = 480;
/// Where the explosions of a falling fortress go off, in its front picture.
constexpr eng::Vec2 kHighestBlast{192, 536};

/// The five-lane battlefield of a warp-gate stage of chapter 1 with both fortresses and the gate placed at
/// set-up.
class FortsLookTest : public BattleLookTest {
  protected:
    // The tutorial step is set before the field is built, since it affects the fortresses made
    // there.
    void build(const std::string& language) {
        start(language);
        Tutorial::s_tutorialStep = Tutorial::kFinishedStep;  // past the first battle's soft fortresses
        buildField(MainGame::PVE_TYPE_WARP_GATE);
        mine = field()->getFort(Fort::FORT_TYPE_MINE);
        enemy = field()->getFort(Fort::FORT_TYPE_ENEMY);
        lane = nullptr;
        // The fixture object serves both languages, so a gate and lane from the previous pass must
        // be forgotten before the search.
        gate = nullptr;
        for (Lane* each : lanes())
            if (each->getWarpGate()) {
                EXPECT_EQ(gate, nullptr) << "one gate at set-up";
                lane = each;
                gate = each->getWarpGate();
            }
        run(0.5f);
    }
    /// Scrolls the field to its left or right end.
    void look(bool right) {
        const float visible = eng::Director::getInstance()->getVisibleSize().width;
        // Moving the field left by its surplus width shows its right end: with 1136 visible, x
        // becomes 1136 - 1600 = -464.
        field()->setPositionX(right ? visible - kFieldWidth : 0);
        run(0.05f);
    }
    /// The picture's box on the field.
    static eng::Rect box(const eng::Sprite* s) {
        // The result is in the coordinates of the sprite's parent and ignores scale. A 200 by 640
        // sprite at (1600, 0) with anchor (1, 0) gives {1400, 0, 200, 640}.
        const eng::Size size = s->getContentSize();
        const eng::Vec2 a = s->getAnchorPoint();
        return {s->getPositionX() - a.x * size.width, s->getPositionY() - a.y * size.height, size.width,
                size.height};
    }
    void checkFortress(const Fort& fort) {
        const bool enemySide = fort.getType() == Fort::FORT_TYPE_ENEMY;
        for (const eng::Sprite* s : {fort.getBackSprite(), fort.getFrontSprite()}) {
            const eng::Rect r = box(s);
            EXPECT_FLOAT_EQ(r.size.height, 640) << "a fortress stands the field's whole height";
            // Each fortress is flush with its own end of the field: left edge at 0 for mine, right
            // edge at 1600 for the enemy.
            EXPECT_FLOAT_EQ(enemySide ? r.getMaxX() : r.getMinX(), enemySide ? kFieldWidth : 0);
        }
        const eng::Rect front = box(fort.getFrontSprite());
        EXPECT_GT(front.size.width, 150) << "the wall lies within the front picture";
        EXPECT_LE(front.size.width, 240) << "and leaves the lanes to the units";
        // The blast point counts from the picture's lower left corner and is tested in full for my
        // side only; the enemy's picture is held just to the height below.
        EXPECT_TRUE(front.containsPoint(kHighestBlast + front.origin) || enemySide);
        EXPECT_GE(front.size.height, kHighestBlast.y);
        // The two positions mirror each other, 150 in from either end of the 1600 field.
        EXPECT_EQ(fort.getInBattlePositionX(), enemySide ? 1450 : 150);
    }

    Fort* mine = nullptr;
    Fort* enemy = nullptr;
    Lane* lane = nullptr;
    WarpGate* gate = nullptr;
};

TEST_F(FortsLookTest, BothFortressesInTheirThreeStatesAndAGate) {
    for (const char* language : {"en", "zh"}) {
        SCOPED_TRACE(language);
        build(language);
        ASSERT_TRUE(mine && enemy && gate);
        EXPECT_EQ(takeMissingAsset(), "");

        // The gate: a portal over its lane with its bar on its top edge.
        const eng::Sprite* portal = gate->getSprite();
        const eng::Size size = portal->getContentSize();
        EXPECT_GT(size.width, 60);
        EXPECT_GT(size.height, 80);
        const float top = gate->getPositionY() + size.height / 2;
        const float bottom = gate->getPositionY() - size.height / 2;
        const float feet = lane->getEnemySpawnPoint().y;
        EXPECT_NEAR(bottom, feet, 15) << "the portal stands on its lane's feet";
        EXPECT_LE(top, kLanesTop + 60) << "the gate reaches no higher than just above the lanes";
        EXPECT_GE(bottom, kLanesBottom - 20);
        // The bar's box is relative to the gate, whose origin is the portal's centre; hence x 0 is
        // the middle and half the height is the top edge.
        const eng::Rect bar = box(gate->getHpBar());
        EXPECT_NEAR(bar.getMidX(), 0, 0.5f) << "the bar is centred over the portal";
        EXPECT_NEAR(bar.getMidY(), size.height / 2, 0.5f);
        EXPECT_LE(bar.size.width, size.width + 20);
        EXPECT_GE(gate->getPositionXInLane(), 500);
        EXPECT_LE(gate->getPositionXInLane(), 1200);

        checkFortress(*mine);
        checkFortress(*enemy);
        look(false);
        shot("forts_mine_whole");
        look(true);
        shot("forts_enemy_whole");

        for (Fort* fort : {mine, enemy}) {
            fort->beAttacked(fort->getMaxHp() / 2);
            // The update is called directly so that the broken state is settled before it is read;
            // half the full health must be enough for it.
            fort->onUpdate(0.016f);
            EXPECT_TRUE(fort->isBroken());
        }
        gate->beAttacked(1500);
        run(0.5f);
        checkFortress(*mine);
        checkFortress(*enemy);
        look(false);
        shot("forts_mine_broken");
        look(true);
        shot("forts_enemy_broken");

        // The ruins are requested directly, not reached through further damage.
        mine->showDestroyedSprite();
        enemy->showDestroyedSprite();
        run(0.05f);
        checkFortress(*mine);
        checkFortress(*enemy);
        look(false);
        shot("forts_mine_ruin");
        look(true);
        shot("forts_enemy_ruin");
        EXPECT_EQ(takeMissingAsset(), "");
        // Closes this language's battle before the next is built. The test framework calls
        // TearDown() again after the body, so it has to bear being run twice in a row.
        TearDown();
    }
}

}  // namespace
