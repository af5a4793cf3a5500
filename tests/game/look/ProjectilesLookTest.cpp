// Shots in flight over the five-lane field: arrows, bullets, fire pots, the chariot's fan, the cannon's
// fire ball, the camel's sword and the enemy's shots flying left, in both languages.
#include <algorithm>
#include <string>
#include <vector>

#include "battle/BattleLayer.h"
#include "battle/Fort.h"
#include "battle/Lane.h"
#include "battle/MainGame.h"
#include "battle/Projectile.h"
#include "battle/Unit.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "game/look/BattleLookFixture.h"

namespace {

using look::worldRect;

/// A running battle without fortresses: the shots only fly.
class LookGame : public MainGame {};

class ProjectilesLookTest : public BattleLookTest {
  protected:
    void TearDown() override {
        MainGame::s_ptrMainGame = nullptr;
        BattleLookTest::TearDown();
    }

    void buildField() {
        game.setGameState(MainGame::GAME_STATE_RUNNING);
        MainGame::s_ptrMainGame = &game;
        BattleLookTest::buildField(MainGame::PVE_TYPE_FIVE_LANES);
    }

    /// Each lane: a ranged unit of each side, both firing.
    void fireEverywhere() {
        struct Shooter {
            int camp, index;
            bool skill;
        };
        const Shooter own[] = {{1, 0, true}, {1, 4, false}, {3, 0, true}, {3, 2, true}, {2, 4, true}};
        const Shooter foes[] = {{1, 2, true}, {3, 3, false}, {1, 3, false}, {0, 3, false}, {2, 2, true}};
        for (Lane* lane : lanes()) {
            const auto i = static_cast<std::size_t>(lane->getLaneIndex());
            Unit* mine = raise(lane, own[i].camp, own[i].index, false, 330);
            Unit* foe = raise(lane, foes[i].camp, foes[i].index, true, 960);
            for (auto [unit, skill] : {std::pair{mine, own[i].skill}, std::pair{foe, foes[i].skill}}) {
                unit->requestedState = skill ? Unit::UNIT_STATE_SKILL_ATTACK : Unit::UNIT_STATE_NORMAL_ATTACK;
                unit->remoteAttack();
            }
        }
    }

    /// Every shot shows its picture, points the way it flies, is drawn at its own size and stays near its
    /// lane on the field.
    void checkShots() {
        int shots = 0;
        for (Lane* lane : lanes()) {
            SCOPED_TRACE(lane->getLaneIndex());
            const eng::Rect laneRect = lane->getLaneRect();
            for (Projectile* shot : lane->getProjectiles()) {
                ++shots;
                eng::Sprite* picture = shot->getPicture();
                ASSERT_NE(picture, nullptr);
                EXPECT_TRUE(picture->isVisible());
                const eng::Rect drawn = worldRect(picture);
                EXPECT_GT(drawn.size.width, 8) << shot->getKind();
                EXPECT_GT(drawn.size.height, 3) << shot->getKind();
                EXPECT_FLOAT_EQ(picture->getRotationSkewY(), shot->getDirection() == -1 ? 180.0f : 0.0f);
                const float kindScale = shot->getKind() == 13 && !shot->isSkill() ? 0.9f : 1.0f;
                EXPECT_FLOAT_EQ(picture->getScale(), kindScale);
                EXPECT_GE(drawn.getMidY(), laneRect.getMinY() - laneRect.size.height);
                // Lobbed shells climb higher: up to two lanes above their own.
                EXPECT_LE(drawn.getMidY(), laneRect.getMaxY() + 2 * laneRect.size.height);
                EXPECT_GE(drawn.getMidX(), 0);
                EXPECT_LE(drawn.getMidX(), Fort::kFieldWidth);
            }
        }
        // Ten shooters, and the war chariot's fan adds two.
        EXPECT_EQ(shots, 12);
    }

    LookGame game;
};

TEST_F(ProjectilesLookTest, ShotsInFlightOverTheLanes) {
    for (const char* language : {"en", "zh"}) {
        SCOPED_TRACE(language);
        start(language, 1136, 640);
        buildField();
        run(0.1f);
        fireEverywhere();
        run(0.12f);
        checkShots();
        EXPECT_EQ(takeMissingAsset(), "");
        shot("projectiles_flight");
        run(0.1f);
        shot("projectiles_later");
        MainGame::s_ptrMainGame = nullptr;
    }
}

}  // namespace
