// The card detail opened from the collection: the worked knight's figures, paging through the grid, the
// card at its caps, the pumpkin's upgrade button, and the sale with its one payment and renumbered teams.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Driver.h"
#include "cards/BagLayer.h"
#include "cards/CardDisplayLayer.h"
#include "cards/CardView.h"
#include "data/Card.h"
#include "data/Player.h"
#include "engine/armature/Armature.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TextAtlas.h"
#include "game/cards/CardScreenHelpers.h"
#include "game/cards/CardScreenTest.h"
#include "menu/MainMenuScene.h"
#include "preparation/BattlePreparingLayer.h"
#include "ui/common/ToastLayer.h"

namespace {

using card_screens::grant;
using card_screens::player;
using Screen = MainMenuScene::Screen;

constexpr float kSettle = 0.6f;
// The two indexes count within a camp and mean nothing alone: this one goes with the rider camp,
// kPumpkin with the chariot camp.
constexpr int kKnight = 1;
constexpr int kPumpkin = 4;

class CardDisplayLayerTest : public CardScreenTest {
  protected:
    // Figures are compared as the strings on screen, so a label left empty does not pass for "0".
    static std::string text(const CardDisplayLayer* detail, const char* atlas) {
        return detail->getAtlas(atlas)->getString();
    }
    /// Starts in the language and opens stage team preparation on the hub with a granted footman picked
    /// into its team; null when the hub or the screen does not open or the pick fails.
    BattlePreparingLayer* openWithOneInTeam(const char* language) {
        start(language);
        MainMenuScene* hub = enterHub();
        if (!hub)
            return nullptr;
        grant(Unit::UNIT_CAMP_FOOTMAN, 0, 3, 1);
        hub->showBattlePreparingLayer(BattlePreparingLayer::STAGE);
        run(kSettle);
        auto* prep = dynamic_cast<BattlePreparingLayer*>(*hub->getScreenSlot(Screen::BattlePreparing));
        if (!prep)
            return nullptr;
        // This picks whichever card leads the grid, not the granted one by name. The callers find
        // the picked card by taking front() of the same grid, so both places must change together.
        prep->handleCardViewPressed(prep->getBagLayer()->getCardViews().front(), false);
        run(kSettle);
        // Exactly one slot widget proves the pick, which also requires that the team was empty
        // before.
        return prep->getSlotViews().size() == 1 ? prep : nullptr;
    }
    /// Holds a finger on the node's middle without moving for 1.3 s, over the long-press time.
    void holdOn(const eng::Node* node) {
        // The hold is sent as a drag whose start and end are the same point, so the finger stays
        // down for the whole time without moving. An empty answer from the driver means success.
        const eng::Rect box = look::worldRect(node);
        const std::string x = std::to_string(box.getMidX());
        const std::string y = std::to_string(box.getMidY());
        std::ostringstream out;
        EXPECT_EQ(driver().execute(drive::Command{0, "drag", {x, y, x, y, "1.3"}}, out), "");
    }
};

TEST_F(CardDisplayLayerTest, TheLevelTenTwoStarKnightShowsItsFiguresInBothLanguages) {
    for (const char* language : {"en", "zh"}) {
        start(language);
        MainMenuScene* hub = enterHub();
        ASSERT_NE(hub, nullptr);
        // The figures below belong to just these arguments, level 10 with two stars; another level
        // or star count needs its own numbers.
        Card* knight = grant(Unit::UNIT_CAMP_RIDER, kKnight, 10, 2);
        CardDisplayLayer* detail = openDetail(hub, knight);
        ASSERT_NE(detail, nullptr) << language;
        EXPECT_EQ(text(detail, "CardDisplay_HPAtlas"), "1200");
        EXPECT_EQ(text(detail, "CardDisplay_ATKAtlas"), "110");
        EXPECT_EQ(text(detail, "CardDisplay_DefenceAtlas"), "30");
        EXPECT_EQ(text(detail, "CardDisplay_SpeedAtlas"), "68");
        EXPECT_EQ(text(detail, "CardDisplay_RangeAtlas"), "40");
        EXPECT_EQ(text(detail, "CardDisplay_GSAtlas"), "1300");
        EXPECT_EQ(text(detail, "CardDisplay_LevelAtlas"), "10");
        EXPECT_EQ(text(detail, "CardDisplay_CurrentExpAtlas"), "0");
        EXPECT_EQ(text(detail, "CardDisplay_NextExpAtlas"), "500");
        // The sale test grants a card with the same arguments and expects the same 433 coins, so a
        // change of price touches both tests.
        EXPECT_EQ(knight->prototype->getSellPrice(), 433);
        int stars = 0;
        // The list also holds the stars that are not lit, so visible ones are counted instead of
        // taking its size.
        for (const auto* star : detail->getStars()) stars += star->isVisible() ? 1 : 0;
        EXPECT_EQ(stars, 2);
        ASSERT_NE(detail->getFigure(), nullptr);
        EXPECT_EQ(detail->getFigure()->getParent(), detail);
        shot("card_detail_knight");
        ASSERT_EQ(tap("CardDisplay_CloseButton"), "");
        run(kSettle);
        EXPECT_FALSE(hub->isOpen(Screen::CardDisplay));
    }
}

TEST_F(CardDisplayLayerTest, PagingStopsAtTheGridsEndsAndCapsAndThePumpkinShowOnTheirButtons) {
    start("en");
    MainMenuScene* hub = enterHub();
    ASSERT_NE(hub, nullptr);
    // The table has one entry for each unit, and slotOf turns camp and index into the place in it.
    const int maxStars = Unit::UNIT_MAX_STAR[Unit::slotOf(Unit::UNIT_CAMP_FOOTMAN, 0)];
    // The level cap depends on the stars, so the star limit has to be known first. The card stands
    // at both limits.
    Card* capped = grant(Unit::UNIT_CAMP_FOOTMAN, 0, Unit::getLevelCap(maxStars), maxStars);
    Card* pumpkin = grant(Unit::UNIT_CAMP_CHARIOT, kPumpkin, 1, 1);
    hub->showBagLayer();
    run(kSettle);
    auto* bag = dynamic_cast<BagLayer*>(*hub->getScreenSlot(Screen::Bag));
    ASSERT_NE(bag, nullptr);
    // A copy keeps the order in which the grid stood before the detail opened, so that each step
    // can be compared with it.
    const std::vector<CardView*> views = bag->getCardViews();
    ASSERT_GE(views.size(), 3u);

    CardDisplayLayer* detail = openDetail(hub, views.front()->getCard());
    ASSERT_NE(detail, nullptr);
    // The detail opened on the first card of the grid, so there is nothing to go back to.
    EXPECT_FALSE(detail->getPreviousButton()->isVisible());
    EXPECT_TRUE(detail->getNextButton()->isVisible());
    // Stepping through the whole grid to its end.
    for (std::size_t n = 1; n < views.size(); ++n) {
        // The handler is called directly with the next button as sender, while the upgrade, sell
        // and evolve handlers in these tests are given null. The loop starts at 1 because card 0
        // is already shown: three cards take two steps.
        detail->NavagateCardButtonCallBack(detail->getNextButton(), eng::ui::TouchEventType::Ended);
        EXPECT_EQ(detail->getShownCardView(), views[n]);
        const Card* card = views[n]->getCard();
        // The pumpkin's upgrade button is dead; the next card's is alive again.
        EXPECT_EQ(detail->getUpgradeButton()->isTouchEnabled(), card != pumpkin) << n;
        if (card == capped) {
            EXPECT_EQ(text(detail, "CardDisplay_CurrentExpAtlas"), "5000");
            EXPECT_EQ(text(detail, "CardDisplay_NextExpAtlas"), "5000");
            EXPECT_FLOAT_EQ(detail->getExpBar()->getContentSize().width, CardDisplayLayer::kExpBarWidth);
            detail->upgradeButtonCallback(nullptr, eng::ui::TouchEventType::Ended);
            run(0.1f);
            auto* notice = dynamic_cast<ToastLayer*>(find("ToastLayer"));
            ASSERT_NE(notice, nullptr);
            EXPECT_NE(notice->getText().find(' '), std::string::npos);
            run(4);
        }
    }
    // The buttons have now changed places: on the last card there is a way back but none forward.
    EXPECT_TRUE(detail->getPreviousButton()->isVisible());
    EXPECT_FALSE(detail->getNextButton()->isVisible());
    ASSERT_EQ(backKey(), "");
    run(kSettle);
    EXPECT_FALSE(hub->isOpen(Screen::CardDisplay));
}

TEST_F(CardDisplayLayerTest, ASalePaysOnceAndTakesTheCardOutOfBoxGridAndTeamsWhichCloseTheirGaps) {
    start("en");
    MainMenuScene* hub = enterHub();
    ASSERT_NE(hub, nullptr);
    Card* first = grant(Unit::UNIT_CAMP_FOOTMAN, 0, 3, 1);
    Card* sold = grant(Unit::UNIT_CAMP_RIDER, kKnight, 10, 2);
    Card* third = grant(Unit::UNIT_CAMP_SHOOTER, 0, 3, 1);
    // Slots count from 1, separately for the normal and the arena team. The sold card stands in
    // the middle of one and at the head of the other, so both kinds of gap are tried.
    first->normalSlot = 1;
    sold->normalSlot = 2;
    third->normalSlot = 3;
    sold->arenaSlot = 1;
    third->arenaSlot = 2;
    // Coins and box size are read after the grants and compared as differences, so what the box
    // held at the start does not matter.
    const int coins = player().getCoin();
    const std::size_t cards = player().CardInBox.size();

    CardDisplayLayer* detail = openDetail(hub, sold);
    ASSERT_NE(detail, nullptr);
    ASSERT_EQ(tap("CardDisplay_SellButton"), "");
    run(kSettle);
    shot("card_detail_sale");
    ASSERT_EQ(tap("Button_ok"), "");
    // This comes before the settling run, after which the detail is closed.
    detail->popDialogOkButtonClicked();  // a second answer pays nothing more
    run(kSettle);
    EXPECT_EQ(player().getCoin(), coins + 433);
    EXPECT_EQ(player().CardInBox.size(), cards - 1);
    // The card has left the box by now, so the pointer serves as an address to compare and must
    // not be followed.
    for (const CardView* view : CardView::s_lCardViews) EXPECT_NE(view->getCard(), sold);
    auto* bag = dynamic_cast<BagLayer*>(*hub->getScreenSlot(Screen::Bag));
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->getCardViews().size(), CardView::s_lCardViews.size());
    // The normal team goes from 1, 2, 3 to 1, 2: the card ahead of the gap keeps its number and
    // the one behind moves from 3 to 2. In the arena team the card behind moves from 2 to 1.
    EXPECT_EQ(first->normalSlot, 1);
    EXPECT_EQ(third->normalSlot, 2);
    EXPECT_EQ(third->arenaSlot, 1);
    EXPECT_FALSE(hub->isOpen(Screen::CardDisplay));

