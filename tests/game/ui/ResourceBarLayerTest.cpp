/*
 * Drives the full bar and the dialog bar inside a started game and checks what they show and what
 * they do to the profile. open() drops the old profile, starts the game, puts a counting hub in
 * the menu's place and hangs the bar on it. The tests then tap widgets or call the bar's handlers,
 * and read the outcome from the labels, the Player singleton, the hub's counters, ShopLayer's
 * statics and the driver's recorded calls. The profile, the menu pointer and the shortfall number
 * are process-wide, so open() and TearDown() reset them to keep one test from leaking into the
 * next.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <climits>
#include <string>

#include "data/Player.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TextAtlas.h"
#include "game/look/LookFixture.h"
#include "menu/MainMenuScene.h"
#include "shop/ShopLayer.h"
#include "ui/common/PopDialogContentFactory.h"
#include "ui/common/PopDialogLayer.h"
#include "ui/common/ResourceDlgLayer.h"
#include "ui/common/ResourceShowLayer.h"
#include "ui/common/ToastLayer.h"

namespace {

/// The hub as the bars see it: it counts what they ask of it and refreshes the bar it holds.
class CountingHub : public MainMenuScene {
  public:
    static CountingHub* create() { return eng::create<CountingHub>(); }
    // Only the layer: none of the hub's own widgets, bars or map.
    bool init() override { return eng::Layer::init(); }
    // Counted only: no store opens over the bar, so several requests can be made in a row on the
    // same screen.
    void showShopLayer() override { ++shops; }
    void handleLayerBack() override { ++backs; }
    [[nodiscard]] bool isShowingCardRevealAlone() const override { return false; }
    [[nodiscard]] bool isFunctionIcon(const eng::Node*) const override { return false; }
    [[nodiscard]] bool isSmallMarkerButton(const eng::Node*) const override { return false; }
    // Passes the refresh on to the bar, so a purchase that refreshes through the hub still updates
    // the labels. The count tells that route (1) from a bar that refreshed itself (0).
    void refreshUI() override {
        ++refreshes;
        if (bar)
            bar->refreshUI();
    }
    // Writes the count directly, so a test can act as if a screen were open without building one.
    void setOpenScreens(int count) { m_nLayerCount = count; }

    // Null until open() sets it; refreshUI() checks for that.
    ResourceBarLayer* bar = nullptr;
    int shops = 0, backs = 0, refreshes = 0;
};

// Looks the singleton up on each call. A kept reference would dangle after
// Player::resetInstance(), which the tests call in mid-run.
Player& player() {
    return *Player::getInstance();
}

// updateDiamond() takes a change, not a total, so the difference is passed: from 20 to 7 it gets
// -13.
void setDiamonds(int diamonds) {
    player().updateDiamond(diamonds - player().getDiamond());
}

/// One bar of each kind in turn, on a hub in the running game, with a fresh profile: 2000 coins, 20
/// diamonds, 40 of 40 stamina.
class ResourceBarLayerTest : public LookTest {
  protected:
    // The statics are cleared before the base class takes the game down, so the menu pointer does
    // not outlive the hub it names. -1 is the value the tests read as "no shortfall recorded".
    void TearDown() override {
        MainMenuScene::s_ptrMainMenu = nullptr;
        ShopLayer::s_nDirectPayNum = -1;
        LookTest::TearDown();
    }
    /// Starts the game and puts the bar on the hub.
    template <class Bar>
    Bar* open() {
        // The profile of an earlier run of the game in this process goes; the launch loads the new one.
        Player::resetInstance();
        start("en");
        // The notice's plate is in a sheet that the game keeps loaded throughout.
        eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("tutorial.plist");
        hub_ = CountingHub::create();
        show(hub_);
        MainMenuScene::s_ptrMainMenu = hub_;
        Bar* bar = Bar::create();
        EXPECT_NE(bar, nullptr);
        if (!bar)
            return nullptr;
        hub_->bar = bar;
        hub_->addChild(bar);
        // Called on the bar and not through the hub, so hub_->refreshes is still 0 when a test
        // begins and counts only what the test causes.
        bar->refreshUI();
        run(0);
        return bar;
    }
    /// The dialog bar or the full bar.
    ResourceBarLayer* openBar(bool dialogBar) {
        // The casts are needed because the two arms are pointers to different classes, and the
        // conditional operator finds no common type for them by itself.
        return dialogBar ? static_cast<ResourceBarLayer*>(open<ResourceDlgLayer>())
                         : static_cast<ResourceBarLayer*>(open<ResourceShowLayer>());
    }
    // True only if all three parts are visible. This is not the opposite of countdownHidden():
    // with just the colon showing both return false, which is why some tests check the two
    // together.
    [[nodiscard]] static bool countdownShown(const ResourceBarLayer* bar) {
        return bar->getMinuteLabel()->isVisible() && bar->getColonImage()->isVisible() &&
               bar->getSecondLabel()->isVisible();
    }
    [[nodiscard]] static bool countdownHidden(const ResourceBarLayer* bar) {
        return !bar->getMinuteLabel()->isVisible() && !bar->getColonImage()->isVisible() &&
               !bar->getSecondLabel()->isVisible();
    }
    // Null when the bar has no child with the tag, or when that child is not a PopDialogLayer, so
    // a test can also use it to assert that no dialog is up.
    static PopDialogLayer* dialogOf(ResourceBarLayer* bar) {
        return dynamic_cast<PopDialogLayer*>(bar->getChildByTag(ResourceBarLayer::BUY_STAMINA_DIALOG_TAG));
    }
    /// Presses the stamina button down and lifts the finger.
    static eng::Vec2 centreOf(eng::Node* node) {
        // The middle in the node's own space, then turned into the screen position that the touch
        // dispatcher expects; a 120 by 80 node gives (60, 40) before the conversion.
        const eng::Size size = node->getContentSize();
        return node->convertToWorldSpace({size.width / 2, size.height / 2});
    }
    /// The analytics reports among the calls since the last look.
    nlohmann::json analytics() {
        nlohmann::json reports = nlohmann::json::array();
        // Calls of other kinds taken in the same go are dropped here, so a test that wants sounds
        // has to read the driver itself. Ticks are left out because they would upset the exact
        // counts.
        for (const auto& call : nlohmann::json::parse(driver().takeCallsJson()))
            if (call["kind"] == "analytics" && call["report"] != "tick")
                reports.push_back(call);
        return reports;
    }

    // Replaced by each open(). In a test that loops over both bars, the hub and bar of the
    // previous round must not be used again.
    CountingHub* hub_ = nullptr;
};

TEST_F(ResourceBarLayerTest, BothBarsBindTheirLayoutWithTheirOwnSpacingBackButtonAndCountdown) {
    struct Case {
        const char* name;
        bool dialogBar;
    };
    // Every round starts the game anew with a fresh profile, so the second bar inherits nothing
    // from the first.
    for (const Case c : {Case{"full", false}, Case{"dialog", true}}) {
        SCOPED_TRACE(c.name);
        ResourceBarLayer* bar = openBar(c.dialogBar);
        ASSERT_NE(bar, nullptr);
        const ResourceBarStyle& style = bar->getStyle();
        EXPECT_EQ(bar->getContentSize(), (eng::Size{960, 640}));
        EXPECT_EQ(bar->getCoinLabel()->getSpacing(), -2);
        EXPECT_EQ(bar->getDiamondLabel()->getSpacing(), -2);
        EXPECT_EQ(bar->getStaminaLabel()->getSpacing(), c.dialogBar ? -2 : -3);
        EXPECT_EQ(bar->getTotalStaminaLabel()->getSpacing(), c.dialogBar ? -2 : -3);
        EXPECT_EQ(bar->getMinuteLabel()->getSpacing(), c.dialogBar ? -2 : -3);
        EXPECT_EQ(bar->getSecondLabel()->getSpacing(), c.dialogBar ? -2 : -3);
        EXPECT_EQ(bar->getBackButton()->isVisible(), c.dialogBar);
        EXPECT_TRUE(countdownHidden(bar));
        // The digits rest where the pulse ends.
        for (eng::ui::TextAtlas* label :
             {bar->getCoinLabel(), bar->getDiamondLabel(), bar->getStaminaLabel()})
            EXPECT_FLOAT_EQ(label->getScale(), style.restScale);
        EXPECT_FLOAT_EQ(style.restScale, c.dialogBar ? 0.7f : 0.6f);
        EXPECT_FLOAT_EQ(style.pulseScale, c.dialogBar ? 0.8f : 0.7f);
    }
}

TEST_F(ResourceBarLayerTest, RefreshWritesTheProfilesValues) {
    ResourceShowLayer* bar = open<ResourceShowLayer>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getCoinLabel()->getString(), "2000");
    EXPECT_EQ(bar->getDiamondLabel()->getString(), "20");
    EXPECT_EQ(bar->getStaminaLabel()->getString(), "40");
    EXPECT_EQ(bar->getTotalStaminaLabel()->getString(), std::to_string(player().getFullStamina()));

    // The largest int has ten digits and must reach the label whole, without a wrap to a negative
    // number.
    player().updateCoin(INT_MAX);
    setDiamonds(7);
    // Well above the full 40: the label shows the stamina as it is and does not cap it.
    player().Stamina = 140;
    bar->refreshUI();
    EXPECT_EQ(bar->getCoinLabel()->getString(), "2147483647");
    EXPECT_EQ(bar->getDiamondLabel()->getString(), "7");
    EXPECT_EQ(bar->getStaminaLabel()->getString(), "140");
}

// Covers both ways the countdown changes: showStaminaRecoverTime(), which may show it, and the
// tick updateStaminaRecoverTime(), which can hide it but does not bring it back.
TEST_F(ResourceBarLayerTest, TheCountdownShowsOnlyBelowFullStaminaWithNoScreenOpen) {
    ResourceShowLayer* bar = open<ResourceShowLayer>();
    ASSERT_NE(bar, nullptr);
    const int full = player().getFullStamina();
    struct Case {
        int stamina, screens;
        bool shown;
    };
    // With a full stamina of 40 the cases are 39, 40, 90 and 39 again, the last with one screen
    // open. Only the first meets both conditions.
    for (const Case c : {Case{full - 1, 0, true}, Case{full, 0, false}, Case{full + 50, 0, false},
                         Case{full - 1, 1, false}}) {
        SCOPED_TRACE(testing::Message() << c.stamina << " stamina, " << c.screens << " screens");
        player().Stamina = c.stamina;
        hub_->setOpenScreens(c.screens);
        bar->showStaminaRecoverTime(true);
        EXPECT_EQ(countdownShown(bar), c.shown);
        EXPECT_EQ(countdownHidden(bar), !c.shown);
        bar->showStaminaRecoverTime(false);
        EXPECT_TRUE(countdownHidden(bar));
    }

    // The tick writes two digits each and leaves the countdown as it was, until stamina is full.
    player().Stamina = full - 1;
    hub_->setOpenScreens(0);
    // The digits are written even while the countdown is hidden, so they are current as soon as it
    // appears.
    bar->updateStaminaRecoverTime(4, 7);
    EXPECT_EQ(bar->getMinuteLabel()->getString(), "04");
    EXPECT_EQ(bar->getSecondLabel()->getString(), "07");
    EXPECT_TRUE(countdownHidden(bar));
    bar->showStaminaRecoverTime(true);
    bar->updateStaminaRecoverTime(0, 59);
    EXPECT_TRUE(countdownShown(bar));
    EXPECT_EQ(bar->getSecondLabel()->getString(), "59");
    // The countdown is visible at this point, so the next tick itself has to notice the open
    // screen and hide it.
    hub_->setOpenScreens(1);
    bar->updateStaminaRecoverTime(0, 58);
    EXPECT_TRUE(countdownHidden(bar));
    hub_->setOpenScreens(0);
    // Shown again by hand, since closing the screen is not enough; without this the check for full
    // stamina would pass on a countdown that was already hidden.
    bar->showStaminaRecoverTime(true);
    player().Stamina = full;
    bar->updateStaminaRecoverTime(0, 57);
    EXPECT_TRUE(countdownHidden(bar));
}

TEST_F(ResourceBarLayerTest, TheDialogBarNeverShowsTheCountdown) {
    ResourceDlgLayer* bar = open<ResourceDlgLayer>();
    ASSERT_NE(bar, nullptr);
    // Empty stamina and no open screen would show the countdown on the full bar, so only the kind
    // of bar can keep it hidden here.
    player().Stamina = 0;
    bar->showStaminaRecoverTime(true);
    bar->updateStaminaRecoverTime(3, 10);
    EXPECT_TRUE(countdownHidden(bar));
}

TEST_F(ResourceBarLayerTest, PressingStaminaShowsTheCountdownAndReleasingOffersStaminaCancelHidesIt) {
    ResourceShowLayer* bar = open<ResourceShowLayer>();
    ASSERT_NE(bar, nullptr);
    player().Stamina = 10;
    auto& dispatcher = *eng::Director::getInstance()->getEventDispatcher();
    const eng::Vec2 button = centreOf(find("Button_add_stamina"));
    // The press and the release are sent apart, because the state between them matters: the
    // countdown is there at once, the dialog only after the finger lifts.
    dispatcher.dispatchTouchBegan(button);
    EXPECT_TRUE(countdownShown(bar));
    EXPECT_EQ(dialogOf(bar), nullptr);
    dispatcher.dispatchTouchEnded(button);
    run(0.5f);
    PopDialogLayer* dialog = dialogOf(bar);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getContentKind(), PopDialogContentFactory::NO_STAMINA);
    EXPECT_EQ(dialog->getButtons(), PopDialogLayer::OK_AND_CANCEL);
    EXPECT_TRUE(countdownShown(bar));

    EXPECT_EQ(tap("Button_cancel"), "");
    run(0.2f);
    EXPECT_TRUE(countdownHidden(bar));
    EXPECT_EQ(dialogOf(bar), nullptr);
    // Cancelling costs nothing: the 20 diamonds and 10 stamina are as before.
    EXPECT_EQ(player().getDiamond(), 20);
    EXPECT_EQ(player().Stamina, 10);
}

TEST_F(ResourceBarLayerTest, OkBuysFiftyStaminaForFiftyDiamondsOnceAndPulsesTheLabel) {
    struct Case {
        const char* name;
        bool dialogBar;
        // A stamina of -1 stands for the full value, which is known only once the game has
        // started.
        int diamonds, stamina;
    };
    // The first case spends the last diamond: 50 and 5 become 0 and 55. The second shows that full
    // stamina is no bar to buying: 75 and 40 become 25 and 90.
    for (const Case c :
         {Case{"full bar, exactly 50", false, 50, 5}, Case{"dialog bar, at full stamina", true, 75, -1}}) {
        SCOPED_TRACE(c.name);
        ResourceBarLayer* bar = openBar(c.dialogBar);
        ASSERT_NE(bar, nullptr);
        const int stamina = c.stamina < 0 ? player().getFullStamina() : c.stamina;
        setDiamonds(c.diamonds);
        player().Stamina = stamina;
        bar->refreshUI();
        (void)analytics();

        EXPECT_EQ(tap("Button_add_stamina"), "");
        run(0.5f);
        EXPECT_EQ(tap("Button_ok"), "");
        // A second tap where OK was reaches no second answer.
        (void)tap("Button_ok");
        run(0.2f);
        EXPECT_EQ(player().getDiamond(), c.diamonds - 50);
        EXPECT_EQ(player().Stamina, stamina + 50);
        EXPECT_EQ(bar->getStaminaLabel()->getString(), std::to_string(stamina + 50));
        EXPECT_EQ(bar->getDiamondLabel()->getString(), std::to_string(c.diamonds - 50));
        // One refresh, one report and a single deduction together show that the second tap on OK
        // bought nothing.
        EXPECT_EQ(hub_->refreshes, 1);
        EXPECT_EQ(hub_->shops, 0);
        EXPECT_TRUE(countdownHidden(bar));
        const nlohmann::json reports = analytics();
        ASSERT_EQ(reports.size(), 1u) << reports.dump();
        EXPECT_EQ(reports[0]["report"], "buy");
        EXPECT_EQ(reports[0]["fields"]["item"], "BuyStamina");
        EXPECT_EQ(reports[0]["fields"]["count"], 1);
        EXPECT_EQ(reports[0]["fields"]["price"], 50);

        // Saved: a profile loaded afresh has the purchase.
        Player::resetInstance();
        // Reads the stored profile into a new object. Without the reset the check would only see
        // the values still in memory.
        Player::getInstance()->Deserialize();
        EXPECT_EQ(player().getDiamond(), c.diamonds - 50);
        EXPECT_EQ(player().Stamina, stamina + 50);
    }
}

TEST_F(ResourceBarLayerTest, ThePulseSwellsAndSettlesAtTheDigitsRestingScale) {
    for (const bool dialogBar : {false, true}) {
        SCOPED_TRACE(dialogBar ? "dialog bar" : "full bar");
        ResourceBarLayer* bar = openBar(dialogBar);
        ASSERT_NE(bar, nullptr);
        const float rest = dialogBar ? 0.7f : 0.6f;
        // Enough for one purchase at 50, which is what sets off the pulse.
        setDiamonds(60);
        bar->handleBuyStamina();
        // Sampled close to the peak, hence the tolerance: the full bar goes from 0.6 to about 0.7.
        // By 0.45 seconds in all it must be back at exactly 0.6.
        run(0.2f);
        EXPECT_NEAR(bar->getStaminaLabel()->getScale(), rest + 0.1f, 0.02f);
        run(0.25f);
        EXPECT_FLOAT_EQ(bar->getStaminaLabel()->getScale(), rest);
    }
}

TEST_F(ResourceBarLayerTest, TooFewDiamondsShowTheNoticeAndOpenTheStoreWithTheShortfall) {
    ResourceShowLayer* bar = open<ResourceShowLayer>();
    ASSERT_NE(bar, nullptr);
    setDiamonds(49);
    const int stamina = player().Stamina;
    (void)analytics();
    bar->handleBuyStamina();
    EXPECT_EQ(player().getDiamond(), 49);
    EXPECT_EQ(player().Stamina, stamina);
    EXPECT_EQ(hub_->shops, 1);
    EXPECT_EQ(ShopLayer::s_tDirectPayType, ShopLayer::ShopPopDilogType::DIAMOND);
    // The price of 50 less the 49 at hand leaves 1 to buy.
    EXPECT_EQ(ShopLayer::s_nDirectPayNum, 1);
    ToastLayer* notice = nullptr;
    // The notice is looked for among the hub's children, not the bar's, since it is the hub that
    // carries it.
    for (const auto& child : hub_->getChildren())
        if (auto* toast = dynamic_cast<ToastLayer*>(child.get()))
            notice = toast;
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getLocalZOrder(), ResourceBarLayer::NOTICE_Z);
    EXPECT_EQ(analytics().size(), 0u);
}

TEST_F(ResourceBarLayerTest, WithNoHubABarShowsItsOwnPurchaseAndLeavesNoShortfallBehind) {
    ResourceShowLayer* bar = open<ResourceShowLayer>();
    ASSERT_NE(bar, nullptr);
    // Only the global pointer is cleared. The hub object still holds the bar, so its counter can
    // prove that nobody called it.
    MainMenuScene::s_ptrMainMenu = nullptr;
    setDiamonds(49);
    bar->handleBuyStamina();
    EXPECT_EQ(player().getDiamond(), 49);
    EXPECT_EQ(ShopLayer::s_nDirectPayNum, -1);

    setDiamonds(50);
    const int stamina = player().Stamina;
    bar->handleBuyStamina();
    // The labels are right although the hub was never asked to refresh, so the bar has updated
    // itself.
    EXPECT_EQ(bar->getStaminaLabel()->getString(), std::to_string(stamina + 50));
    EXPECT_EQ(bar->getDiamondLabel()->getString(), "0");
    EXPECT_EQ(hub_->refreshes, 0);
}

TEST_F(ResourceBarLayerTest, PlatesAndPlusButtonsOpenTheStoreAndBackClosesTheTopScreen) {
    ResourceDlgLayer* bar = open<ResourceDlgLayer>();
    ASSERT_NE(bar, nullptr);
    int expected = 0;
    for (const char* name :
         {"Button_add_coin", "Image_add_coin_bg", "Button_add_diamond", "Image_add_diamond_bg"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(tap(name), "");
        // Each tap must add exactly one request; a plate and its plus button that both reacted to
        // a single tap would add two.
        EXPECT_EQ(hub_->shops, ++expected);
        EXPECT_EQ(ShopLayer::s_nDirectPayNum, -1) << "a shortfall was recorded";
    }
    EXPECT_EQ(tap("Image_add_stamina_bg"), "");
    run(0.5f);
    EXPECT_NE(dialogOf(bar), nullptr);
    EXPECT_EQ(tap("Button_cancel"), "");
    run(0.2f);

    (void)driver().takeCallsJson();
    EXPECT_EQ(tap("Button_back"), "");
    EXPECT_EQ(hub_->backs, 1);
    // Other calls may be recorded around the click, so the sound may stand anywhere in the list.
    bool sounded = false;
    for (const auto& call : nlohmann::json::parse(driver().takeCallsJson()))
        sounded = sounded || (call["kind"] == "sound" && call["file"] == "Audio/MainMenu/back_click.ogg");
    EXPECT_TRUE(sounded);
}

}  // namespace
