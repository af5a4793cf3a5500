/*
 * The stage map is driven here inside the running hub and checked for what it unlocks, marks,
 * scrolls to and saves. A test begins a run with start, writes progress into the Player singleton,
 * and then opens the map, which reads that progress as it is built. Taps go either through the
 * named button or straight to its handler, and the asserts look at icons, tabs, overlays and
 * scroll position. The chosen difficulty, chapter, mission and last selected stage live in static
 * members, so they outlast a single map and have to be read with that in mind.
 */
#include <string>
#include <utility>

#include "data/Chapter.h"
#include "data/Player.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"
#include "game/menu/HubLookTest.h"
#include "menu/MainMenuScene.h"
#include "progress/StageSelectLayer.h"
#include "ui/common/ToastLayer.h"

namespace {

// Adds two helpers to the hub fixture: reach writes the campaign progress and openMap then opens
// the map on it. The order matters, since a map opened before reach would have been built from the
// older profile.
class StageSelectLayerTest : public HubLookTest {
  protected:
    /// The hub with the map opened on a stage of a difficulty.
    StageSelectLayer* openMap(int stage, int difficulty, int type = 0) {
        MainMenuScene* hub = enterHub();
        // An ASSERT cannot be used in a function that returns a value, so a failed hub comes back
        // as null and the caller's ASSERT_NE stops the test.
        if (!hub)
            return nullptr;
        hub->showStageSelectLayer(stage, difficulty, type);
        run(1);
        // The slot holds a general pointer and the cast is unchecked, so it relies on this slot
        // being filled by showStageSelectLayer alone. An empty slot gives null, which callers test
        // for.
        return static_cast<StageSelectLayer*>(*hub->getScreenSlot(MainMenuScene::Screen::StageSelect));
    }
    // Puts the player at a normal stage with three stars everywhere up to and including it. For
    // example reach(2, 12, 15) means stage 27, so 27 entries are written and stage 27 itself
    // already has its stars. NormalStar is indexed by stage number less one.
    static void reach(int chapter, int mission, int rank) {
        Player* player = Player::getInstance();
        player->normalChapter = chapter;
        player->normalMission = mission;
        player->Rank = rank;
        // The stars come last because their number is taken from getNormalStage, which depends on
        // the chapter and mission set above.
        player->NormalStar.assign(static_cast<std::size_t>(player->getNormalStage()), 3);
    }
};

// No call to reach here: the checks rest on the profile that start leaves behind.
TEST_F(StageSelectLayerTest, ANewProfileOpensOnlyChapterOneAndRefusesTheHarderTabs) {
    start("en");
    StageSelectLayer* map = openMap(1, Chapter::NORMAL);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getShownChapter(), 1);
    // The second half of the pair is the key of the notice that gives the reason for the refusal.
    EXPECT_EQ(map->isChapterUnlocked(2), std::make_pair(false, ToastLayer::NEED_LASTER_CHAPTER_CLEARED));
    // An empty string from tap means the button was found and tapped. The refusal must therefore
    // come from the map itself, which shows as an unchanged difficulty and a notice.
    EXPECT_EQ(tap("Button_hard"), "");
    EXPECT_EQ(Chapter::s_gameDifficulty, Chapter::NORMAL);
    EXPECT_TRUE(ToastLayer::s_isShowingToastLayer);
    run(4);
    EXPECT_EQ(tap("Button_hell"), "");
    EXPECT_EQ(Chapter::s_gameDifficulty, Chapter::NORMAL);
    // Stage 1 is open, stage 2 locked; every fifth stage has the gold ring.
    const auto& icons = map->getIcons();
    // The row holds one chapter, so icons[n - 1] is mission n of the shown chapter.
    ASSERT_EQ(icons.size(), 15u);
    EXPECT_FALSE(icons[0]->getLock()->isVisible());
    EXPECT_TRUE(icons[1]->getLock()->isVisible());
    EXPECT_NE(icons[4]->getRing()->getSpriteFrame(), icons[3]->getRing()->getSpriteFrame());
    EXPECT_EQ(icons[4]->getNameLabel()->getString(), "1-5");
    // The string alone would match even if no glyph were laid out; a width above zero shows that
    // the label takes up room.
    EXPECT_GT(icons[4]->getNameLabel()->getContentSize().width, 0);
}

