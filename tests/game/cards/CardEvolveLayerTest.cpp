// The card evolution opened from the card detail: its look in both languages, the coin road with its level
// need and what stays after a relaunch, the diamond road for missing copies, refusals that change nothing,
// which copies are taken, the renumbered teams, and the screen's one close.
#include <gtest/gtest.h>

#include <string>

#include "battle/Unit.h"
#include "cards/BagLayer.h"
#include "cards/CardDisplayLayer.h"
#include "cards/CardEvolveLayer.h"
#include "cards/CardUpgradeLayer.h"
#include "cards/CardView.h"
#include "data/Card.h"
#include "data/Player.h"
#include "engine/armature/Armature.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TextAtlas.h"
#include "game/cards/CardScreenHelpers.h"
#include "game/cards/CardScreenTest.h"
#include "menu/MainMenuScene.h"
#include "ui/common/ToastLayer.h"

namespace {

using card_screens::grant;
using card_screens::player;
using card_screens::setMoney;
using look::inside;
using look::overlap;
using look::worldRect;
using Screen = MainMenuScene::Screen;
using eng::ui::TouchEventType;

// Seconds run after a screen opens or closes before the test looks at it again, the same length as
// kScreenSettle in the base class.
constexpr float kSettle = 0.6f;
/// Long enough for a notice to come and go.
constexpr float kNoticeGone = 3.2f;
// Indexes count within a camp, so this and kDragon name a card only together with UNIT_CAMP_RIDER.
constexpr int kKnight = 1;
constexpr int kDragon = 6;

// Counts the player's cards of one camp, index and star number, whatever their level. It reads the
// box afresh at each call, so it also works after a relaunch, when the card pointers of the case
// are out of date.
std::size_t boxCount(int camp, int index, int stars) {
    std::size_t n = 0;
    for (const auto& card : player().CardInBox)
        if (card->prototype->getCamp() == camp && card->prototype->getIndex() == index &&
            card->stars == stars)
            ++n;
    return n;
}

// The cases share one path: start in a language, empty the box, grant the cards, open collection,
// detail and evolution, then press and let time run. Some presses are taps on the screen; others
// call the button's handler directly with Ended, which reaches the handler without the tap having
// to land. The profile is one shared object, so box, coins and diamonds can be checked apart from
// what the screen shows.
class CardEvolveLayerTest : public CardScreenTest {
  protected:
    /// An empty box: the cards of a case are granted by the case.
    MainMenuScene* enterWithEmptyBox(const char* language) {
        start(language);
        MainMenuScene* hub = enterHub();
        // Cleared after the hub is up and before any grant. The registered widgets go together
        // with the cards, because a case compares the number of widgets with the number of cards
        // and leftovers would spoil that.
        player().CardInBox.clear();
        CardView::unregisterAll();
        return hub;
    }
    /// Opens the collection, the card's detail and its evolution with taps.
    CardEvolveLayer* openEvolve(MainMenuScene* hub, const Card* card) {
        // The tap runs only when the detail has opened, and a non-empty answer from it means that
        // it did not land. Either failure gives null, so callers assert the result before using
        // it.
        if (!openDetail(hub, card) || !tap("CardDisplay_EvolveButton").empty())
            return nullptr;
        run(kSettle);
        // A cast from an empty slot gives null as well, so a screen that failed to open is
        // reported the same way.
        return dynamic_cast<CardEvolveLayer*>(*hub->getScreenSlot(Screen::CardEvolve));
    }
    /// The text of the notice on show, or "" when none is.
    std::string notice() const {
        const auto* toast = dynamic_cast<ToastLayer*>(find("ToastLayer"));
        return toast ? toast->getText() : "";
    }
    // Empties the box and loads the stored profile. It saves nothing itself, so what comes back is
    // what the game had already stored. The box gives up its cards here; use no Card pointer from
    // before the call afterwards.
    static void relaunchProfile() {
        player().CardInBox.clear();
        player().Deserialize();
    }
};

// Both languages run the whole case from a new start, so the second pass does not build on the
// coins or cards of the first.
TEST_F(CardEvolveLayerTest, ThreeCopiesAndCoinsRaiseTheKnightOneStarWithItsEffectAndItStaysAfterARelaunch) {
    for (const char* language : {"en", "zh"}) {
        MainMenuScene* hub = enterWithEmptyBox(language);
        ASSERT_NE(hub, nullptr);
        // Level 20 is exactly the level a 2-star card needs, as the refusal case below shows with
        // level 19.
        Card* knight = grant(Unit::UNIT_CAMP_RIDER, kKnight, 20, 2);
        // Three copies fill the three material places, so nothing is missing and the diamond road
        // stays hidden. The footman granted next is no copy and must survive: five cards less
        // three leave two.
        for (int level : {5, 3, 8}) grant(Unit::UNIT_CAMP_RIDER, kKnight, level, 2);
        grant(Unit::UNIT_CAMP_FOOTMAN, 0, 10, 2);
        setMoney(5000, 0);
        // The cards came into the box after the hub was entered, so the hub is told to work out
        // its red spot again.
        hub->setCampHasCardCanEvolveSpot();
        ASSERT_TRUE(hub->getSpot(MainMenuScene::CAMP_SPOT)->isVisible());
        CardEvolveLayer* screen = openEvolve(hub, knight);
        ASSERT_NE(screen, nullptr) << language;

        // The card now and one star higher, their stats, the copies and the coin price.
        EXPECT_TRUE(screen->isEnoughMaterials());
        ASSERT_EQ(screen->getMaterialViews().size(), 3U);
        EXPECT_EQ(screen->getQualifiedCards().size(), 3U);
        EXPECT_EQ(screen->getCoinPrice(), 3000);
        EXPECT_EQ(screen->getAtlas("AtlasLabel_evo_coin_price")->getString(), "3000");
        EXPECT_FALSE(screen->getButton("Button_use_diamond_evo")->isVisible()) << "no copy is missing";
        const Unit& unit = *knight->prototype;
        for (std::size_t i = 0; i < 4; ++i) {
            const int p = static_cast<int>(i);
            // The left column must match the unit's present values; the right one is computed for
            // level 20 with 3 stars, because evolving raises the stars and keeps the level.
            EXPECT_EQ(screen->getAtlas(CardEvolveLayer::CURRENT_PROPERTY_NAMES[i])->getString(),
                      std::to_string(unit.getCurrentPropertyByName(p)));
            EXPECT_EQ(screen->getAtlas(CardEvolveLayer::AFTER_EVO_PROPERTY_NAMES[i])->getString(),
                      std::to_string(unit.calculatePropertyByLevel(p, 20, 3)));
        }
        ASSERT_NE(screen->getPreviewView(), nullptr);
        EXPECT_EQ(screen->getPreviewView()->getCard()->stars, 3);
        // Each card stands on its place, the materials on theirs, all inside the page, none over another.
        const eng::Rect page = worldRect(screen->getWidget("CardEvo_Root"));
        const eng::Rect left = worldRect(screen->getCurrentView());
        const eng::Rect right = worldRect(screen->getPreviewView());
        EXPECT_FALSE(overlap(left, right));
        for (std::size_t i = 0; i < 3; ++i) {
            const eng::Rect material = worldRect(screen->getMaterialViews()[i].get());
            // The slots are named by number, so material i is compared with CardEvo_MaterialSlot0
            // to 2 and a swapped order would fail too.
            EXPECT_TRUE(inside(
                material, worldRect(screen->getWidget(("CardEvo_MaterialSlot" + std::to_string(i)).c_str()))))
                << i;
            EXPECT_FALSE(overlap(material, left) || overlap(material, right)) << i;
        }
        for (const char* stat :
             {"CardEvo_SpdAtlas", "CardEvo_AfterEvo_HPAtalas", "AtlasLabel_evo_coin_price"})
            EXPECT_TRUE(inside(worldRect(screen->getAtlas(stat)), page)) << stat;
        EXPECT_FALSE(overlap(worldRect(screen->getAtlas("CardEvo_HPAtalas")), left));
        EXPECT_FALSE(overlap(worldRect(screen->getAtlas("CardEvo_AfterEvo_HPAtalas")), right));
        shot("card_evolve_before");

        ASSERT_EQ(tap("CardEvo_EvolveButton"), "");
        // Both handlers are called while the first evolution is still under way. Three stars and
        // 2000 coins further down show that neither call did anything: 5000 less one price of
        // 3000.
        screen->evolveButtonCallBack(nullptr, TouchEventType::Ended);  // a second press charges nothing more
        screen->useDiamondEvolveButtonCallBack(nullptr, TouchEventType::Ended);
        run(0.5f);
        shot("card_evolve_gather");
        // 0.5 s and 0.9 s make 1.4 s since the press, past the armature's start at about 1.09 s
        // and well before the screen closes at 3.5 s.
        run(0.9f);
        auto* effect = dynamic_cast<eng::Armature*>(find("Armature"));
        EXPECT_NE(effect, nullptr) << "the armature shows about 1.09 s in";
        shot("card_evolve_effect");
        // The card already has its third star while the effect still plays, so the change does not
        // wait for the animation's end.
        EXPECT_EQ(knight->stars, 3);
        EXPECT_EQ(knight->level, 20);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(screen->getAtlas(CardEvolveLayer::AFTER_EVO_PROPERTY_NAMES[i])->getString(),
                      std::to_string(knight->prototype->getCurrentPropertyByName(static_cast<int>(i))))
                << "the right column shows the evolved card";
        EXPECT_EQ(player().getCoin(), 2000);
        // The consumed copies must be gone from the box, from the registered widgets and from the
        // collection still open below. Each of the three is checked, since each holds its own
        // list.
        EXPECT_EQ(player().CardInBox.size(), 2U);
        EXPECT_EQ(CardView::s_lCardViews.size(), 2U);
        EXPECT_FALSE(hub->getSpot(MainMenuScene::CAMP_SPOT)->isVisible()) << "no card can evolve now";
        auto* bag = dynamic_cast<BagLayer*>(*hub->getScreenSlot(Screen::Bag));
        ASSERT_NE(bag, nullptr);
        EXPECT_EQ(bag->getCardViews().size(), 2U);

        // Now 3.8 s have passed since the press, beyond the 3.5 s after which the screen closes
        // without a tap.
        run(2.4f);
        EXPECT_FALSE(hub->isOpen(Screen::CardEvolve)) << "closed by itself 3.5 s after";
        auto* detail = dynamic_cast<CardDisplayLayer*>(*hub->getScreenSlot(Screen::CardDisplay));
        ASSERT_NE(detail, nullptr);
        int stars = 0;
        // The detail keeps its star nodes and shows as many as the card has, so the visible ones
        // are counted, not the list's length.
        for (const auto* star : detail->getStars()) stars += star->isVisible() ? 1 : 0;
        EXPECT_EQ(stars, 3);
        shot("card_evolve_result");

        // Nothing in the test saves the profile, so the evolution itself must have stored the new
        // star, the lost copies and the coins.
        relaunchProfile();
        EXPECT_EQ(player().CardInBox.size(), 2U);
        EXPECT_EQ(boxCount(Unit::UNIT_CAMP_RIDER, kKnight, 3), 1U);
        EXPECT_EQ(boxCount(Unit::UNIT_CAMP_RIDER, kKnight, 2), 0U);
        EXPECT_EQ(player().getCoin(), 2000);
    }
}

TEST_F(CardEvolveLayerTest, RefusalsShowTheirNoticeAndChangeNothing) {
    MainMenuScene* hub = enterWithEmptyBox("en");
    ASSERT_NE(hub, nullptr);
    // One level short, with the three copies granted next, so the materials cannot be the reason
    // for a refusal.
    Card* knight = grant(Unit::UNIT_CAMP_RIDER, kKnight, 19, 2);
    for (int n = 0; n < 3; ++n) grant(Unit::UNIT_CAMP_RIDER, kKnight, 1, 2);
    // Level 40 keeps the level from being the reason here; the missing copies are what the coin
    // road has to name.
    Card* lonely = grant(Unit::UNIT_CAMP_SHOOTER, 0, 40, 3);
    CardEvolveLayer* screen = openEvolve(hub, knight);
    ASSERT_NE(screen, nullptr);

    // One refused press: the purse before it, the road taken and the exact notice expected.
    struct Case {
        int coins;
        int diamonds;
        bool diamondRoad;
        const char* notice;
    };
    // Sets the purse, notes cards and stars, presses one road and expects the notice with nothing
    // else changed. The purse is set with the screen already open, so the handler has to read it
    // at the press.
    const auto check = [&](CardEvolveLayer* on, const Case& c, const char* what) {
        setMoney(c.coins, c.diamonds);
        const std::size_t cards = player().CardInBox.size();
        const int stars = on->getTargetCard()->stars;
        if (c.diamondRoad)
            on->useDiamondEvolveButtonCallBack(nullptr, TouchEventType::Ended);
        else
            on->evolveButtonCallBack(nullptr, TouchEventType::Ended);
        // Long enough for the notice to appear; the longer run at the end lets it go, so the next
        // check cannot read this one's text.
        run(0.1f);
        EXPECT_EQ(notice(), c.notice) << what;
        EXPECT_EQ(player().getCoin(), c.coins) << what;
        EXPECT_EQ(player().getDiamond(), c.diamonds) << what;
        EXPECT_EQ(player().CardInBox.size(), cards) << what;
        EXPECT_EQ(on->getTargetCard()->stars, stars) << what;
        // A refusal must not leave the screen marked as evolving.
        EXPECT_FALSE(on->isEvolving()) << what;
        run(kNoticeGone);
    };
    // Level 19 of the 20 needed, then coins short of the price.
    check(screen, {9999, 0, false, "Evolving needs card Lv.20"}, "level");
    // The knight is still at level 19, yet the notice speaks of coins: with 2999 of 3000 the coin
    // shortfall is told before the level. That is why the level check above brings 9999 coins.
    check(screen, {2999, 0, false, "Not enough coins!"}, "coins");
    EXPECT_FALSE(screen->getButton("Button_use_diamond_evo")->isVisible());
    screen->closeEvolveButtonCallBack(nullptr, TouchEventType::Ended);
    run(kSettle);
    // The detail has to close too, because the next openEvolve presses another card in the
    // collection below it.
    ASSERT_EQ(tap("CardDisplay_CloseButton"), "");
    run(kSettle);

    // A 3-star archer with no copy: the coin road lacks cards, the diamond road lacks diamonds.
    screen = openEvolve(hub, lonely);
    ASSERT_NE(screen, nullptr);
    // Three missing copies at 300 diamonds each for this card at 3 stars. With one copy gained
    // further down, two are missing and the price falls to 600.
    EXPECT_EQ(screen->getDiamondPrice(), 900);
    EXPECT_TRUE(screen->getButton("Button_use_diamond_evo")->isVisible());
    EXPECT_EQ(screen->getMaterialViews().size(), 3U) << "three placeholders";
    for (const auto& view : screen->getMaterialViews()) EXPECT_TRUE(view->isShowingCantUseTip());
    shot("card_evolve_missing");
    check(screen, {9999, 0, false, "Not enough copies of this card to evolve."}, "copies");
    // One diamond short of the price of 900.
    check(screen, {9999, 899, true, "Not enough diamonds!"}, "diamonds");

    // A copy won meanwhile counts once the stage map closes above; the sources screen opens on top.
    grant(Unit::UNIT_CAMP_SHOOTER, 0, 1, 3);
    // The grant alone does not reach the open screen. The refresh the hub keeps for this kind of
    // screen makes it search the box and work out the price again.
    MainMenuScene::getScreenFactory(Screen::CardEvolve).refresh(screen);
    EXPECT_EQ(screen->getQualifiedCards().size(), 1U);
    EXPECT_EQ(screen->getDiamondPrice(), 600);
    EXPECT_EQ(screen->getAtlas("AtlasLabel_evo_price")->getString(), "600");
    ASSERT_EQ(tap("CardEvo_DropCardStageButton"), "");
    run(kSettle);
    EXPECT_EQ(hub->getTopKind(), Screen::DropCard);
}

// The price is the number of missing copies out of three times a rate that depends on stars and
// kind. The knight at 3 stars with one copy lacks two at 300, which makes 600; the dragon in the
// same place lacks two at 500, which makes 1000; the 2-star footman lacks three at 70, which makes
// 210.
TEST_F(CardEvolveLayerTest, DiamondsStandInForMissingCopiesByStarsAndKindWithoutLevelOrCoins) {
    struct Case {
        int camp;
        int index;
        int stars;
        int copies;
        int price;
    };
    for (const Case c :
         {Case{Unit::UNIT_CAMP_RIDER, kKnight, 3, 1, 600}, Case{Unit::UNIT_CAMP_RIDER, kDragon, 3, 1, 1000},
          Case{Unit::UNIT_CAMP_FOOTMAN, 0, 2, 0, 210}, Case{Unit::UNIT_CAMP_RIDER, kDragon, 4, 2, 1400},
          Case{Unit::UNIT_CAMP_FOOTMAN, 0, 1, 0, 210}}) {
        MainMenuScene* hub = enterWithEmptyBox("en");
        ASSERT_NE(hub, nullptr);
        // Card and copies are at level 1, so a successful evolution also shows that this road has
        // no level need.
        Card* card = grant(c.camp, c.index, 1, c.stars);
        for (int n = 0; n < c.copies; ++n) grant(c.camp, c.index, 1, c.stars);
        // An unrelated card that must stay. It and the evolved card are the two left in the box at
        // the end.
        grant(Unit::UNIT_CAMP_SHOOTER, 1, 1, 1);
        CardEvolveLayer* screen = openEvolve(hub, card);
        ASSERT_NE(screen, nullptr) << c.camp << "/" << c.index;
        EXPECT_EQ(screen->getDiamondPrice(), c.price) << c.index << " " << c.stars;
        eng::ui::Button* diamond = screen->getButton("Button_use_diamond_evo");
        // The price is worked out even for a 1-star card, 210 here, but the road is not offered,
        // so the purchase below is skipped.
        if (c.stars == 1) {
            EXPECT_FALSE(diamond->isVisible()) << "a 1-star card never uses diamonds";
            continue;
        }
        ASSERT_TRUE(diamond->isVisible());
        EXPECT_EQ(screen->getAtlas("AtlasLabel_evo_price")->getString(), std::to_string(c.price));
        // No coins at all: the evolution has to succeed on diamonds alone.
        setMoney(0, 5000);
        ASSERT_EQ(tapNode(diamond), "");
        run(0.2f);
        EXPECT_EQ(card->stars, c.stars + 1) << "below the level need";
        EXPECT_EQ(player().getDiamond(), 5000 - c.price);
        EXPECT_EQ(player().getCoin(), 0);
        // Nothing with the old star number may remain: the copies are used up and the card itself
        // has moved one star higher.
        EXPECT_EQ(boxCount(c.camp, c.index, c.stars), 0U) << "the copies are consumed";
        EXPECT_EQ(player().CardInBox.size(), 2U);
        run(3.5f);
        EXPECT_FALSE(hub->isOpen(Screen::CardEvolve));
    }
}

// Two rules meet here: copies outside the normal team go first, weakest first, and a team member
// is taken when too few others are left. Places in the arena and trial teams do not hold a copy
// back.
TEST_F(CardEvolveLayerTest, FreeCopiesOfLowestGearScoreGoFirstAndTheTeamsCloseTheirGaps) {
    MainMenuScene* hub = enterWithEmptyBox("en");
    ASSERT_NE(hub, nullptr);
    Card* footman = grant(Unit::UNIT_CAMP_FOOTMAN, 0, 10, 1);
    Card* knight = grant(Unit::UNIT_CAMP_RIDER, kKnight, 20, 2);
    Card* strong = grant(Unit::UNIT_CAMP_RIDER, kKnight, 15, 2);
    // The weakest copy of all by level, so its absence from the first pick can only come from its
    // place in the normal team.
    Card* inTeam = grant(Unit::UNIT_CAMP_RIDER, kKnight, 1, 2);
    Card* weak = grant(Unit::UNIT_CAMP_RIDER, kKnight, 2, 2);
    Card* middle = grant(Unit::UNIT_CAMP_RIDER, kKnight, 6, 2);
    Card* archer = grant(Unit::UNIT_CAMP_SHOOTER, 0, 10, 1);
    // Slots count from 1. One knight stands in each team, followed by another card: slot 2 of the
    // normal team, slot 1 of the arena and of the trial. Consuming all three opens a gap in every
    // team.
    footman->normalSlot = 1;
    inTeam->normalSlot = 2;
    archer->normalSlot = 3;
    weak->arenaSlot = 1;
    archer->arenaSlot = 2;
    middle->trialSlot = 1;
    footman->trialSlot = 2;
    // The box order is noted before the search, which ranks the copies by gear score and must not
    // rearrange the player's own list while doing so.
    std::vector<const Card*> order;
    for (const auto& card : player().CardInBox) order.push_back(card.get());

    // Four free copies: the three weakest free ones, never the one in the team.
    CardEvolveLayer* screen = openEvolve(hub, knight);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->getQualifiedCards().size(), 3U);
    // Levels 2, 6 and 15, in rising order. The first two belong to the arena and trial teams and
    // still count as free.
    EXPECT_EQ(screen->getQualifiedCards()[0].get(), weak);
    EXPECT_EQ(screen->getQualifiedCards()[1].get(), middle);
    EXPECT_EQ(screen->getQualifiedCards()[2].get(), strong);
    std::vector<const Card*> after;
    for (const auto& card : player().CardInBox) after.push_back(card.get());
    EXPECT_EQ(after, order) << "the search leaves the box in the order gained";
    screen->closeEvolveButtonCallBack(nullptr, TouchEventType::Ended);
    run(kSettle);

