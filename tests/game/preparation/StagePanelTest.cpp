// The stage panel of team preparation: attempts, their purchase, the sweep and its result.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "battle/GameCompleteLayer.h"
#include "battle/MainGame.h"
#include "cards/BagLayer.h"
#include "cards/CardView.h"
#include "data/Card.h"
#include "data/Chapter.h"
#include "data/Player.h"
#include "data/TrialConfig.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "game/menu/HubLookTest.h"
#include "menu/MainMenuScene.h"
#include "menu/TheTrialLayer.h"
#include "preparation/BattlePreparePvEInfoLayer.h"
#include "preparation/BattlePreparingLayer.h"
#include "preparation/BuySkillLayer.h"
#include "shop/ShopLayer.h"
#include "ui/common/Tutorial.h"

namespace {

using Screen = MainMenuScene::Screen;

// Seconds to run after a screen is opened or closed, so that its transition is over before the
// test looks at it or taps.
constexpr float kSettle = 0.6f;

// Gives the tests a hub with team preparation open on it. The chosen stage or trial lives in
// static members and the team and purse in the player singleton, so a test sets these first and
// opens preparation afterwards. Lists of stars and attempts are indexed by stage from 0, so stage
// 1-2 is entry 1.
class StagePanelTest : public HubLookTest {
  protected:
    static Player& player() { return *Player::getInstance(); }
    // A missing text counts as not overlapping, so a caller that needs the text to exist must
    // check that separately.
    static bool overlapsText(const eng::Node* text, const eng::Rect& box) {
        return text && look::overlap(look::worldRect(text), box);
    }
    // The profile takes a change rather than a total, so the difference is passed: going from 60
    // to 15 hands over -45.
    static void setDiamonds(int diamonds) { player().updateDiamond(diamonds - player().getDiamond()); }
    /// The campaign stage chosen on the map.
    static void chooseStage(Chapter::GameDifficulty difficulty, int chapter, int mission) {
        // The game type is set along with the stage, because the trial tests switch it and it
        // outlives a single test.
        MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;
        Chapter::s_gameDifficulty = difficulty;
        Chapter::s_nCurChapter = chapter;
        Chapter::s_nCurMission = mission;
    }
    /// The hub entered with a campaign stage chosen on the map; null when no hub was built.
    MainMenuScene* enterHubAt(Chapter::GameDifficulty difficulty, int chapter, int mission) {
        MainMenuScene* hub = enterHub();
        chooseStage(difficulty, chapter, mission);
        return hub;
    }
    /// The team preparation open on the hub, or null.
    static BattlePreparingLayer* preparation(MainMenuScene* hub) {
        // The cast gives null both for an empty slot and for a screen of another kind, so callers
        // need one check.
        return dynamic_cast<BattlePreparingLayer*>(*hub->getScreenSlot(Screen::BattlePreparing));
    }
    /// Team preparation of a stage opened on the hub, with the first card of the box in the team.
    BattlePreparePvEInfoLayer* open(MainMenuScene* hub) {
        // Needs at least one card in the box. Stage and trial teams keep their slots in separate
        // fields, which is why openTrial() sets trialSlot instead.
        player().CardInBox.front()->normalSlot = 1;
        hub->showBattlePreparingLayer(BattlePreparingLayer::STAGE);
        run(kSettle);
        BattlePreparingLayer* screen = preparation(hub);
        return screen ? screen->getInfoLayer() : nullptr;
    }
    /// Team preparation of the chosen trial opened on the hub, with the first card of the box in the team.
    BattlePreparingLayer* openTrial(MainMenuScene* hub) {
        player().CardInBox.front()->trialSlot = 1;
        hub->showBattlePreparingLayer(BattlePreparingLayer::TRIAL);
        run(kSettle);
        return preparation(hub);
    }
};

TEST_F(StagePanelTest, HardStageAttemptsAreBoughtForTwentyDiamondsOrTheStoreOpensForTheShortfall) {
    start("en");
    MainMenuScene* hub = enterHubAt(Chapter::HARD, 1, 2);
    ASSERT_NE(hub, nullptr);
    // Entry 1 belongs to the chosen stage 1-2: one star, and in the next list no attempts left.
    // Entry 0 is there to show that stage 1-1 is not touched by the purchase.
    player().HardStar = {3, 1};
    player().ClearChance = {3, 0};
    // Five short of the price of 20, which is the amount the store is expected to ask for.
    setDiamonds(15);
    BattlePreparePvEInfoLayer* panel = open(hub);
    ASSERT_NE(panel, nullptr);
    // With no attempts left the purchase button takes the place of the sweep button, even though
    // the stage has a star.
    EXPECT_FALSE(panel->getClearButton()->isVisible());
    EXPECT_TRUE(panel->getBuyButton()->isVisible());
    EXPECT_TRUE(panel->getChanceLabel()->isVisible());
    EXPECT_EQ(panel->getChanceLabel()->getString(), "Chances:");
    EXPECT_EQ(panel->getChanceLeftLabel()->getString(), "0");
    EXPECT_EQ(panel->getEnemyViews().size(), Chapter::MISSION_ENEMY[1].size());
    shot("stage_panel_hard_no_attempts");

    // Too few diamonds: the store opens and nothing is bought.
    std::optional<StoreStandIn> store;
    store.emplace();
    ASSERT_EQ(tap("Button_buy"), "");
    run(kSettle);
    EXPECT_EQ(ShopLayer::s_nDirectPayNum, 5) << "the store asks for the shortfall";
    // The player closes the store before the real one stands in again, whose refresh the sweep below calls.
    hub->hideShopLayer();
    run(kSettle);
    store.reset();
    // The purchase that could not be paid leaves both the attempts and the diamonds as they were.
    EXPECT_EQ(player().ClearChance[1], 0);
    EXPECT_EQ(player().getDiamond(), 15);
    run(3);

    setDiamonds(25);
    // The handler is called directly with the event of a lifted finger. The price comes off once,
    // 25 - 20 = 5, and the attempts go from 0 to 3 for this stage alone.
    panel->buyButtonClicked(panel->getBuyButton(), eng::ui::TouchEventType::Ended);
    EXPECT_EQ(player().ClearChance, (std::vector<int>{3, 3}));
    EXPECT_EQ(player().getDiamond(), 5);
    EXPECT_EQ(panel->getChanceLeftLabel()->getString(), "3");
    EXPECT_TRUE(panel->getClearButton()->isVisible()) << "the stage has a star: the sweep returns";
    EXPECT_FALSE(panel->getBuyButton()->isVisible());

    // A hard sweep costs 2 diamonds, (chapter + 4) x 2 stamina and one attempt.
    player().normalChapter = 2;
    // A chapter has 15 stages, so chapter 2, mission 1 is normal progress 16, which is past the
    // point below which a sweep is refused.
    player().normalMission = 1;
    const int stamina = player().Stamina;
    // Chapter 1 costs (1 + 4) x 2 = 10 stamina, so with less than that the checks below would not
    // be about a sweep that was paid for.
    ASSERT_GE(stamina, 10);
    panel->clearButtonClicked(panel->getClearButton(), eng::ui::TouchEventType::Ended);
    EXPECT_EQ(player().getDiamond(), 3);
    EXPECT_EQ(player().Stamina, stamina - 10);
    // The sweep takes one of the three attempts just bought; the entry for stage 1-1 still stands
    // at 3.
    EXPECT_EQ(player().ClearChance, (std::vector<int>{3, 2}));
    EXPECT_EQ(hub->getTopKind(), Screen::SweepResult);
}

TEST_F(StagePanelTest, AttemptListsArePaddedWithFullCountsToTheStageAndToAnEvenLength) {
    start("en");
    // An odd list, as losing hard 1-1 first leaves it, reloads with a trailing 0: it is padded with 3.
    chooseStage(Chapter::HARD, 1, 1);
    player().ClearChance = {};
    // Storing 2 for the first stage gives a list of one entry, and a full count of 3 is added to
    // make its length even.
    BattlePreparePvEInfoLayer::storeStageAttempts(2);
    EXPECT_EQ(player().ClearChance, (std::vector<int>{2, 3}));
    chooseStage(Chapter::HELL, 1, 3);
    player().HellClearChance = {1};
    // Stage 1-3 is entry 2. The skipped entry 1 is filled with 3, the 2 is stored, and the length
    // of three is evened out with another 3. The difficulty decides which list is changed, here
    // the one for hell.
    BattlePreparePvEInfoLayer::storeStageAttempts(2);
    EXPECT_EQ(player().HellClearChance, (std::vector<int>{1, 3, 2, 3}));
    player().save2Flash();
    // The list in memory is emptied between saving and loading, so the values compared afterwards
    // must come from storage.
    player().HellClearChance.clear();
    player().Deserialize();
    EXPECT_EQ(player().HellClearChance, (std::vector<int>{1, 3, 2, 3}));
}

TEST_F(StagePanelTest, SweepIsRefusedEarlyAndOtherwiseChargesAndShowsTheResultThatClosesOnce) {
    start("en");
    MainMenuScene* hub = enterHubAt(Chapter::NORMAL, 1, 2);
    ASSERT_NE(hub, nullptr);
    // Two stars on stage 1-2 are what make the sweep button visible in the first place.
    player().NormalStar = {3, 2};
    setDiamonds(10);
    BattlePreparePvEInfoLayer* panel = open(hub);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->getClearButton()->isVisible());
    // A normal stage has no limit on attempts, so there is no count to show.
    EXPECT_FALSE(panel->getChanceLabel()->isVisible());

