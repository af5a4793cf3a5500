// The battlefield as the player sees it: the three chapters' grounds with units in the lanes, the fire
// ball's lane highlight over a scrolled field, and a fallen fortress exploding, in both languages.
#include <string>

#include "battle/BattleLayer.h"
#include "battle/Fort.h"
#include "battle/Lane.h"
#include "battle/MainGame.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "game/look/BattleLookFixture.h"

namespace {

using look::worldRect;

// Each ground picture must reach at least this height, measured from a bottom edge at y 0.
constexpr float kFieldHeight = 640;

/// A battle scene that only reports how the battle ended.
class LookGame : public MainGame {};

class BattleLayerLookTest : public BattleLookTest {
  protected:
    // The fortress test points the static battle pointer at `game`, a member of this fixture. Each
    // test has its own fixture object, so a pointer left set would dangle once the test ends. It
    // is cleared before the base class tears the scene down.
    void TearDown() override {
        MainGame::s_ptrMainGame = nullptr;
        BattleLookTest::TearDown();
    }
    [[nodiscard]] static float visibleWidth() { return eng::Director::getInstance()->getVisibleSize().width; }

    /// The battlefield's picture at that z order.
    [[nodiscard]] eng::Sprite* groundAt(int z) const {
        // The first sprite at that z order wins. The cast passes over other kinds of node sharing
        // the order, and null means no such sprite was found.
        for (eng::Node* child : field()->getChildren())
            if (child->getLocalZOrder() == z)
                if (auto* sprite = dynamic_cast<eng::Sprite*>(child))
                    return sprite;
        return nullptr;
    }

    /// The two ground pictures cover the whole field, the second tucked 3 points under the first's edge.
    void checkGround() {
        const eng::Sprite* near = groundAt(BattleLayer::FIRST_BACKGROUND_Z);
        const eng::Sprite* far = groundAt(BattleLayer::SECOND_BACKGROUND_Z);
        // A fatal failure here leaves only this helper; the calling test goes on to its next step.
        ASSERT_TRUE(near && far);
        // World rectangles include the field's scroll, so the left and right edges are measured
        // from the field's own x rather than from 0.
        const eng::Rect first = worldRect(near);
        const eng::Rect second = worldRect(far);
        EXPECT_FLOAT_EQ(first.getMinX(), field()->getPositionX());
        // With the overlap of 3, a first picture ending at x 1000 needs the second to start at
        // 997. A start further right would narrow the overlap and, past 1000, open a gap.
        EXPECT_NEAR(second.getMinX(), first.getMaxX() - BattleLayer::BACKGROUND_OVERLAP, 0.01f);
        EXPECT_GE(second.getMaxX() - field()->getPositionX(), BattleLayer::FIELD_WIDTH);
        for (const eng::Rect& r : {first, second}) {
            EXPECT_FLOAT_EQ(r.getMinY(), 0);
            EXPECT_GE(r.getMaxY(), kFieldHeight);
        }
    }

