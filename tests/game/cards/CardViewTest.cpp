// The card widget in the running game: what each display kind shows, the stars and rims by the card's
// stars, the level's two looks, the registered widget of each owned card, the overlays and the result
// screen's experience animation.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cards/CardView.h"
#include "data/Card.h"
#include "data/Player.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "engine/text/LabelAtlas.h"
#include "game/look/LookFixture.h"

namespace {

bool shows(const eng::Sprite* sprite, const std::string& frame) {
    return sprite && sprite->getSpriteFrame() == eng::SpriteFrameCache::getInstance().findSpriteFrame(frame);
}

int visibleCount(const std::vector<eng::Sprite*>& sprites) {
    int n = 0;
    for (const eng::Sprite* sprite : sprites) n += sprite->isVisible() ? 1 : 0;
    return n;
}

/// The children of the widget of a class, e.g. the rising labels and sprites of the effects.
template <class T>
std::vector<T*> childrenOf(eng::Node* node) {
    std::vector<T*> found;
    for (const auto& child : node->getChildren())
        if (auto* t = dynamic_cast<T*>(child.get()))
            found.push_back(t);
    return found;
}

class CardViewTest : public LookTest {
  protected:
    void SetUp() override { start("en"); }
    /// A throw-away widget on screen; the test keeps the card.
    CardView* viewOf(const eng::Ref<Card>& card) {
        CardView* view = CardView::create(card.get(), false);
        EXPECT_TRUE(view);
        if (view)
            show(view);
        return view;
    }
    std::string grant(const std::string& camp, const std::string& kind, const std::string& level,
                      const std::string& stars) {
        std::ostringstream out;
        return driver().execute(drive::Command{0, "card", {camp, kind, level, stars}}, out);
    }
};

TEST_F(CardViewTest, EachDisplayKindSetsItsScaleAndParts) {
    struct Case {
        CardView::CardViewType kind;
        float scale;
        bool mineCost, xp, unknown;
    };
    const Case cases[] = {
        {CardView::CARD_VIEW_TYPE_SLOT, 0.878f, true, false, false},
        {CardView::CARD_VIEW_TYPE_BAG, 1, false, false, false},
        {CardView::CARD_VIEW_TYPE_XP, 1, false, true, false},
        {CardView::CARD_VIEW_TYPE_DROP, 1, false, false, false},
        {CardView::CARD_VIEW_TYPE_UPGRADE_MATERIAL, 0.78f, false, false, false},
        {CardView::CARD_VIEW_TYPE_EVOLVE_MATERIAL, 0.68f, false, false, false},
        {CardView::CARD_VIEW_TYPE_EVOLVE, 1.08f, false, false, false},
        {CardView::CARD_VIEW_TYPE_UNKNOWN_ENEMY, 1, false, false, true},
    };
    eng::Ref<Card> card = Card::createMyCard(0, 3, 12, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CardView* view = viewOf(card);
        ASSERT_TRUE(view);
        // A fresh widget: scale 1, ore cost shown, no experience bar, no tick or dimming.
        EXPECT_FLOAT_EQ(view->getScaleX(), 1);
        EXPECT_TRUE(view->getMineCostNumber()->isVisible() && view->getMineCostBoard()->isVisible());
        EXPECT_FALSE(view->getXpBar()->isVisible());
        view->showCardViewTick(true);
        view->setCardViewType(c.kind);
        EXPECT_FLOAT_EQ(view->getScaleX(), c.scale);
        EXPECT_EQ(view->getMineCostNumber()->isVisible(), c.mineCost);
        EXPECT_EQ(view->getMineCostBoard()->isVisible(), c.mineCost);
        for (eng::Node* part :
             {static_cast<eng::Node*>(view->getXpBarBg()), static_cast<eng::Node*>(view->getXpBar()),
              static_cast<eng::Node*>(view->getXpIcon()), static_cast<eng::Node*>(view->getXpNumber())})
            EXPECT_EQ(part->isVisible(), c.xp);
        EXPECT_EQ(view->getUnknownHead() && view->getUnknownHead()->isVisible(), c.unknown);
        EXPECT_EQ(view->getLevelNumber()->isVisible(), !c.unknown);
        EXPECT_FALSE(view->getTick()->isVisible());
        EXPECT_FALSE(view->isShowingCantUseTip());
    }
    // A kind that leaves the scale alone keeps the one the screen gave.
    CardView* scaled = viewOf(card);
    scaled->setScale(0.62f);
    scaled->setCardViewType(CardView::CARD_VIEW_TYPE_DROP);
    EXPECT_FLOAT_EQ(scaled->getScaleX(), 0.62f);
    EXPECT_EQ(takeMissingAsset(), "");
}

TEST_F(CardViewTest, PartsShowTheCardsKindCampLevelAndCost) {
    eng::Ref<Card> card = Card::createMyCard(3, 2, 7, 1);  // a cannon
    CardView* view = viewOf(card);
    ASSERT_TRUE(view);
    EXPECT_TRUE(shows(view->getPortrait(), "card_head_chariot_ cannon.png"));
    EXPECT_TRUE(shows(view->getCampBoard(), "chariot_camp_board.png"));
    EXPECT_TRUE(shows(view->getFrontBoard(), "card_front_board_1.png"));
    EXPECT_EQ(view->getLevelNumber()->getString(), "7");
    EXPECT_EQ(view->getMineCostNumber()->getString(), std::to_string(card->prototype->getMineCost()));
    view->showMineCost(23);
    EXPECT_EQ(view->getMineCostNumber()->getString(), "23");
    // The widget is the board's size, centred on its position.
    EXPECT_EQ(view->getContentSize().width, view->getBoard()->getContentSize().width);
    EXPECT_FLOAT_EQ(view->getAnchorPoint().x, 0.5f);
    // The portraits of all 27 kinds, and none for the missing shooter or a kind out of range.
    int heads = 0;
    for (int camp = 0; camp < Unit::kCampCount; ++camp)
        for (int kind = 0; kind < Unit::kKindsPerCamp; ++kind) {
            const std::string head = CardView::getHeadResource(static_cast<Unit::UnitCamp>(camp), kind);
            EXPECT_EQ(head.empty(), !Unit::isValidKind(camp, kind)) << camp << " " << kind;
            if (!head.empty()) {
                EXPECT_TRUE(eng::SpriteFrameCache::getInstance().findSpriteFrame(head)) << head;
                ++heads;
            }
        }
    EXPECT_EQ(heads, 27);
    // The level-up burst plays whatever of its eight frames it finds, so each must be there.
    for (int frame = 1; frame <= 8; ++frame)
        EXPECT_TRUE(eng::SpriteFrameCache::getInstance().findSpriteFrame("CardLight" + std::to_string(frame) +
                                                                         ".png"))
            << frame;
    EXPECT_EQ(CardView::getHeadResource(Unit::UNIT_CAMP_FOOTMAN, 7), "");
}

TEST_F(CardViewTest, StarsAreLitByTheCardsStarsAndRefreshAfterEvolution) {
    // A monk goes up to five stars: two lit, three dark, in one centred row W / 9.5 apart.
    eng::Ref<Card> card = Card::createMyCard(0, 3, 20, 2);
    CardView* view = viewOf(card);
    ASSERT_TRUE(view);
    ASSERT_EQ(view->getLitStars().size(), 5u);
    ASSERT_EQ(view->getDarkStars().size(), 5u);
    EXPECT_EQ(visibleCount(view->getLitStars()), 2);
    EXPECT_EQ(visibleCount(view->getDarkStars()), 3);
    const float w = view->getBoard()->getContentSize().width;
    for (int i = 0; i < 5; ++i) {
        const eng::Sprite* lit = view->getLitStars()[i];
        EXPECT_EQ(lit->isVisible(), i < 2);
        EXPECT_EQ(view->getDarkStars()[i]->isVisible(), i >= 2);
        EXPECT_NEAR(lit->getPosition().x, w / 2 + static_cast<float>(i - 2) * w / 9.5f, 1e-3f);
        EXPECT_FLOAT_EQ(lit->getScaleX(), 0.75f);
    }
    EXPECT_TRUE(shows(view->getFrontBoard(), "card_front_board_2.png"));

    card->evolveCard();
    view->refreshCardViewProperty();
    EXPECT_EQ(view->getStarsDrawn(), 3);
    EXPECT_EQ(visibleCount(view->getLitStars()), 3);
    EXPECT_TRUE(shows(view->getFrontBoard(), "card_front_board_3.png"));
    EXPECT_EQ(childrenOf<eng::Sprite>(view->getBoard()).size(),
              childrenOf<eng::Sprite>(viewOf(card)->getBoard()).size());  // the old rim is gone

    // An enemy card shows exactly its stars, all lit.
    eng::Ref<Card> enemy = Card::createEnemyCard(0, 3, 20, 3);
    CardView* foe = viewOf(enemy);
    EXPECT_EQ(visibleCount(foe->getLitStars()), 3);
    EXPECT_EQ(foe->getLitStars().size(), 3u);
    EXPECT_TRUE(foe->getDarkStars().empty());
}

TEST_F(CardViewTest, ALevelOfThreeDigitsGetsTheWiderBoardOnceEvenWhenRefreshed) {
    eng::Ref<Card> card = Card::createMyCard(0, 3, 99, 3);
    CardView* view = viewOf(card);
    ASSERT_TRUE(view);
    const eng::Vec2 home = view->getLevelNumber()->getPosition();
    EXPECT_FLOAT_EQ(view->getLevelBoard()->getScaleX(), 1);
    EXPECT_FLOAT_EQ(view->getLevelNumber()->getScaleX(), 0.5f);
    card->setLvAndStars(100, 3);
    for (int refresh = 0; refresh < 2; ++refresh) {
        view->refreshCardViewProperty();
        EXPECT_EQ(view->getLevelNumber()->getString(), "100");
        EXPECT_FLOAT_EQ(view->getLevelBoard()->getScaleX(), 1.1f);
        EXPECT_FLOAT_EQ(view->getLevelNumber()->getScaleX(), 0.4f);
        EXPECT_FLOAT_EQ(view->getLevelNumber()->getPosition().x, home.x + 2);
        EXPECT_FLOAT_EQ(view->getLevelNumber()->getPosition().y, home.y + 1);
    }
    // The three digits stay on their board.
    const float digits = view->getLevelNumber()->getContentSize().width * 0.4f;
    EXPECT_LE(digits, view->getLevelBoard()->getContentSize().width * 1.1f + 2);
}

TEST_F(CardViewTest, EachOwnedCardHasOneRegisteredWidgetInBoxOrder) {
    Player& player = *Player::getInstance();
    const std::size_t before = player.CardInBox.size();
    ASSERT_GT(before, 0u);  // the starter cards, not yet given widgets (the loading screen's job)
    ASSERT_EQ(grant("1", "2", "15", "3"), "");
    ASSERT_EQ(player.CardInBox.size(), before + 1);
    ASSERT_EQ(CardView::s_lCardViews.size(), player.CardInBox.size());
    std::size_t i = 0;
    for (CardView* registered : CardView::s_lCardViews) {
        EXPECT_EQ(registered->getCard(), player.CardInBox[i++].get());
        EXPECT_FLOAT_EQ(registered->getScaleX(), 1);
        EXPECT_FALSE(registered->getMineCostNumber()->isVisible());  // the collection's look
    }
    eng::Ref<Card> kept = player.CardInBox.back();
    Card* granted = kept.get();
    EXPECT_EQ(granted->level, 15);
    // A second grant adds exactly its own widget.
    ASSERT_EQ(grant("0", "0", "1", "1"), "");
    EXPECT_EQ(CardView::s_lCardViews.size(), before + 2);

    // A throw-away widget finds its card's registered one; a card not in the box has none.
    CardView* display = CardView::create(granted, false);
    ASSERT_TRUE(display);
    CardView* registered = display->getCardViewInBag();
    ASSERT_TRUE(registered);
    EXPECT_NE(registered, display);
    EXPECT_EQ(registered->getCard(), granted);
    eng::Ref<Card> stranger = Card::createMyCard(1, 2, 15, 3);
    EXPECT_EQ(CardView::create(stranger.get(), false)->getCardViewInBag(), nullptr);

    // Removing the card takes its widget out of the list; the widget lives on while a screen holds it.
    eng::Ref<CardView> held(registered);
    Card::removeCardFromPlayer(granted);
    EXPECT_EQ(player.CardInBox.size(), before + 1);
    EXPECT_EQ(CardView::s_lCardViews.size(), before + 1);
    EXPECT_EQ(display->getCardViewInBag(), nullptr);
    for (CardView* view : CardView::s_lCardViews) EXPECT_NE(view, registered);
}

TEST_F(CardViewTest, TheCoolDownOverlayShrinksUpwardsWhileTheFlagIsSet) {
    eng::Ref<Card> card = Card::createMyCard(0, 0, 5, 1);
    CardView* view = viewOf(card);
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->getCdTip()->isVisible());
    EXPECT_FLOAT_EQ(view->getCdTip()->getAnchorPoint().y, 1);
    view->showCardCdTip(4);
    EXPECT_TRUE(view->m_bCoolingDown);
    EXPECT_TRUE(view->getCdTip()->isVisible());
    run(2);
    EXPECT_TRUE(view->m_bCoolingDown);
    EXPECT_NEAR(view->getCdTip()->getScaleY(), 0.505f, 0.03f);
    EXPECT_FLOAT_EQ(view->getCdTip()->getScaleX(), 1);
    run(2.1f);
    EXPECT_FALSE(view->m_bCoolingDown);
    EXPECT_FALSE(view->getCdTip()->isVisible());
    // A second cool-down starts again from the full overlay.
    view->showCardCdTip(1);
    EXPECT_FLOAT_EQ(view->getCdTip()->getScaleY(), 1);
    EXPECT_TRUE(view->m_bCoolingDown);
}

