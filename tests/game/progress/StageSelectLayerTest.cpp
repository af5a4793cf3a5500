#include <string>
#include <utility>

#include "data/Chapter.h"
#include "data/Player.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "game/menu/HubLookTest.h"
#include "menu/MainMenuScene.h"
#include "progress/StageSelectLayer.h"
#include "ui/common/ToastLayer.h"

namespace {

class StageSelectLayerTest : public HubLookTest {
  protected:
    /// The hub with the map opened on a stage of a difficulty.
    StageSelectLayer* openMap(int stage, int difficulty, int type = 0) {
        MainMenuScene* hub = enterHub();
        if (!hub)
            return nullptr;
        hub->showStageSelectLayer(stage, difficulty, type);
        run(1);
        return static_cast<StageSelectLayer*>(*hub->getScreenSlot(MainMenuScene::Screen::StageSelect));
    }
    static void reach(int chapter, int mission, int rank) {
        Player* player = Player::getInstance();
        player->normalChapter = chapter;
        player->normalMission = mission;
        player->Rank = rank;
        player->NormalStar.assign(static_cast<std::size_t>(player->getNormalStage()), 3);
    }
};

TEST_F(StageSelectLayerTest, ANewProfileOpensOnlyChapterOneAndRefusesTheHarderTabs) {
    start("en");
    StageSelectLayer* map = openMap(1, Chapter::NORMAL);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getShownChapter(), 1);
    EXPECT_EQ(map->isChapterUnlocked(2), std::make_pair(false, ToastLayer::NEED_LASTER_CHAPTER_CLEARED));
    EXPECT_EQ(tap("Button_hard"), "");
    EXPECT_EQ(Chapter::s_gameDifficulty, Chapter::NORMAL);
    EXPECT_TRUE(ToastLayer::s_isShowingToastLayer);
    run(4);
    EXPECT_EQ(tap("Button_hell"), "");
    EXPECT_EQ(Chapter::s_gameDifficulty, Chapter::NORMAL);
    // Stage 1 is open, stage 2 locked; every fifth stage has the gold ring.
    const auto& icons = map->getIcons();
    ASSERT_EQ(icons.size(), 15u);
    EXPECT_FALSE(icons[0]->getLock()->isVisible());
    EXPECT_TRUE(icons[1]->getLock()->isVisible());
    EXPECT_NE(icons[4]->getRing()->getSpriteFrame(), icons[3]->getRing()->getSpriteFrame());
    EXPECT_EQ(icons[4]->getNameLabel()->getString(), "1-5");
    EXPECT_GT(icons[4]->getNameLabel()->getContentSize().width, 0);
}

TEST_F(StageSelectLayerTest, TheRankGatesHoldChapterThreeAndFiveUntilTheirLevels) {
    struct Case {
        int chapter, rank;
        const std::string* key;
    };
    for (const Case& c : {Case{2, 9, &ToastLayer::NEED_RANK_12}, Case{4, 19, &ToastLayer::NEED_RANK_24}}) {
        start("en");
        reach(c.chapter, 15, c.rank);
        StageSelectLayer* map = openMap(c.chapter * 15, Chapter::NORMAL);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->isChapterUnlocked(c.chapter + 1), std::make_pair(false, *c.key));
        EXPECT_EQ(Player::getInstance()->normalChapter, c.chapter);
        // A new run at the next level: opening the map moves the progress on and saves it.
        start("en");
        reach(c.chapter, 15, c.rank + 1);
        map = openMap(c.chapter * 15, Chapter::NORMAL);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(Player::getInstance()->getNormalStage(), c.chapter * 15 + 1);
        Player::resetInstance();
        Player::getInstance()->Deserialize();
        EXPECT_EQ(Player::getInstance()->getNormalStage(), c.chapter * 15 + 1) << "saved";
        EXPECT_TRUE(map->isChapterUnlocked(c.chapter + 1).first);
    }
}

TEST_F(StageSelectLayerTest, TappingAnOpenStageRecordsItAndALockedOneDoesNothing) {
    start("en");
    reach(1, 5, 5);
    StageSelectLayer* map = openMap(5, Chapter::NORMAL);
    ASSERT_NE(map, nullptr);
    StageSelectLayer::s_lastSelectStage = -1;
    map->getIcons()[6]->handleButtonEnded();
    EXPECT_EQ(StageSelectLayer::s_lastSelectStage, -1);
    map->getIcons()[2]->handleButtonEnded();
    EXPECT_EQ(StageSelectLayer::s_lastSelectStage, 3);
    EXPECT_EQ(Chapter::s_nCurChapter, 1);
    EXPECT_EQ(Chapter::s_nCurMission, 3);
    EXPECT_EQ(map->getSelectedIcon(), map->getIcons()[2]);
    EXPECT_TRUE(map->getIcons()[2]->getSelectedOverlay()->isVisible());
}

TEST_F(StageSelectLayerTest, TheLessonPointsAtStageTwoOrAtStageOneWhileTwoIsLocked) {
    constexpr int kMapLesson = 19;
    for (int mission : {1, 2}) {
        start("en");
        reach(1, mission, 1);
        MainMenuScene* hub = enterHub(kMapLesson);
        ASSERT_NE(hub, nullptr);
        hub->showStageSelectLayer(mission, Chapter::NORMAL, 0);
        run(1);
        auto* map = static_cast<StageSelectLayer*>(*hub->getScreenSlot(MainMenuScene::Screen::StageSelect));
        ASSERT_NE(map, nullptr);
        eng::Node* circle = map->getChildByTag(Tutorial::kClickTipCircleTag);
        ASSERT_NE(circle, nullptr) << mission;
        const eng::Rect target = look::worldRect(map->getIcons()[mission - 1]);
        EXPECT_TRUE(target.containsPoint(map->convertToWorldSpace(circle->getPosition()))) << mission;
    }
}

TEST_F(StageSelectLayerTest, ChaptersOneAndSixInNormalAndHard) {
    for (const char* language : {"en", "zh"}) {
        for (int difficulty : {Chapter::NORMAL, Chapter::HARD}) {
            for (int chapter : {1, 6}) {
                start(language);
                reach(6, 15, 60);
                Player* player = Player::getInstance();
                player->hardChapter = 6;
                player->hardMission = 3;
                player->HardStar.assign(77, 2);
                StageSelectLayer* map = openMap((chapter - 1) * 15 + 3, difficulty);
                ASSERT_NE(map, nullptr);
                EXPECT_EQ(map->getShownChapter(), chapter);
                shot(std::string("stage_map_") + std::to_string(chapter) +
                     (difficulty ? "_hard" : "_normal"));
            }
        }
    }
}

}  // namespace
