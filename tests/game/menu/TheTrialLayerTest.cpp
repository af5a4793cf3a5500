// The trials screen: which trial it opens on, by weekday and rank level, the difficulties that the rank
// unlocks, the notices of closed trials and locked difficulties, and the way into team preparation.
#include <string>

#include "data/Player.h"
#include "engine/scene/Layer.h"
#include "engine/system/Clock.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TextAtlas.h"
#include "game/menu/HubLookTest.h"
#include "menu/LeaderboardPopup.h"
#include "menu/MainMenuScene.h"
#include "menu/TheTrialLayer.h"
#include "preparation/BattlePreparePvEInfoLayer.h"
#include "preparation/BattlePreparingLayer.h"
#include "preparation/RankingLayer.h"
#include "ui/common/ToastLayer.h"

namespace {

using Screen = MainMenuScene::Screen;

// 2026-01-05, the driver's first day, is a Monday; noon UTC.
constexpr std::int64_t kMonday = 1767614400;
// Seconds in a day. Adding or subtracting multiples of it moves kMonday to another weekday and
// keeps the time at noon UTC, far from a change of date.
constexpr std::int64_t kDay = 86400;
constexpr float kSettle = 0.6f;

Player& player() {
    return *Player::getInstance();
}

class TheTrialLayerTest : public HubLookTest {
  protected:
    // The trial kind and difficulty are statics, so they outlive the screen and would steer which
    // trial the next launch opens on. Two tests below also call this by hand at the end of each
    // loop pass, so it has to bear running again when the framework calls it after the test.
    void TearDown() override {
        TheTrialLayer::s_trailType = TheTrialLayer::kNoTrial;
        TheTrialLayer::s_trailDifficulty = 0;
        HubLookTest::TearDown();
    }
    /// The hub on the given day, with the trials screen opened at a rank level and a stored kind.
    TheTrialLayer* openTrials(const std::string& language, std::int64_t day, int rank, int storedKind,
                              const std::string& cloud = "off") {
        start(language, 1136, 640, cloud);
        hub = enterHub();
        if (!hub)
            return nullptr;
        // Clock, rank and stored kind are all set before showTrialLayer(), because the screen
        // picks its trial from them when it opens. The clock is moved after the hub is entered, so
        // the launch itself runs on the driver's own start time.
        eng::wallclock::useVirtual(double(day));
        player().Rank = rank;
        TheTrialLayer::s_trailType = storedKind;
        hub->showTrialLayer();
        run(kSettle);
        // The cast gives null when the slot is empty or holds another type, so callers assert the
        // result before using it.
        return dynamic_cast<TheTrialLayer*>(*hub->getScreenSlot(Screen::Trial));
    }
    // Gives the empty text when no toast is on screen, so a missing notice fails a comparison
    // instead of crashing the test.
    [[nodiscard]] std::string notice() const {
        auto* toast = dynamic_cast<ToastLayer*>(find("ToastLayer"));
        return toast ? toast->getText() : "";
    }
    /// Which camp trials and difficulties show grey, as "FRS" and "12345" with "-" for bright ones.
    static std::string greyTrials(const TheTrialLayer& screen) {
        std::string marks;
        // Kinds 0, 1 and 2 index into "FRS", so a bright footman trial beside two grey ones reads
        // "-RS".
        for (int kind = 0; kind < 3; ++kind)
            marks += TheTrialLayer::greyCopyOf(screen.getTrialButton(kind)) ? "FRS"[kind] : '-';
        return marks;
    }
    // Difficulties count from 1, so the digit shown is the difficulty itself: with 4 and 5 locked
    // the result is "---45".
    static std::string greyDifficulties(const TheTrialLayer& screen) {
        std::string marks;
        for (int d = 1; d <= 5; ++d)
            marks += TheTrialLayer::greyCopyOf(screen.getDifficultyButton(d)) ? char('0' + d) : '-';
        return marks;
    }

