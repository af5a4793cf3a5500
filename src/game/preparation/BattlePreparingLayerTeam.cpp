/*
 * Keeps a team in two matching forms: the slot number on each card for m_kind, and the row of slot
 * widgets in m_slotViews, whose order gives those numbers. A tap in the collection comes in
 * through handleCardViewPressed and a tap on a slot through the listener from attachSlotTouch;
 * both removals meet in unSelectCard. After a change of slots, refreshChosenCards must run, since
 * it rebuilds m_chosenCards and the player's leader from the cards. Moves are only pictures: the
 * numbers are set at once, while m_bMoving keeps a sliding or leaving widget from being touched.
 */
#include <algorithm>
#include <cstdio>

#include "battle/Unit.h"
#include "cards/BagLayer.h"
#include "cards/CardView.h"
#include "data/Card.h"
#include "data/Player.h"
#include "engine/actions/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Event.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TextAtlas.h"
#include "menu/MainMenuScene.h"
#include "menu/TheTrialLayer.h"
#include "preparation/BattlePreparingLayer.h"
#include "ui/common/ToastLayer.h"
#include "ui/common/Tutorial.h"
#include "util/Util.h"

namespace {

constexpr int kSlotViewZ = 3;
constexpr float kSlotViewDrop = 4;
constexpr float kArriveTime = 0.1f;
constexpr float kSlideTime = 0.2f;
constexpr float kLeaveTime = 0.3f;
constexpr float kLeaveDistance = 150;
constexpr float kLeaveScale = 0.8f;
/// A leaving widget aimed below this height heads for this height instead.
constexpr float kLowestLeaveTarget = 100;
constexpr float kRaisedLeaveTarget = 300;
// A little longer than kSlideTime (0.22 against 0.2), so the other widgets have arrived before the
// old leader shows again in the last slot.
constexpr float kRotateReturn = 0.22f;
/// The card detail opens on the hub's stack at this z, popping in from a tenth of its size.
constexpr int kCardDisplayZ = 107;
constexpr float kCardDisplayPopStart = 0.1f;
constexpr std::uint8_t kPressedOpacity = 180;
constexpr std::uint8_t kOpaque = 255;
constexpr const char* kLongPressKey = "slot_long_press";
constexpr int kNoticeZ = 10000;
constexpr const char* kSlotSound = "Audio/MainMenu/card_select_in_slot";
constexpr int kFirstPickStep = 2;
constexpr int kLastPickStep = 4;

Player& player() {
    return *Player::getInstance();
}

bool touches(const CardView* view, const eng::Touch* touch) {
    const eng::Sprite* board = view->getBoard();
    return board && board->getBoundingBox().containsPoint(view->convertToNodeSpace(touch->getLocation()));
}

}  // namespace

int BattlePreparingLayer::slotOf(const Card* card) const {
    return card->getSlotIndexByType(m_kind);
}

void BattlePreparingLayer::setSlotOf(Card* card, int slot) const {
    card->setSlotIndexByType(m_kind, slot);
}

// Walks the whole box and keeps cards with a slot above 0, in slot order. The stable sort leaves
// cards that share a slot in box order: slots 3, 0, 1, 1 give the third, fourth and first card.
// The front card is the leader.
std::vector<Card*> BattlePreparingLayer::getCurrentChosenCards() const {
    std::vector<Card*> team;
    for (const eng::Ref<Card>& card : player().CardInBox)
        if (slotOf(card.get()) > 0)
            team.push_back(card.get());
    std::stable_sort(team.begin(), team.end(),
                     [this](const Card* a, const Card* b) { return slotOf(a) < slotOf(b); });
    return team;
}

// Call this after slots change. An empty team, or a leader without a prototype, leaves leaderCamp
// and leaderKind at their last values.
void BattlePreparingLayer::refreshChosenCards() {
    m_chosenCards = getCurrentChosenCards();
    if (m_chosenCards.empty() || !m_chosenCards.front()->prototype)
        return;
    const Unit& leader = *m_chosenCards.front()->prototype;
    player().leaderCamp = leader.getCamp();
    player().leaderKind = leader.getIndex();
}

