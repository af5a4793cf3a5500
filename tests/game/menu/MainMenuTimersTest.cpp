/*
 * Checks what changes on the hub as time passes: the stamina countdown, the online rewards, the
 * spots and tips on its buttons, the video bubble, the tutorial pointers and the cached armatures.
 * SetUp launches the game and replaces the card shop and the bag with a screen of one button, but
 * leaves the hub to openHub(), so a test first sets the player's data and the hub's entry sees it.
 * Time then moves in one of three ways: by running frames, by calling an update method directly,
 * or by advancing the wall clock. Many flags are static and outlive a hub, which lets tests remove
 * it and open a second one; SetUp and TearDown clear them.
 */
#include <map>
#include <string>

#include "battle/Mine.h"
#include "battle/Unit.h"
#include "data/DailyMission.h"
#include "data/Player.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/io/KeyValueStore.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Application.h"
#include "engine/system/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextAtlas.h"
#include "game/look/LookFixture.h"
#include "game/menu/MenuSheets.h"
#include "menu/MainMenuScene.h"
#include "rewards/VideoLayer.h"
#include "ui/common/Tutorial.h"

namespace {

using Screen = MainMenuScene::Screen;

/// A screen with one button that the hub's tutorial pointer may point at.
class PointedScreen : public eng::Layer {
  public:
    static PointedScreen* create() { return eng::create<PointedScreen>(); }
    bool init() override {
        if (!eng::Layer::init())
            return false;
        setContentSize({960, 640});
        button = eng::ui::Button::create("btn_green.png", "btn_green_pressed.png");
        button->setPosition({480, 320});
        addChild(button);
        return true;
    }
    // The layer owns the button as its child; this is a plain pointer to it, good for as long as
    // the screen lives.
    eng::ui::Button* button = nullptr;
};

/// The hub in English at 1136 x 640; the card recruit shop and the card box are screens with one button
/// that the tutorial points at.
class MainMenuTimersTest : public LookTest {
  protected:
    void SetUp() override {
        savedStep = Tutorial::s_tutorialStep;
        // Cleared before the launch, so that a bubble shown by an earlier test does not hold back
        // this one's.
        MainMenuScene::s_videoTipWindow = 0;
        MainMenuScene::s_bVideoTipShown = false;
        // After the launch, which registers the game's own screens.
        start(language);
        loadMenuSheets();
        for (Screen kind : {Screen::CardShop, Screen::Bag}) {
            saved[kind] = MainMenuScene::getScreenFactory(kind);
            MainMenuScene::ScreenFactory factory;
            factory.create = [](const MainMenuScene::ScreenArgs&) -> eng::Layer* {
                return PointedScreen::create();
            };
            // The hub asks this hook which node of an open screen its pointer goes to. The cast
            // holds because the create hook above makes nothing but PointedScreen.
            factory.pointed = [](eng::Layer* layer) -> eng::Node* {
                return static_cast<PointedScreen*>(layer)->button;
            };
            MainMenuScene::setScreenFactory(kind, factory);
        }
        Tutorial::s_tutorialStep = Tutorial::kFinishedStep;
    }
    void TearDown() override {
        LookTest::TearDown();
        for (auto& [kind, factory] : saved) MainMenuScene::setScreenFactory(kind, factory);
        Tutorial::s_tutorialStep = savedStep;
        // Saved nowhere, so it is set back to false, the state in which no video is offered to the
        // tests that follow.
        VideoLayer::s_bVideoReady = false;
        MainMenuScene::s_videoTipWindow = 0;
        MainMenuScene::s_bVideoTipShown = false;
    }
    // Sets the step before the hub is made, since the entry decides by it which pointer to show.
    // It replaces `hub`, so a test that opens a second hub removes the first one before.
    void openHub(int step = Tutorial::kFinishedStep) {
        Tutorial::s_tutorialStep = step;
        hub = MainMenuScene::create();
        show(hub);
        run(0.5f);
    }
    /// The centre of the click tip's ring on the hub, or (-1, -1) when it shows none.
    [[nodiscard]] eng::Vec2 pointerOn(eng::Node* layer) const {
        const eng::Node* ring = layer->getChildByTag(Tutorial::kClickTipCircleTag);
        // The ring's position is relative to its parent. In world points it can be compared with
        // centre(), and (-1, -1) lies away from every button, so a missing ring fails the
        // comparison.
        return ring ? ring->getParent()->convertToWorldSpace(ring->getPosition()) : eng::Vec2{-1, -1};
    }
    [[nodiscard]] static eng::Vec2 centre(const eng::Node* node) {
        const eng::Rect r = look::worldRect(node);
        return {r.getMidX(), r.getMidY()};
    }
    void tapButton(const eng::Node* button) {
        const eng::Vec2 c = centre(button);
        EXPECT_EQ(tap(c.x, c.y), "");
        run(0.2f);
    }
    // The tip is a child of the button it marks, so having one is the same as finding its tag
    // there.
    static bool hasUnlockTip(const eng::Node* node) { return node->getChildByTag(Tutorial::kUnlockTipTag); }
    Player& player() { return *Player::getInstance(); }

