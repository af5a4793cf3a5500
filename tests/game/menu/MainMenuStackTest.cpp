/*
 * Opens and closes screens through the hub's own show and hide methods and checks what follows: z
 * orders, the grey layer, the resource bars, the back key, the reopen codes and the pointer at a
 * new icon. SetUp replaces the factories of nine screens with fakes that note their arguments and
 * count refreshes, then shows the hub with the tutorial finished. A hide call changes the hub's
 * count and order at once, while the layer itself leaves after a short animation, so tests run
 * kPastClose before they look at an emptied slot. The factories and flags are static, and TearDown
 * puts them back.
 */
#include <map>
#include <string>
#include <vector>

#include "data/Chapter.h"
#include "data/Player.h"
#include "engine/render/LayerColor.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "game/look/LookFixture.h"
#include "game/menu/MenuSheets.h"
#include "menu/MainMenuScene.h"
#include "progress/StageSelectLayer.h"
#include "ui/common/BackkeyInterface.h"
#include "ui/common/ResourceDlgLayer.h"
#include "ui/common/ResourceShowLayer.h"
#include "ui/common/Tutorial.h"
#include "util/Util.h"

namespace {

using Screen = MainMenuScene::Screen;

/// A menu screen of the root size that hears the back key like every real one.
class FakeScreen : public BackkeyInterface {
  public:
    static FakeScreen* create() { return eng::create<FakeScreen>(); }
    bool init() override {
        if (!BackkeyInterface::init())
            return false;
        setContentSize({960, 640});
        return true;
    }
};

/// The kinds the tests open, each made as a fake screen; what each factory was asked.
struct Made {
    // Counts every call of the factory, while `args` below holds the latest call's arguments, as
    // each call overwrites them.
    int count = 0;
    MainMenuScene::ScreenArgs args;
};

// Seconds to run after a hide call until the closing layer has left and its slot is null. The
// layer count and the grey layer's z order change within the call and need no wait.
constexpr float kPastClose = 0.3f;

class MainMenuStackTest : public LookTest {
  protected:
    void SetUp() override {
        savedStep = Tutorial::s_tutorialStep;
        // After the launch, which registers the game's own screens.
        start("en");
        loadMenuSheets();
        for (Screen kind :
             {Screen::BattlePreparing, Screen::StageSelect, Screen::Trial, Screen::Bag, Screen::Mission,
              Screen::Shop, Screen::Castle, Screen::CardShop, Screen::DropCard}) {
            saved[kind] = MainMenuScene::getScreenFactory(kind);
            MainMenuScene::ScreenFactory factory;
            // Both hooks hold this fixture's address, so they must be out of the static table
            // before the fixture ends; TearDown sees to that.
            factory.create = [this, kind](const MainMenuScene::ScreenArgs& args) -> eng::Layer* {
                made[kind].count++;
                made[kind].args = args;
                return FakeScreen::create();
            };
            factory.refresh = [this, kind](eng::Layer*) { ++refreshed[kind]; };
            MainMenuScene::setScreenFactory(kind, factory);
        }
        // Set before the hub is made, so that its entry already finds the tutorial finished.
        Tutorial::s_tutorialStep = Tutorial::kFinishedStep;
        hub = MainMenuScene::create();
        show(hub);
        run(0.1f);
    }
    void TearDown() override {
        LookTest::TearDown();
        for (auto& [kind, factory] : saved) MainMenuScene::setScreenFactory(kind, factory);
        Tutorial::s_tutorialStep = savedStep;
        // Tests set these statics directly or through the hub. They go back to their resting
        // values rather than to saved ones, so that no test starts with a screen to reopen or a
        // back key press already handled.
        MainMenuScene::s_showLayerType = 0;
        StageSelectLayer::s_lastSelectStage = 0;
        BackkeyInterface::s_bBackkeyHandled = false;
        BackkeyInterface::s_bTutorialShield = false;
    }
    // The hub gives out the address of its pointer to the layer, so this reads the current state
    // at each call: null once the screen has closed.
    eng::Layer* layerOf(Screen kind) { return *hub->getScreenSlot(kind); }