    // With only two free copies the team's copy is taken too, marked as in the team.
    CardUpgradeLayer::removeCardViewsAfterUpgrade({eng::Ref<Card>(strong)});
    Card::removeCardFromPlayer(strong);
    ASSERT_EQ(tap("CardDisplay_CloseButton"), "");
    run(kSettle);
    screen = openEvolve(hub, knight);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->getQualifiedCards().size(), 3U);
    // The team's copy comes last although it is the weakest, after the two free ones.
    EXPECT_EQ(screen->getQualifiedCards()[2].get(), inTeam);
    const eng::SpriteFrame* inUse =
        eng::SpriteFrameCache::getInstance().findSpriteFrame("en_card_evolveInUse.png");
    ASSERT_NE(inUse, nullptr);
    int marks = 0;
    // The mark has no getter, so it is recognised by its sprite frame among the children of each
    // material. The frame is the English one, matching the language this case started with.
    for (const auto& view : screen->getMaterialViews())
        for (eng::Node* child : view->getChildren())
            if (auto* sprite = dynamic_cast<eng::Sprite*>(child); sprite && sprite->getSpriteFrame() == inUse)
                ++marks;
    EXPECT_EQ(marks, 1);
    setMoney(3000, 0);
    ASSERT_EQ(tap("CardEvo_EvolveButton"), "");
    run(0.3f);
    EXPECT_EQ(knight->stars, 3);
    // Every team closes the gap its consumed member left.
    EXPECT_EQ(footman->normalSlot, 1);
    EXPECT_EQ(archer->normalSlot, 2);
    EXPECT_EQ(archer->arenaSlot, 1);
    EXPECT_EQ(footman->trialSlot, 1);
    // Lets the effect finish and the screen close before the case ends.
    run(3.5f);
}