// With chapter 2 finished, rank 9 is refused and rank 10 opens chapter 3. With chapter 4 finished,
// rank 19 is refused and rank 20 opens chapter 5. Each case runs both sides of its gate.
TEST_F(StageSelectLayerTest, TheRankGatesHoldChapterThreeAndFiveUntilTheirLevels) {
    // The rank is the last one that is still refused; the second half of the loop adds one to it.
    // The key points at the notice's own static string, so the comparison follows any change of
    // that string.
    struct Case {
        int chapter, rank;
        const std::string* key;
    };
    for (const Case& c : {Case{2, 9, &ToastLayer::NEED_RANK_12}, Case{4, 19, &ToastLayer::NEED_RANK_24}}) {
        start("en");
        reach(c.chapter, 15, c.rank);
        // The map opens on the finished chapter's last stage: 2 * 15 = 30 or 4 * 15 = 60.
        StageSelectLayer* map = openMap(c.chapter * 15, Chapter::NORMAL);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->isChapterUnlocked(c.chapter + 1), std::make_pair(false, *c.key));
        // Opening the map is also what moves progress on, so an unchanged chapter shows that the
        // gate held there too, not just in isChapterUnlocked.
        EXPECT_EQ(Player::getInstance()->normalChapter, c.chapter);
        // A new run at the next level: opening the map moves the progress on and saves it.
        start("en");
        reach(c.chapter, 15, c.rank + 1);
        map = openMap(c.chapter * 15, Chapter::NORMAL);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(Player::getInstance()->getNormalStage(), c.chapter * 15 + 1);
        // Dropping the live player and reading the profile back makes the next check depend on
        // what was stored, 31 or 61, and not on what was still in memory.
        Player::resetInstance();
        Player::getInstance()->Deserialize();
        EXPECT_EQ(Player::getInstance()->getNormalStage(), c.chapter * 15 + 1) << "saved";
        EXPECT_TRUE(map->isChapterUnlocked(c.chapter + 1).first);
    }
}

// With progress at 1-5, stage 3 is open and stage 7 is not. The locked tap comes first, so the
// untouched marker proves that it recorded nothing.
TEST_F(StageSelectLayerTest, TappingAnOpenStageRecordsItAndALockedOneDoesNothing) {
    start("en");
    reach(1, 5, 5);
    StageSelectLayer* map = openMap(5, Chapter::NORMAL);
    ASSERT_NE(map, nullptr);
    // Set after the map has opened, so that whatever opening does to the static cannot hide or
    // imitate the effect of the taps below.
    StageSelectLayer::s_lastSelectStage = -1;
    map->getIcons()[6]->handleButtonEnded();
    EXPECT_EQ(StageSelectLayer::s_lastSelectStage, -1);
    // The third icon is stage 3. One tap has to update the remembered stage, the current chapter
    // and mission, and the map's own selection together, because all of them are checked below.
    map->getIcons()[2]->handleButtonEnded();
    EXPECT_EQ(StageSelectLayer::s_lastSelectStage, 3);
    EXPECT_EQ(Chapter::s_nCurChapter, 1);
    EXPECT_EQ(Chapter::s_nCurMission, 3);
    EXPECT_EQ(map->getSelectedIcon(), map->getIcons()[2]);
    EXPECT_TRUE(map->getIcons()[2]->getSelectedOverlay()->isVisible());
}

