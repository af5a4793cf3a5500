// The arena panel of team preparation: attempts regained every half hour up to a maximum, their countdown,
// the purchase of five, and the prediction the opponent search aims at.
#include <string>
#include <utility>
#include <vector>

#include "data/Player.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/system/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextAtlas.h"
#include "game/menu/HubLookTest.h"
#include "menu/MainMenuScene.h"
#include "preparation/BattlePreparePvPInfoLayer.h"
#include "preparation/BattlePreparingLayer.h"
#include "preparation/RankingLayer.h"
#include "shop/ShopLayer.h"
#include "shop/VipLayer.h"
#include "ui/common/ToastLayer.h"

namespace {

using Screen = MainMenuScene::Screen;
using Panel = BattlePreparePvPInfoLayer;

constexpr int kMinute = 60;
// Seconds of game time run after a layer opens or closes, before the test looks at the result.
constexpr float kSettle = 0.6f;

Player& player() {
    return *Player::getInstance();
}

// Opens the arena panel the way the game does, through the hub and team preparation, with the
// player's attempts and recovery time set beforehand. Tests that loop over cases call TearDown
// themselves between openings, so it also runs once more at the end and must stand being repeated.
class BattlePreparePvPInfoLayerTest : public HubLookTest {
  protected:
    void TearDown() override {
        // The maximum is static and grows with the VIP level and the month card, so it would
        // otherwise carry over into the next test.
        Panel::MAX_PVP_CHANCE_NUM = Panel::kBaseMaximum;
        ShopLayer::s_nDirectPayNum = -1;
        HubLookTest::TearDown();
    }
    /// The arena's team preparation opened on the hub with `attempts` left, their recovery having started
    /// `ago` seconds before now (or at 0 for `fromEpoch`).
    Panel* open(const std::string& language, int attempts, int ago, bool fromEpoch = false,
                const std::string& cloud = "off") {
        start(language, 1136, 640, cloud);
        hub = enterHub();
        // Returning null lets the calling test fail on its own assertion instead of crashing here.
        if (!hub)
            return nullptr;
        player().Rank = 10;
        player().VIPPoint = vipPoints;
        player().PvPChanceNum = attempts;
        // The player's fields have to be set before the layer is shown, because opening the panel
        // already counts the attempts regained since this time.
        player().PvPRcvStartTime = fromEpoch ? 0 : static_cast<int>(eng::wallclock::seconds()) - ago;
        hub->showBattlePreparingLayer(BattlePreparingLayer::ARENA);
        run(kSettle);
        // The slot is read through a pointer, and the cast gives null when it is empty or holds
        // another kind of layer.
        auto* preparation = dynamic_cast<BattlePreparingLayer*>(*hub->getScreenSlot(Screen::BattlePreparing));
        return preparation ? preparation->getPvPInfoLayer() : nullptr;
    }
    static std::string countdown(const Panel& panel) {
        return panel.getMinuteLabel()->getString() + ":" + panel.getSecondLabel()->getString();
    }

