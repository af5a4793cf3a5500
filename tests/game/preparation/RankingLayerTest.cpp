/*
 * Fills the ranking lists on the shared player profile, opens the ranking screen over a hub and
 * reads back its rows and its panel for the player's own standing. The board the screen opens on
 * takes its list from the profile as it stands, while another board is requested when its tab is
 * tapped, so a test must fill or clear the lists before calling open(). The profile is a
 * singleton, so the fixture copies its three lists before a test and puts them back afterwards.
 * Closing goes through a callback that the fixture counts, which lets a test tell one close from
 * none or two.
 */
#include <string>
#include <vector>

#include "cloud/Networker.h"
#include "data/Card.h"
#include "data/People.h"
#include "data/Player.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextAtlas.h"
#include "game/menu/HubLookTest.h"
#include "menu/MainMenuScene.h"
#include "preparation/BattlePreparingLayer.h"
#include "preparation/RankingLayer.h"
#include "ui/common/ToastLayer.h"
#include "util/TextTable.h"

namespace {

using look::worldRect;

Player& player() {
    return *Player::getInstance();
}

// Builds one list entry. The level goes into Rank, which is not the place on the board: that place
// follows from the entry's position in the list. The defaults suit boards where level and time do
// not matter.
People row(const std::string& name, int score, int gearScore, int level = 20, int seconds = 0) {
    People p;
    p.Name = name;
    p.PvPScore = score;
    p.GearScore = gearScore;
    p.Rank = level;
    p.SurviveTime = seconds;
    p.leaderCamp = 2;
    p.leaderKind = 1;
    return p;
}

TEST(RankingRules, TimesShowTwoDigitMinutesAndSeconds) {
    struct Case {
        int seconds;
        const char* minutes;
        const char* rest;
    };
    // Minutes are padded to two digits but may grow past them, and no hours are split off: 6000
    // seconds are 100 minutes and 0 seconds. Below a minute the first part is still "00".
    const Case cases[] = {{65, "01", "05"}, {6000, "100", "00"}, {9, "00", "09"}, {600, "10", "00"}};
    for (const Case& c : cases)
        EXPECT_EQ(RankingLayer::splitTime(c.seconds),
                  std::make_pair(std::string(c.minutes), std::string(c.rest)))
            << c.seconds;
}

class RankingLayerTest : public HubLookTest {
  protected:
    void SetUp() override {
        HubLookTest::SetUp();
        // The order total, weekly, survive is what TearDown relies on when it restores the lists
        // by index.
        kept = {player().totalRankList, player().weeklyRankList, player().surviveRankList};
    }
    void TearDown() override {
        player().totalRankList = kept[0];
        player().weeklyRankList = kept[1];
        player().surviveRankList = kept[2];
        HubLookTest::TearDown();
    }
    /// Opens the board over the hub as an opener does, closing it again through its closer.
    RankingLayer* open(RankingLayer::RankLayerType board) {
        RankingLayer* layer = RankingLayer::create(board);
        if (!layer)
            return nullptr;
        // The count is kept in the fixture rather than on the layer, so it can still be read once
        // the layer has left the hub.
        layer->setCloser([this, layer] {
            ++closes;
            layer->removeFromParent();
        });
        hub->addChild(layer, 102);
        run(0.5f);
        return layer;
    }
    // Collects the rows of one board in child order, which the tests read as rank order: index 0
    // is rank 1. Children of the scroll container that are not rows are passed over by the cast.
    static std::vector<RankItem*> rows(RankingLayer* screen, RankingLayer::RankLayerType board) {
        std::vector<RankItem*> items;
        for (const auto& child : screen->getScrollView(board)->getInnerContainer()->getChildren())
            if (auto* item = dynamic_cast<RankItem*>(child.get()))
                items.push_back(item);
        return items;
    }
    // Taps the middle of the node's rectangle in world coordinates. The text from tap() is passed
    // on, and the tests take an empty one to mean that the tap went through.
    std::string tapNode(eng::Node* node) {
        const eng::Rect r = worldRect(node);
        return tap(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    }
    // Gives an empty text when no notice is up, so a test expecting a message fails on the
    // comparison instead of following a null pointer.
    [[nodiscard]] std::string noticeText() const {
        auto* notice = dynamic_cast<ToastLayer*>(find("ToastLayer"));
        return notice ? notice->getText() : std::string();
    }

    MainMenuScene* hub = nullptr;
    int closes = 0;
    std::vector<std::vector<People>> kept;
};

TEST_F(RankingLayerTest, TheOpeningBoardShowsItsRowsMedalsAndOwnPanelWithoutARequest) {
    start("en");
    // The hub is stored inside the assertion, because open() adds the screen to that member.
    ASSERT_NE(hub = enterHub(), nullptr);
    std::vector<People> list;
    for (int i = 0; i < 10; ++i)
        list.push_back(row("P" + std::to_string(i), 500 - i * 10, 900, i == 4 ? 120 : 20));
    player().totalRankList = list;
    // One more than the largest rank the own panel can print, so the label should stop at 99999
    // and the overflow mark should appear.
    player().PvPRank = 100000;
    player().PvPScore = 35;
    // A zero here makes the gear score fall back to the sum over the cards in the stage team; a
    // value above zero would hide that path, as the 1234 further down does.
    BattlePreparingLayer::s_nTeamGS = 0;
    // Two cards get a slot above 0 for team type 0, which is what counts as being in the stage
    // team. Without them the sum checked below could be zero and prove little.
    player().CardInBox[0]->setSlotIndexByType(0, 1);
    player().CardInBox[1]->setSlotIndexByType(0, 2);
    RankingLayer* screen = open(RankingLayer::TOTAL);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isFetched(RankingLayer::TOTAL));
    EXPECT_FALSE(screen->isFetched(RankingLayer::WEEKLY));
    shot("ranking_total");
    EXPECT_FALSE(screen->getTab(RankingLayer::TOTAL)->isTouchEnabled()) << "the chosen tab";

