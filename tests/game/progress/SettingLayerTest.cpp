// The settings screen: its switches, and what a gift code's reward text grants.
#include <string>

#include "battle/Unit.h"
#include "cards/DrawCardEffectLayer.h"
#include "data/Card.h"
#include "data/Player.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "game/menu/HubLookTest.h"
#include "menu/MainMenuScene.h"
#include "progress/SettingLayer.h"
#include "ui/common/ToastLayer.h"
#include "util/TextTable.h"

namespace {

using Screen = MainMenuScene::Screen;
using Reward = SettingLayer::GiftReward;

Player& player() {
    return *Player::getInstance();
}

/// The card number of bytes camp, kind, stars and level, from the lowest.
constexpr std::uint32_t cardNumber(std::uint32_t camp, std::uint32_t kind, std::uint32_t stars,
                                   std::uint32_t level) {
    // Each part must fit in one byte, or it would spill into the next. Camp 2, kind 3, stars 4 and
    // level 10 give 2 + 768 + 262144 + 167772160 = 168035074.
    return camp | kind << 8 | stars << 16 | level << 24;
}

// A reward text holds coins, diamonds and a card number, with an optional fourth field for a card
// slot. An unreadable or negative amount becomes 0 and the rest still counts, but with fewer than
// three fields the whole text is refused, so "100,5" grants no coins. Stars are held between 1 and
// 5, turning 200 into 5 and 0 into 1; an unknown camp such as 9 means no card.
TEST(GiftReward, FieldsAreReadWithBadAmountsAsNothingAndCardsHeldToRealOnes) {
    struct Case {
        std::string text;
        bool valid;
        int coins, diamonds;
        bool card;
        int stars, level;
        bool slot;
    };
    const Case cases[] = {
        {"500,20,0", true, 500, 20, false, 1, 1, false},
        {"0,1200,0,4", true, 0, 1200, false, 1, 1, true},
        {"0,0," + std::to_string(cardNumber(2, 3, 4, 10)), true, 0, 0, true, 4, 10, false},
        {"-5,abc,0", true, 0, 0, false, 1, 1, false},
        {"0,0," + std::to_string(cardNumber(9, 3, 4, 10)), true, 0, 0, false, 4, 10, false},
        {"0,0," + std::to_string(cardNumber(2, 3, 0, 0)), true, 0, 0, true, 1, 1, false},
        {"0,0," + std::to_string(cardNumber(2, 3, 200, 7)), true, 0, 0, true, 5, 7, false},
        {"0,0,x", true, 0, 0, false, 1, 1, false},
        {"100,5", false, 0, 0, false, 1, 1, false},
        {"", false, 0, 0, false, 1, 1, false},
    };
    for (const Case& c : cases) {
        const Reward r = SettingLayer::readGiftReward(c.text);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(r.valid, c.valid);
        EXPECT_EQ(r.coins, c.coins);
        EXPECT_EQ(r.diamonds, c.diamonds);
        EXPECT_EQ(r.hasCard, c.card);
        // Stars and level matter when a card is granted. The row with camp 9 is compared too, as
        // it expects 4 stars: the numbers are read even though the card is turned down.
        if (r.hasCard || c.stars != 1) {
            EXPECT_EQ(r.stars, c.stars);
            EXPECT_EQ(r.level, c.level);
        }
        EXPECT_EQ(r.hasSlot, c.slot);
    }
}

class SettingLayerTest : public HubLookTest {
  protected:
    // Starts the game in the given language and opens the settings over a new hub. Gives null when
    // there is no hub or the slot holds no settings screen.
    SettingLayer* open(const std::string& language) {
        start(language);
        hub = enterHub();
        if (!hub)
            return nullptr;
        hub->showSettingLayer();
        run(0.6f);
        return dynamic_cast<SettingLayer*>(*hub->getScreenSlot(Screen::Setting));
    }
    [[nodiscard]] std::string notice() const {
        auto* toast = dynamic_cast<ToastLayer*>(find("ToastLayer"));
        return toast ? toast->getText() : "";
    }
    /// Lets the notice and any dialog go.
    void clear() {
        run(3.5f);
        // The button is tapped only when a dialog is up, so the call also suits a case that showed
        // a notice alone.
        if (find("PopDialogLayer"))
            (void)tap("Button_ok");
        run(0.6f);
    }