    MainMenuScene* hub = nullptr;
    int vipPoints = 0;
};

TEST_F(BattlePreparePvPInfoLayerTest, OpeningCountsTheWholeHalfHoursThatPassed) {
    struct Case {
        const char* what;
        int attempts;
        int ago;
        bool fromEpoch;
        int shown;
        int startMoved;  ///< seconds the recovery start moved forward
        const char* countdown;
    };
    // With 2 attempts and a start 40 minutes ago, one whole period gives 3 and moves the start by
    // 30 minutes. Ten minutes of the next period are gone, so 20:00 remain, and the short settling
    // run brings that to 19:59. After 65 minutes two periods turn 3 into the maximum of 5, and the
    // start stays put. A start 60 minutes in the future leaves 30 + 60 minutes, shown as 89:59.
    const Case cases[] = {
        {"no recovery yet", 2, 0, true, 5, 0, "30:00"},
        {"two periods reach the maximum", 3, 65 * kMinute, false, 5, 0, "30:00"},
        {"one period passed", 2, 40 * kMinute, false, 3, 30 * kMinute, "19:59"},
        {"the clock was set back", 2, -60 * kMinute, false, 2, 0, "89:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Panel* panel = open("en", c.attempts, c.ago, c.fromEpoch);
        ASSERT_NE(panel, nullptr);
        // The clock is read again after opening, so the expected start can differ a little from
        // the one that was set; hence the tolerance of one second below.
        const int start = c.fromEpoch ? 0 : static_cast<int>(eng::wallclock::seconds()) - c.ago;
        EXPECT_EQ(panel->getPvPChanceNum(), c.shown);
        EXPECT_EQ(panel->getChanceLabel()->getString(), std::to_string(c.shown));
        EXPECT_EQ(player().PvPChanceNum, c.shown);
        EXPECT_NEAR(player().PvPRcvStartTime, start + c.startMoved, 1);
        EXPECT_EQ(countdown(*panel), c.countdown);
        // Clears this case away so that the next one opens on a new hub.
        TearDown();
    }
}

TEST_F(BattlePreparePvPInfoLayerTest,
       TheCountdownRegainsAnAttemptAndMovesTheStartSoReopeningDoesNotCountItAgain) {
    Panel* panel = open("en", 2, 40 * kMinute);
    ASSERT_NE(panel, nullptr);
    // Read after opening, when the first whole period has already moved the start from 40 to 10
    // minutes ago.
    const int start = player().PvPRcvStartTime;
    shot("arena_panel");
    // Ten minutes of the current period were used up, so these 20 minutes complete it: the count
    // goes from 3 to 4 and a new half hour begins.
    run(20 * kMinute);
    EXPECT_EQ(panel->getPvPChanceNum(), 4);
    EXPECT_EQ(player().PvPChanceNum, 4);
    // The start moves by exactly one period and not to the present moment, so no time already
    // waited is lost.
    EXPECT_EQ(player().PvPRcvStartTime, start + 30 * kMinute);
    EXPECT_EQ(countdown(*panel), "29:59");
    panel->refreshPvPChanceNum();
    EXPECT_EQ(panel->getPvPChanceNum(), 4) << "the period already counted is not counted again";
}

TEST_F(BattlePreparePvPInfoLayerTest, SpendingTheFirstOfAFullCountStartsTheRecoveryNowAndBuyingFillsIt) {
    Panel* panel = open("zh", 5, 0, true);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->getBuyButton()->isVisible());
    // Going from 5 to 4 leaves the full count, and only then does the recovery time change from 0
    // to now.
    panel->setPvPChanceNum(4);
    const int now = static_cast<int>(eng::wallclock::seconds());
    EXPECT_NEAR(player().PvPRcvStartTime, now, 1);
    EXPECT_EQ(countdown(*panel), "29:59");
    run(10 * kMinute);
    // The count was already below the maximum, so spending the rest must not throw away the ten
    // minutes waited.
    panel->setPvPChanceNum(0);
    EXPECT_NEAR(player().PvPRcvStartTime, now, 1) << "only the first attempt spent restarts the recovery";
    EXPECT_TRUE(panel->getBuyButton()->isVisible());
    shot("arena_panel_no_attempts");

    // updateDiamond takes a change, not a total, so passing the difference sets the balance to
    // exactly 30.
    player().updateDiamond(30 - player().getDiamond());
    // The price is 50, so 30 diamonds are too few: the store opens, and neither the diamonds nor
    // the attempts change.
    ASSERT_EQ(tap("Button_buy"), "");
    run(kSettle);
    EXPECT_EQ(panel->getPvPChanceNum(), 0);
    EXPECT_TRUE(hub->isOpen(Screen::Shop)) << "the store opens for the shortfall";
    EXPECT_EQ(player().getDiamond(), 30);
    hub->hideLayer(hub->getScreenSlot(Screen::Shop));
    run(kSettle);

    player().updateDiamond(120 - player().getDiamond());
    // The handler is called directly, with no sender, as if the touch had just ended. 120 diamonds
    // less the price of 50 leave 70, and the count goes from 0 to 5.
    panel->buyButtonClicked(nullptr, eng::ui::TouchEventType::Ended);
    EXPECT_EQ(panel->getPvPChanceNum(), 5);
    EXPECT_EQ(player().getDiamond(), 70);
    EXPECT_FALSE(panel->getBuyButton()->isVisible());
}

TEST_F(BattlePreparePvPInfoLayerTest, AttemptsRegainedWhileAwayTakeTheBuyButtonDown) {
    Panel* panel = open("en", 0, 0);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->getBuyButton()->isVisible());
    // Half an hour and a little more passes while the game is away; the hub's refresh counts it on return.
    player().PvPRcvStartTime -= 31 * kMinute;
    // 31 minutes hold one whole period, so the count goes from 0 to 1, which is enough to hide the
    // button.
    panel->refreshPvPChanceNum();
    EXPECT_EQ(panel->getPvPChanceNum(), 1);
    EXPECT_FALSE(panel->getBuyButton()->isVisible());
    // Hidden is not enough: the button must also stop taking touches.
    EXPECT_FALSE(panel->getBuyButton()->isTouchEnabled());
}

TEST_F(BattlePreparePvPInfoLayerTest, TheMaximumGrowsOnceWithTheVipLevelAndTheMonthCard) {
    vipPoints = VipLayer::VIP_PRICE[2];  // VIP 3
    Panel* panel = open("en", 5, 0, true);
    ASSERT_NE(panel, nullptr);
    // The base maximum of 5 grows by 2 at this VIP level.
    EXPECT_EQ(Panel::MAX_PVP_CHANCE_NUM, 7);
    EXPECT_EQ(panel->getTotalChanceLabel()->getString(), "7");
    player().VIPPoint = VipLayer::VIP_PRICE[8];
    panel->refreshPvPChanceNum();
    EXPECT_EQ(Panel::MAX_PVP_CHANCE_NUM, 7) << "a later VIP level waits for the next run";
    player().MonthPay = true;
    panel->refreshPvPChanceNum();
    // The month card adds its 3 on top of the 7 already reached, while the higher VIP level still
    // adds nothing.
    EXPECT_EQ(Panel::MAX_PVP_CHANCE_NUM, 10);
}

