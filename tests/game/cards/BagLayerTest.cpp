// The card collection: browsing from the hub's camp with its camp tabs and gear-score order, the grid's rows
// and the top row's can-evolve spots, taps and drags on a card, upgrade-material picks with their numbers and
// the cards in use, and the trial's camp tab in team preparation.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Driver.h"
#include "battle/MainGame.h"
#include "cards/BagLayer.h"
#include "cards/CardView.h"
#include "data/Card.h"
#include "data/Player.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "game/cards/CardScreenHelpers.h"
#include "game/menu/HubLookTest.h"
#include "menu/MainMenuScene.h"
#include "menu/TheTrialLayer.h"
#include "preparation/BattlePreparingLayer.h"
#include "ui/common/TScrollView.h"

namespace {

using card_screens::grant;
using look::worldRect;
using Screen = MainMenuScene::Screen;

constexpr float kSettle = 0.6f;

int gear(const CardView* view) {
    return view->getCard()->prototype->getGearScore();
}

class BagLayerTest : public HubLookTest {
  protected:
    void TearDown() override {
        MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;
        HubLookTest::TearDown();
    }
    BagLayer* openCollection(MainMenuScene* hub) {
        const std::string camp = language() == "en" ? "en_mainmenu_camp_btn.png" : "mainmenu_camp_btn.png";
        if (!find(camp) || tap(camp) != "")
            return nullptr;
        run(kSettle);
        return dynamic_cast<BagLayer*>(*hub->getScreenSlot(Screen::Bag));
    }
    std::string tapCard(const CardView* view) {
        const eng::Rect box = worldRect(view);
        return tap(box.getMidX(), box.getMidY());
    }
};

TEST_F(BagLayerTest, TheCampOpensTheCollectionByGearScoreWithCampTabsAndTheBackKeyClosesIt) {
    for (const char* language : {"en", "zh"}) {
        start(language);
        MainMenuScene* hub = enterHub();
        ASSERT_NE(hub, nullptr);
        // Two equal footmen (gained in this order), a strong rider and a weak shooter.
        Card* firstTwin = grant(Unit::UNIT_CAMP_FOOTMAN, 0, 5, 1);
        Card* secondTwin = grant(Unit::UNIT_CAMP_FOOTMAN, 0, 5, 1);
        Card* rider = grant(Unit::UNIT_CAMP_RIDER, 0, 30, 3);
        Card* shooter = grant(Unit::UNIT_CAMP_SHOOTER, 0, 1, 1);

        BagLayer* bag = openCollection(hub);
        ASSERT_NE(bag, nullptr) << language;
        EXPECT_EQ(bag->getType(), BagLayer::BAG_TYPE_BROWSE);
        EXPECT_NE(bag->getChildByTag(BagLayer::kRootTag), nullptr);
        const std::vector<CardView*>& views = bag->getCardViews();
        ASSERT_EQ(views.size(), CardView::s_lCardViews.size());
        for (std::size_t n = 1; n < views.size(); ++n) EXPECT_GE(gear(views[n - 1]), gear(views[n])) << n;
        EXPECT_EQ(views.front()->getCard(), rider) << "a strong card comes first whenever it was gained";
        const auto at = [&](const Card* card) {
            return std::find_if(views.begin(), views.end(),
                                [card](auto* v) { return v->getCard() == card; }) -
                   views.begin();
        };
        EXPECT_LT(at(firstTwin), at(secondTwin)) << "equal scores keep the order gained";
        // Five columns 130 apart, rows 135 apart, every widget in the grid.
        ASSERT_GE(views.size(), 6u);
        EXPECT_FLOAT_EQ(views[1]->getPositionX() - views[0]->getPositionX(), BagLayer::kWidePitch);
        EXPECT_FLOAT_EQ(views[0]->getPositionY() - views[5]->getPositionY(), BagLayer::kRowPitch);
        EXPECT_FLOAT_EQ(views[5]->getPositionX(), views[0]->getPositionX());
        shot("collection_all");

        // The shooter tab shows only shooters and takes the focus; all shows everything again.
        ASSERT_EQ(tap("Bag_ShooterButton"), "");
        EXPECT_EQ(bag->getFocusedCamp(), Unit::UNIT_CAMP_SHOOTER);
        ASSERT_FALSE(bag->getCardViews().empty());
        for (const CardView* view : bag->getCardViews())
            EXPECT_EQ(view->getCard()->prototype->getCamp(), Unit::UNIT_CAMP_SHOOTER);
        EXPECT_NE(at(shooter), -1);
        shot("collection_shooters");
        ASSERT_EQ(tap("Bag_AllCardsButton"), "");
        EXPECT_EQ(bag->getCardViews().size(), CardView::s_lCardViews.size());

        // A chariot tab with no chariots leaves an empty grid whose first row still sits where it would.
        ASSERT_EQ(tap("Bag_ChariotButton"), "");
        EXPECT_TRUE(std::none_of(bag->getCardViews().begin(), bag->getCardViews().end(), [](auto* v) {
            return v->getCard()->prototype->getCamp() != Unit::UNIT_CAMP_CHARIOT;
        }));
        ASSERT_EQ(tap("Bag_AllCardsButton"), "");

        // The tabs stand right of the grid, inside the page.
        const eng::Rect grid = worldRect(bag->getScrollView());
        for (int n = 0; n < BagLayer::kTabCount; ++n)
            EXPECT_GE(worldRect(bag->getTab(n)).getMinX(), grid.getMaxX()) << n;
        EXPECT_TRUE(look::inside(grid, worldRect(bag->getBackground())));

        ASSERT_EQ(backKey(), "");
        run(kSettle);
        EXPECT_EQ(*hub->getScreenSlot(Screen::Bag), nullptr) << language;
    }
}

TEST_F(BagLayerTest, RowsGrowPastThreeAndTheFirstRowNeverSinksBelowItsPlace) {
    start("en");
    MainMenuScene* hub = enterHub();
    ASSERT_NE(hub, nullptr);
    struct Case {
        int cards;
        float extraRows;
    };
    // Cards beyond the box's own, so that the totals are 11 and 16.
    const int own = static_cast<int>(CardView::s_lCardViews.size());
    ASSERT_LE(own, 11);
    for (const Case& c : {Case{11, 0}, Case{16, 1}}) {
        while (static_cast<int>(CardView::s_lCardViews.size()) < c.cards)
            grant(Unit::UNIT_CAMP_FOOTMAN, 1, 1, 1);
        hub->showBagLayer();
        run(kSettle);
        auto* bag = dynamic_cast<BagLayer*>(*hub->getScreenSlot(Screen::Bag));
        ASSERT_NE(bag, nullptr);
        TScrollView* grid = bag->getScrollView();
        const float h0 = grid->getContentSize().height - 40;  // the layout's height; browsing adds 40
        const float inner = h0 + BagLayer::kRowPitch * c.extraRows;
        // The engine never makes the content smaller than the view.
        EXPECT_FLOAT_EQ(grid->getInnerContainerSize().height, std::max(inner, grid->getContentSize().height))
            << c.cards;
        // Browsing lowers the rows by 14 to leave room for the can-evolve spots.
        EXPECT_FLOAT_EQ(bag->getCardViews().front()->getPositionY(), std::max(inner - 65, 396.0f) - 14);
        hub->hideBagLayer();
        run(kSettle);
    }
}

TEST_F(BagLayerTest, TheTopRowsCanEvolveSpotsShowWholeInsideTheGrid) {
    for (const int extra : {0, 12}) {
        start("en");
        MainMenuScene* hub = enterHub();
        ASSERT_NE(hub, nullptr);
        // A swordsman of level 10, the strongest card, with three of level 1 to feed its evolution; with
        // twelve more cards the grid scrolls.
        grant(Unit::UNIT_CAMP_FOOTMAN, 0, 10, 1);
        for (int i = 0; i < 3 + extra; ++i) grant(Unit::UNIT_CAMP_FOOTMAN, 0, 1, 1);
        BagLayer* bag = openCollection(hub);
        ASSERT_NE(bag, nullptr);
        const eng::Rect grid = worldRect(bag->getScrollView());
        const auto& views = bag->getCardViews();
        int spots = 0;
        for (std::size_t i = 0; i < views.size() && i < BagLayer::kWideColumns; ++i) {
            const eng::Sprite* spot = views[i]->getCanEvolveSpot();
            if (!spot || !spot->isVisible())
                continue;
            ++spots;
            EXPECT_LE(worldRect(spot).getMaxY(), grid.getMaxY()) << extra;
        }
        EXPECT_GT(spots, 0) << extra;
    }
}

TEST_F(BagLayerTest, ATapOpensTheCardDetailButADragOrATouchOutsideTheGridsBandDoesNot) {
    start("en");
    MainMenuScene* hub = enterHub();
    ASSERT_NE(hub, nullptr);
    while (CardView::s_lCardViews.size() < 14) grant(Unit::UNIT_CAMP_SHOOTER, 1, 1, 1);
    BagLayer* bag = openCollection(hub);
    ASSERT_NE(bag, nullptr);
    CardView* first = bag->getCardViews().front();

    // A drag of 20 points that starts on a card scrolls the grid and opens nothing.
    const eng::Rect box = worldRect(first);
    std::ostringstream out;
    const auto text = [](float v) { return std::to_string(v); };
    ASSERT_EQ(driver().execute(drive::Command{0,
                                              "drag",
                                              {text(box.getMidX()), text(box.getMidY()), text(box.getMidX()),
                                               text(box.getMidY() + 60), "0.25"}},
                               out),
              "");
    run(kSettle);
    EXPECT_FALSE(hub->isOpen(Screen::CardDisplay));
    EXPECT_FLOAT_EQ(first->getScale(), 1);

    // A card scrolled partly under the page's top edge takes no touch there.
    bag->getScrollView()->jumpToTop();
    run(0.1f);
    const eng::Rect grid = worldRect(bag->getScrollView());
    CardView* last = bag->getCardViews().back();
    const eng::Rect lastBox = worldRect(last);
    if (lastBox.getMinY() < grid.getMinY()) {
        ASSERT_EQ(tap(lastBox.getMidX(), lastBox.getMinY() + 4), "");
        run(kSettle);
        EXPECT_FALSE(hub->isOpen(Screen::CardDisplay));
    }

    // A tap opens the detail of that card over the collection.
    ASSERT_EQ(tapCard(first), "");
    run(kSettle);
    EXPECT_TRUE(hub->isOpen(Screen::CardDisplay));
}

TEST_F(BagLayerTest, CardsAlreadyInAMaterialSlotKeepOneNumberEachWhenTheGridIsLaidOutAgain) {
    start("en");
    MainMenuScene* hub = enterHub();
    ASSERT_NE(hub, nullptr);
    while (CardView::s_lCardViews.size() < 6) grant(Unit::UNIT_CAMP_FOOTMAN, 1, 1, 1);
    // The upgrade screen's own widgets of two fed cards.
    std::vector<eng::Ref<CardView>> slots;
    for (auto it = std::next(CardView::s_lCardViews.begin()); slots.size() < 2; ++it)
        slots.emplace_back((*it)->getCard()->createCardView(CardView::CARD_VIEW_TYPE_BAG, false));
    struct Host : BagLayer::MaterialHost {
        std::vector<CardView*> views;
        [[nodiscard]] int getMaterialCount() const override { return static_cast<int>(views.size()); }
        void setMaterialCount(int) override {}
        [[nodiscard]] std::vector<CardView*> getMaterialSlotViews() const override { return views; }
    } host;
    for (const auto& slot : slots) host.views.push_back(slot.get());
    BagLayer* bag = BagLayer::createBagLayer(BagLayer::BAG_TYPE_UPGRADE_MATERIAL);
    ASSERT_NE(bag, nullptr);
    bag->setMaterialHost(&host);
    bag->refreshCardView();
    hub->addChild(bag, 50);
    run(kSettle);
    // Tabs lay the grid out again, each time marking the fed cards.
    for (int camp : {static_cast<int>(Unit::UNIT_CAMP_FOOTMAN), -1, -1}) bag->showCardsByCamp(camp);

    std::vector<const eng::Node*> marked;
    for (const eng::Sprite* badge : bag->getNumberBadges())
        if (badge && badge->getParent())
            marked.push_back(badge->getParent());
    ASSERT_EQ(marked.size(), 2u) << "a fed card is numbered once, however often the grid is laid out";
    EXPECT_NE(marked[0], marked[1]);
    hub->removeChild(bag);
}

TEST_F(BagLayerTest, ACardRemovedWhileAGridBeneathListsItLeavesThatGridsLists) {
    // Team preparation's grid lies beneath the card detail that sells or feeds a card away; its lists
    // must not keep the widget that goes with the card, which its closing walks.
    start("en");
    MainMenuScene* hub = enterHub();
    ASSERT_NE(hub, nullptr);
    while (CardView::s_lCardViews.size() < 3) grant(Unit::UNIT_CAMP_FOOTMAN, 1, 1, 1);
    BagLayer* grid = BagLayer::createBagLayer(BagLayer::BAG_TYPE_TEAM_PICKING);
    ASSERT_NE(grid, nullptr);
    hub->addChild(grid, 50);
    run(kSettle);
    CardView* widget = grid->getCardViews().back();
    Card* card = widget->getCard();
    widget->removeFromParentAndCleanup(false);  // as the detail takes it out before the card goes
    Card::removeCardFromPlayer(card);
    EXPECT_EQ(std::ranges::count(grid->getCardViews(), widget), 0);
    EXPECT_EQ(CardView::s_lCardViews.size(), grid->getCardViews().size());
    hub->removeChild(grid);  // its closing walks the lists it keeps
    run(kSettle);
}

TEST_F(BagLayerTest, MaterialPicksAreNumberedUpToSixAndCardsInUseIgnoreTaps) {
    start("en");
    MainMenuScene* hub = enterHub();
    ASSERT_NE(hub, nullptr);
    while (CardView::s_lCardViews.size() < 9) grant(Unit::UNIT_CAMP_FOOTMAN, 1, 1, 1);
    Card* inTeam = grant(Unit::UNIT_CAMP_RIDER, 2, 40, 3);
    inTeam->normalSlot = 1;

    struct Host : BagLayer::MaterialHost {
        int count = 0;
        [[nodiscard]] int getMaterialCount() const override { return count; }
        void setMaterialCount(int n) override { count = n; }
        [[nodiscard]] std::vector<CardView*> getMaterialSlotViews() const override { return {}; }
    } host;
    BagLayer* bag = BagLayer::createBagLayer(BagLayer::BAG_TYPE_UPGRADE_MATERIAL);
    ASSERT_NE(bag, nullptr);
    bag->setMaterialHost(&host);
    bag->refreshCardView();
    hub->addChild(bag, 50);
    run(kSettle);

    std::vector<CardView*> free;
    CardView* used = nullptr;
    for (CardView* view : bag->getCardViews()) {
        if (view->getCard() == inTeam)
            used = view;
        else
            free.push_back(view);
    }
    ASSERT_NE(used, nullptr);
    ASSERT_GE(free.size(), 7u);
    EXPECT_TRUE(used->isShowingCantUseTip());
    ASSERT_EQ(bag->getInUseTips().size(), 1u);
    EXPECT_EQ(bag->getInUseTips().front()->getParent(), used);
    bag->handleCardViewPressed(nullptr, false);

    // Taps go through the listeners, so the card in use, without one, stays unpicked.
    const auto press = [&](CardView* view) {
        bag->getScrollView()->jumpToTop();
        eng::Rect box = worldRect(view);
        const eng::Rect grid = worldRect(bag->getScrollView());
        if (box.getMidY() < grid.getMinY() + 50)
            bag->getScrollView()->jumpToBottom();
        run(0.05f);
        box = worldRect(view);
        EXPECT_EQ(tap(box.getMidX(), box.getMidY()), "");
        run(0.1f);
    };
    for (std::size_t n = 0; n < 7; ++n) press(free[n]);
    EXPECT_EQ(host.count, 6) << "the seventh pick does nothing";
    EXPECT_FALSE(free[6]->m_bPickedAsMaterial);
    EXPECT_EQ(bag->getPreselectedMaterials().size(), 6u);
    press(used);
    EXPECT_FALSE(used->m_bPickedAsMaterial);
    EXPECT_EQ(host.count, 6);

    // Unpicking the second frees its badge (number 2) for the next pick.
    eng::Sprite* second = bag->getNumberBadges()[1];
    ASSERT_EQ(second->getParent(), free[1]);
    press(free[1]);
    EXPECT_EQ(host.count, 5);
    EXPECT_EQ(second->getParent(), nullptr);
    press(free[6]);
    EXPECT_EQ(second->getParent(), free[6]);
    EXPECT_TRUE(free[6]->getTick()->isVisible());

    // Leaving gives the badges and tips back.
    bag->retain();
    bag->removeFromParent();
    for (const eng::Sprite* badge : bag->getNumberBadges()) EXPECT_EQ(badge->getParent(), nullptr);
    for (const eng::Sprite* tip : bag->getInUseTips()) EXPECT_EQ(tip->getParent(), nullptr);
    bag->release();
}

TEST_F(BagLayerTest, ATrialsTeamPreparationOpensOnTheTrialsCampTab) {
    struct Case {
        int trial;
        int camp;
    };
    start("en");
    MainMenuScene* hub = enterHub();
    ASSERT_NE(hub, nullptr);
    for (const Case& c : {Case{0, Unit::UNIT_CAMP_RIDER}, Case{1, Unit::UNIT_CAMP_SHOOTER},
                          Case{2, Unit::UNIT_CAMP_FOOTMAN}, Case{3, -1}}) {
        MainGame::s_mainGameType = MainGame::MAIN_GAME_TRIAL;
        TheTrialLayer::s_trailType = c.trial;
        BagLayer* bag = BagLayer::createBagLayer(BagLayer::BAG_TYPE_TEAM_PICKING);
        ASSERT_NE(bag, nullptr);
        hub->addChild(bag, 50);
        EXPECT_EQ(bag->getFocusedCamp(), c.camp) << c.trial;
        for (const CardView* view : bag->getCardViews()) {
            if (c.camp >= 0) {
                EXPECT_EQ(view->getCard()->prototype->getCamp(), c.camp);
            }
        }
        bag->removeFromParent();
    }
}

}  // namespace