TEST_F(CardViewTest, TickDimmingAndTheCanEvolveSpot) {
    eng::Ref<Card> card = Card::createMyCard(0, 0, 10, 1);
    CardView* view = viewOf(card);
    ASSERT_TRUE(view);
    view->showCardCanUseTip(true);
    EXPECT_TRUE(view->isShowingCantUseTip());
    EXPECT_FALSE(view->getTick()->isVisible());
    view->showCardViewTick(false);
    EXPECT_FALSE(view->isShowingCantUseTip());
    view->showCardViewTick(true);
    EXPECT_TRUE(view->getTick()->isVisible() && view->isShowingCantUseTip());

    // No materials in the box: no spot. Three matching cards make one, at the board's top right.
    view->showCardCanEvolve(true);
    EXPECT_EQ(view->getCanEvolveSpot(), nullptr);
    Player& player = *Player::getInstance();
    player.CardInBox.push_back(card);
    for (int i = 0; i < 3; ++i) player.CardInBox.push_back(Card::createMyCard(0, 0, 1, 1));
    ASSERT_TRUE(card->canCardEvovle());
    view->showCardCanEvolve(true);
    ASSERT_TRUE(view->getCanEvolveSpot());
    EXPECT_TRUE(shows(view->getCanEvolveSpot(), "CompleteSpot.png"));
    const eng::Size board = view->getBoard()->getContentSize();
    EXPECT_FLOAT_EQ(view->getCanEvolveSpot()->getPosition().x, board.width - 8);
    EXPECT_FLOAT_EQ(view->getCanEvolveSpot()->getPosition().y, board.height - 3);
    view->showCardCanEvolve(false);
    EXPECT_FALSE(view->getCanEvolveSpot()->isVisible());
    player.CardInBox.resize(player.CardInBox.size() - 3);
    view->showCardCanEvolve(true);
    EXPECT_EQ(view->getCanEvolveSpot(), nullptr);
    EXPECT_EQ(takeMissingAsset(), "");
}

