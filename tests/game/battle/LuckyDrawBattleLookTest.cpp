// The lucky draw and the rating dialog over a won battle's result screen, in both languages: the six rewards
// face up, the dealt cards, picks revealed, the video offer, and the rating dialog with stars chosen.
#include <gtest/gtest.h>

#include <string>

#include "battle/Fort.h"
#include "battle/GameCompleteLayer.h"
#include "battle/MainGame.h"
#include "data/Player.h"
#include "engine/ui/Button.h"
#include "game/battle/BattleSceneFixture.h"
#include "rewards/LuckyDrawLayer.h"
#include "rewards/RateLayer.h"
#include "rewards/VideoLayer.h"

namespace {

class LuckyDrawBattleLookTest : public BattleSceneTest, public testing::WithParamInterface<std::string> {
  protected:
    void TearDown() override {
        LuckyDrawLayer::s_bVideoShowed = false;
        VideoLayer::s_bVideoReady = false;
        BattleSceneTest::TearDown();
    }
    /// The bounding box of the node in world points.
    static eng::Rect box(eng::Node* node) {
        const eng::Size size = node->getContentSize();
        const eng::Vec2 a = node->convertToWorldSpace({0, 0});
        const eng::Vec2 b = node->convertToWorldSpace({size.width, size.height});
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
};

TEST_P(LuckyDrawBattleLookTest, TheDrawAndTheRatingOverAWonStage) {
    MainGame* game = startBattle(3, Tutorial::kFinishedStep, GetParam());
    ASSERT_NE(game, nullptr);
    // Stage 3 was reached before: its win offers the draw.
    Player::getInstance()->normalMission = 4;
    run(2);
    Fort* fort = game->getFort(Fort::FORT_TYPE_ENEMY);
    fort->beAttacked(fort->getHp());
    LuckyDrawLayer* draw = nullptr;
    GameCompleteLayer* result = nullptr;
    for (int i = 0; i < 60 && !draw; ++i) {
        run(0.25f);
        result = game->getGameCompleteLayer();
        draw = result ? dynamic_cast<LuckyDrawLayer*>(result->getLuckyDrawLayer()) : nullptr;
    }
    ASSERT_NE(result, nullptr);
    ASSERT_NE(draw, nullptr) << "the draw opens by itself over the won stage";
    run(1);
    EXPECT_EQ(takeMissingAsset(), "");
    shot("lucky_draw_face_up");
    run(draw->getDealEnd() - 1);
    ASSERT_TRUE(draw->isPickingEnabled());
    shot("lucky_draw_dealt");
    // The dealt cards lie apart from each other and inside the frame.
    for (int i = 1; i <= LuckyDrawLayer::kRewardCount; ++i) {
        const eng::Rect r = box(draw->getPickButton(i));
        EXPECT_GT(r.origin.x, 150 + (1136 - 960) / 2.0f - 40) << i;
        EXPECT_LT(r.origin.x + r.size.width, 810 + (1136 - 960) / 2.0f + 40) << i;
        if (i > 1) {
            EXPECT_FALSE(r.intersectsRect(box(draw->getPickButton(i - 1)))) << i;
        }
    }
    Player::getInstance()->updateDiamond(15 - Player::getInstance()->getDiamond());
    VideoLayer::s_bVideoReady = true;
    ASSERT_EQ(tap("Button_empty_card_2"), "");
    ASSERT_EQ(tap("Button_empty_card_5"), "");
    run(0.6f);
    EXPECT_EQ(draw->getPicksMade(), 2);
    shot("lucky_draw_picked");
    Player::getInstance()->updateDiamond(-Player::getInstance()->getDiamond());
    ASSERT_EQ(tap("Button_empty_card_3"), "");
    run(0.5f);
    EXPECT_NE(result->getChildByTag(LuckyDrawLayer::kDialogZ), nullptr) << "the video offer";
    shot("lucky_draw_video_offer");
    ASSERT_EQ(tap("Button_cancel"), "");
    run(0.5f);
    EXPECT_EQ(takeMissingAsset(), "");
    // The rating dialog that stage 10 and 15 show after the draw.
    draw->buttonClicked(draw->getCloseButton(), eng::ui::TouchEventType::Ended);
    run(0.3f);
    result->showRateLayer();
    run(0.5f);
    ASSERT_NE(result->getRateLayer(), nullptr);
    ASSERT_EQ(tap("Button_star_bg_3"), "");
    run(0.1f);
    EXPECT_EQ(takeMissingAsset(), "");
    shot("rating_three_stars");
}

INSTANTIATE_TEST_SUITE_P(Languages, LuckyDrawBattleLookTest, testing::Values("en", "zh"));

}  // namespace