TEST_F(StageSelectLayerTest, IconsCarryTheirModeBadgeAndChaptersTheirBadges) {
    start("en");
    reach(3, 1, 30);
    Player* player = Player::getInstance();
    // Index 29 is stage 30, the last of chapter 2, which leaves that chapter at 14 * 3 + 2 = 44 of
    // 45 stars. One missing star is enough to turn the perfect badge into the clear one.
    player->NormalStar[29] = 2;  // chapter 2: 44 stars, chapter 1 keeps 45
    StageSelectLayer* map = openMap(31, Chapter::NORMAL);
    ASSERT_NE(map, nullptr);
    // Pairs of stage number and expected frame; a null frame stands for a stage without a badge.
    const std::pair<int, const char*> badges[] = {{11, nullptr},
                                                  {14, "stage_defense_icon.png"},
                                                  {15, "stage_dragon_icon.png"},
                                                  {17, "stage_warp_gate_icon.png"},
                                                  {20, "stage_boss_icon.png"},
                                                  {30, "stage_boss_icon.png"}};
    for (const auto& [stage, frame] : badges) {
        // Icons are made one by one because the map shows chapter 3 while these stages belong to
        // chapters 1 and 2. The stage is split from zero: 15 gives chapter 14 / 15 + 1 = 1 and
        // mission 14 % 15 + 1 = 15, where a plain 15 / 15 + 1 would land in chapter 2.
        StageIcon* icon = StageIcon::create(map, (stage - 1) / 15 + 1, (stage - 1) % 15 + 1, Chapter::NORMAL);
        ASSERT_NE(icon, nullptr);
        // A stage without a badge has to leave the loop here, as the checks below read the badge's
        // frame.
        if (!frame) {
            EXPECT_EQ(icon->getModeBadge(), nullptr) << stage;
            continue;
        }
        ASSERT_NE(icon->getModeBadge(), nullptr) << stage;
        // Both sides are frame pointers from the same cache, so equal pointers mean the same
        // picture.
        EXPECT_EQ(icon->getModeBadge()->getSpriteFrame(),
                  eng::SpriteFrameCache::getInstance().getSpriteFrameByName(frame))
            << stage;
    }
    const auto& buttons = map->getChapterButtons();
    // Finds a chapter's badge as the first Sprite among its button's children, and returns null
    // when there is none. A further sprite added to the button ahead of the badge would be taken
    // for it.
    const auto badgeOf = [&](int chapter) -> eng::SpriteFrame* {
        const auto& children = buttons[chapter - 1]->getChildren();
        for (const auto& child : children)
            if (auto* sprite = dynamic_cast<eng::Sprite*>(child.get()))
                return sprite->getSpriteFrame();
        return nullptr;
    };
    auto& frames = eng::SpriteFrameCache::getInstance();
    EXPECT_EQ(badgeOf(1), frames.getSpriteFrameByName("en_stage_perfect.png"));
    EXPECT_EQ(badgeOf(2), frames.getSpriteFrameByName("en_stage_clear.png"));
    EXPECT_EQ(badgeOf(3), nullptr);
}

// Both runs have hard 1-15 finished and differ only in whether normal chapter 2 is complete. At
// normal 29 hard stays at 15; at normal 30 opening the map moves it to 16.
TEST_F(StageSelectLayerTest, HardProgressMovesOnOnlyOnceTheNormalChapterAfterIsCleared) {
    for (int normalStage : {29, 30}) {
        start("en");
        // Turns a stage into chapter and mission while keeping multiples of 15 in their own
        // chapter: 29 gives 1 + 1 = 2 and 14, 30 gives 2 + 0 = 2 and 15.
        reach(normalStage / 15 + (normalStage % 15 ? 1 : 0), normalStage % 15 ? normalStage % 15 : 15, 30);
        Player* player = Player::getInstance();
        player->hardChapter = 1;
        player->hardMission = 15;
        player->HardStar.assign(15, 1);
        StageSelectLayer* map = openMap(15, Chapter::HARD);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(player->getHardStage(), normalStage == 30 ? 16 : 15) << normalStage;
    }
}