    // Before normal stage 11 and VIP 3 the sweep is refused.
    const int progress = player().getNormalStage();
    // Makes sure that the fresh profile really is below stage 11; otherwise the refusal below
    // would not be expected.
    ASSERT_LE(progress, 10);
    panel->clearButtonClicked(panel->getClearButton(), eng::ui::TouchEventType::Ended);
    EXPECT_NE(hub->getTopKind(), Screen::SweepResult);
    EXPECT_EQ(player().getDiamond(), 10);

    player().normalChapter = 1;
    // Normal stage 12 is past the gate, so from here on the same button carries out the sweep.
    player().normalMission = 12;
    run(3);  // the notice goes
    // A card that the sweep drops joins the collection at once, as any card gained since it was laid out.
    player().CardInBox.push_back(Card::createMyCard(0, 0, 1, 1));
    // The view made here is the very pointer searched for in the collection after the sweep, so
    // the card is recognised by identity and not by its looks.
    CardView* gained = CardView::registerNextCardInBox();
    ASSERT_NE(gained, nullptr);
    const int stamina = player().Stamina;
    // Taken before the sweep: the result must add exactly one layer to the hub, and closing it
    // must bring the number back to this.
    const int screens = hub->getLayerCount();
    // The team level that the hub's arena tip waits for, reached since the hub opened: the sweep's result
    // has the hub show its first-time tips.
    eng::ui::Button* arena = hub->getMapButton(MainMenuScene::ARENA);
    // The tip must be absent beforehand, or finding it after the sweep would not show that the
    // sweep brought it up.
    ASSERT_EQ(arena->getChildByTag(Tutorial::kUnlockTipTag), nullptr);
    player().Rank = 3;
    player().ShowPvPTip = false;
    ASSERT_EQ(tap("Button_clear"), "");
    EXPECT_NE(arena->getChildByTag(Tutorial::kUnlockTipTag), nullptr);
    // A normal sweep costs the same 2 diamonds as a hard one, 10 - 2 = 8; the stamina depends on
    // the stage.
    EXPECT_EQ(player().getDiamond(), 8);
    EXPECT_EQ(player().Stamina, stamina - Chapter::getCurStageStaminaCost());
    EXPECT_EQ(hub->getTopKind(), Screen::SweepResult);
    EXPECT_EQ(hub->getLayerCount(), screens + 1);
    BattlePreparingLayer* prep = preparation(hub);
    ASSERT_NE(prep, nullptr);
    ASSERT_NE(prep->getBagLayer(), nullptr);
    const std::vector<CardView*>& collection = prep->getBagLayer()->getAllCardViews();
    EXPECT_NE(std::find(collection.begin(), collection.end(), gained), collection.end());
    run(2);
    shot("stage_panel_sweep_result");