    // Read by SetUp, so a derived fixture has to set it before it calls the SetUp of this class.
    std::string language = "en";
    MainMenuScene* hub = nullptr;
    std::map<Screen, MainMenuScene::ScreenFactory> saved;
    int savedStep = 0;
};

TEST_F(MainMenuTimersTest, StaminaCountdownFollowsTheClockAndAddsAPointBelowFullOnly) {
    player().Stamina = 10;
    player().StaminaReviveTime = static_cast<int>(eng::wallclock::seconds());
    openHub();
    const int interval = Player::STAMINA_RECOVER_INTERVAL;
    // The time left until the clock next reaches a multiple of the interval. For instance, with an
    // interval of 300 and the clock at 1000, 1000 % 300 = 100 and 200 are left. Exactly on a
    // multiple the whole interval is left, not 0.
    const int expected = interval - static_cast<int>(eng::wallclock::seconds() % interval);
    // Half a second of frames has passed, which the one-second tick has not counted yet.
    EXPECT_EQ(hub->getStaminaCountDown(), expected);

    // Stops with one second left: starting from 200, the loop makes 199 ticks. The single tick
    // after it brings the point and starts the interval again.
    for (int i = hub->getStaminaCountDown(); i > 1; --i) hub->updateStaminaOnUI(1);
    EXPECT_EQ(player().Stamina, 10);
    hub->updateStaminaOnUI(1);
    EXPECT_EQ(player().Stamina, 11);
    EXPECT_EQ(hub->getStaminaCountDown(), interval);

    // Full: the countdown still runs down and starts over, no point is added.
    player().Stamina = player().getFullStamina();
    // One whole interval of ticks, just enough to come round to the start once.
    for (int i = 0; i < interval; ++i) hub->updateStaminaOnUI(1);
    EXPECT_EQ(player().Stamina, player().getFullStamina());
    EXPECT_EQ(hub->getStaminaCountDown(), interval);
    // A refresh neither counts nor adds.
    hub->updateStaminaOnUI(0);
    EXPECT_EQ(hub->getStaminaCountDown(), interval);
}

TEST_F(MainMenuTimersTest, ComingBackFromTheBackgroundShowsTheStaminaRegainedMeanwhile) {
    player().Stamina = 10;
    player().StaminaReviveTime = static_cast<int>(eng::wallclock::seconds());
    openHub();
    const int interval = Player::STAMINA_RECOVER_INTERVAL;
    eng::Application* app = eng::Application::getInstance();
    ASSERT_NE(app, nullptr);
    app->enterBackground();
    // Two and a half intervals away: two points regained, half an interval to the next.
    eng::wallclock::advance(static_cast<float>(interval) * 2.5f);
    app->enterForeground();
    // 2.5 intervals hold two whole ones, so 10 + 2 = 12, and the started third has half an
    // interval to go.
    EXPECT_EQ(player().Stamina, 12);
    EXPECT_NEAR(hub->getStaminaCountDown(), interval / 2, 1);
}

TEST_F(MainMenuTimersTest, TheTickRunsEverySecondFromTheEndOfTheEntry) {
    player().Stamina = 10;
    player().StaminaReviveTime = static_cast<int>(eng::wallclock::seconds());
    openHub();
    // Taken after the half second of openHub(), which has not reached a tick; the three seconds
    // that follow take exactly 3 off.
    const int before = hub->getStaminaCountDown();
    run(3);
    EXPECT_EQ(hub->getStaminaCountDown(), before - 3);
}

TEST_F(MainMenuTimersTest, OnlineTimeCountsDownToEachRewardAndSpotsTheClaimableOne) {
    openHub();
    eng::ui::TextAtlas* label = hub->getActiveTimeLabel();
    eng::Sprite* spot = hub->getSpot(MainMenuScene::ACTIVE_SPOT);
    ASSERT_NE(spot, nullptr);
    struct Case {
        float online;
        // The rewards are claimed in a fixed order, so one number describes a case: 2 means that
        // the first two flags below are set and the third reward is the next one due.
        int claimed;  // how many rewards, in order, are claimed
        bool labelShown;
        const char* text;
        bool spotShown;
    };
    // The label counts down to the next unclaimed reward. The first is due at 300 seconds: at 299
    // it shows 00:01, at 300 the label gives way to the spot. With that one claimed, 10:00 at 300
    // seconds puts the second at 900.
    for (const Case& c : {Case{299, 0, true, "00:01", false}, Case{300, 0, false, "", true},
                          Case{300, 1, true, "10:00", false}, Case{1799.5f, 2, true, "00:00", false},
                          Case{3600, 3, false, "", true}, Case{3600, 4, false, "", false}}) {
        // At 1799.5 seconds with two claimed, half a second is missing. The label drops the
        // fraction and reads 00:00, yet the spot stays dark until the reward is really due. With
        // all four claimed neither one shows.
        SCOPED_TRACE(c.online);
        player().ActiveTime = c.online;
        player().ActiveCoinGet = c.claimed > 0;
        player().ActivePumpkinCardGet = c.claimed > 1;
        player().ActiveDiamond20Get = c.claimed > 2;
        player().ActiveDiamond30Get = c.claimed > 3;
        // Called directly, so each case is judged on the exact time set above and not on one that
        // frames have moved on.
        hub->updateActiveTime();
        EXPECT_EQ(label->isVisible(), c.labelShown);
        if (c.labelShown) {
            EXPECT_EQ(label->getString(), c.text);
        }
        EXPECT_EQ(spot->isVisible(), c.spotShown);
    }
    // Every frame adds to the online time, up to an hour.
    player().ActiveTime = 10;
    run(1);
    EXPECT_NEAR(player().ActiveTime, 11, 0.1f);
}

TEST_F(MainMenuTimersTest, TheCastleSpotShowsWhileTheNextMineLevelIsAffordable) {
    openHub();
    eng::Sprite* spot = hub->getSpot(MainMenuScene::CASTLE_SPOT);
    ASSERT_NE(spot, nullptr);
    EXPECT_FALSE(spot->isVisible());
    // Exactly the price of the next level, the smallest amount that lights the spot.
    player().updateDiamond(Mine::getMineLvUpCost());
    hub->refreshUI();
    // At the highest level there is nothing left to buy, so the spot must stay dark however many
    // diamonds there are.
    EXPECT_EQ(spot->isVisible(), player().MineLevel < Mine::getMaxLv());
    // Taking away the whole amount leaves 0 diamonds, and the next refresh has to turn the spot
    // off again.
    player().updateDiamond(-player().getDiamond());
    hub->refreshUI();
    EXPECT_FALSE(spot->isVisible());
}

TEST_F(MainMenuTimersTest, TheMissionsSpotFollowsCompleteMissions) {
    openHub();
    eng::Sprite* spot = hub->getSpot(MainMenuScene::MISSIONS_SPOT);
    ASSERT_NE(spot, nullptr);
    ASSERT_FALSE(player().Mission.empty());
    // Claimed missions do not count, whatever their progress, so claiming them all gives a dark
    // spot to start from.
    for (const auto& mission : player().Mission) mission->claimed = true;
    hub->setMissionButtonCompleteSpot();
    EXPECT_FALSE(spot->isVisible());
    DailyMission& first = *player().Mission.front();
    first.claimed = false;
    // Reaching the goal is enough, and the spot lights for one finished mission that waits to be
    // claimed.
    first.progress = first.getMissionGoal();
    hub->setMissionButtonCompleteSpot();
    EXPECT_TRUE(spot->isVisible());
}

TEST_F(MainMenuTimersTest, TheArenaTipShowsEveryVisitUntilTheArenaIsTapped) {
    // The rank that opens the arena, as the notice for lower ranks names it.
    player().Rank = 3;
    player().ShowPvPTip = false;
    openHub();
    eng::ui::Button* arena = hub->getMapButton(MainMenuScene::ARENA);
    EXPECT_TRUE(hasUnlockTip(arena));
    tapButton(arena);
    // True means that the tip has done its work. It is kept in the player's data, not on the hub,
    // so the second hub below shows no tip either.
    EXPECT_TRUE(player().ShowPvPTip);
    EXPECT_FALSE(hasUnlockTip(arena));
    hub->removeFromParent();
    run(0.1f);
    openHub();
    EXPECT_FALSE(hasUnlockTip(hub->getMapButton(MainMenuScene::ARENA)));
}

TEST_F(MainMenuTimersTest, TheOfferWallCarriesItsMarkerUntilTapped) {
    player().normalMission = 8;  // every function icon shows
    openHub();
    // The offer wall is the last icon of the row; the store's button comes from a getter of its
    // own.
    eng::ui::Button* offerwall = hub->getFunctionIcons().back();
    eng::ui::Button* store = hub->getChargeButton();
    ASSERT_TRUE(offerwall->isVisible());
    ASSERT_TRUE(hasUnlockTip(offerwall));
    ASSERT_TRUE(hasUnlockTip(store));
    // Both are icons of the row, with its smaller marker, beating together.
    EXPECT_FLOAT_EQ(offerwall->getChildByTag(Tutorial::kUnlockTipTag)->getScale(),
                    store->getChildByTag(Tutorial::kUnlockTipTag)->getScale());
    // The tap takes away the marker of the tapped icon alone.
    tapButton(offerwall);
    EXPECT_FALSE(hasUnlockTip(offerwall));
    // The store's marker stays.
    EXPECT_TRUE(hasUnlockTip(store));
}

TEST_F(MainMenuTimersTest, TheVideoBubbleShowsOnceAMinuteWhileTheButtonShows) {
    VideoLayer::s_bVideoReady = true;
    // A ready video is not enough: the bubble belongs to its icon and does not show while that is
    // hidden.
    player().normalMission = 2;  // the video icon is still hidden
    openHub();
    EXPECT_EQ(hub->getVideoTip(), nullptr);

    player().normalMission = 8;
    hub->showFuncIcons(false);
    run(0.1f);
    ASSERT_NE(hub->getVideoTip(), nullptr);
    run(1.5f);
    EXPECT_NEAR(hub->getVideoTip()->getScale(), 1, 0.01f);
    run(6);
    // The bubble has faded out but is still a child of the hub, so it is checked by its opacity
    // and not by a null pointer.
    EXPECT_EQ(hub->getVideoTip()->getOpacity(), 0);
    // Not again within the same minute, even on a new hub.
    hub->removeFromParent();
    run(0.1f);
    openHub();
    // About 18 seconds after the bubble first appeared, still within its minute. The 60 more below
    // carry the clock into a later one, where the new hub shows its own.
    run(10);
    EXPECT_EQ(hub->getVideoTip(), nullptr);
    run(60);
    ASSERT_NE(hub->getVideoTip(), nullptr);
}

TEST_F(MainMenuTimersTest, OfferwallCurrencyIsSavedAndCountedOnce) {
    openHub();
    // Progress of the mission of type 10, or -1 when the player has none. The ASSERT_GE below
    // rules that out, as -1 could otherwise pass for a progress.
    const auto offerwall = [&] {
        for (const auto& m : player().Mission)
            if (m->type == 10)
                return m->progress;
        return -1;
    };
    const int before = offerwall();
    // The flag is how the reward reaches the hub: a frame finds it set, counts the reward and
    // clears it. Several frames fit into the 0.2 seconds, so a gain of exactly 1 shows that it was
    // not counted twice.
    MainMenuScene::s_bGotOfferwallReward = true;
    run(0.2f);
    EXPECT_FALSE(MainMenuScene::s_bGotOfferwallReward);
    ASSERT_GE(before, 0);
    EXPECT_EQ(offerwall(), before + 1);
}

TEST_F(MainMenuTimersTest, AMissionDoneOnTheBareHubLightsItsSpotAtOnce) {
    openHub();
    eng::Sprite* spot = hub->getSpot(MainMenuScene::MISSIONS_SPOT);
    ASSERT_NE(spot, nullptr);
    DailyMission& offerwall = *player().Mission.at(DailyMission::FREE_DIAMOND);
    // One short of the goal, so that the single reward below completes the mission.
    offerwall.progress = offerwall.getMissionGoal() - 1;
    hub->setMissionButtonCompleteSpot();
    // Also makes sure that no other mission lights the spot already, in which case the check at
    // the end would prove nothing.
    ASSERT_FALSE(spot->isVisible());
    // The offer wall's diamonds complete the mission while no screen is open.
    MainMenuScene::s_bGotOfferwallReward = true;
    run(0.2f);
    // The test does not call setMissionButtonCompleteSpot() again, so the hub must have done so
    // itself.
    EXPECT_TRUE(spot->isVisible());
}

TEST_F(MainMenuTimersTest, TheHubLeavesTheStoredResearchKeysAlone) {
    // No research runs in this game: keys of a research left "running" by an older save stay as they
    // are, and no level is granted from them, however long the hub is open.
    auto& store = eng::KeyValueStore::getInstance();
    // The start lies 590 seconds back. With the 0.5 seconds of openHub() and the 10.5 below, the
    // hub has been through 601 by the end.
    const int started = static_cast<int>(eng::wallclock::seconds()) - 590;
    store.setIntegerForKey(Player::TAG("Researching"), 2);
    store.setIntegerForKey(Player::TAG("ResearchStartTime"), started);
    store.setIntegerForKey(Player::TAG("ResearchingIndex"), 20);
    const auto levels = player().Research;
    openHub();
    run(10.5f);
    EXPECT_EQ(player().Research, levels);
    // The fallback of -1 differs from each stored value, so a key that was removed would fail here
    // as well as one that was changed.
    EXPECT_EQ(store.getIntegerForKey(Player::TAG("Researching"), -1), 2);
    EXPECT_EQ(store.getIntegerForKey(Player::TAG("ResearchStartTime"), -1), started);
    EXPECT_EQ(store.getIntegerForKey(Player::TAG("ResearchingIndex"), -1), 20);
}

TEST_F(MainMenuTimersTest, TheRecruitAndCardPointersWalkTheMarketAndTheCamp) {
    player().normalMission = 2;
    openHub(10);
    run(0.2f);
    eng::ui::Button* market = hub->getMapButton(MainMenuScene::MARKET);
    const eng::Vec2 onMarket = pointerOn(hub);
    // The ring may stand up to 40 points off the middle of a building, but on a screen's own
    // button, below, it has to be within 2.
    EXPECT_NEAR(onMarket.x, centre(market).x, 40);
    shot("hub_pointer_market");

    tapButton(market);
    // The tap on the market does two things, both checked here: it moves the tutorial from 10 to
    // 11 and opens the card shop.
    EXPECT_EQ(Tutorial::s_tutorialStep, 11);
    eng::Layer* shop = *hub->getScreenSlot(Screen::CardShop);
    ASSERT_NE(shop, nullptr);
    // The ring is looked for on the hub, not on the shop: the hub draws it over the screen, at the
    // node that the `pointed` hook returned.
    const eng::Vec2 onShop = pointerOn(hub);
    EXPECT_NEAR(onShop.x, centre(static_cast<PointedScreen*>(shop)->button).x, 2);
    EXPECT_NEAR(onShop.y, centre(static_cast<PointedScreen*>(shop)->button).y, 2);

    // The recruit buys a card, which leads on; closing the shop brings back the camp's pointer.
    Tutorial::s_tutorialStep = 12;
    hub->hideLayer(hub->getScreenSlot(Screen::CardShop));
    run(0.5f);
    eng::ui::Button* camp = hub->getMapButton(MainMenuScene::CAMP);
    EXPECT_NEAR(pointerOn(hub).x, centre(camp).x, 40);
    tapButton(camp);
    // As with the market, the tap both moves the tutorial on, from 12 to 13, and opens the screen
    // that the pointer goes to next.
    EXPECT_EQ(Tutorial::s_tutorialStep, 13);
    eng::Layer* box = *hub->getScreenSlot(Screen::Bag);
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(pointerOn(hub).x, centre(static_cast<PointedScreen*>(box)->button).x, 2);
}

TEST_F(MainMenuTimersTest, TheMissionsPointerWaitsForTheEntryAndStepsWithoutTargetsShowNone) {
    openHub(17);
    run(0.2f);
    EXPECT_NEAR(pointerOn(hub).x, centre(hub->getMapButton(MainMenuScene::MISSIONS)).x, 40);
    for (int step : {11, 13, 14, 19}) {
        Tutorial::s_tutorialStep = step;
        // The ring of step 17 is still up when the loop begins, so the call has to take down an
        // old pointer as well as draw no new one.
        hub->showTutorialInMainMenu();
        run(0.1f);
        EXPECT_EQ(hub->getChildByTag(Tutorial::kClickTipCircleTag), nullptr) << step;
    }
}

TEST_F(MainMenuTimersTest, TheSignInCalendarOpensByItselfOnceARunOnlyPastTheIcons) {
    int opened = 0;
    // TearDown does not know this kind, as it is not in `saved`, so the test keeps the factory and
    // puts it back itself.
    const MainMenuScene::ScreenFactory before = MainMenuScene::getScreenFactory(Screen::SignIn);
    MainMenuScene::ScreenFactory factory;
    factory.create = [&opened](const MainMenuScene::ScreenArgs&) -> eng::Layer* {
        ++opened;
        return PointedScreen::create();
    };
    MainMenuScene::setScreenFactory(Screen::SignIn, factory);
    MainMenuScene::s_bHasShowSignInLayer = false;
    player().GetSignInRewardDay = -1;
    // One short of the 9 at which the calendar opens by itself; nothing else differs from the
    // visits below.
    player().FuncIcon = 8;
    openHub();
    EXPECT_EQ(opened, 0);
    hub->removeFromParent();
    run(0.1f);

    player().FuncIcon = 9;
    // Two visits in one run: the first opens the calendar and sets the static flag, and the flag
    // keeps the second from doing so.
    for (int visit = 0; visit < 2; ++visit) {
        openHub();
        hub->removeFromParent();
        run(0.1f);
    }
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(MainMenuScene::s_bHasShowSignInLayer);
    MainMenuScene::s_bHasShowSignInLayer = false;
    // Must happen before the test ends, since the factory above refers to its local `opened`.
    MainMenuScene::setScreenFactory(Screen::SignIn, before);
}

TEST_F(MainMenuTimersTest, TheCacheHoldsEveryKindAndReturnsToIdleAfterAnAction) {
    openHub();
    // The kinds whose files were not loaded yet arrive in the background, one after another.
    for (int wait = 0; wait < 100 && hub->getPendingArmatureCount() > 0; ++wait) run(0.1f);
    EXPECT_EQ(hub->getPendingArmatureCount(), 0);
    EXPECT_EQ(hub->getCacheArmatureCount(), 27);
    eng::Armature* knight = hub->getCacheArmature(Unit::UNIT_CAMP_RIDER, 0);
    ASSERT_NE(knight, nullptr);
    const std::string idle = Unit::ARMATURE_MOVEMENT_NAMES[Unit::UNIT_STATE_IDLE];
    const std::string celebrate = Unit::ARMATURE_MOVEMENT_NAMES[Unit::UNIT_STATE_CELEBRATE];
    const std::string die = Unit::ARMATURE_MOVEMENT_NAMES[Unit::UNIT_STATE_DEAD];
    knight->getAnimation()->play(celebrate);
    // The end of a loop is reported by hand, so the test need not wait for the animation.
    // Celebrating then gives way to the idle movement.
    hub->animationEvent(knight, eng::MovementEventType::LoopComplete, celebrate);
    EXPECT_EQ(knight->getAnimation()->getCurrentMovementID(), idle);
    knight->getAnimation()->play(die);
    hub->animationEvent(knight, eng::MovementEventType::LoopComplete, die);
    // The one exception shown here: a dead unit stays down and does not get up into the idle
    // movement.
    EXPECT_EQ(knight->getAnimation()->getCurrentMovementID(), die);
}

/// The hub with its spots, a first-time tip, the video bubble and a pointer, in both languages.
class MainMenuTimersLookTest : public MainMenuTimersTest, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        // Has to come before the base SetUp, which launches the game in this language.
        language = GetParam();
        MainMenuTimersTest::SetUp();
    }
};