    // The last card cannot be sold: a notice and no dialog.
    hub->hideBagLayer();
    run(kSettle);
    while (player().CardInBox.size() > 1) Card::removeCardFromPlayer(player().CardInBox.back().get());
    detail = openDetail(hub, player().CardInBox.front().get());
    ASSERT_NE(detail, nullptr);
    // With a single card in the grid it is the first and the last at once, so both buttons are
    // hidden.
    EXPECT_FALSE(detail->getPreviousButton()->isVisible());
    EXPECT_FALSE(detail->getNextButton()->isVisible());
    detail->sellButtonCallback(nullptr, eng::ui::TouchEventType::Ended);
    // A short run brings the notice up and looks at it while it is still on screen.
    run(0.1f);
    auto* notice = dynamic_cast<ToastLayer*>(find("ToastLayer"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(find("Button_ok"), nullptr);
}

TEST_F(CardDisplayLayerTest,
       ALongPressInTeamPreparationOpensItsDetailWhoseSaleTakesTheCardOutOfTheTeamFirst) {
    for (const char* language : {"en", "zh"}) {
        BattlePreparingLayer* prep = openWithOneInTeam(language);
        ASSERT_NE(prep, nullptr) << language;
        // The helper hands back the preparation screen alone, so the hub is taken from its static
        // pointer.
        MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
        CardView* first = prep->getBagLayer()->getCardViews().front();
        Card* card = first->getCard();

        // Held for over a second without moving: the detail of that card opens over the screen.
        holdOn(first);
        run(kSettle);
        // The cast gives null if the hold opened nothing and another layer is on top, and the next
        // check then ends the test.
        auto* detail = dynamic_cast<CardDisplayLayer*>(hub->getTopLayer());
        ASSERT_NE(detail, nullptr) << language;
        EXPECT_EQ(detail->getShownCardView()->getCard(), card);
        EXPECT_EQ(prep->getSlotViews().size(), 1u) << "the long press picked nothing";
        shot("card_detail_preparation");

        const int coins = Player::getInstance()->getCoin();
        // The price has to be read before the sale, since the card's data may go with it.
        const int price = card->prototype->getSellPrice();
        // The dialog's answer is given directly, without pressing the sell button first; the
        // dialog itself is covered by the sale test.
        detail->popDialogOkButtonClicked();
        run(kSettle);
        EXPECT_EQ(Player::getInstance()->getCoin(), coins + price);
        // The team's own widget has to go as well as the one in the grid, or the preparation
        // screen would keep a slot for a card that is no longer owned.
        EXPECT_TRUE(prep->getSlotViews().empty());
        for (const CardView* view : prep->getBagLayer()->getCardViews()) EXPECT_NE(view->getCard(), card);
        // The detail may be gone by now, so its address is compared and nothing is read through
        // it.
        EXPECT_NE(hub->getTopLayer(), detail);
    }
}

TEST_F(CardDisplayLayerTest, ATeamCardsDetailOutlivesItsWidgetLeavingTheTeamWhileItOpens) {
    BattlePreparingLayer* prep = openWithOneInTeam("en");
    ASSERT_NE(prep, nullptr);
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    CardView* first = prep->getBagLayer()->getCardViews().front();
    Card* card = first->getCard();

    // The team card is held until its detail opens; while the detail still grows, the card's widget in
    // the collection is tapped, which takes the card out of the team, and its slot widget leaves and goes.
    holdOn(prep->getSlotViews().front()->getBoard());
    // There is deliberately no settling run before this line: the slot widget must leave while the
    // opening is still under way.
    auto* detail = dynamic_cast<CardDisplayLayer*>(hub->getTopLayer());
    ASSERT_NE(detail, nullptr);
    // The helper's press put the card into the team, so a second press on the same grid widget
    // takes it out.
    prep->handleCardViewPressed(first, false);
    run(kSettle);
    ASSERT_TRUE(prep->getSlotViews().empty());

    // The slot widget has left the team, so the detail needs a view that does not depend on it.
    ASSERT_NE(detail->getShownCardView(), nullptr);
    EXPECT_EQ(detail->getShownCardView()->getCard(), card) << "the detail still shows the card it opened on";
    // Going on to the next screen shows that the detail still works with its card, beyond just
    // holding a pointer to it.
    detail->evolveButtonCallback(nullptr, eng::ui::TouchEventType::Ended);
    run(kSettle);
    EXPECT_TRUE(hub->isOpen(Screen::CardEvolve)) << "the one-star card goes on to its evolution";
}

}  // namespace