TEST_F(CardViewTest, FadingTakesTheCardsPartsButNotTheOverlaysOrAHiddenCost) {
    eng::Ref<Card> card = Card::createMyCard(2, 1, 10, 2);
    CardView* view = viewOf(card);
    ASSERT_TRUE(view);
    view->setCardViewType(CardView::CARD_VIEW_TYPE_BAG);
    view->runFadeAction(0.5f, true);
    run(0.6f);
    for (eng::Node* part :
         {static_cast<eng::Node*>(view->getBoard()), static_cast<eng::Node*>(view->getPortrait()),
          static_cast<eng::Node*>(view->getFrontBoard()), static_cast<eng::Node*>(view->getLevelBoard()),
          static_cast<eng::Node*>(view->getCampBoard()), static_cast<eng::Node*>(view->getLevelNumber()),
          static_cast<eng::Node*>(view->getLitStars().front()),
          static_cast<eng::Node*>(view->getDarkStars().back())})
        EXPECT_EQ(part->getOpacity(), 0);
    EXPECT_EQ(view->getMineCostNumber()->getOpacity(), 255);
    EXPECT_EQ(view->getCantUseTip()->getOpacity(), 180);
    view->runFadeAction(0.5f, false);
    run(0.6f);
    EXPECT_EQ(view->getPortrait()->getOpacity(), 255);
}

