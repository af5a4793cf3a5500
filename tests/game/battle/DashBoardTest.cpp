#include <gtest/gtest.h>

#include <string>
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"

#include "battle/EnemyCreateManager.h"
#include "battle/Fort.h"
#include "battle/MainGame.h"
#include "battle/MainGameDashBoard.h"
#include "battle/Skill.h"
#include "battle/Unit.h"
#include "battle/UnitRadar.h"
#include "cards/CardView.h"
#include "data/Card.h"
#include "data/Chapter.h"
#include "data/Player.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TextAtlas.h"
#include "game/look/LookFixture.h"
#include "menu/TheTrialLayer.h"
#include "shop/ShopLayer.h"
#include "shop/VipLayer.h"
#include "support/BattleStart.h"
#include "ui/common/PopDialogContentFactory.h"
#include "ui/common/PopDialogLayer.h"
#include "ui/common/Tutorial.h"
#include "util/Util.h"

namespace {

/// The sheets the loading screen puts in place for a battle.
constexpr const char* kBattleSheets[] = {"Game/game_images.plist",
                                         "Game/Fort/fort_resource.plist",
                                         "Game/Fort/fort_boom.plist",
                                         "Game/warp_gate_plist.plist",
                                         "Game/skill_effect/fire_ball.plist",
                                         "UnitArmature/Debuff_BeAttacked.plist",
                                         "UnitArmature/RemoteAttackEffects.plist",
                                         "tutorial.plist"};
/// Pictures of the scene's own tips, which the dashboard offers once it has slid in, and the units'
/// armatures, which the loading screen puts in place: not the dashboard's own.
constexpr const char* kForeignAssets[] = {"tutorial_defense.png", "asked for armature '"};
constexpr const char* kOwnArmature = "NewAnimation";
constexpr float kSlide = MainGameDashBoard::kSlideOffset;
constexpr float kScreenHeight = 640;
/// The lanes take y 120-480: the pad rests below, the panels above.
constexpr float kLanesBottom = 120;
constexpr float kLanesTop = 480;
/// The opening's fight call comes within this many seconds; the swords clash this long after it starts.
constexpr float kOpeningLimit = 10;
constexpr float kClash = 0.35f;
constexpr float kStep = 0.05f;
/// The defence bonus counts the ore and the fortress's figures this long.
constexpr float kBonusCount = 2;

std::string text(const eng::ui::Widget* widget) {
    const auto* label = dynamic_cast<const eng::ui::TextAtlas*>(widget);
    return label ? label->getString() : "<not an atlas label>";
}

/// A battle scene of campaign stage 1-4 (a defence stage on normal difficulty, as the stage table has it)
/// or another mode, with three cards in the team and a profile past the tutorial, run by the real game.
class DashBoardTest : public LookTest {
  protected:
    void startBattle(const std::string& language, int pveType, int width = 1136) {
        begin(language, width);
        Tutorial::s_tutorialStep = Tutorial::kFinishedStep;
        MainGame::s_mainGameType = gameType;
        MainGame::s_PvEType = pveType;
        Chapter::s_nCurChapter = 1;
        Chapter::s_nCurMission = mission;
        Chapter::s_gameDifficulty = Chapter::NORMAL;
        Player& player = *Player::getInstance();
        player.normalMission = progress;
        player.CardSlot = kTeamSlots;
        for (int i = 0; i < kTeamSlots; ++i) {
            eng::Ref<Card> card = Card::createMyCard(0, i, 1, 1);
            card->normalSlot = i + 1;
            player.CardInBox.push_back(card);
        }
        for (const char* sheet : kBattleSheets)
            eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
        game = MainGame::create();
        ASSERT_NE(game, nullptr);
        show(game);
        board = game->getDashBoard();
        ASSERT_NE(board, nullptr);
    }
    /// The armatures of the team's and the enemy's kinds, as the loading screen loads them.
    void loadArmatures() {
        std::vector<std::pair<int, int>> kinds = MainGame::getEnemyCardsByType();
        for (int i = 0; i < kTeamSlots; ++i) kinds.emplace_back(0, i);
        for (const auto& [camp, index] : kinds)
            (void)eng::ArmatureDataManager::getInstance().addArmatureFileInfo(
                std::string(Unit::ARMATURE_FILE[Unit::slotOf(camp, index)]) + ".ExportJson");
    }
    /// The first missing asset that is the dashboard's own, skipping those of the scene's tips.
    std::string missingOwnAsset() {
        for (std::string missing = takeMissingAsset(); !missing.empty(); missing = takeMissingAsset()) {
            bool foreign = false;
            for (const char* name : kForeignAssets) foreign |= missing.find(name) != std::string::npos;
            if (!foreign || missing.find(kOwnArmature) != std::string::npos)
                return missing;
        }
        return "";
    }
    void begin(const std::string& language, int width = 1136) {
        start(language, width);
        running = true;
    }
    /// Ends the game of this test, failing on a missing asset of the dashboard's own.
    void finish() {
        if (running) {
            EXPECT_EQ(missingOwnAsset(), "");
        }
        running = false;
        LookTest::TearDown();
    }
    void TearDown() override {
        eng::Director::getInstance()->resume();
        finish();
        ShopLayer::s_paymentsDone.clear();
        battlestart::forgetChoice();
        game = nullptr;
        board = nullptr;
    }
    /// The battle runs, and the dashboard has slid in.
    void runBattle(float seconds = 1) {
        game->startBattleProcess();
        run(seconds);
    }
    eng::Rect box(std::string_view name) const { return look::worldRect(board->getWidget(name)); }
    std::string timer() const {
        return text(board->getWidget("AtlasLabel_minute")) + ":" +
               text(board->getWidget("AtlasLabel_second"));
    }
    eng::Vec2 centre(const eng::Node* node) const {
        const eng::Rect rect = look::worldRect(node);
        return {rect.getMidX(), rect.getMidY()};
    }