    const auto items = rows(screen, RankingLayer::TOTAL);
    ASSERT_EQ(items.size(), 10u);
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->getRank(), static_cast<int>(i) + 1);
        // Rows are placed from the bottom up: with ten of them, rank 1 sits at 9 pitches and rank
        // 10 at 0.
        EXPECT_FLOAT_EQ(items[i]->getPositionY(), static_cast<float>(9 - i) * RankingLayer::kRowPitch)
            << "rank 1 on top";
        EXPECT_FLOAT_EQ(items[i]->getPositionX(), RankingLayer::kRowX);
        EXPECT_EQ(items[i]->getValueLabel()->getString(), std::to_string(500 - i * 10));
    }
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(items[i]->getMedal(), nullptr) << "rank " << i + 1;
        EXPECT_FALSE(items[i]->getRankLabel()->isVisible());
    }
    // Rank 4 is the first without a medal, so its number has to be shown as text instead.
    EXPECT_EQ(items[3]->getMedal(), nullptr);
    EXPECT_FLOAT_EQ(items[3]->getRankLabel()->getScaleX(), 1.1f) << "ranks 4 to 9 are drawn larger";
    EXPECT_FLOAT_EQ(items[9]->getRankLabel()->getScaleX(), 0.9f);
    EXPECT_FLOAT_EQ(items[4]->getLevelLabel()->getScaleX(), 0.48f) << "a level above 99";
    EXPECT_FLOAT_EQ(items[5]->getLevelLabel()->getScaleX(), 0.5f);

    // The own panel: an overflowing rank, the arena score, the stage team's gear score.
    EXPECT_EQ(screen->getMyRank()->getString(), "99999");
    EXPECT_TRUE(screen->getOverflowMark()->isVisible());
    EXPECT_EQ(screen->getMyScore()->getString(), "35");
    EXPECT_EQ(screen->getMyGearScore()->getString(), std::to_string(RankingLayer::getCurrentMyGearScore()));
    // The expected sum is worked out here from the cards themselves, so it does not lean on the
    // function under test.
    int stageTeam = 0;
    for (const auto& card : player().CardInBox)
        if (card->getSlotIndexByType(0) > 0)
            stageTeam += card->prototype->getGearScore();
    EXPECT_GT(stageTeam, 0);
    EXPECT_EQ(RankingLayer::getCurrentMyGearScore(), stageTeam);
    BattlePreparingLayer::s_nTeamGS = 1234;
    EXPECT_EQ(RankingLayer::getCurrentMyGearScore(), 1234) << "the open preparation's squad first";
    BattlePreparingLayer::s_nTeamGS = 0;
    EXPECT_FALSE(screen->getMyMinutes()->isVisible());
    // Exactly 99999 still fits: the text is the same as for 100000, and the missing mark alone
    // tells the two apart.
    screen->rankMaxTip(99999);
    EXPECT_EQ(screen->getMyRank()->getString(), "99999");
    EXPECT_FALSE(screen->getOverflowMark()->isVisible());

    // The back key asks the opener to close.
    EXPECT_EQ(backKey(), "");
    run(0.5f);
    EXPECT_EQ(closes, 1);
}