    // Set anew for each launch. After TearDown() it must not be used until another launch has
    // assigned it.
    MainMenuScene* hub = nullptr;
};

TEST_F(TheTrialLayerTest,
       AtLevelTwentyOnMondayTheEndlessTrialIsChosenAndTheFootmanTrialOffersThreeDifficulties) {
    // Rank 20 is the lowest that opens the endless trial without a VIP level, so this checks the
    // boundary itself. With no stored kind, the endless trial is preferred to the footman trial,
    // which is open too.
    TheTrialLayer* screen = openTrials("en", kMonday, 20, TheTrialLayer::kNoTrial);
    ASSERT_NE(screen, nullptr);
    player().NoEndTrialBestTime = 65;

    EXPECT_EQ(TheTrialLayer::getTrialType(), TheTrialLayer::TRIAL_NO_END);
    EXPECT_EQ(screen->getNameLabel()->getString(), "Infinity trial");
    EXPECT_TRUE(screen->getNoEndBoard()->isVisible());
    EXPECT_FALSE(screen->getDifficultyButton(1)->isVisible());
    EXPECT_TRUE(TheTrialLayer::isMarked(screen->getTrialButton(TheTrialLayer::TRIAL_NO_END)));
    EXPECT_EQ(greyTrials(*screen), "-RS") << "only the footman trial is open on Mondays";
    shot("trials_endless");

    ASSERT_EQ(tap("Button_footman"), "");
    run(kSettle);
    EXPECT_EQ(TheTrialLayer::getTrialType(), TheTrialLayer::TRIAL_FOOTMAN);
    EXPECT_EQ(screen->getNameLabel()->getString(), "Footman trial");
    EXPECT_FALSE(screen->getNoEndBoard()->isVisible());
    EXPECT_EQ(greyDifficulties(*screen), "---45");
    EXPECT_TRUE(TheTrialLayer::isMarked(screen->getDifficultyButton(3)))
        << "the highest unlocked one is pointed";
    EXPECT_FALSE(TheTrialLayer::isMarked(screen->getDifficultyButton(2)));
    EXPECT_TRUE(screen->getDifficultyTip()->isVisible());
    EXPECT_FALSE(TheTrialLayer::isMarked(screen->getTrialButton(TheTrialLayer::TRIAL_NO_END)));
    run(2.5f);
    shot("trials_footman");

    ASSERT_EQ(tap("Button_hard_4"), "");
    run(0.1f);
    const std::string text = notice();
    // Comparing just the last two characters leaves the wording of the notice free to change, as
    // long as the number stays at its end.
    EXPECT_EQ(text.substr(text.size() - 2), "30") << text;
    // A locked difficulty answers with a notice and must not lead on to team preparation.
    EXPECT_FALSE(hub->isOpen(Screen::BattlePreparing));
    run(3.5f);

    ASSERT_EQ(tap("Button_hard_3"), "");
    run(kSettle);
    EXPECT_EQ(TheTrialLayer::getDifficulty(), 3);
    ASSERT_TRUE(hub->isOpen(Screen::BattlePreparing));
    auto* preparation = dynamic_cast<BattlePreparingLayer*>(*hub->getScreenSlot(Screen::BattlePreparing));
    ASSERT_NE(preparation, nullptr);
    EXPECT_EQ(preparation->getKind(), BattlePreparingLayer::TRIAL);
    // The cost is static, so it is read after preparation has opened for difficulty 3.
    EXPECT_EQ(BattlePreparePvEInfoLayer::getStaminaCost(), 8);
}

// This test does not go through openTrials(), so it relies on the driver's first day being a
// Monday for the footman button to work. The best time is in seconds and is split for the two
// labels: 65 / 60 gives "01" and 65 % 60 gives "05".
TEST_F(TheTrialLayerTest, ChineseScreenShowsTheEndlessBestTimeAndTheChineseNames) {
    start("zh");
    hub = enterHub();
    ASSERT_NE(hub, nullptr);
    player().Rank = 25;
    player().NoEndTrialBestTime = 65;
    hub->showTrialLayer();
    run(kSettle);
    auto* screen = dynamic_cast<TheTrialLayer*>(*hub->getScreenSlot(Screen::Trial));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getNameLabel()->getString(), "无尽试炼");
    EXPECT_EQ(screen->getMinuteLabel()->getString(), "01");
    EXPECT_EQ(screen->getSecondLabel()->getString(), "05");
    shot("trials_endless");
    ASSERT_EQ(tap("Button_footman"), "");
    run(3);
    shot("trials_footman");
}

TEST_F(TheTrialLayerTest, ANewPlayerOnMondayGetsTheFootmanTrialWithEveryDifficultyLocked) {
    TheTrialLayer* screen = openTrials("en", kMonday, 1, TheTrialLayer::kNoTrial);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(TheTrialLayer::getTrialType(), TheTrialLayer::TRIAL_FOOTMAN);
    EXPECT_EQ(greyTrials(*screen), "-RS");
    EXPECT_EQ(greyDifficulties(*screen), "12345");
    // With all five difficulties locked there is none for the tip to point at.
    EXPECT_FALSE(screen->getDifficultyTip()->isVisible());

    // A closed trial names its days and changes nothing; so does the endless one below rank 20.
    ASSERT_EQ(tap("Button_chariot"), "");
    // A short step, so that the toast is read while it still shows.
    run(0.1f);
    EXPECT_EQ(notice(), "Rider trial: Tuesdays, Fridays and Sundays.");
    EXPECT_EQ(TheTrialLayer::getTrialType(), TheTrialLayer::TRIAL_FOOTMAN);
    // notice() takes whichever toast it finds, so the first one gets time to go before the next
    // tap brings another.
    run(3.5f);
    ASSERT_EQ(tap("Button_no_end"), "");
    run(0.1f);
    EXPECT_EQ(notice(), "Endless trial: from rank 20, or with any VIP level.");
    EXPECT_FALSE(screen->getNoEndBoard()->isVisible());
}