// Expects an empty m_slotViews, because addCardImage appends to it.
void BattlePreparingLayer::initCardView() {
    refreshChosenCards();
    // Number the team 1..n at once, so that no gap or duplicate survives from an earlier screen.
    for (std::size_t n = 0; n < m_chosenCards.size(); ++n) {
        // Cards beyond the unlocked slots leave the team: with three unlocked, cards in slots 1,
        // 3, 3 and 5 become 1, 2, 3 and 0.
        if (static_cast<int>(n) < m_nUnlockedSlots)
            setSlotOf(m_chosenCards[n], static_cast<int>(n) + 1);
        else
            setSlotOf(m_chosenCards[n], 0);
    }
    // Read again, so that cards just set to 0 get no widget.
    refreshChosenCards();
    for (Card* card : m_chosenCards) addCardImage(nullptr, card, false);
}

// The index counts from 0 while card slots count from 1. A missing slot image gives the origin.
eng::Vec2 BattlePreparingLayer::slotPosition(std::size_t index) const {
    const eng::ui::ImageView* image = m_slotImages[index];
    return image ? image->getPosition() - eng::Vec2{0, kSlotViewDrop} : eng::Vec2{};
}

// Appends a widget for the card to the row but leaves its slot number to the caller: initCardView
// sets it before, takeCard after.
void BattlePreparingLayer::addCardImage(CardView* collectionWidget, Card* card, bool animate) {
    CardView* view = card->createCardView(CardView::CARD_VIEW_TYPE_SLOT, false);
    if (!view)
        return;
    CardView* registered = collectionWidget ? collectionWidget : nullptr;
    if (!registered) {
        registered = view->getCardViewInBag();
        if (registered) {
            registered->m_bChosen = true;
            registered->showCardViewTick(true);
        }
    }
    // Kept in world coordinates, since the collection widget may have another parent; unSelectCard
    // later sends the slot widget back towards this point.
    if (registered && registered->getParent())
        view->m_originPosition = registered->getParent()->convertToWorldSpace(registered->getPosition());
    attachSlotTouch(view);
    addChild(view, kSlotViewZ);
    m_slotViews.push_back(view);
    const eng::Vec2 target = slotPosition(m_slotViews.size() - 1);
    if (animate && collectionWidget) {
        view->setPosition(convertToNodeSpace(view->m_originPosition));
        view->runAction(eng::MoveTo::create(kArriveTime, target));
    } else {
        view->setPosition(target);
    }
    setGSLabel();
}

void BattlePreparingLayer::attachSlotTouch(CardView* view) {
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this, view](eng::Touch* touch, eng::Event*) {
        m_pPressedView = view;
        // A widget that is sliding or leaving refuses the touch, so it cannot be taken out a
        // second time.
        if (view->m_bMoving || !touches(view, touch))
            return false;
        m_bLongPressed = false;
        view->setOpacity(kPressedOpacity);
        scheduleOnce([this](float dt) { longPressCheck(dt); }, BagLayer::CARD_LONG_PRESS_TIME, kLongPressKey);
        return true;
    };
    listener->onTouchMoved = [this, view](eng::Touch* touch, eng::Event*) {
        // Leaving the board cancels the long press, and coming back does not restart it; a release
        // on the board then counts as a tap.
        if (!touches(view, touch))
            unschedule(kLongPressKey);
    };
    listener->onTouchEnded = [this, view](eng::Touch* touch, eng::Event*) {
        view->setOpacity(kOpaque);
        // A lifted finger ends the press wherever it is, so no detail opens after it.
        unschedule(kLongPressKey);
        if (!touches(view, touch))
            return;
        Util::playSound(kSlotSound);
        // After a long press the release must not also take the card out, since the press was for
        // the detail.
        if (!m_bLongPressed)
            unSelectCard(view, true);
    };
    listener->onTouchCancelled = [this, view](eng::Touch*, eng::Event*) {
        view->setOpacity(kOpaque);
        unschedule(kLongPressKey);
    };
    view->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, view);
}

