/*
 * Taps the hub's buttons through the driver and checks which screen opens, which notice appears
 * and what the host is asked for. SetUp swaps the static factories of seven screens for ones that
 * count into `opened` and return an empty layer, so a test reads the outcome of a tap from that
 * map. openHub() also drops the host calls made while the hub came up, so hostWasAsked() looks at
 * later ones. TearDown puts the factories and the tutorial step back for the next test.
 * MainMenuDragTest builds on the same fixture for touches that move.
 */
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "data/Player.h"
#include "engine/ui/Button.h"
#include "game/look/LookFixture.h"
#include "game/menu/MenuSheets.h"
#include "menu/MainMenuScene.h"
#include "shop/VipLayer.h"
#include "ui/common/BackkeyInterface.h"
#include "ui/common/Tutorial.h"
#include "util/TextTable.h"

namespace {

using Screen = MainMenuScene::Screen;

/// A screen that does nothing but stand on the stack.
class PlainScreen : public eng::Layer {
  public:
    static PlainScreen* create() { return eng::create<PlainScreen>(); }
};

/// The hub with the tutorial behind the player, at 1136 x 640 in English; the screens its buttons open are
/// plain layers, counted by kind.
class MainMenuButtonsTest : public LookTest {
  protected:
    void SetUp() override {
        // Read before start(), so TearDown restores the value from before the launch, whatever the
        // launch makes of it.
        savedStep = Tutorial::s_tutorialStep;
        // After the launch, which registers the game's own screens.
        start("en");
        loadMenuSheets();
        for (Screen kind : {Screen::BattlePreparing, Screen::Trial, Screen::Shop, Screen::GiftBag,
                            Screen::Inhence, Screen::Castle, Screen::StageSelect}) {
            saved[kind] = MainMenuScene::getScreenFactory(kind);
            MainMenuScene::ScreenFactory factory;
            factory.create = [this, kind](const MainMenuScene::ScreenArgs&) -> eng::Layer* {
                ++opened[kind];
                return PlainScreen::create();
            };
            MainMenuScene::setScreenFactory(kind, factory);
        }
        Tutorial::s_tutorialStep = Tutorial::kFinishedStep;
    }
    void openHub() {
        hub = MainMenuScene::create();
        show(hub);
        run(0.5f);
        (void)driver().takeCallsJson();
    }
    void TearDown() override {
        LookTest::TearDown();
        for (auto& [kind, factory] : saved) MainMenuScene::setScreenFactory(kind, factory);
        Tutorial::s_tutorialStep = savedStep;
        BackkeyInterface::s_bBackkeyHandled = false;
    }
    // Touches the middle of the button's rectangle on the screen, so the tap takes a player's way
    // through the hub and is not a direct call of the callback. An empty reply means the driver
    // accepted the command.
    void tapButton(const eng::Node* button) {
        const eng::Rect r = look::worldRect(button);
        EXPECT_EQ(tap(r.getMidX(), r.getMidY()), "");
        run(0.1f);
    }
    // Compares a node's whole text with the table's entry in the running language, so a notice
    // with anything added around it would not be found.
    [[nodiscard]] bool noticeShows(const std::string& key) const {
        for (const auto& node : tree())
            if (node["text"] == TextTable::text(key))
                return true;
        return false;
    }
    // Searches the dumped calls as plain text, so `name` matches anywhere in them, in a call's
    // name or in its arguments.
    [[nodiscard]] bool hostWasAsked(const std::string& name) {
        const auto calls = nlohmann::json::parse(driver().takeCallsJson());
        return calls.dump().find(name) != std::string::npos;
    }
    Player& player() { return *Player::getInstance(); }