    MainMenuScene* hub = nullptr;
    std::map<Screen, Made> made;
    std::map<Screen, int> refreshed;
    std::map<Screen, MainMenuScene::ScreenFactory> saved;
    int savedStep = 0;
};

TEST_F(MainMenuStackTest, ScreenBelowTopIsRaisedAndGreyLayerFollowsTheStack) {
    hub->showBattlePreparingLayer(0);
    ASSERT_EQ(hub->getLayerCount(), 1);
    // A screen and its grey layer take two neighbouring places: 16 for team preparation and 15 for
    // the grey beneath it.
    EXPECT_EQ(layerOf(Screen::BattlePreparing)->getLocalZOrder(), 16);
    EXPECT_EQ(hub->getGreyLayer()->getLocalZOrder(), 15);

    hub->showBagLayer();  // z 10 below team preparation's 16
    ASSERT_EQ(hub->getLayerCount(), 2);
    // The bag's own 10 would put it under the open screen, so it is raised to 16 + 2 = 18, which
    // leaves 17 for the grey layer between the two.
    EXPECT_EQ(layerOf(Screen::Bag)->getLocalZOrder(), 18);
    EXPECT_EQ(hub->getGreyLayer()->getLocalZOrder(), 17);
    EXPECT_EQ(hub->getTopKind(), Screen::Bag);

    hub->hideBagLayer();
    // Checked without running a frame: the grey layer drops back under team preparation within the
    // hide call, not when the bag's animation ends.
    EXPECT_EQ(hub->getGreyLayer()->getLocalZOrder(), 15);
    run(kPastClose);
    EXPECT_EQ(layerOf(Screen::Bag), nullptr);
    hub->hideBattlePreparingLayer();
    run(kPastClose);
    EXPECT_FALSE(hub->getGreyLayer()->isVisible());
    // With no screen left the grey layer is hidden and goes below the hub's content, and its stack
    // of earlier places is empty again.
    EXPECT_EQ(hub->getGreyLayer()->getLocalZOrder(), -1);
    EXPECT_TRUE(hub->getGreyZStack().empty());
    EXPECT_EQ(hub->getLayerCount(), 0);
}

TEST_F(MainMenuStackTest, OpeningAnOpenScreenOrTheMapOverTrialsDoesNothing) {
    hub->showCastleLayer();
    hub->showCastleLayer();
    EXPECT_EQ(made[Screen::Castle].count, 1);
    EXPECT_EQ(hub->getLayerCount(), 1);

    hub->showTrialLayer();
    // The map is refused while the trials are open: its factory is not even asked, and the count
    // stays at the castle and the trials.
    hub->showStageSelectLayer(3, Chapter::NORMAL, 0);
    EXPECT_EQ(made[Screen::StageSelect].count, 0);
    EXPECT_EQ(hub->getLayerCount(), 2);
}

TEST_F(MainMenuStackTest, ClosingAClosingScreenDoesNothing) {
    hub->showCastleLayer();
    hub->showBagLayer();
    const eng::Ref<eng::Layer> bag(layerOf(Screen::Bag));  // held, to see it leave
    hub->hideBagLayer();
    // The tagged action marks a layer as closing. While it runs, the bar's back button takes no
    // touch, so that one closing cannot start another.
    ASSERT_NE(bag->getActionByTag(Util::HIDE_LAYER_ACTION_TAG), nullptr);
    EXPECT_FALSE(hub->getResourceDlgLayer()->getBackButton()->isTouchEnabled());
    // A second close of the same screen, or a back action, during its animation.
    hub->hideBagLayer();
    hub->handleLayerBack();
    // Neither the repeated hide nor the back action may reach the castle underneath: one screen
    // and one entry of the grey stack remain.
    EXPECT_EQ(hub->getLayerCount(), 1);
    EXPECT_EQ(hub->getGreyZStack().size(), 1u);
    // One below the castle, so the grey already belongs to the screen that stays.
    EXPECT_EQ(hub->getGreyLayer()->getLocalZOrder(), layerOf(Screen::Castle)->getLocalZOrder() - 1);
    run(kPastClose);
    EXPECT_EQ(bag->getParent(), nullptr);
    EXPECT_EQ(layerOf(Screen::Bag), nullptr);
    EXPECT_TRUE(hub->isOpen(Screen::Castle));
    EXPECT_TRUE(hub->getResourceDlgLayer()->getBackButton()->isTouchEnabled());
}

TEST_F(MainMenuStackTest, BackKeyClosesOneScreenAPressAndNoneDuringAClose) {
    hub->showCastleLayer();
    hub->showBagLayer();
    run(0.3f);
    EXPECT_EQ(backKey(), "");
    EXPECT_EQ(hub->getLayerCount(), 1);
    // The press during the close is used up by the closing screen.
    EXPECT_EQ(backKey(), "");
    EXPECT_EQ(hub->getLayerCount(), 1);
    run(kPastClose);
    EXPECT_EQ(backKey(), "");
    EXPECT_EQ(hub->getLayerCount(), 0);
    run(kPastClose);
    // The press that closed the castle must do no more than that: on the hub it left bare, no exit
    // dialog may follow.
    EXPECT_FALSE(hub->isShowingExitDialog());
}

TEST_F(MainMenuStackTest, BarsFollowTheTopScreen) {
    ResourceShowLayer* full = hub->getResourceShowLayer();
    ResourceDlgLayer* dialog = hub->getResourceDlgLayer();
    EXPECT_TRUE(full->isVisible());
    EXPECT_FALSE(dialog->isVisible());

    hub->showBagLayer();
    EXPECT_FALSE(full->isVisible());
    EXPECT_TRUE(dialog->isVisible());
    // The bar stands directly above the screen it serves, and since it takes its place from the
    // screen's, it follows one that has been raised.
    EXPECT_EQ(dialog->getLocalZOrder(), layerOf(Screen::Bag)->getLocalZOrder() + 1);
    EXPECT_FALSE(hub->getPlayerIcon()->isVisible());

    hub->showMissionLayer(true);
    // The argument of showMissionLayer() must reach the factory unchanged.
    EXPECT_TRUE(made[Screen::Mission].args.flag);
    EXPECT_FALSE(full->isVisible());
    EXPECT_FALSE(dialog->isVisible());
    hub->hideMissionLayer();
    // Closing the missions hands the bars back to the bag below them, within the call.
    EXPECT_TRUE(dialog->isVisible());
    hub->hideBagLayer();
    run(kPastClose);
    // The bare hub: full bar and player icon back, the dialog bar gone.
    EXPECT_TRUE(full->isVisible());
    EXPECT_FALSE(full->getBackButton()->isVisible());
    EXPECT_TRUE(hub->getPlayerIcon()->isVisible());
    EXPECT_FALSE(dialog->isVisible());

    hub->showShopLayer();  // leaves the bars alone; the player icon shows when it is alone
    EXPECT_TRUE(full->isVisible());
    EXPECT_TRUE(hub->getPlayerIcon()->isVisible());
}

TEST_F(MainMenuStackTest, ScreensPopInOnlyOnceTheTutorialIsOver) {
    hub->showCastleLayer();
    // After 0.02 seconds the castle is still under half its size, which shows that it grows into
    // place; 0.3 seconds later it is full size.
    run(0.02f);
    EXPECT_LT(layerOf(Screen::Castle)->getScale(), 0.5f);
    run(0.3f);
    EXPECT_FLOAT_EQ(layerOf(Screen::Castle)->getScale(), 1);

    // Any step short of the finished one would do for this half. The bag then has its full size at
    // once, before a single frame has run.
    Tutorial::s_tutorialStep = 12;
    hub->showBagLayer();
    EXPECT_FLOAT_EQ(layerOf(Screen::Bag)->getScale(), 1);
}

TEST_F(MainMenuStackTest, ReopenCodeOpensItsScreenOnceAndClears) {
    struct Case {
        int code;
        Screen kind;
    };
    // Each code is tried on a bare hub, as the back action at the end of the loop closes the
    // screen just opened.
    for (const Case& c : {Case{1, Screen::Bag}, Case{2, Screen::Castle}, Case{3, Screen::CardShop},
                          Case{5, Screen::Trial}, Case{7, Screen::BattlePreparing}}) {
        SCOPED_TRACE(c.code);
        MainMenuScene::s_showLayerType = c.code;
        hub->showTheLayerWanted();
        EXPECT_TRUE(hub->isOpen(c.kind));
        // The code is used up by the call, so that a later visit to the hub does not open the same
        // screen again.
        EXPECT_EQ(MainMenuScene::s_showLayerType, 0);
        hub->handleLayerBack();
        run(kPastClose);
    }
    // The last case, code 7, is the one that makes team preparation, so these arguments are its
    // own.
    EXPECT_EQ(made[Screen::BattlePreparing].args.type, 1);
}

TEST_F(MainMenuStackTest, StageMapReopensAtTheNextStageOnlyAfterClearingTheLastChosen) {
    Player& player = *Player::getInstance();
    player.normalChapter = 1;
    player.normalMission = 8;  // current normal stage 8
    Chapter::s_gameDifficulty = Chapter::NORMAL;
    // The current stage is 8. Having chosen 7, the player has just cleared it, since 7 + 1 = 8,
    // and the map moves on to 8. Having chosen 3, an older stage was played again, and the map
    // returns to 3.
    for (auto [last, expected] : {std::pair{7, 8}, std::pair{3, 3}}) {
        StageSelectLayer::s_lastSelectStage = last;
        MainMenuScene::s_showLayerType = MainMenuScene::REOPEN_STAGE_MAP;
        hub->showTheLayerWanted();
        EXPECT_EQ(made[Screen::StageSelect].args.stage, expected);
        hub->hideStageSelectLayer();
        run(kPastClose);
    }
}

TEST_F(MainMenuStackTest, CardSourcesUseAGreyLayerOfTheirOwn) {
    hub->showBattlePreparingLayer(0);
    hub->showDropCardStageLayer(nullptr);
    // Card sources stand at a fixed 127 with a grey layer of their own, tagged 126, and add
    // nothing to the shared stack, whose one entry is team preparation's.
    EXPECT_EQ(layerOf(Screen::DropCard)->getLocalZOrder(), 127);
    EXPECT_EQ(hub->getGreyZStack().size(), 1u);
    EXPECT_NE(hub->getChildByTag(126), nullptr);
    hub->hideDropCardStageLayer();
    // Gone within the hide call, with no frame run in between.
    EXPECT_EQ(hub->getChildByTag(126), nullptr);
    EXPECT_EQ(hub->getGreyZStack().size(), 1u);
}

TEST_F(MainMenuStackTest, ClosingTheLastScreenPointsOnceAtANewlyReachedIcon) {
    Player& player = *Player::getInstance();
    player.normalMission = 3;  // the sign-in icon, the third, is reached at stage 3
    // The checks below rest on a new player starting with 2 icons already pointed at, so that the
    // third is the next one due.
    ASSERT_EQ(player.FuncIcon, 2);
    // Showing the icons reveals the third but draws no pointer; that waits until the last screen
    // closes.
    hub->showFuncIcons(false);
    EXPECT_TRUE(hub->getFunctionIcons()[2]->isVisible());
    EXPECT_FALSE(hub->getFunctionIcons()[3]->isVisible());
    EXPECT_EQ(hub->getChildByTag(Tutorial::kClickTipOverlayTag), nullptr);

    hub->showCastleLayer();
    hub->hideCastleLayer();
    EXPECT_NE(hub->getChildByTag(Tutorial::kClickTipOverlayTag), nullptr);
    // The count rises as soon as the pointer is drawn, which is why the second opening and closing
    // below finds nothing new to point at.
    EXPECT_EQ(player.FuncIcon, 3);
    Tutorial::hideClickTip(hub);
    run(kPastClose);
    hub->showCastleLayer();
    hub->hideCastleLayer();
    EXPECT_EQ(hub->getChildByTag(Tutorial::kClickTipOverlayTag), nullptr);
}

TEST_F(MainMenuStackTest, TheNewIconsPointerLeavesWhileAScreenIsOpenAndComesBackOnTheBareHub) {
    Player& player = *Player::getInstance();
    player.normalMission = 3;
    hub->showCastleLayer();
    hub->hideCastleLayer();
    run(kPastClose);
    ASSERT_NE(hub->getChildByTag(Tutorial::kClickTipOverlayTag), nullptr);
    // The flag that makes the back key do nothing is up exactly as long as the pointer stands, so
    // it is checked beside it from here on.
    ASSERT_TRUE(BackkeyInterface::s_bTutorialShield);
    // While it points, the back key opens no exit dialog beneath its dimmed screen.
    EXPECT_EQ(backKey(), "");
    run(kPastClose);
    EXPECT_FALSE(hub->isShowingExitDialog());
    EXPECT_EQ(hub->getChildByTag(MainMenuScene::kExitDialogTag), nullptr);

    // Nothing of it is drawn over a screen, nor does it hold the screen's back key; each screen opened and
    // closed, also two on top of each other, brings it back on the bare hub.
    const auto pointerShown = [this] {
        // The dimming overlay and the arrow are separate children of the hub, and a pointer counts
        // as gone when both are.
        return hub->getChildByTag(Tutorial::kClickTipOverlayTag) ||
               hub->getChildByTag(Tutorial::kClickTipArrowTag);
    };
    hub->showBagLayer();
    EXPECT_FALSE(pointerShown());
    EXPECT_FALSE(BackkeyInterface::s_bTutorialShield);
    hub->showCastleLayer();
    EXPECT_FALSE(pointerShown());
    hub->hideCastleLayer();
    EXPECT_FALSE(pointerShown()) << "the collection is still open";
    hub->hideBagLayer();
    EXPECT_TRUE(pointerShown());
    EXPECT_TRUE(BackkeyInterface::s_bTutorialShield);
    // Coming back does not count as another icon: the value stays at 3, although the pointer was
    // drawn a second time.
    EXPECT_EQ(player.FuncIcon, 3);
    run(kPastClose);

    // Its icon's tap ends it: the sign-in calendar opened there leaves no pointer behind.
    hub->buttonClickedCallback(hub->getFunctionIcons()[2], eng::ui::TouchEventType::Ended);
    EXPECT_FALSE(pointerShown());
    // Closed through its place in the stack, whatever the tap opened. Emptying the stack is what
    // brought the pointer back above, so this is the moment at which it must stay away.
    hub->hideLayer(hub->getStackSlotOf(hub->getTopLayer()));
    EXPECT_FALSE(pointerShown());
}

TEST_F(MainMenuStackTest, ScreensAreRefreshedOnlyWhileTheyExist) {
    // With no bag on the hub the refresh hook is not called, so a hook may take for granted that
    // its layer exists.
    hub->refreshBagLayerInMainMenu();
    EXPECT_EQ(refreshed[Screen::Bag], 0);
    hub->showBagLayer();
    hub->refreshBagLayerInMainMenu();
    EXPECT_EQ(refreshed[Screen::Bag], 1);
}

}  // namespace