    LookGame game;
};

TEST_F(BattleLayerLookTest, EachChaptersGroundWithTheArmiesInTheLanes) {
    struct Ground {
        int chapter;
        const char* name;
    };
    for (const char* language : {"en", "zh"}) {
        for (const Ground g : {Ground{1, "china"}, Ground{2, "persia"}, Ground{3, "japan"}}) {
            SCOPED_TRACE(std::string(language) + " " + g.name);
            start(language);
            buildField(MainGame::PVE_TYPE_FIVE_LANES, g.chapter);
            raiseArmies(600, 980);
            // Leaves the field's right edge 200 points beyond the screen's: on a screen 960 wide
            // it lies at x 1160.
            field()->setPositionX(visibleWidth() - BattleLayer::FIELD_WIDTH + 200);
            run(0.3f);
            checkGround();
            EXPECT_EQ(takeMissingAsset(), "");
            shot(std::string("battlefield_") + g.name);
        }
    }
}

TEST_F(BattleLayerLookTest, TheFireBallHighlightLiesOnItsLaneOverAScrolledField) {
    for (const char* language : {"en", "zh"}) {
        for (const int pveType : {MainGame::PVE_TYPE_FIVE_LANES, MainGame::PVE_TYPE_THREE_LANES}) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(pveType));
            start(language);
            buildField(pveType);
            raiseArmies(600, 980);
            // The scroll gives the centring check below its force: a highlight that merely moved
            // along with the field would sit 240 points left of the middle.
            field()->setPositionX(-240);
            // Index 1 exists in both the three-lane and the five-lane layout.
            const int laneIndex = 1;
            field()->showSkillLaneTip(laneIndex);
            run(1.2f);
            const eng::Sprite* highlight = field()->getSkillLaneTip();
            const eng::Rect band = worldRect(highlight);
            const eng::Rect lane = lanes()[laneIndex]->getLaneRect();
            EXPECT_NEAR(band.getMidX(), visibleWidth() / 2, 0.5f);
            EXPECT_NEAR(band.getMidY(), lane.getMidY(), 0.5f);
            EXPECT_LE(band.size.height, lane.size.height + 1) << "no taller than its lane";
            EXPECT_GT(band.size.width, 700);
            for (const eng::Ref<eng::Node>& arrow : highlight->getChildren()) {
                const eng::Rect drawn = worldRect(arrow);
                // A collapsed arrow could still count as inside the band, so its drawn width is
                // checked first.
                EXPECT_GT(drawn.size.width, 10);
                EXPECT_TRUE(look::inside(drawn, band)) << drawn.getMinX() << " " << drawn.getMinY();
            }
            EXPECT_EQ(takeMissingAsset(), "");
            shot(pveType == MainGame::PVE_TYPE_THREE_LANES ? "battlefield_fire_ball_three"
                                                           : "battlefield_fire_ball_five");
        }
    }
}

TEST_F(BattleLayerLookTest, TheFallenEnemyFortressBurstsIntoItsRuin) {
    for (const char* language : {"en", "zh"}) {
        SCOPED_TRACE(language);
        start(language);
        // The pointer and the won state are in place before the field is built and the explosion
        // starts, so code reaching the battle through the pointer finds it already won.
        MainGame::s_ptrMainGame = &game;
        game.setGameState(MainGame::GAME_STATE_SUCCESS);
        buildField(MainGame::PVE_TYPE_FIVE_LANES);
        field()->setPositionX(visibleWidth() - BattleLayer::FIELD_WIDTH);
        Fort* enemy = field()->getFort(Fort::FORT_TYPE_ENEMY);
        // Taking exactly the remaining hit points fells the fortress in one blow, whatever its
        // maximum is.
        enemy->beAttacked(enemy->getHp());
        field()->showFortBoom();
        // Stops while blasts are still showing and the wall is still red; the later run of 1.5
        // seconds brings the total to 3.8, when the tint must be gone.
        run(2.3f);
        // The blasts go off on the wall, each inside the fortress's picture.
        const eng::Rect wall = worldRect(enemy->getFrontSprite());
        int bursting = 0;
        for (const eng::Ref<eng::Node>& spot : enemy->getFrontSprite()->getChildren()) {
            // Children that are hidden or have no width show no blast at this moment, so they are
            // neither counted nor measured.
            if (!spot->isVisible() || spot->getContentSize().width == 0)
                continue;
            ++bursting;
            const eng::Rect drawn = worldRect(spot);
            EXPECT_GT(drawn.size.width, 40);
            // Only the centre of a blast has to lie on the wall; its edges may spill over.
            EXPECT_TRUE(wall.containsPoint({drawn.getMidX(), drawn.getMidY()}));
        }
        // Without this count the loop above would pass even if no blast were showing.
        EXPECT_GE(bursting, 2);
        EXPECT_EQ(enemy->getFrontSprite()->getColor(), eng::Color3B(255, 0, 0)) << "red after its last hit";
        shot("battlefield_fort_boom");
        run(1.5f);
        EXPECT_EQ(enemy->getFrontSprite()->getColor(), eng::Color3B::WHITE) << "the ruin in its own colours";
        shot("battlefield_fort_ruin");
        EXPECT_EQ(takeMissingAsset(), "");
    }
}

}  // namespace