TEST_F(CardEvolveLayerTest, TheBackKeyClosesTheScreenDuringTheEffectAndTheDetailShowsTheNewStars) {
    MainMenuScene* hub = enterWithEmptyBox("zh");
    ASSERT_NE(hub, nullptr);
    Card* knight = grant(Unit::UNIT_CAMP_RIDER, kKnight, 20, 2);
    for (int n = 0; n < 3; ++n) grant(Unit::UNIT_CAMP_RIDER, kKnight, 1, 2);
    setMoney(3000, 0);
    CardEvolveLayer* screen = openEvolve(hub, knight);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(tap("CardEvo_EvolveButton"), "");
    // One second in, the star is already given but the armature has yet to appear and the screen's
    // own close is 2.5 s away.
    run(1.0f);
    ASSERT_EQ(backKey(), "");
    run(kSettle);
    EXPECT_FALSE(hub->isOpen(Screen::CardEvolve));
    // One back key takes away one screen: the detail must still be on top.
    EXPECT_EQ(hub->getTopKind(), Screen::CardDisplay);
    auto* detail = dynamic_cast<CardDisplayLayer*>(*hub->getScreenSlot(Screen::CardDisplay));
    ASSERT_NE(detail, nullptr);
    int stars = 0;
    for (const auto* star : detail->getStars()) stars += star->isVisible() ? 1 : 0;
    EXPECT_EQ(stars, 3);
}