    MainMenuScene* hub = nullptr;
};

TEST_F(SettingLayerTest, SwitchesAreStoredAndShownAndAFailedExchangeSaysSo) {
    for (const char* language : {"en", "zh"}) {
        SCOPED_TRACE(language);
        SettingLayer* screen = open(language);
        ASSERT_NE(screen, nullptr);
        // The pressed picture stands for a switch that is on, which is how the music starts out.
        EXPECT_EQ(screen->getMusicButton()->getNormalTextureName(), "setting_music_btn_pressed.png");
        ASSERT_EQ(tap("Button_music"), "");
        EXPECT_FALSE(player().IsMusicOn);
        EXPECT_EQ(screen->getMusicButton()->getNormalTextureName(), "setting_music_btn.png");
        ASSERT_EQ(tap("Button_sound"), "");
        EXPECT_FALSE(player().IsSoundOn);
        EXPECT_EQ(screen->getSoundButton()->getNormalTextureName(), "setting_sound_btn.png");
        // A second tap turns the sound back on, showing that the switch works in both directions.
        ASSERT_EQ(tap("Button_sound"), "");
        EXPECT_TRUE(player().IsSoundOn);
        shot("settings");

        // An empty code sends nothing; a typed one without a service shows the network notice.
        ASSERT_EQ(tap("Button_exchange"), "");
        run(0.1f);
        EXPECT_EQ(notice(), "");
        screen->getEditBox()->setText("GIFT2026");
        ASSERT_EQ(tap("Button_exchange"), "");
        run(2);
        EXPECT_EQ(notice(), TextTable::text(ToastLayer::CONNECT_TO_NET_FAILED));
        // Ends this round's game so that the next language can start afresh. The test framework
        // calls TearDown again after the last round, so it has to bear being called twice.
        TearDown();
    }
}

TEST_F(SettingLayerTest, AnAcceptedCodeGrantsItsAmountsCardAndSlot) {
    SettingLayer* screen = open("en");
    ASSERT_NE(screen, nullptr);
    const int coins = player().getCoin();
    const int diamonds = player().getDiamond();
    const int spend = player().ShopTotalSpend;

    // The answer is handed straight to the handler, so no service is needed. The flag inside the
    // result says whether the code was accepted; the one passed to the handler is separate.
    Networker::ExchangeResult result{true, "500,20,0"};
    screen->onExchangeGiftCodeResult(true, &result);
    run(0.6f);
    EXPECT_EQ(player().getCoin(), coins + 500);
    EXPECT_EQ(player().getDiamond(), diamonds + 20);
    EXPECT_EQ(player().ShopTotalSpend, spend) << "no pack is worth exactly that";
    EXPECT_NE(find("PopDialogLayer"), nullptr);
    shot("settings_gift");
    clear();

    result.Type = "0,1200,0";
    screen->onExchangeGiftCodeResult(true, &result);
    EXPECT_EQ(player().ShopTotalSpend, spend + 10) << "1200 diamonds are the price of a pack";
    clear();

    // The size is taken first so that one added card can be proved; the new card is then expected
    // at the back of the box.
    const std::size_t box = player().CardInBox.size();
    result.Type = "0,0," + std::to_string(cardNumber(Unit::UNIT_CAMP_RIDER, 3, 4, 10));
    screen->onExchangeGiftCodeResult(true, &result);
    ASSERT_EQ(player().CardInBox.size(), box + 1);
    const Card& card = *player().CardInBox.back();
    EXPECT_EQ(card.prototype->getCamp(), Unit::UNIT_CAMP_RIDER);
    EXPECT_EQ(card.prototype->getIndex(), 3);
    EXPECT_EQ(card.stars, 4);
    EXPECT_EQ(card.level, 10);
    EXPECT_NE(find("DrawCardEffectLayer"), nullptr) << "the card reveal plays over the hub";
    // Gives the card reveal time to play before the tap that follows. The outcome of that tap is
    // dropped, so the test goes on either way.
    run(6);
    (void)tap(568, 100);
    clear();

    struct SlotCase {
        int slots, after;
    };
    // The same reward text adds a slot to a player who has 4 but changes nothing for one who has
    // 3.
    for (const SlotCase c : {SlotCase{4, 5}, SlotCase{3, 3}}) {
        player().CardSlot = c.slots;
        result.Type = "0,0,0,4";
        screen->onExchangeGiftCodeResult(true, &result);
        EXPECT_EQ(player().CardSlot, c.after);
        clear();
    }

    // A card that is no kind is left out; a reward text too short is refused.
    result.Type = "0,0," + std::to_string(cardNumber(7, 3, 4, 10));
    // The size is taken just before the call, since the earlier reward has already made the box
    // larger.
    const std::size_t before = player().CardInBox.size();
    screen->onExchangeGiftCodeResult(true, &result);
    EXPECT_EQ(player().CardInBox.size(), before);
    clear();
    result.Type = "100,5";
    screen->onExchangeGiftCodeResult(true, &result);
    // Kept short so that the notice is still up when it is read.
    run(0.1f);
    EXPECT_EQ(notice(), "This gift code is not valid.");
    EXPECT_EQ(find("PopDialogLayer"), nullptr);
    clear();
    // Here the request itself succeeds but the code is refused, which must lead to the same notice
    // as a reward text that cannot be used.
    result = {false, ""};
    screen->onExchangeGiftCodeResult(true, &result);
    run(0.1f);
    EXPECT_EQ(notice(), "This gift code is not valid.");
}

}  // namespace