    MainMenuScene* hub = nullptr;
    // A kind that was not opened reads as 0, since operator[] adds a zero entry.
    std::map<Screen, int> opened;
    std::map<Screen, MainMenuScene::ScreenFactory> saved;
    int savedStep = 0;
};

TEST_F(MainMenuButtonsTest, ArenaAndTrialsAnswerWithANoticeUntilUnlocked) {
    // One rank below what the arena's notice names, and without VIP points, which could open a
    // building on their own, as the last part shows for the trials.
    player().Rank = 2;
    player().VIPPoint = 0;
    openHub();
    tapButton(hub->getMapButton(MainMenuScene::ARENA));
    EXPECT_TRUE(noticeShows("toast_need_rank_3"));
    EXPECT_EQ(opened[Screen::BattlePreparing], 0);
    run(3);

    player().Rank = 5;
    tapButton(hub->getMapButton(MainMenuScene::TRIALS));
    EXPECT_TRUE(noticeShows("toast_need_rank_6"));
    EXPECT_EQ(opened[Screen::Trial], 0);
    run(3);

    // Rank 1 is far below the 6 named in the notice, so it is the VIP points, at the first price,
    // that open the trials here.
    player().Rank = 1;
    player().VIPPoint = VipLayer::VIP_PRICE[0];
    tapButton(hub->getMapButton(MainMenuScene::TRIALS));
    EXPECT_EQ(opened[Screen::Trial], 1);
}

TEST_F(MainMenuButtonsTest, GuidedIconsWaitForTheirTutorialSteps) {
    player().normalChapter = 1;
    player().normalMission = 8;  // every function icon shows
    player().FuncIcon = 8;       // and has been pointed at
    openHub();
    eng::ui::Button* store = hub->getFunctionIcons()[1];
    eng::ui::Button* gifts = hub->getFunctionIcons()[4];
    // The step is read at the tap, so changing the static is enough and the same hub serves both
    // halves: at 10 neither icon opens its screen, at 11 the store does.
    Tutorial::s_tutorialStep = 10;
    tapButton(store);
    tapButton(gifts);
    EXPECT_EQ(opened[Screen::Shop], 0);
    EXPECT_EQ(opened[Screen::GiftBag], 0);

    Tutorial::s_tutorialStep = 11;
    tapButton(store);
    EXPECT_EQ(opened[Screen::Shop], 1);
}

TEST_F(MainMenuButtonsTest, FightOpensTheMapAtTheCurrentStageAndTheCastleItsScreen) {
    openHub();
    tapButton(hub->getMapButton(MainMenuScene::FIGHT));
    EXPECT_EQ(opened[Screen::StageSelect], 1);
    // A plain tap asks the host for the click sound. The drag test further down expects the
    // opposite for a touch that the map took.
    EXPECT_TRUE(hostWasAsked("button_click"));
    hub->handleLayerBack();
    // Lets the map finish closing, so the next tap meets the bare hub.
    run(0.3f);
    tapButton(hub->getMapButton(MainMenuScene::CASTLE));
    EXPECT_EQ(opened[Screen::Castle], 1);
    EXPECT_TRUE(hub->isOpen(Screen::Castle));
}

TEST_F(MainMenuButtonsTest, BackKeyOnTheBareHubAsksBeforeLeaving) {
    openHub();
    // The last step at which the key is ignored; 18, set below, is the first of the two at which
    // it opens the dialog.
    Tutorial::s_tutorialStep = 17;
    EXPECT_EQ(backKey(), "");
    EXPECT_FALSE(hub->isShowingExitDialog());

    Tutorial::s_tutorialStep = 18;
    EXPECT_EQ(backKey(), "");
    run(0.3f);
    EXPECT_TRUE(hub->isShowingExitDialog());
    EXPECT_NE(hub->getChildByTag(MainMenuScene::kExitDialogTag), nullptr);
    // A second press cancels the dialog.
    EXPECT_EQ(backKey(), "");
    run(0.3f);
    EXPECT_FALSE(hub->isShowingExitDialog());
    EXPECT_EQ(hub->getChildByTag(MainMenuScene::kExitDialogTag), nullptr);
}

TEST_F(MainMenuButtonsTest, LeavingSavesFirstAndAsksForANoticeOnlyBelowFullStamina) {
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full);
        // Each pass gets its own launch and hub. The counting factories are not set again after
        // it, so nothing here may rely on `opened`.
        start("en");
        loadMenuSheets();
        openHub();
        // Set after openHub(), so the exit finds just this value: at the full amount there is
        // nothing to announce, at two points below it the host is asked for the notice.
        player().Stamina = full ? player().getFullStamina() : player().getFullStamina() - 2;
        player().Name = "Left Without Saving";
        hub->popDialogOkButtonClicked();
        EXPECT_EQ(hostWasAsked("broadcastStamina"), !full);
        // A second Player filled from storage shows what was written; the live one would hold the
        // new name even if nothing had been saved.
        Player stored;
        stored.Deserialize();
        EXPECT_EQ(stored.Name, "Left Without Saving");
    }
}

TEST_F(MainMenuButtonsTest, RenameReplyAppliesThePendingNameOnlyOnSuccess) {
    openHub();
    const std::string before = player().Name;
    hub->setPendingName("Sir Renamed");
    // The failed reply must leave the pending name in place, since the successful one below
    // applies it without its being set again.
    hub->updateNameCallback(false, nullptr);
    EXPECT_EQ(player().Name, before);
    hub->updateNameCallback(true, nullptr);
    EXPECT_EQ(player().Name, "Sir Renamed");
    Player stored;
    stored.Deserialize();
    EXPECT_EQ(stored.Name, "Sir Renamed");
}

}  // namespace

namespace {

class MainMenuDragTest : public MainMenuButtonsTest {
  protected:
    // Hands back the driver's reply, empty on success; what the driver writes to `out` is dropped.
    std::string drag(eng::Vec2 from, eng::Vec2 to) {
        std::ostringstream out;
        return driver().execute(drive::Command{0,
                                               "drag",
                                               {std::to_string(from.x), std::to_string(from.y),
                                                std::to_string(to.x), std::to_string(to.y), "0.3"}},
                                out);
    }
};

TEST_F(MainMenuDragTest, ShortDragThatTheMapTakesStillOpensTheBuildingSilently) {
    openHub();
    const eng::Rect castle = look::worldRect(hub->getMapButton(MainMenuScene::CASTLE));
    const eng::Vec2 from{castle.getMidX(), castle.getMidY()};
    // 30 points are enough for the map to take the touch, which silences the click, yet few enough
    // to count as a tap on the castle. The 80 points below are too far, and the castle stays shut.
    EXPECT_EQ(drag(from, {from.x + 30, from.y}), "");
    run(0.1f);
    EXPECT_EQ(opened[Screen::Castle], 1);
    EXPECT_FALSE(hostWasAsked("button_click"));

    // The castle has to be closed first: opening an open screen does nothing, so the count would
    // stay at 1 whatever the second drag did.
    hub->hideCastleLayer();
    run(0.3f);
    EXPECT_EQ(drag(from, {from.x + 80, from.y}), "");
    run(0.1f);
    EXPECT_EQ(opened[Screen::Castle], 1);
}

}  // namespace