    static constexpr int kTeamSlots = 3;
    /// Stage 6 is the furthest open: past the stages that hide pause, speed-up and the ore pack.
    static constexpr int kProgress = 6;
    /// The battle that `startBattle` starts: stage 1-`mission` of a campaign, or a trial; the profile's
    /// furthest stage.
    int gameType = MainGame::MAIN_GAME_CAMPAIGN;
    int mission = 4;
    int progress = kProgress;
    MainGame* game = nullptr;
    MainGameDashBoard* board = nullptr;
    bool running = false;
};

TEST_F(DashBoardTest, StartsOutOfViewWithTheTeamOnTheFirstSlotsAndTheRestLocked) {
    startBattle("en", MainGame::PVE_TYPE_DEFENSE);
    for (const char* panel : {"Panel_my_fort", "Panel_enemy_fort"})
        EXPECT_GE(box(panel).getMinY(), kScreenHeight);
    EXPECT_GE(look::worldRect(board->getRadar()->getBackground()).getMinY(), kScreenHeight);
    EXPECT_GE(box("Image_map").getMinY(), kScreenHeight);
    EXPECT_LE(box("Image_bottom").getMaxY(), 0);

    const auto& slots = board->getSlotImages();
    ASSERT_EQ(slots.size(), 6u);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        EXPECT_EQ(slots[i]->getName(), "Image_card_" + std::to_string(6 - i));
        // The team's cards cover slots 6, 5 and 4; slots 3 to 1 show they are locked.
        EXPECT_EQ(slots[i]->isVisible(), i >= kTeamSlots) << slots[i]->getName();
    }
    const auto& views = board->getCardViews();
    ASSERT_EQ(views.size(), static_cast<std::size_t>(kTeamSlots));
    for (std::size_t i = 0; i < views.size(); ++i) {
        EXPECT_EQ(views[i]->getCard(), game->getChosenCards()[i].get());
        const eng::Vec2 slot = centre(slots[i]);
        const eng::Vec2 view = views[i]->getParent()->convertToWorldSpace(views[i]->getPosition());
        EXPECT_NEAR(view.x, slot.x, 0.01f);
        EXPECT_NEAR(view.y, slot.y - 2, 0.01f);
    }
    for (const char* hidden : {"Button_pause", "Button_speed_up", "Panel_time_board", "Button_overcome",
                               "Button_add_castle_hp", "Image_mine", "Image_diamond_total"})
        EXPECT_FALSE(board->getWidget(hidden)->isVisible()) << hidden;
    EXPECT_EQ(board->getStageLabel()->getString(), "Stage:1-4");
    EXPECT_EQ(board->getModeLabel()->getString(),
              Util::ws2Utf8(MainGame::getPveTypeString(MainGame::PVE_TYPE_DEFENSE)));
    EXPECT_EQ(text(board->getWidget("AtlasLabel_mine_skill_num")), "2");
    EXPECT_EQ(text(board->getWidget("AtlasLabel_fire_ball_skill_num")), "1");
    EXPECT_EQ(text(board->getWidget("AtlasLabel_castle_skill_num")), "1");
}