TEST_F(RankingLayerTest, TheTrialBoardShowsTimesAndAnEmptyListGivesAnEmptyBoard) {
    start("zh");
    ASSERT_NE(hub = enterHub(), nullptr);
    // A score of 0 with 65 seconds shows that this board reads the time, which must come out as 01
    // and 05.
    player().surviveRankList = {row("A", 0, 100, 20, 65)};
    player().totalRankList.clear();
    player().NoEndTrialBestTime = 6000;
    player().surviveRank = 4;
    RankingLayer* screen = open(RankingLayer::TRIAL);
    ASSERT_NE(screen, nullptr);
    shot("ranking_trial");
    const auto items = rows(screen, RankingLayer::TRIAL);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->getMinutesLabel()->getString(), "01");
    EXPECT_EQ(items[0]->getSecondsLabel()->getString(), "05");
    // A row of this board has no value label at all, so code that walks the rows must check for
    // null before using it.
    EXPECT_EQ(items[0]->getValueLabel(), nullptr);
    EXPECT_EQ(screen->getMyMinutes()->getString(), "100");
    EXPECT_EQ(screen->getMySeconds()->getString(), "00");
    EXPECT_TRUE(screen->getMyMinutes()->isVisible());
    EXPECT_FALSE(screen->getMyScore()->isVisible());
    EXPECT_EQ(screen->getMyRank()->getString(), "4");
    EXPECT_TRUE(rows(screen, RankingLayer::TOTAL).empty());
}

TEST_F(RankingLayerTest, WithoutTheServiceATabShowsTheNoticeStaysUnfetchedAndAsksAgain) {
    start("en");
    ASSERT_NE(hub = enterHub(), nullptr);
    player().weeklyRankList = {row("Kept", 70, 800)};
    // The rank is set and remembered in one step, so that the failed request can be shown to leave
    // it at 6.
    const int weeklyRank = player().weeklyRank = 6;
    RankingLayer* screen = open(RankingLayer::TOTAL);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(tapNode(screen->getTab(RankingLayer::WEEKLY)), "");
    run(1);
    EXPECT_EQ(noticeText(), TextTable::text(ToastLayer::CONNECT_TO_NET_FAILED));
    EXPECT_FALSE(screen->isFetched(RankingLayer::WEEKLY));
    // The profile still holds one weekly row, yet the board stays empty: old entries are not shown
    // in place of a failed answer.
    EXPECT_TRUE(rows(screen, RankingLayer::WEEKLY).empty());
    EXPECT_EQ(player().weeklyRank, weeklyRank);
    ASSERT_EQ(player().weeklyRankList.size(), 1u) << "the profile's list is unharmed";
    EXPECT_FALSE(screen->getTab(RankingLayer::WEEKLY)->isTouchEnabled());
    // Away and back: the board asks again, and fails again.
    run(4);
    ASSERT_EQ(tapNode(screen->getTab(RankingLayer::TOTAL)), "");
    run(1);
    ASSERT_EQ(tapNode(screen->getTab(RankingLayer::WEEKLY)), "");
    run(1);
    // The four seconds before leaving the tab give the first notice time to go, so this one has to
    // come from the second request.
    EXPECT_EQ(noticeText(), TextTable::text(ToastLayer::CONNECT_TO_NET_FAILED));
    EXPECT_EQ(backKey(), "");
    run(0.5f);
    EXPECT_EQ(closes, 1);
}