// Two runs: a pointing map marks stage 7 without selecting it, and a plain map must return to the
// stage last picked after a change of tab.
TEST_F(StageSelectLayerTest, APointingMapMarksItsStageAndATabSwitchComesBackToTheRememberedOne) {
    start("en");
    reach(2, 10, 15);
    StageSelectLayer* map = openMap(7, Chapter::NORMAL, StageSelectLayer::STAGE_SELECT_POINT);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getShownChapter(), 1);
    EXPECT_TRUE(map->getIcons()[6]->getPressedOverlay()->isVisible());
    EXPECT_NE(map->getChildByTag(StageSelectLayer::kArrowTag), nullptr);
    EXPECT_NE(map->getChildByTag(StageSelectLayer::kPointTipTag), nullptr);
    // Pointing uses the pressed overlay, the arrow and the tip; selection is kept apart from it,
    // so no icon may carry the selected overlay.
    EXPECT_EQ(map->getSelectedIcon(), nullptr);
    for (StageIcon* icon : map->getIcons()) EXPECT_FALSE(icon->getSelectedOverlay()->isVisible());
    // On a plain map: pick normal 1-4, go to hard (open once normal passed stage 15) and back.
    start("en");
    reach(2, 10, 15);
    map = openMap(7, Chapter::NORMAL);
    ASSERT_NE(map, nullptr);
    map->getIcons()[3]->handleButtonEnded();
    run(1);
    // Picking the stage brought up the battle preparing layer, which is hidden before the tabs are
    // used. The hub is reached through its static pointer because openMap returns just the map.
    MainMenuScene::s_ptrMainMenu->hideBattlePreparingLayer();
    run(1);
    map->hardButtonClicked(nullptr, eng::ui::TouchEventType::Ended);
    EXPECT_EQ(Chapter::s_gameDifficulty, Chapter::HARD);
    map->normalButtonClicked(nullptr, eng::ui::TouchEventType::Ended);
    EXPECT_EQ(Chapter::s_gameDifficulty, Chapter::NORMAL);
    // Progress stands at 2-10, so chapter 1 and stage 4 can only come from the remembered pick and
    // not from the furthest stage.
    EXPECT_EQ(map->getShownChapter(), 1);
    ASSERT_NE(map->getSelectedIcon(), nullptr);
    EXPECT_EQ(map->getSelectedIcon()->getStageNumber(), 4);
}