TEST_F(DashBoardTest, ShortDefenceSlidesInWithItsBonusAndTouchAreasWhereThePadRests) {
    startBattle("en", MainGame::PVE_TYPE_DEFENSE);
    // Touch areas are known before the slide: where the slots will stand, not where they are now.
    const std::vector<eng::Rect> before = board->getCardRects();
    ASSERT_EQ(before.size(), static_cast<std::size_t>(kTeamSlots));
    const float oreBefore = game->getMineNumber();
    game->startBattleProcess();
    run(0.1f);
    EXPECT_EQ(timer(), "02:00");
    run(0.9f);
    EXPECT_TRUE(board->isShown());
    EXPECT_FALSE(board->isMoving());
    EXPECT_EQ(board->getCardRects(), before);
    for (std::size_t i = 0; i < before.size(); ++i) {
        const eng::Vec2 slot = centre(board->getSlotImages()[i]);
        EXPECT_EQ(board->isChosenCardTouched(slot), static_cast<int>(i));
    }
    EXPECT_EQ(board->isChosenCardTouched({-50, -50}), -1);
    EXPECT_TRUE(board->isSkillTouched(centre(board->getWidget("Image_skill_fire"))));
    EXPECT_LE(box("Image_bottom").getMaxY(), kLanesBottom);
    for (const char* panel : {"Panel_my_fort", "Panel_enemy_fort"})
        EXPECT_GE(box(panel).getMinY(), kLanesTop);
    // The minimap comes to rest under its frame, above the lanes.
    const eng::Vec2 radar = board->convertToWorldSpace(board->getRadar()->getPosition());
    EXPECT_NEAR(centre(board->getWidget("Image_map")).x, radar.x, 0.5f);
    EXPECT_NEAR(centre(board->getWidget("Image_map")).y, radar.y, 0.5f);
    EXPECT_GE(look::worldRect(board->getRadar()->getBackground()).getMinY(), kLanesTop);

    // Stage 4 normal: two minutes to hold; the fortress of level 1 gives a hundredth as ore and halves.
    EXPECT_TRUE(board->isDefenseBonusGiven());
    EXPECT_EQ(game->getFort(0)->getMaxHp(), 5000);
    EXPECT_EQ(game->getFort(0)->getHp(), 5000);
    EXPECT_GE(game->getMineNumber() - oreBefore, 100);
    EXPECT_LT(game->getMineNumber() - oreBefore, 101.5f);
    run(2);
    EXPECT_EQ(text(board->getWidget("AtlasLabel_my_fort_current_hp")), "5000");
    EXPECT_EQ(text(board->getWidget("AtlasLabel_mine_num")),
              std::to_string(static_cast<int>(game->getMineNumber())));
    for (const char* shown : {"Button_pause", "Button_speed_up", "Panel_time_board", "Button_overcome"})
        EXPECT_TRUE(board->getWidget(shown)->isVisible()) << shown;
    const int left = MainGame::kShortDefenseTime - EnemyCreateManager::getInstance()->getClock();
    ASSERT_LT(left, MainGame::kShortDefenseTime);
    EXPECT_EQ(timer(), "01:" + std::to_string(left - 60));
}