class CardViewXpTest : public CardViewTest {
  protected:
    /// A result-screen widget of the card.
    CardView* resultView(const eng::Ref<Card>& card) {
        CardView* view = card->createCardView(CardView::CARD_VIEW_TYPE_XP, false);
        EXPECT_TRUE(view);
        if (view)
            show(view);
        return view;
    }
    static int levelUpTips(CardView* view) {
        int n = 0;
        for (eng::Sprite* sprite : childrenOf<eng::Sprite>(view))
            n += shows(sprite, "en_upgrade_tip.png") ? 1 : 0;
        return n;
    }
};

TEST_F(CardViewXpTest, AGainWithinTheLevelFillsTheBarToItsFraction) {
    eng::Ref<Card> card = Card::createMyCard(0, 0, 1, 1);  // 50 to the next level
    CardView* view = resultView(card);
    ASSERT_TRUE(view);
    view->updateXP(20);
    EXPECT_EQ(card->exp, 20);
    EXPECT_EQ(card->level, 1);
    EXPECT_EQ(view->getXpNumber()->getString(), "20");
    run(0.4f);  // 2 x 0.4 s to 40 %
    EXPECT_NEAR(view->getXpBar()->getPercentage(), 20, 2.5f);
    run(0.5f);
    EXPECT_FLOAT_EQ(view->getXpBar()->getPercentage(), 40);
    EXPECT_EQ(levelUpTips(view), 0);
}