TEST_P(MainMenuTimersLookTest, SpotsTipsBubbleAndPointer) {
    VideoLayer::s_bVideoReady = true;
    player().normalMission = 8;
    player().Rank = 3;
    // Step 17 puts the pointer at the missions button, so the picture holds it together with the
    // spots, the tip and the bubble.
    openHub(17);
    // Enough for the next mine level, and below 320 seconds online is past the first reward at
    // 300, so both spots are due at the refresh.
    player().updateDiamond(Mine::getMineLvUpCost());
    player().ActiveTime = 320;
    hub->refreshUI();
    run(1.2f);
    for (MainMenuScene::Spot s : {MainMenuScene::CASTLE_SPOT, MainMenuScene::ACTIVE_SPOT}) {
        ASSERT_NE(hub->getSpot(s), nullptr);
        EXPECT_TRUE(hub->getSpot(s)->isVisible());
    }
    ASSERT_NE(hub->getVideoTip(), nullptr);
    const eng::Rect bubble = look::worldRect(hub->getVideoTip());
    // The whole bubble has to be on the screen in both languages, whose texts may differ in
    // length.
    EXPECT_TRUE(look::inside(bubble, {0, 0, 1136, 640}));
    EXPECT_TRUE(hasUnlockTip(hub->getMapButton(MainMenuScene::ARENA)));
    shot("hub_timers");
}

// Runs the picture test once in each language; the tests of the base fixture run in English alone.
INSTANTIATE_TEST_SUITE_P(Languages, MainMenuTimersLookTest, ::testing::Values("en", "zh"));

}  // namespace