TEST_F(BattlePreparePvPInfoLayerTest, TheFourRecordCaptionsStandInOneColumnInBothLanguages) {
    for (const char* language : {"en", "zh"}) {
        SCOPED_TRACE(language);
        ASSERT_NE(open(language, 5, 0), nullptr);
        std::vector<float> centres;
        const bool english = std::string(language) == "en";
        // Both names are listed because the English one is not always the Chinese one with a
        // prefix: win_time_text becomes en_total_win_time_text.
        for (const auto& [chinese, inEnglish] :
             {std::pair{"win_time_text.png", "en_total_win_time_text.png"},
              std::pair{"lose_time_text.png", "en_lose_time_text.png"},
              std::pair{"total_score_text.png", "en_total_score_text.png"},
              std::pair{"weekly_score_text.png", "en_weekly_score_text.png"}}) {
            const eng::Node* caption = find(english ? inEnglish : chinese);
            ASSERT_NE(caption, nullptr) << chinese;
            centres.push_back(look::worldRect(caption).getMidX());
        }
        // Middles are compared, not left edges, since the captions differ in width; half a unit is
        // allowed for rounding.
        for (float x : centres) EXPECT_NEAR(x, centres.front(), 0.5f);
        TearDown();
    }
}

TEST_F(BattlePreparePvPInfoLayerTest, TheRankingButtonOpensTheTotalBoardOrShowsTheNoticeAndWorksAgain) {
    // With the cloud set to "local" the ranking board opens; with "off" there is no board and the
    // panel shows a notice instead.
    for (const char* cloud : {"local", "off"}) {
        SCOPED_TRACE(cloud);
        Panel* panel = open("en", 5, 0, true, cloud);
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(tap("Button_rank"), "");
        run(2);
        // Holds for both outcomes: after the board or the notice has appeared, the button can be
        // pressed again.
        EXPECT_TRUE(panel->getRankButton()->isTouchEnabled());
        auto* board = dynamic_cast<RankingLayer*>(find("RankingLayer"));
        if (std::string(cloud) == "off") {
            EXPECT_EQ(board, nullptr);
            auto* toast = dynamic_cast<ToastLayer*>(find("ToastLayer"));
            ASSERT_NE(toast, nullptr);
            EXPECT_EQ(toast->getParent(), panel);
            // Centred on the board, and whole although the English notice is wider than the window's part
            // left of the board's centre.
            const eng::Rect plate = look::worldRect(toast->getBackground());
            // This is the rectangle of the panel's own board picture and hides the outer variable
            // of the same name, which is the ranking layer and null in this branch.
            const eng::Rect board = look::worldRect(find("Image_board"));
            EXPECT_NEAR(plate.getMidY(), board.getMidY(), 1);
            // The rectangle is the window size that open passes to start, so no edge of the notice
            // may be cut off.
            EXPECT_TRUE(look::inside(plate, eng::Rect{0, 0, 1136, 640}));
        } else {
            ASSERT_NE(board, nullptr);
            EXPECT_EQ(board->getBoard(), RankingLayer::TOTAL);
            EXPECT_GE(board->getLocalZOrder(), LeaderboardPopup::kBoardZ);
            ASSERT_EQ(tap("Button_close"), "");
            run(1);
            EXPECT_EQ(find("RankingLayer"), nullptr);
        }
        TearDown();
    }
}

TEST(BattlePreparePvPPrediction, TheWinChanceFollowsTheTeamAgainstItsLevelAndTheRank) {
    struct Case {
        // The bound is the expected result. For level 20 with gear score 20000 and no arena rank,
        // 54 less 25 is 29, which is raised to 30; for level 30 at rank 10, 59 less 20 gives 39
        // and needs no limit.
        int rank, gearScore, pvpRank, bound;
    };
    const Case cases[] = {
        {20, 20000, 0, 30},   // 54, less 25 for an unranked player, held to 30
        {30, 60000, 10, 39},  // 59, less 20
        {20, 23000, 60, 60},  // as expected, no rank bonus
        {5, 0, 60, 40},       // low levels never drop below 40
        {40, 400000, 60, 85},
    };
    // predictionBound is static and works from its three arguments, so no hub, panel or player is
    // set up here.
    for (const Case& c : cases)
        EXPECT_EQ(Panel::predictionBound(c.rank, c.gearScore, c.pvpRank), c.bound)
            << "level " << c.rank << ", gear score " << c.gearScore;
}

}  // namespace