void BattlePreparingLayer::longPressCheck(float /*dt*/) {
    unschedule(kLongPressKey);
    m_bLongPressed = true;
    if (CardView* view = m_pPressedView.get())
        showCardDisplayLayerInBattlePrepare(view, true);
}

// Opens one detail at a time: while the last one is still a child of the hub, further requests are
// dropped.
void BattlePreparingLayer::showCardDisplayLayerInBattlePrepare(CardView* widget, bool ownCard) {
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    if (!hub || !widget || (m_pCardDisplayLayer && m_pCardDisplayLayer->getParent() == hub))
        return;
    // A long press that ends after the back key began to close this screen opens nothing: the detail
    // would stay on the stack through a slot of this screen after it has gone.
    if (MainMenuScene::isClosingScreen(this))
        return;
    // The card detail screen registers how it is made; an enemy card's detail (own card false) offers no
    // upgrade, evolution, sale or browsing, which the detail sets up from the flag.
    const MainMenuScene::ScreenFactory& factory =
        MainMenuScene::getScreenFactory(MainMenuScene::Screen::PreparationCardDisplay);
    if (!factory.create) {
        std::fprintf(stderr, "BattlePreparingLayer: the card detail screen is not part of this build\n");
        return;
    }
    MainMenuScene::ScreenArgs args;
    args.card = widget->getCard();
    args.view = widget;
    args.flag = ownCard;
    m_pCardDisplayLayer = factory.create(args);
    if (!m_pCardDisplayLayer)
        return;
    hub->showLayer(&m_pCardDisplayLayer, MainMenuScene::Screen::PreparationCardDisplay, kCardDisplayZ,
                   kCardDisplayPopStart, true);
    if (factory.refresh)
        factory.refresh(m_pCardDisplayLayer);
}

void BattlePreparingLayer::handleCardViewPressed(CardView* widget, bool longPress) {
    if (longPress) {
        showCardDisplayLayerInBattlePrepare(widget, true);
        return;
    }
    if (widget->m_bChosen) {
        widget->m_bChosen = false;
        widget->showCardViewTick(false);
        // The row holds its own widget for each card, so the match goes by card and not by widget.
        const auto found = std::find_if(m_slotViews.begin(), m_slotViews.end(), [widget](const CardView* v) {
            return v->getCard() == widget->getCard();
        });
        if (found != m_slotViews.end())
            unSelectCard(*found, true);
        return;
    }
    // A full row ignores the tap without a notice.
    if (static_cast<int>(m_slotViews.size()) >= m_nUnlockedSlots)
        return;
    const Card* card = widget->getCard();
    eng::Node* notices = m_pHub ? static_cast<eng::Node*>(m_pHub) : this;
    if (card->prototype && card->prototype->isPumpkin()) {
        showNotice(notices, kNoticeZ, ToastLayer::PUMPKIN_CANNOT_BE_SELECTED);
        return;
    }
    if (refusedByTrial(card))
        return;
    takeCard(widget);
}