TEST_F(CardViewXpTest, CrossingTwoLevelsPlaysTheLevelUpTwiceTwoSecondsApart) {
    eng::Ref<Card> card = Card::createMyCard(0, 0, 1, 1);
    card->exp = 25;  // half of the 50 to level 2, then 100 to level 3, then 150 to level 4
    CardView* view = resultView(card);
    ASSERT_TRUE(view);
    EXPECT_FLOAT_EQ(view->getXpBar()->getPercentage(), 50);
    view->updateXP(25 + 100 + 30);
    EXPECT_EQ(card->level, 3);
    EXPECT_EQ(card->exp, 30);
    // 0.2 s, then half a bar in 1 s: the first level-up at 1.2 s shows the card's new level.
    run(1.1f);
    EXPECT_EQ(view->getLevelNumber()->getString(), "1");
    EXPECT_EQ(levelUpTips(view), 0);
    run(0.2f);
    EXPECT_EQ(view->getLevelNumber()->getString(), "3");
    EXPECT_EQ(levelUpTips(view), 1);
    // A whole bar in 2 s: the second at 3.2 s.
    run(1.8f);
    EXPECT_EQ(levelUpTips(view), 1);
    run(0.2f);
    EXPECT_EQ(levelUpTips(view), 2);
    // Then 30 of 150: 20 % in 0.4 s.
    run(1);
    EXPECT_FLOAT_EQ(view->getXpBar()->getPercentage(), 20);
    run(3);  // the tips and the lights have risen away
    EXPECT_EQ(levelUpTips(view), 0);
    EXPECT_EQ(childrenOf<eng::Sprite>(view).size(), 1u);  // the board alone
    EXPECT_EQ(takeMissingAsset(), "");
}

TEST_F(CardViewXpTest, TheCapStopsTheGainAndACardAtItShowsMaxLevel) {
    eng::Ref<Card> card = Card::createMyCard(0, 0, 28, 1);  // one star caps at 30
    CardView* view = resultView(card);
    ASSERT_TRUE(view);
    view->updateXP(100000);
    EXPECT_EQ(card->level, 30);
    EXPECT_EQ(card->exp, 0);
    run(6);
    EXPECT_EQ(view->getLevelNumber()->getString(), "30");

    view->updateXP(500);
    EXPECT_EQ(card->level, 30);
    EXPECT_EQ(card->exp, 0);
    EXPECT_EQ(view->getXpNumber()->getString(), "0");
    auto labels = childrenOf<eng::Label>(view);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->getString(), "Lv Max");
    const float y = labels[0]->getPosition().y;
    run(1.25f);
    EXPECT_NEAR(labels[0]->getPosition().y, y + 50, 2);
    run(1.5f);
    EXPECT_TRUE(childrenOf<eng::Label>(view).empty());
}

}  // namespace