    // Continue and a second back during the close take one screen off the stack, not two.
    auto* result = dynamic_cast<GameCompleteLayer*>(prep->getGameCompleteLayer());
    ASSERT_NE(result, nullptr);
    result->continueButtonClicked();
    hub->handleLayerBack();
    result->continueButtonClicked();
    // A sweep tapped while that result is still closing would show nothing, so it costs nothing.
    const int diamonds = player().getDiamond();
    const int staminaLeft = player().Stamina;
    // The result is still on its way out, since no time has run after its first close. The handler
    // must notice that before charging anything.
    panel->clearButtonClicked(panel->getClearButton(), eng::ui::TouchEventType::Ended);
    EXPECT_EQ(player().getDiamond(), diamonds);
    EXPECT_EQ(player().Stamina, staminaLeft);
    run(kSettle);
    EXPECT_EQ(hub->getTopKind(), Screen::BattlePreparing);
    // The two continues and the back together removed one layer, so team preparation is still
    // there underneath.
    EXPECT_EQ(hub->getLayerCount(), screens);
    EXPECT_TRUE(hub->isOpen(Screen::BattlePreparing));
}

TEST_F(StagePanelTest, TrialAttemptsShowNoSweepAndAreBoughtBackToThreeForFiftyDiamonds) {
    start("en");
    MainMenuScene* hub = enterHub();
    ASSERT_NE(hub, nullptr);
    MainGame::s_mainGameType = MainGame::MAIN_GAME_TRIAL;
    TheTrialLayer::s_trailType = TheTrialLayer::TRIAL_FOOTMAN;
    // The difficulty picks the row of the enemy table, and for a camp trial it is also the number
    // of stars on its enemies.
    TheTrialLayer::s_trailDifficulty = 2;
    // Attempts for the trial chosen above are used up, so the purchase button is shown.
    Player::setTrialChance(0);
    // Enough for one purchase: 60 - 50 leaves the 10 checked at the end.
    setDiamonds(60);
    BattlePreparingLayer* screen = openTrial(hub);
    ASSERT_NE(screen, nullptr);
    BattlePreparePvEInfoLayer* panel = screen->getInfoLayer();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getNameLine()->getString(), "Stage: Trial");
    EXPECT_EQ(panel->getChanceLabel()->getString(), "Chances:");
    EXPECT_FALSE(panel->getClearButton()->isVisible());
    ASSERT_TRUE(panel->getBuyButton()->isVisible());
    // The battle meets the enemies in the order shown, leader first.
    const std::vector<Card*> shown = screen->getPvEEnemyCards();
    const Chapter::EnemyList& table = TrialConfig::getTrialEnemyCards(TheTrialLayer::TRIAL_FOOTMAN, 2);
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(shown.size(), table.size());
    for (std::size_t n = 0; n < shown.size(); ++n) {
        EXPECT_EQ(shown[n]->prototype->getCamp(), static_cast<int>(table[n].first)) << n;
        EXPECT_EQ(shown[n]->stars, 2) << "a camp trial's enemies have its difficulty in stars";
    }
    shot("stage_panel_trial_no_attempts");

    ASSERT_EQ(tap("Button_buy"), "");
    // Buying brings the trial back to its full three attempts, and the panel then hides the
    // purchase button again.
    EXPECT_EQ(Player::getTrialChance(), 3);
    EXPECT_EQ(player().getDiamond(), 10);
    EXPECT_EQ(panel->getChanceLeftLabel()->getString(), "3");
    EXPECT_FALSE(panel->getBuyButton()->isVisible());
    // These selections are static and would carry over into later tests, so they go back to the
    // campaign and to no trial.
    MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;
    TheTrialLayer::s_trailType = TheTrialLayer::kNoTrial;
}

