/*
 * Drives the hub's missions screen with taps, back-key presses and direct calls of its button
 * callbacks, then checks the profile, the listed rows and the screens the hub holds open. Tests
 * set up progress first and open the screen afterwards, because the expected tab and row order
 * follow from that progress. openMissions works on the hub kept in the fixture, and run() passes
 * game time between an action and the check of its effect. Where a go-to would open another
 * screen, counting factories take the place of the real ones until teardown.
 */
#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "data/DailyMission.h"
#include "data/Player.h"
#include "data/PrimeMission.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "game/menu/HubLookTest.h"
#include "menu/MainMenuScene.h"
#include "menu/MissionLayer.h"
#include "menu/RankLevelUpLayer.h"
#include "ui/common/PopDialogLayer.h"
#include "util/TextTable.h"

namespace {

using look::worldRect;
using Screen = MainMenuScene::Screen;

// Asks for the instance on each call and keeps no pointer, so it cannot hold on to one that has
// been replaced.
Player& player() {
    return *Player::getInstance();
}

class MissionLayerTest : public HubLookTest {
  protected:
    /// Enters the finished hub and opens the missions screen on a tab; the screen, or null.
    MissionLayer* openMissions(bool prime = false) {
        // A hub that the test has already entered is used again, so several openings in one test
        // share one hub.
        if (!hub)
            hub = enterHub();
        // The caller's ASSERT then ends the test, and nothing works on a null hub.
        if (!hub)
            return nullptr;
        // False does not force the daily tab: when only a line is done, the screen is expected to
        // come up on the lines.
        hub->showMissionLayer(prime);
        run(1);
        // The slot is dereferenced only once the hub reports the screen open; a layer of another
        // type comes out of the cast as null.
        return hub->isOpen(Screen::Mission)
                   ? dynamic_cast<MissionLayer*>(*hub->getScreenSlot(Screen::Mission))
                   : nullptr;
    }
    /// A profile one VIP point short of level 1 with every achievement line, the one-battle kills line done.
    static auto& oneVipPointShortWithTheKillsLineDone() {
        // The claim of the kills line is expected to add one point, 9 + 1 = 10, which reaches the
        // level.
        player().VIPPoint = 9;
        // A reference into the profile, so the caller sees what a claim changes. relaunchProfile
        // empties the same container, so read the lines through player() again after it.
        auto& lines = player().PrimeMission;
        // Adds only the lines that are missing, each built with its own index, so lines[type] is
        // the line of that type. With three present, the next ones get 3, 4 and so on up to
        // kTypeCount - 1.
        while (lines.size() < PrimeMission::kTypeCount)
            lines.push_back(std::make_shared<PrimeMission>(static_cast<int>(lines.size())));
        lines[PrimeMission::KILLS_IN_ONE_BATTLE]->progress = 50;
        return lines;
    }
    /// Reads the stored missions back as a new process would.
    static void relaunchProfile() {
        // Emptied first, so the missions found afterwards can only come from the saved profile and
        // a claim that was not stored shows up.
        player().Mission.clear();
        player().PrimeMission.clear();
        player().Deserialize();
    }
    // Taps the middle of the node's rectangle in world coordinates: a node at x 100 and 60 wide is
    // tapped at x 130. Returns the problem that tap reports, empty when there is none.
    std::string tapNode(eng::Node* node) {
        const eng::Rect r = worldRect(node);
        return tap(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    }
    /// Replaces the factories of the kinds with stand-ins that count their openings.
    void standIn(std::initializer_list<Screen> kinds) {
        for (Screen kind : kinds) {
            kept.emplace(kind, MainMenuScene::getScreenFactory(kind));
            MainMenuScene::ScreenFactory factory;
            // The kind is captured by value because the loop variable is gone when the hub calls
            // this. The fixture is captured by pointer, so the factory must not outlive the test.
            factory.create = [this, kind](const MainMenuScene::ScreenArgs&) -> eng::Layer* {
                ++opened[kind];
                return eng::Layer::create();
            };
            MainMenuScene::setScreenFactory(kind, factory);
        }
    }
    void TearDown() override {
        for (const auto& [kind, factory] : kept) MainMenuScene::setScreenFactory(kind, factory);
        HubLookTest::TearDown();
    }
    /// Taps the go-to of the listed daily mission (or line) of a type; false when none is listed.
    bool tapGoTo(MissionLayer* screen, int type, bool prime) {
        // Button i belongs to entry i of the list on the open tab, so prime has to match the tab
        // that is showing.
        for (std::size_t i = 0; i < screen->getGoToButtons().size(); ++i) {
            const int listed =
                prime ? screen->getListedPrimeMissions()[i]->type : screen->getListedDailyMissions()[i]->type;
            if (listed != type)
                continue;
            // Scroll the row into view first.
            const float inner = screen->getScrollView()->getInnerContainerSize().height;
            const float view = screen->getScrollView()->getContentSize().height;
            // Works out how far down the view's top must be to centre the row. With inner 900 and
            // view 500, a row at y 300 gives 900 - 300 - 250 = 350 out of 400, so 87.5 percent; a
            // row at y 750 gives -100, which is clamped to 0.
            const float fromTop = inner - screen->getGoToButtons()[i]->getParent()->getPositionY() - view / 2;
            // Content no taller than the view has nowhere to scroll; without this check the
            // division could be by zero and the clamp's upper bound could fall below its lower
            // one.
            if (inner > view)
                screen->getScrollView()->jumpToPercentVertical(100 * std::clamp(fromTop, 0.0f, inner - view) /
                                                               (inner - view));
            // The row's place on the screen is read after this, once the jump has taken effect.
            run(0.1f);
            return tapNode(screen->getGoToButtons()[i]).empty();
        }
        return false;
    }

    // Null until the hub is entered. A test that starts the game again must set it back to null,
    // or openMissions would go on using the old hub.
    MainMenuScene* hub = nullptr;
    std::map<Screen, int> opened;
    std::map<Screen, MainMenuScene::ScreenFactory> kept;
};

TEST_F(MissionLayerTest, ADailyClaimPaysOnceSavesAndTheMissionStaysPaidAfterARelaunch) {
    start("en");
    ASSERT_NE(hub = enterHub(), nullptr);
    // Ten wins complete the mission, which brings up the daily tab with this row in front.
    player().Mission[DailyMission::NORMAL_STAGE_WIN]->progress = 10;
    // Ten points short of the next level, so the experience paid by the claim raises the rank by
    // one.
    player().CurrentLvExp = player().getNextLevelExp() - 10;
    const int rank = player().Rank;
    MissionLayer* screen = openMissions();
    ASSERT_NE(screen, nullptr);
    ASSERT_FALSE(screen->isOnPrimeTab()) << "a daily mission waits to be claimed";
    EXPECT_TRUE(hub->getSpot(MainMenuScene::MISSIONS_SPOT)->isVisible());
    // Read just before the claim, so the 500 checked later is the claim's pay alone.
    const int coins = player().getCoin();
    ASSERT_EQ(screen->getListedDailyMissions().front()->type, DailyMission::NORMAL_STAGE_WIN)
        << "done goes first";
    eng::ui::Button* claim = screen->getDailyClaimButtons().front();
    ASSERT_TRUE(claim->isVisible());
    EXPECT_FALSE(screen->getGoToButtons().front()->isVisible());
    EXPECT_EQ(tapNode(claim), "");
    // A second tap on the same button before the rows are rebuilt pays nothing more.
    screen->missionButtonCallBack(claim, eng::ui::TouchEventType::Ended);
    run(0.5f);
    EXPECT_EQ(player().getCoin(), coins + 500);
    EXPECT_TRUE(player().Mission[DailyMission::NORMAL_STAGE_WIN]->claimed);
    EXPECT_NE(screen->getChildByTag(MissionLayer::kDialogZ), nullptr) << "the reward dialog";
    EXPECT_EQ(player().Rank, rank + 1);
    bool notice = false;
    // The notice is looked up by its type among the direct children, and it must lie higher than
    // the reward dialog or the dialog would cover it.
    for (const auto& child : screen->getChildren())
        notice = notice || (dynamic_cast<RankLevelUpLayer*>(child.get()) &&
                            child->getLocalZOrder() > MissionLayer::kDialogZ);
    EXPECT_TRUE(notice) << "the level-up notice on the screen, above the reward dialog";
    EXPECT_FALSE(hub->getSpot(MainMenuScene::MISSIONS_SPOT)->isVisible());
    for (DailyMission* listed : screen->getListedDailyMissions())
        EXPECT_NE(listed->type, DailyMission::NORMAL_STAGE_WIN);

    relaunchProfile();
    EXPECT_TRUE(player().Mission[DailyMission::NORMAL_STAGE_WIN]->claimed);
    EXPECT_EQ(player().getCoin(), coins + 500);
}

TEST_F(MissionLayerTest, ALineClaimPaysItsLevelAdvancesAndTheVipLevelDialogFollows) {
    start("en");
    ASSERT_NE(hub = enterHub(), nullptr);
    auto& lines = oneVipPointShortWithTheKillsLineDone();
    MissionLayer* screen = openMissions();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isOnPrimeTab()) << "only a line is done";
    // The purchase line comes first although it is not done, which puts the kills line and its
    // claim button at index 1.
    ASSERT_EQ(screen->getListedPrimeMissions().front()->type, PrimeMission::TOTAL_PURCHASE);
    ASSERT_EQ(screen->getListedPrimeMissions()[1]->type, PrimeMission::KILLS_IN_ONE_BATTLE);
    const int diamonds = player().getDiamond();
    eng::ui::Button* claim = screen->getPrimeClaimButtons()[1];
    EXPECT_EQ(tapNode(claim), "");
    // A second press on the same button, sent straight to the callback; the diamonds must still
    // rise by one payment only.
    screen->primeDetailButtonCallBack(claim, eng::ui::TouchEventType::Ended);
    run(0.5f);
    EXPECT_EQ(player().getDiamond(), diamonds + MissionLayer::kBattleLineDiamonds) << "paid once";
    EXPECT_EQ(player().VIPPoint, 10);
    EXPECT_EQ(lines[PrimeMission::KILLS_IN_ONE_BATTLE]->level, 1);
    auto* dialog = dynamic_cast<PopDialogLayer*>(screen->getChildByTag(MissionLayer::kDialogZ));
    ASSERT_NE(dialog, nullptr);
    // Closing the reward is what brings the next dialog. Both are found under the same tag, so the
    // first has to be gone before the second is looked for.
    EXPECT_EQ(tap("en_pop_dialog_ok.png"), "");
    run(0.5f);
    EXPECT_NE(screen->getChildByTag(MissionLayer::kDialogZ), nullptr) << "the VIP level dialog";