// Returns true when the card is refused, and has then shown the notice. Other kinds than TRIAL and
// cards without a prototype pass.
bool BattlePreparingLayer::refusedByTrial(const Card* card) const {
    if (m_kind != TRIAL || !card->prototype)
        return false;
    struct Rule {
        int accepted;
        const std::string* notice;
    };
    // Each trial kind takes one camp; the notice names the camp that is allowed.
    const Rule rules[] = {
        {Unit::UNIT_CAMP_RIDER, &ToastLayer::ONLY_RIDER},
        {Unit::UNIT_CAMP_SHOOTER, &ToastLayer::ONLY_SHOOTER},
        {Unit::UNIT_CAMP_FOOTMAN, &ToastLayer::ONLY_FOOTMAN},
    };
    // The trial type is the index into the rules. Type 1 takes shooters, so a rider is refused
    // with ONLY_SHOOTER; a type outside 0 to 2 accepts every camp.
    const int trial = TheTrialLayer::getTrialType();
    if (trial < 0 || trial >= static_cast<int>(std::size(rules)) ||
        card->prototype->getCamp() == rules[trial].accepted)
        return false;
    eng::Node* notices = m_pHub ? static_cast<eng::Node*>(m_pHub) : const_cast<BattlePreparingLayer*>(this);
    const_cast<BattlePreparingLayer*>(this)->showNotice(notices, kNoticeZ, *rules[trial].notice);
    return true;
}

void BattlePreparingLayer::takeCard(CardView* widget) {
    widget->m_bChosen = true;
    widget->showCardViewTick(true);
    addCardImage(widget, widget->getCard(), true);
    // Must follow addCardImage, which makes the row one longer: the third card finds a size of 3
    // and gets slot 3.
    setSlotOf(widget->getCard(), static_cast<int>(m_slotViews.size()));
    if (m_kind == TRIAL)
        TheTrialLayer::s_lastTrailType = TheTrialLayer::getTrialType();
    refreshChosenCards();
    if (m_chosenCards.size() == 1)
        m_nLabelCycle = 0;
    setLeaderSkillLabel();
    if (Tutorial::s_tutorialStep >= kFirstPickStep && Tutorial::s_tutorialStep <= kLastPickStep)
        Tutorial::nextStep();
    showTutorialInBattlePrepare();
}

// Hands places down the row: the view at from gets target, and each later view gets the place its
// forerunner held. With places 10, 20, 30, from 1 and target 10, the second view goes to 10 and
// the third to 20.
void BattlePreparingLayer::slideForward(std::size_t from, eng::Vec2 target, bool animate) {
    for (std::size_t n = from; n < m_slotViews.size(); ++n) {
        CardView* view = m_slotViews[n];
        const eng::Vec2 own = view->getPosition();
        // An arrival move still running would pull against the new one.
        view->stopAllActions();
        if (animate) {
            view->m_bMoving = true;
            view->runAction(
                eng::Sequence::create(eng::EaseBackInOut::create(eng::MoveTo::create(kSlideTime, target)),
                                      eng::CallFunc::create([view] { view->m_bMoving = false; })));
        } else {
            view->setPosition(target);
        }
        target = own;
    }
}

void BattlePreparingLayer::unSelectCard(CardView* widget, bool animate) {
    const auto found = std::find(m_slotViews.begin(), m_slotViews.end(), widget);
    if (found == m_slotViews.end())
        return;
    const auto index = static_cast<std::size_t>(found - m_slotViews.begin());
    if (index == 0)
        m_nLabelCycle = 0;
    // Runs before the erase, while index + 1 still means the widget behind the leaving one.
    slideForward(index + 1, slotPosition(index), animate);
    // Out of the row at once, though it may still be on screen, so the gear score no longer counts
    // it.
    m_slotViews.erase(found);
    Card* card = widget->getCard();
    setSlotOf(card, 0);
    if (m_kind == ARENA)
        card->arenaPosition = 0;
    // The team is numbered 1..n at once: the slides only move pictures.
    for (std::size_t n = 0; n < m_slotViews.size(); ++n)
        setSlotOf(m_slotViews[n]->getCard(), static_cast<int>(n) + 1);
    widget->m_bMoving = true;
    // The registered widget loses its tick first: without the animation the slot widget is gone at once.
    if (CardView* registered = widget->getCardViewInBag()) {
        registered->m_bChosen = false;
        registered->showCardViewTick(false);
    }
    eng::Vec2 target = convertToNodeSpace(widget->m_originPosition);
    if (target.y < kLowestLeaveTarget)
        target.y = kRaisedLeaveTarget;
    if (animate) {
        const eng::Vec2 from = widget->getPosition();
        const eng::Vec2 way = target - from;
        const float length = way.length();
        // The widget goes 150 units towards the target, however far that is: a way of (300, 400)
        // has length 500 and gives (90, 120). A length of 0 gives no move instead of a division by
        // zero.
        const eng::Vec2 step = length > 0 ? way * (kLeaveDistance / length) : eng::Vec2{};
        widget->runAction(eng::Spawn::create(eng::MoveBy::create(kLeaveTime, step),
                                             eng::ScaleTo::create(kLeaveTime, kLeaveScale)));
        widget->runFadeAction(kLeaveTime, true);
        widget->runAction(
            eng::Sequence::create(eng::DelayTime::create(kLeaveTime),
                                  eng::CallFunc::create([this, widget] { finishLeaving(widget); })));
    } else {
        finishLeaving(widget);
    }
    refreshChosenCards();
}