TEST_F(StagePanelTest, PreBattleShopFightSpendsTheAttemptOnTheOpenPanel) {
    start("en");
    MainMenuScene* hub = enterHubAt(Chapter::HARD, 1, 2);
    ASSERT_NE(hub, nullptr);
    player().HardStar = {3, 1};
    // Stage 1-2 has two attempts left, and starting the fight must bring it to one while stage 1-1
    // keeps its three.
    player().ClearChance = {3, 2};
    player().BossTip = true;
    BattlePreparePvEInfoLayer* panel = open(hub);
    ASSERT_NE(panel, nullptr);
    // The shop opens above team preparation, which stays open, so the panel pointer taken earlier
    // can still be read after the fight is started.
    hub->showBuySkillLayer();
    run(1);
    auto* shop = dynamic_cast<BuySkillLayer*>(*hub->getScreenSlot(Screen::BuySkill));
    ASSERT_NE(shop, nullptr);
    const eng::Rect fight = look::worldRect(shop->getFightButton());
    ASSERT_EQ(tap(fight.getMidX(), fight.getMidY()), "");
    EXPECT_EQ(player().ClearChance, (std::vector<int>{3, 1}));
    EXPECT_EQ(panel->getChanceLeftLabel()->getString(), "1");
}

TEST_F(StagePanelTest, TheTutorialPointsAtTheCounterChartThenAtFightOnceTheChartIsClosed) {
    start("zh");
    MainMenuScene* hub = enterHubAt(Chapter::NORMAL, 1, 2);
    ASSERT_NE(hub, nullptr);
    // Set before preparation is opened, because opening it is what puts up the pointer for the
    // current step.
    Tutorial::s_tutorialStep = 20;
    BattlePreparePvEInfoLayer* panel = open(hub);
    ASSERT_NE(panel, nullptr);
    // The dimmed pointer lets only the chart's button through.
    ASSERT_NE(hub->getChildByTag(Tutorial::kClickTipOverlayTag), nullptr);
    const eng::Rect button = look::worldRect(panel->getOvercomeButton());
    ASSERT_EQ(tap(button.getMidX(), button.getMidY()), "");
    run(kSettle);
    // Opening the chart moves the tutorial on by one. The pointer to Fight comes once the chart is
    // closed with its own button.
    EXPECT_EQ(Tutorial::s_tutorialStep, 21);
    shot("stage_panel_counter_chart");
    ASSERT_EQ(tap("Button_ok"), "");
    run(kSettle);
    BattlePreparingLayer* screen = preparation(hub);
    ASSERT_NE(screen, nullptr);
    const eng::Rect fight = look::worldRect(screen->getFightButton());
    // The tap is expected to reach the target under the pointer, and the step counter then shows
    // that the tutorial heard it too.
    EXPECT_EQ(tap(fight.getMidX(), fight.getMidY()), "");
    EXPECT_EQ(Tutorial::s_tutorialStep, 22) << "Fight took the pointer's tap";
}

