// The fire ball over a lane of a five-lane field with units of both sides: its fireballs in flight, then
// landing and exploding along the lane, in both languages.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "battle/BattleLayer.h"
#include "battle/Lane.h"
#include "battle/MainGame.h"
#include "battle/Skill.h"
#include "battle/Unit.h"
#include "data/Card.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Event.h"
#include "game/look/BattleLookFixture.h"

namespace {

using look::worldRect;

constexpr int kCastLane = 2;

class TestBattle : public MainGame {
  public:
    using MainGame::m_pBattleLayer;
};

class ItemsLookTest : public BattleLookTest {
  protected:
    void TearDown() override {
        MainGame::s_ptrMainGame = nullptr;
        battle.getEnemyCards().clear();
        BattleLookTest::TearDown();
    }

    /// Chapter 1's battlefield with five lanes, an own and two enemy units in each, in a battle whose enemy
    /// leader sets the fire ball's damage.
    void buildField() {
        MainGame::s_ptrMainGame = &battle;
        battle.getEnemyCards().clear();
        battle.getEnemyCards().push_back(Card::createEnemyCard(0, 1, 1, 1));
        BattleLookTest::buildField(MainGame::PVE_TYPE_FIVE_LANES);
        battle.m_pBattleLayer = field();
        raiseArmies(300, 700);
        for (Lane* lane : lanes()) {
            const Kind second = enemyKind(lane->getLaneIndex() + 1);
            raise(lane, second.camp, second.index, true, 900);
        }
    }
    /// The lane's sprites showing a frame of the fire ball's (a struck unit leaves its own marks there too).
    std::vector<eng::Sprite*> fireballs() const {
        eng::SpriteFrameCache& cache = eng::SpriteFrameCache::getInstance();
        std::vector<eng::Sprite*> found;
        for (eng::Node* child : lanes()[kCastLane]->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(child);
            if (!sprite || dynamic_cast<Unit*>(child))
                continue;
            bool ours = false;
            for (const auto& [prefix, count] : {std::pair{"fire_ball_", Skill::FIRE_BALL_FRAMES},
                                                std::pair{"fire_explode_", Skill::FIRE_EXPLODE_FRAMES}})
                for (int i = 1; i <= count; ++i) {
                    eng::SpriteFrame* frame = cache.findSpriteFrame(prefix + std::to_string(i) + ".png");
                    ours = ours || (frame && sprite->isFrameDisplayed(frame));
                }
            if (ours)
                found.push_back(sprite);
        }
        return found;
    }

    TestBattle battle;
};

TEST_F(ItemsLookTest, AFireBallFallsAndExplodesAlongALane) {
    for (const char* language : {"en", "zh"}) {
        SCOPED_TRACE(language);
        start(language, 1136, 640);
        buildField();
        run(0.2f);
        Lane* lane = lanes()[kCastLane];
        const eng::Vec2 centre = lane->convertToWorldSpace(lane->getCentre());
        eng::Touch release;
        release.begin(1, {centre.x + 300, centre.y});
        ASSERT_TRUE(field()->showSkillEffect(&release, kCastLane));

        // In flight (eased in, they come into view late): each fireball falls from the upper left of its
        // landing point; the first ones are in view by now.
        run(0.27f);
        std::vector<eng::Sprite*> balls = fireballs();
        ASSERT_EQ(balls.size(), 10u);
        for (int i = 0; i < 3; ++i) {
            const eng::Rect ball = worldRect(balls[i]);
            EXPECT_GT(ball.size.width, 20) << i;
            EXPECT_GT(ball.getMidY(), centre.y + 40) << i;
            EXPECT_LT(ball.getMidX(), 170 + 150.0f * i) << i;
            EXPECT_LT(ball.getMidY(), 640) << i;
            EXPECT_GT(ball.getMaxX(), 0) << i;
        }
        shot("items_fire_ball_falling");

        // Landed: the explosions stand centred 40 above the lane's centre, every 150 from x 170, no larger
        // than the lanes they burn.
        run(0.23f);
        balls = fireballs();
        ASSERT_EQ(balls.size(), 10u);
        for (int i = 0; i < 7; ++i) {
            const eng::Rect blast = worldRect(balls[i]);
            EXPECT_NEAR(blast.getMidX(), 170 + 150.0f * i, 1) << i;
            EXPECT_NEAR(blast.getMidY(), centre.y + 40, 1) << i;
            EXPECT_GT(blast.size.width, 60) << i;
            EXPECT_LT(blast.size.height, 5 * Lane::getLaneHeight()) << i;
        }
        shot("items_fire_ball_exploding");
        run(1.2f);
        EXPECT_TRUE(fireballs().empty());
        EXPECT_EQ(takeMissingAsset(), "");
    }
}

}  // namespace