TEST_F(DashBoardTest, OnTheNarrowestScreenEveryControlIsOnScreenAndClearOfTheOthers) {
    startBattle("en", MainGame::PVE_TYPE_THREE_LANES, static_cast<int>(kNarrowDesignWidth));
    runBattle();
    const eng::Rect screen{0, 0, kNarrowDesignWidth, kScreenHeight};
    const char* controls[] = {"Button_pause",     "Button_speed_up",  "Button_overcome", "Panel_my_fort",
                              "Panel_enemy_fort", "Panel_time_board", "Button_add_mine", "Image_bottom"};
    for (const char* name : controls) {
        ASSERT_TRUE(board->getWidget(name)->isVisibleInTree()) << name;
        EXPECT_TRUE(look::inside(box(name), screen)) << name;
    }
    const eng::Rect radar = look::worldRect(board->getRadar()->getBackground());
    EXPECT_TRUE(look::inside(radar, screen));
    for (const char* name : {"Button_pause", "Button_speed_up", "Button_overcome", "Panel_my_fort",
                             "Panel_enemy_fort", "Panel_time_board"})
        EXPECT_FALSE(look::overlap(box(name), radar)) << name;
    EXPECT_FALSE(look::overlap(box("Button_pause"), box("Panel_my_fort")));
    EXPECT_FALSE(look::overlap(box("Button_speed_up"), box("Button_pause")));
    EXPECT_FALSE(look::overlap(box("Button_overcome"), box("Panel_enemy_fort")));
}

/// The bonus halves the fortress up to stage 10 and leaves a tenth from stage 11 on; the fortress of level 1
/// holds 10000, and a hundredth of it comes as ore.
TEST_F(DashBoardTest, TheDefenceBonusCutsTheFortressByTheStage) {
    struct Case {
        int mission;
        int maxHp;
        const char* clock;
    };
    for (const Case c : {Case{4, 5000, "02:00"}, Case{14, 1000, "03:00"}}) {
        mission = c.mission;
        startBattle("en", MainGame::PVE_TYPE_DEFENSE);
        ASSERT_EQ(game->getFort(0)->getMaxHp(), 10000);
        const float ore = game->getMineNumber();
        game->startBattleProcess();
        run(0.1f);
        EXPECT_EQ(timer(), c.clock) << c.mission;
        run(0.9f);
        EXPECT_EQ(game->getFort(0)->getMaxHp(), c.maxHp) << c.mission;
        EXPECT_EQ(game->getFort(0)->getHp(), c.maxHp) << c.mission;
        // The mine adds its own ore meanwhile.
        EXPECT_GE(game->getMineNumber() - ore, 100) << c.mission;
        EXPECT_LT(game->getMineNumber() - ore, 103) << c.mission;
        finish();
    }
}

/// Pause and auto fight come once the first stage is behind; in a trial auto fight needs VIP level 2.
TEST_F(DashBoardTest, PauseAndAutoFightButtonsByProgressTrialAndVip) {
    struct Case {
        int gameType;
        int progress;
        int vipLevel;
        bool pause, speedUp;
    };
    constexpr int campaign = MainGame::MAIN_GAME_CAMPAIGN;
    constexpr int trial = MainGame::MAIN_GAME_TRIAL;
    const Case cases[] = {{campaign, 1, 0, false, false},
                          {campaign, 2, 0, true, true},
                          {trial, kProgress, 1, true, false},
                          {trial, kProgress, 2, true, true}};
    for (const Case& c : cases) {
        gameType = c.gameType;
        progress = c.progress;
        TheTrialLayer::s_trailType =
            c.gameType == trial ? TheTrialLayer::TRIAL_RIDER : TheTrialLayer::kNoTrial;
        // A trial of difficulty 0 would have an enemy fortress of no hit points, won at once.
        TheTrialLayer::s_trailDifficulty = 1;
        startBattle("en", c.gameType == trial ? MainGame::PVE_TYPE_NONE : MainGame::PVE_TYPE_THREE_LANES);
        Player::getInstance()->VIPPoint = c.vipLevel > 0 ? VipLayer::VIP_PRICE[c.vipLevel - 1] : 0;
        runBattle();
        ASSERT_TRUE(board->isShown());
        ASSERT_FALSE(board->isMoving()) << c.gameType << " " << c.progress << " " << game->getGameState();
        EXPECT_EQ(board->getWidget("Button_pause")->isVisible(), c.pause) << c.gameType << " " << c.progress;
        EXPECT_EQ(board->getWidget("Button_speed_up")->isVisible(), c.speedUp)
            << c.gameType << " " << c.vipLevel;
        finish();
    }
}