TEST_F(StagePanelTest, TextsButtonsAndPortraitsStayOnTheBoardApartAtEveryWidthInBothLanguages) {
    for (const char* language : {"en", "zh"}) {
        for (const int width : {960, 1400}) {
            start(language, width);
            // Chapter 6, mission 15 is the last of 6 x 15 = 90 stages, so it is entry 89 of the
            // attempt list.
            MainMenuScene* hub = enterHubAt(Chapter::HELL, 6, 15);
            ASSERT_NE(hub, nullptr);
            // Ninety zeros cover every stage up to the chosen one. With no attempts left the
            // purchase button is on show, so its place can be judged as well.
            player().HellClearChance.assign(90, 0);
            BattlePreparePvEInfoLayer* panel = open(hub);
            ASSERT_NE(panel, nullptr);
            const eng::Rect board = look::worldRect(find("Image_board"));
            const std::vector<const eng::Node*> parts{
                panel->getNameLine(),        panel->getOvercomeButton(),     panel->getChanceLabel(),
                panel->getChanceLeftLabel(), panel->getBuyButton(),          find("AtlasLabel_chance_total"),
                find("Label_stamina"),       find("AtlasLabel_stamine_cost")};
            for (std::size_t n = 0; n < parts.size(); ++n) {
                const eng::Node* part = parts[n];
                // Some of the parts are looked up by name and may be null, so this has to come
                // before the rectangle is taken.
                ASSERT_NE(part, nullptr);
                EXPECT_TRUE(look::inside(look::worldRect(part), board)) << n << " " << language;
            }
            for (const CardView* view : panel->getEnemyViews())
                EXPECT_TRUE(look::inside(look::worldRect(view), board)) << language << " " << width;
            const eng::Rect buy = look::worldRect(panel->getBuyButton());
            // The text was already shown to exist in the loop above, so a false result here does
            // mean that the two are apart.
            EXPECT_FALSE(overlapsText(find("AtlasLabel_chance_total"), buy)) << language;
            EXPECT_FALSE(look::overlap(look::worldRect(panel->getNameLine()),
                                       look::worldRect(panel->getOvercomeButton())))
                << language;
            EXPECT_FALSE(look::overlap(look::worldRect(find("Label_stamina")),
                                       look::worldRect(find("AtlasLabel_stamine_cost"))))
                << language;
            shot(std::string("stage_panel_hell_") + std::to_string(width));
        }
    }
}