// The flag is cleared first, because removeFromParent may destroy the widget.
void BattlePreparingLayer::finishLeaving(CardView* widget) {
    widget->m_bMoving = false;
    widget->removeFromParent();
    setGSLabel();
    setLeaderSkillLabel();
}

// Turns the row by one: A, B, C becomes B, C, A, renumbered 1, 2, 3. Each way through enables the
// leader button again, at once for an empty row and otherwise after the turn.
void BattlePreparingLayer::reselectLeader() {
    if (m_slotViews.empty()) {
        m_pLeaderButton->setTouchEnabled(true);
        return;
    }
    m_nLabelCycle = 0;
    CardView* leader = m_slotViews.front();
    slideForward(1, slotPosition(0), true);
    m_slotViews.erase(m_slotViews.begin());
    m_slotViews.push_back(leader);
    for (std::size_t n = 0; n < m_slotViews.size(); ++n)
        setSlotOf(m_slotViews[n]->getCard(), static_cast<int>(n) + 1);
    leader->stopAllActions();
    leader->setPosition(slotPosition(m_slotViews.size() - 1));
    // Hidden while the others slide, so it is not seen jumping across them to the last place. A
    // single card just vanishes and returns in its own slot.
    leader->setVisible(false);
    leader->m_bMoving = true;
    refreshChosenCards();
    leader->runAction(
        eng::Sequence::create(eng::DelayTime::create(kRotateReturn), eng::CallFunc::create([this, leader] {
                                  leader->setVisible(true);
                                  leader->m_bMoving = false;
                                  setGSLabel();
                                  m_pLeaderButton->setTouchEnabled(true);
                                  refreshChosenCards();
                                  setLeaderSkillLabel();
                                  // Saved only after the turn has ended, though the slots were
                                  // already set when it began.
                                  player().save2Flash();
                              })));
}

void BattlePreparingLayer::refreshCardView() {
    if (!m_pPvPInfoLayer) {
        for (CardView* view : m_slotViews) view->refreshCardViewProperty();
        return;
    }
    // The arena's row is made again from the cards' slots, and with it the team's gear score, which the
    // opponent search aims at.
    for (CardView* view : m_slotViews) view->removeFromParent();
    m_slotViews.clear();
    initCardView();
    // Needed for an empty team: initCardView then adds no widget, so nothing else here sets the
    // score to 0.
    setGSLabel();
}

void BattlePreparingLayer::setGSLabel() {
    int total = 0;
    for (const CardView* view : m_slotViews)
        if (view->getCard() && view->getCard()->prototype)
            total += view->getCard()->prototype->getGearScore();
    s_nTeamGS = total;
    m_pGsNumber->setString(std::to_string(total));
}

void BattlePreparingLayer::showNotice(eng::Node* parent, int z, const std::string& key) {
    // Team preparation is narrower than a wide window and stands centred on the hub, so the window's centre
    // is taken into the parent's own coordinates.
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    Util::showToastLayer(parent, z, parent->convertToNodeSpace({size.width / 2, size.height / 2}), key);
}