/// A pause that comes while the dashboard is still sliding in (the game sent to the background) leaves its
/// buttons and clock hidden under the pause dialog; the slide in of the resume brings them.
TEST_F(DashBoardTest, APauseDuringTheSlideInKeepsTheButtonsForTheResume) {
    startBattle("en", MainGame::PVE_TYPE_THREE_LANES);
    game->startBattleProcess();
    run(kStep);
    ASSERT_TRUE(board->isShown());
    ASSERT_TRUE(board->isMoving());
    board->pauseClick();
    board->cancelPendingPause();
    run(1);
    for (const char* hidden : {"Button_pause", "Button_speed_up", "Panel_time_board", "Button_overcome"})
        EXPECT_FALSE(board->getWidget(hidden)->isVisible()) << hidden;
    EXPECT_LE(box("Image_bottom").getMaxY(), 0);

    game->resume2();
    run(1);
    for (const char* shown : {"Button_pause", "Button_speed_up", "Panel_time_board", "Button_overcome"})
        EXPECT_TRUE(board->getWidget(shown)->isVisible()) << shown;
    EXPECT_FALSE(board->isMoving());
    EXPECT_GT(box("Image_bottom").getMaxY(), 0);
    EXPECT_LE(box("Image_bottom").getMaxY(), kLanesBottom);
}

TEST_F(DashBoardTest, TheDefenceClockTurnsGreenForItsLastTenSeconds) {
    startBattle("en", MainGame::PVE_TYPE_DEFENSE);
    runBattle();
    const EnemyCreateManager& commander = *EnemyCreateManager::getInstance();
    while (commander.getClock() < MainGame::kShortDefenseTime - 11) run(1);
    run(0.1f);
    EXPECT_FALSE(board->isTimerWarned());
    EXPECT_EQ(timer(), "00:11");
    run(1);
    EXPECT_TRUE(board->isTimerWarned());
    EXPECT_EQ(timer(), "00:10");
    for (const char* name : {"AtlasLabel_second", "AtlasLabel_minute", "Image_minute", "Image_second"})
        EXPECT_EQ(board->getWidget(name)->getColor(), (eng::Color3B{0, 255, 0})) << name;
}

TEST_F(DashBoardTest, AutoFightNeedsVipTwoOrThreeStarsAndSwitchesTheSpeed) {
    startBattle("en", MainGame::PVE_TYPE_THREE_LANES);
    runBattle();
    Player& player = *Player::getInstance();
    const auto scale = [] { return eng::Director::getInstance()->getScheduler()->getTimeScale(); };
    EXPECT_EQ(tap("Button_speed_up"), "");
    EXPECT_NE(find("ToastLayer"), nullptr);
    EXPECT_FALSE(player.AutoFight);
    EXPECT_FLOAT_EQ(scale(), MainGame::kNormalSpeed);

    player.VIPPoint = VipLayer::VIP_PRICE[1];
    EXPECT_EQ(tap("Button_speed_up"), "");
    EXPECT_TRUE(player.AutoFight);
    EXPECT_FLOAT_EQ(scale(), MainGame::kAutoFightSpeed);
    EXPECT_EQ(tap("Button_speed_up"), "");
    EXPECT_FALSE(player.AutoFight);
    EXPECT_FLOAT_EQ(scale(), MainGame::kNormalSpeed);
}

TEST_F(DashBoardTest, TheCounterChartOpensInADialog) {
    startBattle("en", MainGame::PVE_TYPE_THREE_LANES);
    runBattle();
    EXPECT_EQ(tap("Button_overcome"), "");
    auto* dialog = dynamic_cast<PopDialogLayer*>(board->getChildByTag(MainGameDashBoard::kPopDialogTag));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getContentKind(), PopDialogContentFactory::COUNTER_CHART);
}

TEST_F(DashBoardTest, ThePendingPauseStopsTheEngineUnlessCancelled) {
    startBattle("en", MainGame::PVE_TYPE_THREE_LANES);
    runBattle();
    board->pauseClick();
    EXPECT_EQ(game->getGameState(), MainGame::GAME_STATE_PAUSED);
    EXPECT_TRUE(board->isPausePending());
    board->cancelPendingPause();
    run(1);
    EXPECT_FALSE(eng::Director::getInstance()->isPaused());

    game->resume2();
    run(1);
    board->pauseClick();
    run(1);
    EXPECT_TRUE(eng::Director::getInstance()->isPaused());
    EXPECT_FALSE(board->isPausePending());
}