TEST_F(CardEvolveLayerTest, ADetailOpenedOverACardRevealCannotEvolve) {
    MainMenuScene* hub = enterWithEmptyBox("en");
    ASSERT_NE(hub, nullptr);
    // Level and copies meet the need for evolving, so they are not what disables the button.
    Card* knight = grant(Unit::UNIT_CAMP_RIDER, kKnight, 20, 2);
    for (int n = 0; n < 3; ++n) grant(Unit::UNIT_CAMP_RIDER, kKnight, 1, 2);
    hub->showBagLayer();
    run(kSettle);
    auto* bag = dynamic_cast<BagLayer*>(*hub->getScreenSlot(Screen::Bag));
    ASSERT_NE(bag, nullptr);
    // An empty layer is enough, since what matters is that the hub has a reveal set when the
    // detail opens.
    eng::Ref<eng::Layer> reveal = eng::Layer::create();
    hub->setCardRevealLayer(reveal.get());
    for (CardView* view : bag->getCardViews())
        if (view->getCard() == knight)
            bag->handleCardViewPressed(view, false);
    run(kSettle);
    ASSERT_TRUE(hub->isOpen(Screen::CardDisplay));
    auto* evolve = dynamic_cast<eng::ui::Button*>(find("CardDisplay_EvolveButton"));
    ASSERT_NE(evolve, nullptr);
    // The button is there but takes no touch. It is tapped all the same, and what the tap reports
    // is ignored: the check is that no evolution opens.
    EXPECT_FALSE(evolve->isTouchEnabled());
    (void)tapNode(evolve);
    run(kSettle);
    EXPECT_FALSE(hub->isOpen(Screen::CardEvolve));
    // Taken back while the local reference still holds the layer, so the hub is not left with it
    // after the case.
    hub->setCardRevealLayer(nullptr);
}

}  // namespace