TEST_F(RankingLayerTest, TwoProfilesOnOneServiceSeeEachOtherOnTheBoards) {
    start("en", 1136, 640, "local");
    ASSERT_NE(hub = enterHub(), nullptr);
    run(1);
    // The team borrows a card that the box owns, so the card must stay in the box until both
    // registrations are answered.
    const std::vector<Card*> team{player().CardInBox[0].get()};
    // A second profile registers first, with the better score; then this one.
    const std::string ownName = player().Name;
    Networker cloud;
    int created = 0;
    // One profile object plays both players: its fields are set for the rival, registered, then
    // set again for the second player.
    player().Name = "Rival Knight";
    player().PvPScore = 90;
    player().NoEndTrialBestTime = 300;
    cloud.createPlayer(
        team, 1500, [&](bool ok, void*) { created += ok ? 1 : 0; }, nullptr);
    // The answer must arrive before the fields change, because registering also writes the new ID
    // into this same profile, and the rival's ID is read from there next.
    run(1);
    const std::string rivalId = player().ID;
    player().Name = ownName;
    player().PvPScore = 40;
    player().NoEndTrialBestTime = 65;
    cloud.createPlayer(
        team, 1200, [&](bool ok, void*) { created += ok ? 1 : 0; }, nullptr);
    run(1);
    ASSERT_EQ(created, 2);
    ASSERT_NE(player().ID, rivalId);
    player().PvPWeeklyScore = 40;
    // With the lists emptied, rows on a board can only have come from the service.
    player().totalRankList.clear();
    player().weeklyRankList.clear();
    player().surviveRankList.clear();

    RankingLayer* screen = open(RankingLayer::TOTAL);
    ASSERT_NE(screen, nullptr);
    for (RankingLayer::RankLayerType board : {RankingLayer::WEEKLY, RankingLayer::TRIAL}) {
        ASSERT_EQ(tapNode(screen->getTab(board)), "");
        run(1.5f);
        EXPECT_TRUE(screen->isFetched(board)) << board;
        const auto items = rows(screen, board);
        ASSERT_EQ(items.size(), 2u) << board;
        // The rival leads on both boards, with a score of 90 against 40 and a time of 300 seconds
        // against 65, so the same order and the same own rank of 2 hold in both rounds.
        EXPECT_EQ(items[0]->getNameLabel()->getString(), "Rival Knight") << board;
        EXPECT_EQ(items[1]->getNameLabel()->getString(), ownName) << board;
        EXPECT_EQ(screen->getMyRank()->getString(), "2") << board;
        shot(board == RankingLayer::WEEKLY ? "ranking_weekly" : "ranking_trial");
    }
    EXPECT_EQ(player().surviveRank, 2);
    EXPECT_EQ(rows(screen, RankingLayer::TRIAL)[1]->getSecondsLabel()->getString(), "05");
    // A fetched board is not asked again.
    ASSERT_EQ(tapNode(screen->getTab(RankingLayer::WEEKLY)), "");
    run(1);
    EXPECT_EQ(rows(screen, RankingLayer::WEEKLY).size(), 2u);
    ASSERT_EQ(tapNode(screen->getTab(RankingLayer::TOTAL)), "");
    run(1);
    EXPECT_TRUE(rows(screen, RankingLayer::TOTAL).empty()) << "the opener fetched the opening board";
}

}  // namespace