TEST_F(TheTrialLayerTest, EachDayOpensItsOwnTrialsAndAStoredKindThatIsClosedIsChosenAfresh) {
    // One launch: the day in epoch seconds, the player's rank, the kind stored from before, the
    // kind the screen should choose, and the grey marks in the form that greyTrials() returns.
    struct Case {
        std::int64_t day;
        int rank;
        int stored;
        int chosen;
        const char* grey;
    };
    // On Sunday all three camp trials are open and the footman trial comes first. On Tuesday and
    // Wednesday the stored kind is closed and gives way to the one that is open. A stored endless
    // trial does not hold at rank 5, while at rank 25 the endless trial replaces a closed rider
    // trial.
    const Case cases[] = {
        {kMonday - kDay, 10, TheTrialLayer::kNoTrial, TheTrialLayer::TRIAL_FOOTMAN, "---"},  // Sunday
        {kMonday + kDay, 10, TheTrialLayer::TRIAL_SHOOTER, TheTrialLayer::TRIAL_RIDER, "F-S"},
        {kMonday + 2 * kDay, 10, TheTrialLayer::TRIAL_RIDER, TheTrialLayer::TRIAL_SHOOTER, "FR-"},
        {kMonday, 5, TheTrialLayer::TRIAL_NO_END, TheTrialLayer::TRIAL_FOOTMAN, "-RS"},
        {kMonday, 25, TheTrialLayer::TRIAL_RIDER, TheTrialLayer::TRIAL_NO_END, "-RS"},
    };
    for (const Case& c : cases) {
        // The day is counted from Monday, so the Sunday case is reported as day -1.
        SCOPED_TRACE("day " + std::to_string((c.day - kMonday) / kDay) + ", stored " +
                     std::to_string(c.stored));
        TheTrialLayer* screen = openTrials("en", c.day, c.rank, c.stored);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(TheTrialLayer::getTrialType(), c.chosen);
        EXPECT_EQ(greyTrials(*screen), c.grey);
        EXPECT_TRUE(TheTrialLayer::isMarked(screen->getTrialButton(c.chosen)));
        EXPECT_FALSE(screen->getNameLabel()->getString().empty());
        // Ends this launch before the next pass starts another. If an assertion leaves the loop
        // early, the framework's own call does the same work.
        TearDown();
    }
}

TEST_F(TheTrialLayerTest, TheRankingButtonOpensTheEndlessBoardFromTheCloudOrSaysTheNetworkFailed) {
    for (const char* cloud : {"local", "off"}) {
        SCOPED_TRACE(cloud);
        TheTrialLayer* screen = openTrials("en", kMonday, 20, TheTrialLayer::kNoTrial, cloud);
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(tap("Button_trial_rank"), "");
        // Leaves time for the board to open or for the failure notice to appear.
        run(2);
        auto* board = dynamic_cast<RankingLayer*>(find("RankingLayer"));
        // The loop variable is a char pointer; wrapping it in a string compares the text and not
        // the addresses.
        if (std::string(cloud) == "off") {
            EXPECT_EQ(board, nullptr);
            EXPECT_EQ(notice(), "Cannot reach the network. Please try again later.");
        } else {
            ASSERT_NE(board, nullptr);
            EXPECT_EQ(board->getParent(), hub);
            EXPECT_EQ(board->getBoard(), RankingLayer::TRIAL);
            // The board has to stand at least three above the trials screen; the next test pins
            // the same distance with 130 and 133.
            EXPECT_GE(board->getLocalZOrder(), screen->getLocalZOrder() + 3);
            shot("trials_ranking");
            ASSERT_EQ(tap("Button_close"), "");
            run(1);
            EXPECT_EQ(find("RankingLayer"), nullptr);
            // Closing the board must leave the trials screen beneath it open.
            EXPECT_TRUE(hub->isOpen(Screen::Trial));
        }
        TearDown();
    }
}

TEST_F(TheTrialLayerTest, ALeaderboardStandsAboveItsOpenersScreenEvenOverTheCardSources) {
    start("en");
    hub = enterHub();
    ASSERT_NE(hub, nullptr);
    struct Case {
        int screenZ;
        int boardZ;
    };
    // A low screen at 10 gets the default board height, while one at 130 pushes the board up to
    // 130 + 3 = 133. The grey cover lies one below the board, at 132, and so still above the
    // screen.
    for (const Case c : {Case{10, LeaderboardPopup::kBoardZ}, Case{130, 133}}) {
        auto* screen = eng::Layer::create();
        auto* opener = eng::Layer::create();
        // The opener gets no z order of its own, so the expected 133 has to come from the screen
        // that holds it.
        screen->addChild(opener);
        hub->addChild(screen, c.screenZ);
        const LeaderboardPopup popup = LeaderboardPopup::show(hub, opener, eng::Layer::create());
        ASSERT_NE(popup.board, nullptr);
        ASSERT_NE(popup.grey, nullptr);
        EXPECT_EQ(popup.board->getLocalZOrder(), c.boardZ);
        EXPECT_EQ(popup.grey->getLocalZOrder(), c.boardZ - 1);
        // The casts give the list a single element type. All three nodes are removed so that the
        // second case does not meet the first one's board.
        for (eng::Node* node : {static_cast<eng::Node*>(popup.board), static_cast<eng::Node*>(popup.grey),
                                static_cast<eng::Node*>(screen)})
            hub->removeChild(node);
    }
}

}  // namespace