TEST_F(DashBoardTest, GrantsCoinAndDiamondPacksAndLeavesOtherProductsWaiting) {
    startBattle("en", MainGame::PVE_TYPE_THREE_LANES);
    runBattle();
    Player& player = *Player::getInstance();
    const int diamonds = player.getDiamond();
    // Products the battle does not grant wait in front of and between its packs; it passes over them.
    for (int index :
         {8, 4, 9, 12, 5, 13})  // the smallest diamond pack doubled on a first purchase, then 1200
        ShopLayer::s_paymentsDone.push(index);
    run(0.1f);
    EXPECT_EQ(player.getDiamond(), diamonds + 2 * ShopLayer::CRYSTAL_COUNT[0] + ShopLayer::CRYSTAL_COUNT[1]);
    EXPECT_FALSE(player.ShopFirstPurchase);
    EXPECT_EQ(ShopLayer::s_paymentsDone.size(), 4u);
    run(0.1f);
    EXPECT_EQ(player.getDiamond(), diamonds + 2 * ShopLayer::CRYSTAL_COUNT[0] + ShopLayer::CRYSTAL_COUNT[1])
        << "each pack is granted once";
    for (int waiting : {8, 9, 12, 13})
        EXPECT_EQ(ShopLayer::s_paymentsDone.take(waiting, waiting), waiting) << "still waiting";
}

TEST_F(DashBoardTest, FortressWarningsAndTheRepair) {
    startBattle("en", MainGame::PVE_TYPE_THREE_LANES);
    runBattle();
    auto* myHp = board->getWidget("AtlasLabel_my_fort_hp");
    board->updateEnemyFortHp(501, 5000);
    EXPECT_FALSE(board->isEnemyFortWarned());
    board->updateEnemyFortHp(500, 5000);
    EXPECT_TRUE(board->isEnemyFortWarned());
    EXPECT_EQ(board->getWidget("AtlasLabel_enemy_fort_hp")->getColor(), (eng::Color3B{255, 255, 255}));

    Fort* fort = game->getFort(0);
    const int max = fort->getMaxHp();
    fort->setHp(max / 5 + 1);
    board->updateMyFortHp(fort->getHp(), max);
    EXPECT_FALSE(board->isMyFortWarned());
    fort->setHp(max / 5);
    board->updateMyFortHp(fort->getHp(), max);
    EXPECT_TRUE(board->isMyFortWarned());
    EXPECT_EQ(myHp->getColor(), (eng::Color3B{255, 0, 0}));
    run(0.1f);
    // Hurt below 80 %: the repair is offered, and the profile owns one.
    auto* repair = board->getWidget("Button_add_castle_hp");
    ASSERT_TRUE(repair->isVisible());
    EXPECT_TRUE(board->getWidget("Image_castle_skill_board")->isVisible());
    EXPECT_EQ(tap("Button_add_castle_hp"), "");
    EXPECT_EQ(fort->getHp(), max);
    EXPECT_EQ(Player::getInstance()->SkillGetCastleHpNum, 0);
    EXPECT_FALSE(board->isMyFortWarned());
    EXPECT_EQ(myHp->getColor(), (eng::Color3B{255, 255, 255}));
    EXPECT_EQ(text(myHp), std::to_string(max));
    EXPECT_FALSE(repair->isVisible());
}

/// The endless trial's enemy fortress has eight digits; its figures stay on the bar.
TEST_F(DashBoardTest, EightDigitEnemyFiguresStayOnTheBar) {
    startBattle("en", MainGame::PVE_TYPE_THREE_LANES);
    runBattle();
    board->updateEnemyFortHp(99999999, 99999999);
    const eng::Rect bar = box("Image_enemy_fort_health");
    for (const char* figure : {"AtlasLabel_enemy_fort_hp", "AtlasLabel_enemy_fort_total_hp"})
        EXPECT_TRUE(look::inside(box(figure), bar)) << figure;
    board->updateEnemyFortHp(500, 5000);
    EXPECT_FLOAT_EQ(board->getWidget("AtlasLabel_enemy_fort_total_hp")->getScale(), 0.45f);
}