TEST_F(StagePanelTest, EndlessTrialEnemiesAreHiddenWithStarsFromTheNormalProgress) {
    struct Case {
        int chapter, mission, stars;
    };
    // At 15 stages a chapter, 3-1 is 2 x 15 + 1 = 31 and 2-15 is 15 + 15 = 30. The pair sits on
    // both sides of the step from one star to two.
    for (const Case& c : {Case{3, 1, 2}, Case{2, 15, 1}}) {  // progress 31 and 30
        start("en");
        MainMenuScene* hub = enterHub();
        ASSERT_NE(hub, nullptr);
        MainGame::s_mainGameType = MainGame::MAIN_GAME_TRIAL;
        TheTrialLayer::s_trailType = TheTrialLayer::TRIAL_NO_END;
        // The difficulty stays at 1 in both rounds, yet the expected stars differ, so here they
        // cannot come from the difficulty as they do in a camp trial.
        TheTrialLayer::s_trailDifficulty = 1;
        player().normalChapter = c.chapter;
        player().normalMission = c.mission;
        BattlePreparingLayer* screen = openTrial(hub);
        ASSERT_NE(screen, nullptr);
        BattlePreparePvEInfoLayer* panel = screen->getInfoLayer();
        ASSERT_NE(panel, nullptr);
        // Without any views the loop that follows would pass without checking anything.
        ASSERT_FALSE(panel->getEnemyViews().empty());
        for (const CardView* view : panel->getEnemyViews())
            EXPECT_EQ(view->getCardViewType(), CardView::CARD_VIEW_TYPE_UNKNOWN_ENEMY);
        for (const Card* card : screen->getPvEEnemyCards()) EXPECT_EQ(card->stars, c.stars) << c.chapter;
        MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;
        TheTrialLayer::s_trailType = TheTrialLayer::kNoTrial;
    }
}

}  // namespace
