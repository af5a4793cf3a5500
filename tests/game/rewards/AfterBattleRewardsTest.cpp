// The result screen's lucky draw and rating dialog: the draw's odds and prices, picks that charge and pay
// once, the video pick that pays once whenever the host reports, and the rating dialog's flags and host
// calls.

#include <set>
#include <string>

#include "battle/GameCompleteLayer.h"
#include "battle/MainGame.h"
#include "battle/Unit.h"
#include "data/Chapter.h"
#include "data/Player.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "game/battle/GameCompleteScreenFixture.h"
#include "game/look/LookFixture.h"
#include "platform/JniUtil.h"
#include "rewards/LuckyDrawLayer.h"
#include "rewards/RateLayer.h"
#include "rewards/VideoLayer.h"
#include "ui/common/PopDialogLayer.h"

namespace {

using Type = GameCompleteLayer::GameCompleteType;
using eng::ui::TouchEventType;
using R = LuckyDrawLayer::Reward;

// Fetches the singleton at each use instead of keeping a pointer to it.
Player& player() {
    return *Player::getInstance();
}

// Checks both edges of the bands in a roll from 1 to 1000: up to 399 gives coins, 400 to 700
// ITEM_A, 701 to 850 the one-star card and 851 to 1000 ITEM_B. At a chapter end the card's band
// goes to ITEM_B as well, which then covers 701 to 1000.
TEST(LuckyDrawOdds, TheFreePickNeverGivesTheTwoStarCardNorDiamonds) {
    struct Case {
        int roll;
        bool chapterEnd;
        R reward;
    };
    const Case cases[] = {
        {1, false, R::COINS},    {399, false, R::COINS},         {400, false, R::ITEM_A},
        {700, false, R::ITEM_A}, {701, false, R::ONE_STAR_CARD}, {850, false, R::ONE_STAR_CARD},
        {851, false, R::ITEM_B}, {1000, false, R::ITEM_B},       {701, true, R::ITEM_B},
        {850, true, R::ITEM_B},  {399, true, R::COINS}};
    for (const Case& c : cases)
        EXPECT_EQ(LuckyDrawLayer::firstPickReward(c.roll, c.chapterEnd), c.reward) << c.roll;
    // A chapter has 15 stages, so its end is a multiple of 15; 14, 16 and 89 are the near misses.
    for (int stage : {15, 30, 45, 60, 75, 90}) EXPECT_TRUE(LuckyDrawLayer::isChapterEnd(stage)) << stage;
    for (int stage : {1, 14, 16, 89}) EXPECT_FALSE(LuckyDrawLayer::isChapterEnd(stage)) << stage;
}

/// A won campaign stage's result screen in the running game, with the stage's first enemy loaded.
class AfterBattleRewardsTest : public LookTest {
  protected:
    void SetUp() override {
        start("en");
        // The notices' sheet, which the game keeps loaded from its first screen on.
        eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("tutorial.plist");
        // Game type, difficulty and the video flags are static and survive from one test to the
        // next, so they are set before each.
        MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;
        Chapter::s_gameDifficulty = Chapter::NORMAL;
        LuckyDrawLayer::s_bVideoShowed = false;
        VideoLayer::s_bVideoReady = false;
        VideoLayer::s_bVideoWatched = false;
    }
    void TearDown() override {
        // Leaves the statics at stage 1-1 with the video flags down, so that later tests do not
        // inherit a stage or a finished video from here. The base class is torn down after that.
        playStage(1, 1);
        LuckyDrawLayer::s_bVideoShowed = false;
        VideoLayer::s_bVideoReady = false;
        VideoLayer::s_bVideoWatched = false;
        LookTest::TearDown();
    }
    // Makes a stage the current one and loads the armature of its first listed enemy. Chapter and
    // mission are written first because getCurStage reads them.
    static void playStage(int chapter, int mission) {
        Chapter::s_nCurChapter = chapter;
        Chapter::s_nCurMission = mission;
        const int stage = Chapter::getCurStage();
        // The table starts at zero, so stage 15 is entry 14. The front entry gives the camp and
        // kind that pick the armature file.
        const auto [camp, kind] = Chapter::MISSION_ENEMY[static_cast<std::size_t>(stage - 1)].front();
        eng::ArmatureDataManager::getInstance().addArmatureFileInfo(
            std::string(Unit::ARMATURE_FILE[static_cast<std::size_t>(Unit::slotOf(camp, kind))]) +
            ".ExportJson");
    }
    /// The result screen with its lucky draw open, dealt and ready for picks.
    LuckyDrawLayer* openDraw(int chapter, int mission) {
        // The result and the draw take no stage as an argument, so the stage has to be current
        // before either is made.
        playStage(chapter, mission);
        result = resulttest::makeResult(Type::GAME_COMPLETE_PVE_SUCCESS, 100);
        if (!result)
            return nullptr;
        show(result);
        run(0.1f);
        result->showLuckyDrawLayer();
        auto* draw = dynamic_cast<LuckyDrawLayer*>(result->getLuckyDrawLayer());
        // The wait comes from the layer's own deal time, with a tenth of a second more so that
        // picking is enabled on return.
        if (draw)
            run(draw->getDealEnd() + 0.1f);
        return draw;
    }
    /// The tag of the reward that the tap on pick `i` revealed (0 when none was).
    static int pick(LuckyDrawLayer* draw, int i) {
        // A copy, not a reference: the tap shortens the layer's list, and the card that was won is
        // found as the one missing from it afterwards.
        const std::vector<eng::ui::Button*> before = draw->getRemainingRewards();
        draw->tapPick(draw->getPickButton(i));
        for (eng::ui::Button* card : before)
            if (std::ranges::find(draw->getRemainingRewards(), card) == draw->getRemainingRewards().end())
                return card->getTag();
        return 0;
    }
    // Counts calls to the host by name, and by argument when one is given; an empty argument
    // matches any. The driver's log is taken in the process, so calls made before this are not
    // counted again.
    int hostCalls(const std::string& name, const std::string& argument = "") {
        int n = 0;
        for (const auto& call : nlohmann::json::parse(driver().takeCallsJson()))
            n += call.value("kind", "") == "host" && call.value("name", "") == name &&
                 (argument.empty() || call.value("argument", "") == argument);
        return n;
    }