TEST_F(StageSelectLayerTest, TheRowOpensScrolledToTheMarkedStageWithThePointerOnIt) {
    // The row of fifteen is twice as wide as the view: a marked stage comes to the middle as far as the
    // row reaches, an early one leaves the row at its start.
    struct Case {
        // The scrolled value is read only when centred is false, which is why the centred case can
        // carry -1.
        int stage, type;
        float scrolled;  // percent of the row's range, unless the icon is centred
        bool centred;
    };
    // With evenly spaced icons, mission 8 sits at 7.5 / 15, the middle of the row, and can be
    // centred. Mission 12 sits near 0.77 of the row; half a view is 0.25 of it, so centring would
    // pass the end and the scroll stops at 100. Mission 2 sits at 0.1 and stops at 0 in the same
    // way.
    const Case cases[] = {{2, StageSelectLayer::STAGE_SELECT_NORMAL, 0, false},
                          {23, StageSelectLayer::STAGE_SELECT_NORMAL, -1, true},
                          {27, StageSelectLayer::STAGE_SELECT_NORMAL, 100, false},
                          {27, StageSelectLayer::STAGE_SELECT_POINT, 100, false}};
    for (const Case& c : cases) {
        start("en");
        reach(2, 12, 15);
        Player::getInstance()->ShowHardStageTip = true;  // the hard tab's first-time tip stays away
        StageSelectLayer* map = openMap(c.stage, Chapter::NORMAL, c.type);
        ASSERT_NE(map, nullptr) << c.stage;
        eng::ui::ScrollView* row = map->getScrollView();
        // Maps the stage to its place in the shown chapter: 27 gives index 11, 23 gives 7 and 2
        // gives 1.
        StageIcon* icon = map->getIcons()[(c.stage - 1) % 15];
        // Row and icon have different parents, so both are compared as world rectangles.
        const eng::Rect view = look::worldRect(row);
        const eng::Rect box = look::worldRect(icon);
        EXPECT_TRUE(look::inside(box, view)) << c.stage << " type " << c.type;
        // The name carries the type as well, since stage 27 is shown both plain and pointed at.
        shot("stage_map_row_" + std::to_string(c.stage) + "_type" + std::to_string(c.type));
        if (c.centred) {
            EXPECT_NEAR(box.getMidX(), view.getMidX(), 0.5f) << c.stage;
        } else {
            EXPECT_NEAR(row->getScrolledPercentHorizontal(), c.scrolled, 0.01f) << c.stage;
        }
        if (c.type != StageSelectLayer::STAGE_SELECT_POINT)
            continue;
        // The tip pulses on the icon and the arrow bobs 80 to 95 points above it.
        eng::Node* arrow = map->getChildByTag(StageSelectLayer::kArrowTag);
        eng::Node* tip = map->getChildByTag(StageSelectLayer::kPointTipTag);
        ASSERT_NE(arrow, nullptr);
        ASSERT_NE(tip, nullptr);
        // The arrow and the tip are children of the map while the icon lives inside the scrolled
        // row, so its position goes through world space into the map's space before they are
        // compared.
        const eng::Vec2 at =
            map->convertToNodeSpace(icon->getParent()->convertToWorldSpace(icon->getPosition()));
        EXPECT_NEAR(tip->getPositionX(), at.x, 0.5f);
        EXPECT_NEAR(tip->getPositionY(), at.y, 0.5f);
        EXPECT_NEAR(arrow->getPositionX(), at.x, 0.5f);
        // The arrow's height depends on the moment it is read, so the check takes the whole range
        // of the bob with half a point to spare at either end.
        EXPECT_GE(arrow->getPositionY(), at.y + 80 - 0.5f);
        EXPECT_LE(arrow->getPositionY(), at.y + 95 + 0.5f);
        EXPECT_TRUE(box.containsPoint(map->convertToWorldSpace(tip->getPosition())));
    }
}

// Marks exist at normal 2-12 and hard 1-12 and nowhere in normal chapter 1. The steps go from a
// marked chapter to the unmarked one, back, and on to the hard tab.
TEST_F(StageSelectLayerTest, AChapterButtonOrATabScrollsToItsMarkedStageAndAChapterWithoutOneToTheStart) {
    start("en");
    reach(2, 12, 15);
    Player* player = Player::getInstance();
    player->ShowHardStageTip = true;
    player->hardChapter = 1;
    player->hardMission = 12;
    // Eleven stars with hard mission 12 leave 1-12 reached but not yet cleared.
    player->HardStar.assign(11, 1);
    StageSelectLayer* map = openMap(27, Chapter::NORMAL);
    ASSERT_NE(map, nullptr);
    eng::ui::ScrollView* row = map->getScrollView();
    // Looks the selection up afresh at each call, since a change of chapter or tab changes it.
    // Both marks are mission 12, so the chapter and difficulty checks beside each call tell them
    // apart. No selection counts as false.
    const auto markedInView = [&]() {
        StageIcon* icon = map->getSelectedIcon();
        return icon && icon->getMission() == 12 && look::inside(look::worldRect(icon), look::worldRect(row));
    };
    ASSERT_TRUE(markedInView());
    EXPECT_EQ(tap("Button_chapter_1"), "");
    run(1);
    EXPECT_EQ(map->getShownChapter(), 1);
    EXPECT_EQ(map->getSelectedIcon(), nullptr);
    // The row stood at its far end for 2-12, so zero shows that the switch really scrolled it
    // back.
    EXPECT_EQ(row->getScrolledPercentHorizontal(), 0) << "normal 1 has no marked stage";
    EXPECT_EQ(tap("Button_chapter_2"), "");
    run(1);
    EXPECT_EQ(map->getShownChapter(), 2);
    EXPECT_TRUE(markedInView()) << "normal 2-12";
    EXPECT_EQ(tap("Button_hard"), "");
    run(1);
    EXPECT_EQ(Chapter::s_gameDifficulty, Chapter::HARD);
    EXPECT_EQ(map->getShownChapter(), 1);
    EXPECT_TRUE(markedInView()) << "hard 1-12";
}