TEST_F(DashBoardTest, AnOrePackWithoutStockOrDiamondsChangesNothingAndMakesNoClick) {
    startBattle("en", MainGame::PVE_TYPE_THREE_LANES);
    runBattle();
    Player& player = *Player::getInstance();
    player.SkillGetMineNum = 0;
    player.updateDiamond(-player.getDiamond());
    board->refreshSkillBoard();
    EXPECT_TRUE(board->getWidget("Image_skill_add_mine_price")->isVisible());
    EXPECT_EQ(board->getWidget("Image_skill_add_mine_price")->getColor(), (eng::Color3B{128, 128, 128}));
    (void)driver().takeCallsJson();
    const float ore = game->getMineNumber();
    EXPECT_EQ(tap("Button_add_mine"), "");
    const std::string calls = driver().takeCallsJson();
    EXPECT_EQ(calls.find("button_click"), std::string::npos) << calls;
    EXPECT_NE(find("ToastLayer"), nullptr) << tree().dump();
    EXPECT_LT(game->getMineNumber() - ore, 80);

    player.updateDiamond(Skill::getSkillNeedDiamond(Skill::SKILL_GET_MINE));
    board->refreshSkillBoard();
    EXPECT_EQ(board->getWidget("Image_skill_add_mine_price")->getColor(), (eng::Color3B{255, 255, 255}));
    EXPECT_EQ(tap("Button_add_mine"), "");
    EXPECT_EQ(player.getDiamond(), 0);
    EXPECT_GE(game->getMineNumber() - ore, 80);
    EXPECT_NE(driver().takeCallsJson().find("AddMine"), std::string::npos);
}

/// The stage and mode labels of a campaign stage and of a trial, in both languages.
TEST_F(DashBoardTest, StageAndModeLabelsNameTheTrialBeingPlayed) {
    struct Case {
        const char* language;
        int trial;
        const char* stage;
        const char* mode;
        const char* event;
    };
    const Case cases[] = {{"en", TheTrialLayer::TRIAL_RIDER, "Trial", "Rider trial", "TRIAL_RIDER"},
                          {"zh", TheTrialLayer::TRIAL_SHOOTER, "关卡:试炼", "射手试炼", "TRIAL_SHOOTER"},
                          {"zh", TheTrialLayer::TRIAL_NO_END, "关卡:试炼", "无尽试炼", "TRIAL_ENDLESS"}};
    for (const Case& c : cases) {
        begin(c.language);
        MainGame::s_mainGameType = MainGame::MAIN_GAME_TRIAL;
        TheTrialLayer::s_trailType = c.trial;
        TheTrialLayer::s_trailDifficulty = 3;
        (void)driver().takeCallsJson();
        eng::Ref<MainGameDashBoard> alone = MainGameDashBoard::create();
        ASSERT_TRUE(alone);
        EXPECT_EQ(alone->getStageLabel()->getString(), c.stage);
        EXPECT_EQ(alone->getModeLabel()->getString(), c.mode);
        const std::string calls = driver().takeCallsJson();
        EXPECT_NE(calls.find(std::string(c.event) + " DIFFICULTY 3"), std::string::npos) << calls;
        alone = nullptr;
        finish();
    }
}

TEST_F(DashBoardTest, ChineseLabelsOfACampaignStage) {
    startBattle("zh", MainGame::PVE_TYPE_FIVE_LANES);
    EXPECT_EQ(board->getStageLabel()->getString(), "关卡:1-4");
    EXPECT_EQ(board->getModeLabel()->getString(),
              "类型:" + Util::ws2Utf8(MainGame::getPveTypeString(MainGame::PVE_TYPE_FIVE_LANES)));
}

TEST_F(DashBoardTest, Shots) {
    for (const char* language : {"en", "zh"}) {
        startBattle(language, MainGame::PVE_TYPE_DEFENSE);
        // The opening scrolls to the enemy and back, then calls for the fight.
        for (float waited = 0; waited < kOpeningLimit; waited += kStep) {
            const eng::Armature* fight = board->getFightAnimation();
            if (fight && fight->isVisible())
                break;
            run(kStep);
        }
        ASSERT_NE(board->getFightAnimation(), nullptr);
        run(kClash);
        shot("dashboard_fight");
        while (!board->isShown() || board->isMoving()) run(kStep);
        run(kBonusCount);
        Fort* fort = game->getFort(0);
        fort->setHp(fort->getMaxHp() / 2);
        board->updateMyFortHp(fort->getHp(), fort->getMaxHp());
        run(kStep);
        shot("dashboard");
        finish();
    }
}

}  // namespace
