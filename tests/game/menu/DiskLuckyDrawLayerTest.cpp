// The prize wheel: its sectors, spins that charge once and pay once (also after a relaunch), the cancelled
// press, the back key while it turns, a refused spin, the free spins' counts and the lucky stars.

#include <string>

#include "battle/Unit.h"
#include "data/Card.h"
#include "data/Player.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/TextAtlas.h"
#include "game/menu/HubLookTest.h"
#include "menu/MainMenuScene.h"
#include "shop/DiskLuckyDrawLayer.h"
#include "shop/ShopLayer.h"
#include "ui/common/BackkeyInterface.h"

namespace {

using look::worldRect;
using Screen = MainMenuScene::Screen;
using eng::ui::TouchEventType;

// Looks the player up on each call, so no test keeps a reference to it.
Player& player() {
    return *Player::getInstance();
}

// Holds the hub from the first openWheel() on, so that a second visit in the same test goes to the
// same hub.
class DiskLuckyDrawLayerTest : public HubLookTest {
  protected:
    // Enters the hub only if the test has none yet, then shows the wheel and gives it a second of
    // frames. The slot is read only once the screen reports itself open. The result is null
    // without a hub, when the screen is not open, or when the slot holds another kind of layer, so
    // callers assert it before use.
    DiskLuckyDrawLayer* openWheel() {
        if (!hub)
            hub = enterHub();
        if (!hub)
            return nullptr;
        hub->showDiskLuckyDrawLayer();
        run(1);
        return hub->isOpen(Screen::DiskLuckyDraw)
                   ? dynamic_cast<DiskLuckyDrawLayer*>(*hub->getScreenSlot(Screen::DiskLuckyDraw))
                   : nullptr;
    }
    // Taps the centre of the node's world rectangle, so the touch goes through the normal input
    // path instead of calling the handler. Callers expect the returned string to be empty.
    std::string tapNode(eng::Node* node) {
        const eng::Rect r = worldRect(node);
        return tap(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    }
    /// Runs frames until the wheel stops; false when it still turns after a minute.
    bool runUntilStopped(DiskLuckyDrawLayer* wheel) {
        // At most 3600 frames of 1/60 second, which is 60 seconds. The wheel is asked before each
        // frame, so one that already stands still runs no frame.
        for (int i = 0; i < 3600 && wheel->isSpinning(); ++i) run(1.0f / 60);
        return !wheel->isSpinning();
    }
    // Empties the cards in memory before reading the profile back, so that cards counted
    // afterwards come from the save. The Player object itself stays the same one.
    static void relaunchProfile() {
        player().CardInBox.clear();
        player().Deserialize();
    }
    // A missing label gives "?", which no expected count equals, so the comparison fails with a
    // message instead of reading through a null pointer.
    static std::string label(DiskLuckyDrawLayer* wheel, const char* name) {
        auto* atlas = eng::ui::Helper::bind<eng::ui::TextAtlas>(wheel, name);
        return atlas ? atlas->getString() : "?";
    }

    MainMenuScene* hub = nullptr;
};

TEST(DiskLuckyDrawSectors, RotationsFallInTheirSectors) {
    using W = DiskLuckyDrawLayer;
    // The values sit close to both sides of a border: 23.61 is still PUMPKIN and 23.7 is ITEM_A,
    // 339.26 is STAMINA and 339.3 is PUMPKIN. Exactly 0 and 360 give STAMINA, though 0.5 and 359.9
    // give PUMPKIN. Rotations past a full turn wrap: 405 is 45 degrees, and 900 is two turns and
    // 180 degrees.
    const std::pair<float, W::RewardType> cases[] = {
        {0, W::STAMINA},       {0.5f, W::PUMPKIN},         {23.61f, W::PUMPKIN},      {23.7f, W::ITEM_A},
        {68.13f, W::ITEM_A},   {90, W::DIAMOND_100},       {112.84f, W::DIAMOND_100}, {135, W::LUCKY_STAR},
        {180, W::DIAMOND_10},  {226, W::ITEM_B},           {271, W::COIN_1000},       {317, W::STAMINA},
        {339.26f, W::STAMINA}, {339.3f, W::PUMPKIN},       {359.9f, W::PUMPKIN},      {360, W::STAMINA},
        {405, W::ITEM_A},      {720 + 180, W::DIAMOND_10},
    };
    for (const auto& [rotation, sector] : cases) EXPECT_EQ(W::getRewardType(rotation), sector) << rotation;
}

TEST_F(DiskLuckyDrawLayerTest, APaidSpinChargesOncePaysOnePrizeAndBothStayAfterARelaunch) {
    start("en");
    // updateDiamond() takes a change, not a total, so the difference brings the balance to exactly
    // 50 whatever the profile held.
    player().updateDiamond(50 - player().getDiamond());
    DiskLuckyDrawLayer* wheel = openWheel();
    ASSERT_NE(wheel, nullptr);
    player().updateStamina(0, true);  // stores the stamina that the hub has restored
    const int coins = player().getCoin();
    const int stamina = player().Stamina;
    const std::size_t cards = player().CardInBox.size();
    // An item sector does not tell which item it gives, so the test adds up all seven counters and
    // compares only the sums.
    const int items = player().SkillGetCastleHpNum + player().SkillGetMineNum + player().SkillFireNum +
                      player().SkillUpgradeSpeedNum + player().SkillGetBossNum + player().SkillGetExpNum +
                      player().SkillUpgradePropertyNum;
    // A real tap: the press starts the wheel, the release lets it slow down.
    ASSERT_EQ(tapNode(wheel->getButton("Button_draw")), "");
    // The price is taken at the press, while the wheel still turns: 50 - 20 = 30.
    EXPECT_EQ(player().getDiamond(), 30);
    EXPECT_TRUE(wheel->isSpinning());
    EXPECT_TRUE(wheel->isReleased());
    // The button takes no touches during the spin, so a second tap cannot charge again; it must
    // work again once the wheel has stopped.
    EXPECT_FALSE(wheel->getButton("Button_draw")->isTouchEnabled());
    ASSERT_TRUE(runUntilStopped(wheel));
    // The test does not choose where the wheel stops. It reads the sector from the final rotation,
    // and each expectation below depends on it.
    const auto sector = DiskLuckyDrawLayer::getRewardType(wheel->getRotation());
    ASSERT_NE(wheel->getRewardImage(), nullptr);
    EXPECT_TRUE(wheel->getButton("Button_draw")->isTouchEnabled());
    run(3);
    relaunchProfile();
    const int itemsAfter = player().SkillGetCastleHpNum + player().SkillGetMineNum + player().SkillFireNum +
                           player().SkillUpgradeSpeedNum + player().SkillGetBossNum +
                           player().SkillGetExpNum + player().SkillUpgradePropertyNum;
    // Stopping on DIAMOND_100 must leave 30 + 100 = 130 diamonds and every other amount unchanged;
    // stopping on COIN_1000 leaves 30 diamonds and adds 1000 coins. Checking all the amounts also
    // catches a prize paid twice or from two sectors.
    EXPECT_EQ(player().getDiamond(), 30 + (sector == DiskLuckyDrawLayer::DIAMOND_10    ? 10
                                           : sector == DiskLuckyDrawLayer::DIAMOND_100 ? 100
                                                                                       : 0));
    EXPECT_EQ(player().getCoin(), coins + (sector == DiskLuckyDrawLayer::COIN_1000 ? 1000 : 0));
    EXPECT_EQ(player().Stamina, stamina + (sector == DiskLuckyDrawLayer::STAMINA ? 20 : 0));
    EXPECT_EQ(player().CardInBox.size(), cards + (sector == DiskLuckyDrawLayer::PUMPKIN ? 1 : 0));
    // The condition converts to 1 for either item sector and to 0 for the others.
    EXPECT_EQ(itemsAfter,
              items + (sector == DiskLuckyDrawLayer::ITEM_A || sector == DiskLuckyDrawLayer::ITEM_B));
    EXPECT_EQ(player().DiskDrawStarNum, sector == DiskLuckyDrawLayer::LUCKY_STAR ? 1 : 0);
}

TEST_F(DiskLuckyDrawLayerTest, ACancelledPressSlowsTheWheelDownAndTheBackKeyWaitsForIt) {
    start("zh");
    player().updateDiamond(100 - player().getDiamond());
    DiskLuckyDrawLayer* wheel = openWheel();
    ASSERT_NE(wheel, nullptr);
    eng::ui::Button* draw = wheel->getButton("Button_draw");
    // The handler is called directly because a tap also releases. Began alone keeps the button
    // held over the following frames.
    wheel->buttonClicked(draw, TouchEventType::Began);
    run(0.5f);
    EXPECT_EQ(player().getDiamond(), 80);
    // Back while held: ignored, and the press is not used up for the hub either.
    EXPECT_EQ(backKey(), "");
    EXPECT_TRUE(hub->isOpen(Screen::DiskLuckyDraw));
    EXPECT_FALSE(BackkeyInterface::s_bBackkeyHandled);
    EXPECT_EQ(hub->getChildByTag(9999), nullptr);
    // The finger slides off: the wheel slows down as if let go.
    wheel->buttonClicked(draw, TouchEventType::Canceled);
    EXPECT_TRUE(wheel->isReleased());
    // The close button must be ignored as well while the wheel turns, so the screen is still open
    // half a second later.
    wheel->buttonClicked(wheel->getButton("Button_close"), TouchEventType::Ended);
    run(0.5f);
    EXPECT_TRUE(hub->isOpen(Screen::DiskLuckyDraw));
    ASSERT_TRUE(runUntilStopped(wheel));
    // A cancelled press has still paid 20 of the 100 diamonds, so it must get its prize like a
    // normal spin: 0, 10 or 100 above 80.
    EXPECT_EQ(player().getDiamond() - 80,
              wheel->getRewardType(wheel->getRotation()) == DiskLuckyDrawLayer::DIAMOND_10    ? 10
              : wheel->getRewardType(wheel->getRotation()) == DiskLuckyDrawLayer::DIAMOND_100 ? 100
                                                                                              : 0);
    run(3);
    // With the wheel at rest, the same key that was ignored before now closes the screen.
    EXPECT_EQ(backKey(), "");
    run(1);
    EXPECT_FALSE(hub->isOpen(Screen::DiskLuckyDraw));
}

TEST_F(DiskLuckyDrawLayerTest, ARefusedSpinChargesNothingOpensTheStoreAndLeavesTheButtonsWorking) {
    start("en");
    // 19 is one diamond short of the price of 20.
    player().updateDiamond(19 - player().getDiamond());
    DiskLuckyDrawLayer* wheel = openWheel();
    ASSERT_NE(wheel, nullptr);
    eng::ui::Button* draw = wheel->getButton("Button_draw");
    wheel->buttonClicked(draw, TouchEventType::Began);
    wheel->buttonClicked(draw, TouchEventType::Ended);
    EXPECT_FALSE(wheel->isSpinning());
    EXPECT_EQ(player().getDiamond(), 19);
    EXPECT_TRUE(draw->isTouchEnabled());
    // The refusal also records which currency was short, here diamonds.
    EXPECT_EQ(ShopLayer::s_tDirectPayType, ShopLayer::ShopPopDilogType::DIAMOND);
    run(1);
    // Passes too when no factory is registered for the store, since the hub then has nothing to
    // build.
    EXPECT_TRUE(hub->isOpen(Screen::Shop) || !MainMenuScene::getScreenFactory(Screen::Shop).create);
}

TEST_F(DiskLuckyDrawLayerTest, FreeSpinsCountFromBattlePointsAndTakeFiveThatStaySpent) {
    start("en");
    struct Case {
        int points;
        const char* needWins;
        const char* free;
        bool freeShown;
    };
    // Five points make one free spin, and the other label shows the points still missing for the
    // next. 4 points give 0 spins and 1 missing, 5 give 1 and a full 5 missing, 12 give 2 with 5 -
    // 2 = 3 missing.
    for (const Case c : {Case{4, "1", "0", false}, Case{5, "5", "1", true}, Case{12, "3", "2", true}}) {
        player().FreeDiskDrawNeedWinTimes = c.points;
        // Each case creates its own wheel after the points are set. It needs no hub, as only the
        // labels and buttons are read.
        DiskLuckyDrawLayer* wheel = DiskLuckyDrawLayer::create();
        ASSERT_NE(wheel, nullptr);
        EXPECT_EQ(label(wheel, "AtlasLabel_free_need_win_times"), c.needWins) << c.points;
        EXPECT_EQ(label(wheel, "AtlasLabel_free_num"), c.free) << c.points;
        EXPECT_EQ(wheel->getButton("Button_draw_free")->isVisible(), c.freeShown) << c.points;
        // Just one of the two draw buttons shows: the paid one gives way as soon as a free spin is
        // available.
        EXPECT_EQ(wheel->getButton("Button_draw")->isVisible(), !c.freeShown) << c.points;
    }
    const int diamonds = player().getDiamond();
    DiskLuckyDrawLayer* wheel = openWheel();
    ASSERT_NE(wheel, nullptr);
    ASSERT_EQ(tapNode(wheel->getButton("Button_draw_free")), "");
    // The loop left 12 points, and one free spin takes five: 12 - 5 = 7.
    EXPECT_EQ(player().FreeDiskDrawNeedWinTimes, 7);
    ASSERT_TRUE(runUntilStopped(wheel));
    const auto sector = DiskLuckyDrawLayer::getRewardType(wheel->getRotation());
    relaunchProfile();
    EXPECT_EQ(player().FreeDiskDrawNeedWinTimes, 7);
    // A free spin charges nothing, so the balance can differ only by a diamond prize.
    EXPECT_EQ(player().getDiamond(), diamonds + (sector == DiskLuckyDrawLayer::DIAMOND_10    ? 10
                                                 : sector == DiskLuckyDrawLayer::DIAMOND_100 ? 100
                                                                                             : 0));
}

TEST_F(DiskLuckyDrawLayerTest, PrizesAreGrantedAsTheirSectorsSayAndLuckyStarsExchangeForACardOfTheirCount) {
    start("en");
    DiskLuckyDrawLayer* wheel = openWheel();
    ASSERT_NE(wheel, nullptr);
    const int stamina = player().Stamina;
    // Prizes are granted directly, so the results do not depend on where a spin stops.
    wheel->handelGetReward(DiskLuckyDrawLayer::STAMINA);
    wheel->handelGetReward(DiskLuckyDrawLayer::STAMINA);
    wheel->handelGetReward(DiskLuckyDrawLayer::STAMINA);
    EXPECT_EQ(player().Stamina, stamina + 60);
    // Three prizes of 20 add the full 60 even beyond full stamina, so the prize is not cut at that
    // limit.
    EXPECT_GT(player().Stamina, player().getFullStamina());
    const std::size_t cards = player().CardInBox.size();
    wheel->handelGetReward(DiskLuckyDrawLayer::PUMPKIN);
    ASSERT_EQ(player().CardInBox.size(), cards + 1);
    const Card& pumpkin = *player().CardInBox.back();
    EXPECT_TRUE(pumpkin.prototype->isPumpkin());
    EXPECT_EQ(pumpkin.level, 1);
    EXPECT_EQ(pumpkin.stars, 2);
    // Four stars are granted but the count stops at three, both in the layer's static counter and
    // in the player's field.
    for (int i = 0; i < 4; ++i) wheel->handelGetReward(DiskLuckyDrawLayer::LUCKY_STAR);
    EXPECT_EQ(DiskLuckyDrawLayer::m_nLuckyStarNum, 3);
    EXPECT_EQ(player().DiskDrawStarNum, 3);
    const int fires = player().SkillFireNum;
    DiskLuckyDrawLayer::handelGetProp(3, 1);
    EXPECT_EQ(player().SkillFireNum, fires + 1);

    // A new visit shows the three stars; the exchange gives a 3-star card and is saved with the stars spent.
    hub->hideDiskLuckyDrawLayer();
    run(1);
    wheel = openWheel();
    ASSERT_NE(wheel, nullptr);
    eng::ui::Button* exchange = wheel->getButton("Button_exchange");
    EXPECT_TRUE(exchange->isTouchEnabled());
    ASSERT_EQ(tapNode(exchange), "");
    // The exchange spends all three stars at once, so the button must be off before another tap
    // could ask for a second card.
    EXPECT_FALSE(exchange->isTouchEnabled());
    EXPECT_EQ(DiskLuckyDrawLayer::m_nLuckyStarNum, 0);
    EXPECT_NE(hub->getCardRevealLayer(), nullptr);
    run(1);
    relaunchProfile();
    EXPECT_EQ(player().DiskDrawStarNum, 0);
    // One card is the pumpkin granted above, the other comes from the exchange.
    ASSERT_EQ(player().CardInBox.size(), cards + 2);
    EXPECT_EQ(player().CardInBox.back()->stars, 3);
    EXPECT_EQ(player().CardInBox.back()->level, 1);
}

}  // namespace