    relaunchProfile();
    EXPECT_EQ(player().PrimeMission[PrimeMission::KILLS_IN_ONE_BATTLE]->level, 1);
}

TEST_F(MissionLayerTest, TheBackKeyOnALineRewardStillBringsTheVipDialogAndTheNextRewardIsItsOwn) {
    start("en");
    ASSERT_NE(hub = enterHub(), nullptr);
    auto& lines = oneVipPointShortWithTheKillsLineDone();
    // A second finished line, to be claimed after the dialogs of the first have been closed.
    lines[PrimeMission::DRAGONS]->progress = 100000;
    MissionLayer* screen = openMissions(true);
    ASSERT_NE(screen, nullptr);
    // Finds the row by type at each call, since a claim may change the order, and presses through
    // the callback, so the row need not be scrolled into view.
    const auto claim = [&](int type) {
        const auto& listed = screen->getListedPrimeMissions();
        for (std::size_t i = 0; i < listed.size(); ++i)
            if (listed[i]->type == type) {
                screen->primeDetailButtonCallBack(screen->getPrimeClaimButtons()[i],
                                                  eng::ui::TouchEventType::Ended);
                // Stops at once, because the callback may change the list that the loop is
                // walking.
                break;
            }
        run(0.5f);
    };
    // Collects the text of each label in the open dialog, children included. With no dialog the
    // result is empty, so shows() is false for any text.
    const auto dialogTexts = [&] {
        std::vector<std::string> texts;
        // A std::function because the walk calls itself through its own name.
        std::function<void(eng::Node*)> walk = [&](eng::Node* node) {
            if (auto* label = dynamic_cast<eng::Label*>(node))
                texts.push_back(label->getString());
            for (const auto& child : node->getChildren()) walk(child.get());
        };
        if (eng::Node* dialog = screen->getChildByTag(MissionLayer::kDialogZ))
            walk(dialog);
        return texts;
    };
    const auto shows = [](const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };

    claim(PrimeMission::KILLS_IN_ONE_BATTLE);  // 10 VIP points: level 1
    ASSERT_TRUE(shows(dialogTexts(), TextTable::text("pop_dialog_prime_kill_enemies")));
    EXPECT_EQ(backKey(), "");
    run(0.5f);
    // The reward's text is gone while the tag is still taken, so the dialog now open is a
    // different one.
    EXPECT_FALSE(shows(dialogTexts(), TextTable::text("pop_dialog_prime_kill_enemies")));
    EXPECT_NE(screen->getChildByTag(MissionLayer::kDialogZ), nullptr) << "the VIP level dialog follows";
    EXPECT_EQ(backKey(), "");
    run(0.5f);
    EXPECT_EQ(screen->getChildByTag(MissionLayer::kDialogZ), nullptr) << "and nothing after it";

    claim(PrimeMission::DRAGONS);  // the VIP level stays
    EXPECT_TRUE(shows(dialogTexts(), TextTable::text("pop_dialog_prime_dragon")))
        << "its own reward, not the VIP dialog";
}

TEST_F(MissionLayerTest, TheMonthCardBonusWithoutTheCloudShowsItsErrorAndStaysClaimable) {
    start("en");
    ASSERT_NE(hub = enterHub(), nullptr);
    player().MonthPay = true;
    MissionLayer* screen = openMissions();
    ASSERT_NE(screen, nullptr);
    const int diamonds = player().getDiamond();
    // If the month card were not listed, nothing would be pressed and the toast check at the end
    // would fail.
    for (std::size_t i = 0; i < screen->getListedDailyMissions().size(); ++i)
        if (screen->getListedDailyMissions()[i]->type == DailyMission::MONTH_CARD)
            screen->missionButtonCallBack(screen->getDailyClaimButtons()[i], eng::ui::TouchEventType::Ended);
    run(1);
    EXPECT_EQ(player().getDiamond(), diamonds);
    EXPECT_FALSE(player().Mission[DailyMission::MONTH_CARD]->claimed);
    EXPECT_NE(find("ToastLayer"), nullptr);
}

TEST_F(MissionLayerTest, GoTosOpenTheirScreensWithTheGreyLayerAndTheHardMapWaitsForStageSixteen) {
    start("en");
    ASSERT_NE(hub = enterHub(), nullptr);
    player().Rank = 10;
    standIn({Screen::StageSelect, Screen::BattlePreparing, Screen::Trial, Screen::Bag, Screen::CardShop,
             Screen::Castle, Screen::Video, Screen::Shop});
    // prime tells which enum the type belongs to, since a daily mission and a line may share a
    // number. The grey layer is checked only where greyOnTop is true; false says nothing about it.
    struct Case {
        int type;
        bool prime;
        Screen screen;
        bool greyOnTop;
    };
    const Case cases[] = {
        {DailyMission::NORMAL_STAGE_WIN, false, Screen::StageSelect, false},
        {DailyMission::ARENA_WIN, false, Screen::BattlePreparing, true},
        {DailyMission::TRIAL_WIN, false, Screen::Trial, true},
        {DailyMission::EVOLVE, false, Screen::Bag, true},
        {DailyMission::BUY_CARD, false, Screen::CardShop, true},
        {DailyMission::UPGRADE_CASTLE_OR_MINE, false, Screen::Castle, true},
        {DailyMission::WATCH_VIDEO, false, Screen::Video, false},
        {DailyMission::MONTH_CARD, false, Screen::Shop, false},
        {PrimeMission::STAR_CARDS, true, Screen::CardShop, true},
        {PrimeMission::MINE_LEVEL, true, Screen::Castle, true},
        {PrimeMission::TOTAL_PURCHASE, true, Screen::Shop, false},
        {PrimeMission::KILL_ENEMIES, true, Screen::StageSelect, false},
    };
    for (const Case& c : cases) {
        opened.clear();
        MissionLayer* screen = openMissions(c.prime);
        ASSERT_NE(screen, nullptr) << c.type;
        ASSERT_TRUE(tapGoTo(screen, c.type, c.prime)) << c.type;
        run(1);
        EXPECT_EQ(opened[c.screen], 1) << c.type << (c.prime ? " line" : " daily");
        EXPECT_FALSE(hub->isOpen(Screen::Mission)) << c.type;
        if (c.greyOnTop) {
            ASSERT_FALSE(hub->getGreyZStack().empty()) << c.type;
            // The arena go-to expects the grey layer at 15, the others at 9. The prime test keeps
            // a line with the same number as ARENA_WIN from being taken for it.
            EXPECT_EQ(hub->getGreyZStack().back(), c.type == DailyMission::ARENA_WIN && !c.prime ? 15 : 9)
                << c.type;
        }
        while (hub->getTopLayer()) hub->hideLayer(hub->getStackSlotOf(hub->getTopLayer()));
        // All layers have been told to hide; they get a second to go before the next case opens
        // the missions again.
        run(1);
    }

    // Before the sixteenth normal stage the hard lines tell the player so and open nothing.
    for (int type : {PrimeMission::HARD_STAGES, PrimeMission::HARD_FULL_STAR_CHAPTERS}) {
        opened.clear();
        MissionLayer* screen = openMissions(true);
        ASSERT_NE(screen, nullptr);
        // The tap itself still succeeds, as the button is there to press; the refusal shows in
        // what follows.
        ASSERT_TRUE(tapGoTo(screen, type, true)) << type;
        run(0.2f);
        EXPECT_EQ(opened[Screen::StageSelect], 0) << type;
        EXPECT_TRUE(hub->isOpen(Screen::Mission)) << type;
        EXPECT_NE(find("ToastLayer"), nullptr) << type;
        screen->missionCloseButtonCallBack(nullptr, eng::ui::TouchEventType::Ended);
        // Long enough for the toast to go, so the next round cannot find the old one.
        run(2.5f);
    }
}

TEST_F(MissionLayerTest, TheCloseButtonAndTheBackKeyCloseItOnceThenBackAsksToLeave) {
    start("en");
    MissionLayer* screen = openMissions();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(tap("Misstion_CloseButton"), "");
    // Sent with no run() since the tap, so it arrives while the screen is still closing.
    EXPECT_EQ(backKey(), "");
    run(0.5f);
    EXPECT_FALSE(hub->isOpen(Screen::Mission));
    EXPECT_FALSE(hub->isShowingExitDialog()) << "the press went to the closing screen";
    EXPECT_EQ(backKey(), "");
    run(0.3f);
    EXPECT_NE(hub->getChildByTag(MainMenuScene::kExitDialogTag), nullptr);
    // With the exit dialog open, another press takes it away again.
    EXPECT_EQ(backKey(), "");
    run(0.3f);
    EXPECT_EQ(hub->getChildByTag(MainMenuScene::kExitDialogTag), nullptr);

    hub->showMissionLayer(false);
    run(1);
    ASSERT_TRUE(hub->isOpen(Screen::Mission));
    EXPECT_EQ(backKey(), "");
    run(0.5f);
    EXPECT_FALSE(hub->isOpen(Screen::Mission));
}

TEST_F(MissionLayerTest, RowsFitTheirPlatesAndTheViewShowsThreeAndAHalfRowsInBothLanguages) {
    for (const char* language : {"en", "zh"}) {
        for (int width : {1136, 960, 1400}) {
            start(language, width, 640);
            // start() begins a new game for each language and width, so the hub of the previous
            // round must not be used.
            hub = nullptr;
            player().Rank = 10;
            player().Mission[DailyMission::EVOLVE]->progress = 1;
            MissionLayer* screen = openMissions();
            ASSERT_NE(screen, nullptr);
            run(0.5f);
            EXPECT_EQ(takeMissingAsset(), "") << language;
            const eng::Rect view = worldRect(screen->getScrollView());
            // The view has to be 519 high at each of the three widths.
            EXPECT_FLOAT_EQ(view.size.height, 444 + 75);
            for (eng::ui::Button* row : screen->getDailyRows()) {
                const eng::Rect plate = worldRect(row);
                for (const auto& child : row->getChildren()) {
                    // Children that are not showing may stick out of the plate without harm.
                    if (!child->isVisible())
                        continue;
                    const eng::Rect r = worldRect(child.get());
                    EXPECT_TRUE(look::inside(r, plate))
                        << language << " " << width << " " << child->getName();
                }
            }
            shot(std::string("missions_") + std::to_string(width));
        }
    }
}

}  // namespace