    // Plain pointer to the result screen on show. A test that opens several removes the old one
    // from its parent before the next is made.
    GameCompleteLayer* result = nullptr;
};

TEST_F(AfterBattleRewardsTest, TheDealEndsFaceDownAndOnlyThenTakesPicksAndTheCloseButton) {
    playStage(1, 3);
    result = resulttest::makeResult(Type::GAME_COMPLETE_PVE_SUCCESS, 100);
    ASSERT_NE(result, nullptr);
    show(result);
    run(0.1f);
    result->showLuckyDrawLayer();
    auto* draw = dynamic_cast<LuckyDrawLayer*>(result->getLuckyDrawLayer());
    ASSERT_NE(draw, nullptr);
    // Stage 3's 1 800 ms of gathering and the same of dealing: the pile is at the centre of six cards.
    EXPECT_GT(draw->getDealEnd(), 2.6f);
    // One second in, the rewards are still face up and the picks hidden. The close click that
    // follows comes too early and must be ignored.
    run(1);
    EXPECT_TRUE(draw->getRewardButton(3)->isVisible());
    EXPECT_FALSE(draw->getPickButton(1)->isVisible());
    draw->buttonClicked(draw->getCloseButton(), TouchEventType::Ended);
    // Together with the second already run this stands half a second before the deal's end. The
    // 0.6 seconds further down then go a tenth of a second past it, so both sides of the moment
    // are checked.
    run(draw->getDealEnd() - 1.5f);
    EXPECT_FALSE(draw->isPickingEnabled());
    draw->buttonClicked(draw->getPickButton(1), TouchEventType::Ended);
    EXPECT_EQ(draw->getPicksMade(), 0);
    run(0.6f);
    EXPECT_TRUE(draw->isPickingEnabled());
    for (int i = 1; i <= LuckyDrawLayer::kRewardCount; ++i) {
        EXPECT_TRUE(draw->getPickButton(i)->isVisible()) << i;
        EXPECT_FALSE(draw->getRewardButton(i)->isVisible()) << i;
        // Dealt onto the places where the rewards were shown.
        EXPECT_EQ(draw->getPickButton(i)->getPosition(), eng::Vec2(200 + 112 * (i - 1), 350)) << i;
    }
    EXPECT_EQ(result->getLuckyDrawLayer(), draw) << "the close button waits for the first pick";
    // The first pick is free; a real tap on the first card reveals it there and grants it.
    player().updateDiamond(-player().getDiamond());
    const int coins = player().getCoin();
    ASSERT_EQ(tap("Button_empty_card_1"), "");
    EXPECT_EQ(draw->getPicksMade(), 1);
    EXPECT_FALSE(draw->getPickButton(1)->isVisible());
    EXPECT_EQ(draw->getRemainingRewards().size(), 5u);
    // The reward is drawn by chance, so the test asks whether the coins card has left the
    // remaining ones and expects the balance to match.
    const bool coinsWon = std::ranges::find(draw->getRemainingRewards(), draw->getRewardButton(R::COINS)) ==
                          draw->getRemainingRewards().end();
    EXPECT_EQ(player().getCoin(), coins + (coinsWon ? draw->getCoins() : 0));
    // The balance was emptied before the tap, so a pick that charged anything could not have gone
    // through.
    EXPECT_EQ(player().getDiamond(), 0);
    draw->buttonClicked(draw->getCloseButton(), TouchEventType::Ended);
    run(0.2f);
    EXPECT_EQ(result->getLuckyDrawLayer(), nullptr);
}

// Stage 3 costs 10 a pick and stage 15, a chapter end, costs 30. Rules that depend on chance are
// tried on a hundred fresh draws, the charge on the draw that is on screen.
TEST_F(AfterBattleRewardsTest, PicksCostTenOrThirtyAndTheSecondAndThirdNeverRevealTheTwoStarCard) {
    for (const auto& [mission, price] : {std::pair{3, 10}, std::pair{15, 30}}) {
        LuckyDrawLayer* draw = openDraw(1, mission);
        ASSERT_NE(draw, nullptr);
        std::set<int> firstPicks;
        bool fourthGaveTwoStars = false;
        for (int round = 0; round < 100; ++round) {
            auto* fresh = LuckyDrawLayer::create();
            ASSERT_NE(fresh, nullptr);
            // These layers are never shown and so never dealt; their picks are made visible by
            // hand so that they can be tapped.
            for (int i = 1; i <= 4; ++i) fresh->getPickButton(i)->setVisible(true);
            // updateDiamond adds a difference, so this brings the balance to exactly 1000, well
            // above the three paid picks at 30 each.
            player().updateDiamond(1000 - player().getDiamond());
            firstPicks.insert(pick(fresh, 1));
            EXPECT_EQ(player().getDiamond(), 1000) << "the first pick is free and never diamonds";
            for (int i = 2; i <= 3; ++i) EXPECT_NE(pick(fresh, i), R::TWO_STAR_CARD) << round;
            // Gathers over all rounds, because the fourth pick may reveal the two-star card but
            // need not do so in every round.
            fourthGaveTwoStars |= pick(fresh, 4) == R::TWO_STAR_CARD;
            EXPECT_EQ(fresh->getPicksMade(), 4);
        }
        EXPECT_EQ(firstPicks.count(R::TWO_STAR_CARD) + firstPicks.count(R::DIAMONDS), 0u);
        // A set counts a value as 0 or 1. On stage 3 the one-star card has 150 rolls in 1000, so
        // with even rolls the chance of missing it a hundred times is 0.85 to the power 100, about
        // one in ten million. At stage 15 it cannot come from the free pick.
        EXPECT_EQ(firstPicks.count(R::ONE_STAR_CARD), mission == 15 ? 0u : 1u);
        EXPECT_TRUE(fourthGaveTwoStars);
        // On the screen: the price shown, charged once per pick, and a card of the stage's level.
        player().updateDiamond(100 - player().getDiamond());
        const int first = pick(draw, 1);
        const int second = pick(draw, 2);
        // Diamonds won by a pick go into the same balance the price is taken from, so they are
        // added to the expected sum.
        const int won = (first == R::DIAMONDS || second == R::DIAMONDS) ? draw->getDiamonds() : 0;
        // One charge for two picks: 100 - 10 = 90 or 100 - 30 = 70, before any diamonds won.
        EXPECT_EQ(player().getDiamond(), 100 - price + won) << mission;
        EXPECT_EQ(draw->getRewardCard(1)->level, mission);
        EXPECT_EQ(draw->getRewardCard(2)->stars, 2);
        result->removeFromParent();
        run(0.1f);
    }
}

TEST_F(AfterBattleRewardsTest, AVideoPickPaysOnceWhateverTheHostReportsAndOnlyOncePerRun) {
    LuckyDrawLayer* draw = openDraw(1, 3);
    ASSERT_NE(draw, nullptr);
    // A report left from elsewhere reveals nothing.
    VideoLayer::s_bVideoWatched = true;
    // No video is pending, so the flag is used up without revealing a card and cannot pay for a
    // later pick.
    run(0.1f);
    EXPECT_EQ(draw->getPicksMade(), 0);
    EXPECT_FALSE(VideoLayer::s_bVideoWatched);
    VideoLayer::s_bVideoReady = true;
    // Five diamonds are less than stage 3's price of 10, so the second pick falls short and, with
    // a video ready, offers it.
    player().updateDiamond(5 - player().getDiamond());
    (void)pick(draw, 1);
    (void)driver().takeCallsJson();
    // Zero means that nothing was revealed: the tap opened the dialog instead.
    ASSERT_EQ(pick(draw, 2), 0);
    auto* dialog = dynamic_cast<PopDialogLayer*>(result->getChildByTag(LuckyDrawLayer::kDialogZ));
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(tap("Button_ok"), "");
    EXPECT_EQ(hostCalls("playVideo"), 1);
    EXPECT_TRUE(draw->isVideoPending());
    // While the video plays the other cards and the close button wait.
    draw->buttonClicked(draw->getPickButton(3), TouchEventType::Ended);
    draw->buttonClicked(draw->getCloseButton(), TouchEventType::Ended);
    run(0.3f);
    EXPECT_EQ(draw->getPicksMade(), 1);
    EXPECT_NE(result->getLuckyDrawLayer(), nullptr);
    // The host's report reveals the card tapped last, free; the delay's own signal a moment later adds
    // nothing.
    JniUtil::onAddVideoReward();
    run(0.1f);
    // The click on card 3 was ignored while the video was pending, so the card revealed is still
    // card 2.
    EXPECT_EQ(draw->getPicksMade(), 2);
    EXPECT_FALSE(draw->getPickButton(2)->isVisible());
    EXPECT_TRUE(draw->getPickButton(3)->isVisible());
    // Long enough for the delayed signal to arrive; the count must stay at two.
    run(1.5f);
    EXPECT_EQ(draw->getPicksMade(), 2);
    EXPECT_TRUE(LuckyDrawLayer::s_bVideoShowed);
    // The video's card may itself be the diamonds, so the balance is 5 or 5 plus that amount, and
    // never 5 less a price.
    const bool diamondsWon =
        std::ranges::find(draw->getRemainingRewards(), draw->getRewardButton(R::DIAMONDS)) ==
        draw->getRemainingRewards().end();
    EXPECT_EQ(player().getDiamond(), 5 + (diamondsWon ? draw->getDiamonds() : 0));
    // A later shortfall shows the notice only.
    if (!diamondsWon) {
        (void)pick(draw, 3);
        // A video is still marked ready, but s_bVideoShowed is set, so the shortfall no longer
        // calls the host. If diamonds were won there may be no shortfall, hence the condition
        // around this part.
        run(0.1f);
        EXPECT_EQ(draw->getPicksMade(), 2);
        EXPECT_EQ(hostCalls("playVideo"), 0);
    }
}

TEST_F(AfterBattleRewardsTest, TheRatingDialogRatesFromFourStarsAndOnlyOkRecordsIt) {
    // Stars are tapped in order and the last one counts. The numbers are what the button must
    // leave behind: the saved flag, then the calls to the host.
    struct Case {
        std::vector<int> stars;
        const char* button;
        int hasRated;
        int rateCalls;
        int feedbackCalls;
        int failLogs;
    };
    // Five stars with OK sends the player to rate. Two with OK sets the flag but only logs the
    // failure. Three with feedback leaves the flag at 0, so the player has not been recorded as
    // having rated.
    const Case cases[] = {{{2, 5}, "Button_ok", 1, 1, 0, 0},
                          {{2}, "Button_ok", 1, 0, 0, 1},
                          {{3}, "Button_feedback", 0, 0, 1, 1}};
    playStage(1, 10);
    for (const Case& c : cases) {
        // The cases share one player, and an earlier OK would leave the flag at 1.
        player().HasRateGame = 0;
        result = resulttest::makeResult(Type::GAME_COMPLETE_PVE_SUCCESS, 100);
        ASSERT_NE(result, nullptr);
        show(result);
        run(0.1f);
        result->showRateLayer();
        auto* rate = dynamic_cast<RateLayer*>(result->getRateLayer());
        ASSERT_NE(rate, nullptr);
        run(0.5f);
        // Until a star is chosen there is nothing to confirm, so OK takes no touch and feedback is
        // hidden.
        EXPECT_FALSE(rate->getOkButton()->isTouchEnabled());
        EXPECT_FALSE(rate->getFeedbackButton()->isVisible());
        for (int s : c.stars) ASSERT_EQ(tap("Button_star_bg_" + std::to_string(s)), "");
        const int last = c.stars.back();
        // Choosing a star lights it and those before it: after 2 and then 5 all up to the fifth
        // are lit.
        for (int i = 1; i <= RateLayer::kStarCount; ++i)
            EXPECT_EQ(rate->getLitStar(i)->isVisible(), i <= last) << i;
        EXPECT_TRUE(rate->getFeedbackButton()->isVisible()) << "once offered, feedback stays";
        (void)driver().takeCallsJson();
        ASSERT_EQ(tap(c.button), "");
        // Taking the log empties it, so the three kinds of call are counted in one pass over a
        // single copy.
        const auto calls = nlohmann::json::parse(driver().takeCallsJson());
        int rated = 0, feedback = 0, fails = 0;
        for (const auto& call : calls) {
            const std::string name = call.value("name", "");
            rated += name == "rateGame";
            feedback += name == "feedback";
            // The argument must match in full with the last star tapped, for example "RATE_FAIL
            // STARS 3".
            fails +=
                name == "eventLog" && call.value("argument", "") == "RATE_FAIL STARS " + std::to_string(last);
        }
        EXPECT_EQ(player().HasRateGame, c.hasRated) << c.button;
        EXPECT_EQ(rated, c.rateCalls) << c.button;
        EXPECT_EQ(feedback, c.feedbackCalls) << c.button;
        EXPECT_EQ(fails, c.failLogs) << c.button;
        run(0.2f);
        // OK and feedback both close the dialog.
        EXPECT_EQ(result->getRateLayer(), nullptr);
        result->removeFromParent();
        run(0.1f);
    }
}

}  // namespace