TEST_F(StageSelectLayerTest, TheLessonPointsAtStageTwoOrAtStageOneWhileTwoIsLocked) {
    // Handed to enterHub, which is why this test opens the map itself instead of through openMap.
    constexpr int kMapLesson = 19;
    // The same lesson is run with stage 1 and with stage 2 as the furthest one, and the circle
    // must stand on icons[0] and icons[1] respectively.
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
        // The circle's position is in the map's space and the icon's box in world space, so the
        // point is converted first.
        EXPECT_TRUE(target.containsPoint(map->convertToWorldSpace(circle->getPosition()))) << mission;
    }
}

TEST_F(StageSelectLayerTest, ChapterNumbersOutsideTheCampaignOpenTheMapOnItsOwnChapters) {
    // A profile edited by hand (or by the driver's `set`) can carry any chapter; the map keeps to its six.
    for (int difficulty : {Chapter::NORMAL, Chapter::HARD, Chapter::HELL}) {
        for (int chapter : {0, -3, 7, 17, 255}) {
            start("en");
            Player* player = Player::getInstance();
            // Only the difficulty under test gets the odd chapter; the other two keep valid ones.
            player->normalChapter = difficulty == Chapter::NORMAL ? chapter : 6;
            player->hardChapter = difficulty == Chapter::HARD ? chapter : 1;
            player->hellChapter = difficulty == Chapter::HELL ? chapter : 1;
            // The opening stage comes from the player's own getter, so the map receives whatever
            // number the odd chapter produces.
            const int progress = difficulty == Chapter::HARD   ? player->getHardStage()
                                 : difficulty == Chapter::HELL ? player->getHellStage()
                                                               : player->getNormalStage();
            StageSelectLayer* map = openMap(progress, difficulty);
            ASSERT_NE(map, nullptr) << difficulty << " " << chapter;
            // The tested difficulty comes again at the end, so the map is also checked on
            // returning to the odd chapter after it has left it.
            const int tabs[] = {Chapter::NORMAL, Chapter::HARD, Chapter::HELL, difficulty};
            for (int tab : tabs) {
                if (tab == Chapter::NORMAL)
                    map->normalButtonClicked(nullptr, eng::ui::TouchEventType::Ended);
                else if (tab == Chapter::HARD)
                    map->hardButtonClicked(nullptr, eng::ui::TouchEventType::Ended);
                else
                    map->hellButtonClicked(nullptr, eng::ui::TouchEventType::Ended);
                run(4);
                // These bounds must hold whether the tab opened or was refused, so the result of
                // the click is not checked.
                EXPECT_GE(map->getCurrentChapterNo(), 1) << difficulty << " " << chapter << " tab " << tab;
                EXPECT_LE(map->getCurrentChapterNo(), StageSelectLayer::kChapterCount)
                    << difficulty << " " << chapter << " tab " << tab;
                EXPECT_GE(map->getShownChapter(), 1);
                EXPECT_LE(map->getShownChapter(), StageSelectLayer::kChapterCount);
                EXPECT_EQ(map->getIcons().size(), 15u);
            }
        }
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
                // Hard 6-3 is stage 5 * 15 + 3 = 78, so the 77 stages before it carry stars.
                player->HardStar.assign(77, 2);
                // Opens the third stage of the chapter: 3 for chapter 1 and 78 for chapter 6.
                StageSelectLayer* map = openMap((chapter - 1) * 15 + 3, difficulty);
                ASSERT_NE(map, nullptr);
                EXPECT_EQ(map->getShownChapter(), chapter);
                // The suffix takes a difficulty of zero as normal and anything else as hard.
                shot(std::string("stage_map_") + std::to_string(chapter) +
                     (difficulty ? "_hard" : "_normal"));
            }
        }
    }
}

}  // namespace
