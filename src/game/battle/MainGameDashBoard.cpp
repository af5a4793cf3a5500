/*
 * Runs the in-battle dashboard: card slots and their touch areas, the ore figure, clock, fortress
 * bars, minimap icons, pause button and dialogs. Once per frame onUpdate reads the battle's state
 * and refreshes what is shown, and when the battle is running it starts the slide that brings the
 * panels in. Several one-way flags keep a slide, a warning pulse or a dialog from being started
 * again on the next frame. Touch tests use rectangles in world points, while card views are placed
 * in the dashboard's own space, so positions are converted between the two. Pausing slides the
 * panels out first and stops the director only afterwards.
 */
#include "battle/MainGameDashBoard.h"

#include <algorithm>
#include <array>
#include <string>

#include "battle/BattleLayer.h"
#include "battle/EnemyCreateManager.h"
#include "battle/Fort.h"
#include "battle/MainGame.h"
#include "battle/MainGameDashBoardTables.h"
#include "battle/Skill.h"
#include "battle/Unit.h"
#include "battle/UnitRadar.h"
#include "cards/CardView.h"
#include "data/Card.h"
#include "data/Player.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/scene/Director.h"
#include "engine/system/Analytics.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/TextAtlas.h"
#include "shop/ShopLayer.h"
#include "shop/VipLayer.h"
#include "ui/common/PopDialogContentFactory.h"
#include "ui/common/ToastLayer.h"
#include "util/ClockText.h"
#include "util/Util.h"

using namespace dashboard;

namespace {

// One key ties the delayed pause together: pauseClick schedules under it, cancelPendingPause
// removes it and isPausePending looks it up.
constexpr const char* kPauseKey = "dashboard_pause";
using ClockText::kSecondsPerMinute;
constexpr float kPercent = 100;

bool isBattleRunning() {
    return battle() && battle()->getGameState() == MainGame::GAME_STATE_RUNNING;
}

// Without an enemy commander the clock reads 0, so the timer has a value to show and a defense
// stage still counts as being in its opening.
int battleClock() {
    EnemyCreateManager* commander = EnemyCreateManager::getInstance();
    return commander ? commander->getClock() : 0;
}

using ClockText::twoDigits;

/// The box of a node's content in world points.
eng::Rect worldBox(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    // All four corners are converted because a rotated or flipped node can put any of them lowest
    // or leftmost. If a flip sends x = 0 to 300 and x = width to 200, the box still starts at 200
    // and is 100 wide.
    const std::array<eng::Vec2, 4> corners = {eng::Vec2{0, 0}, eng::Vec2{size.width, 0},
                                              eng::Vec2{0, size.height}, eng::Vec2{size.width, size.height}};
    eng::Vec2 low = node->convertToWorldSpace(corners[0]);
    eng::Vec2 high = low;
    for (const eng::Vec2& corner : corners) {
        const eng::Vec2 world = node->convertToWorldSpace(corner);
        low = {std::min(low.x, world.x), std::min(low.y, world.y)};
        high = {std::max(high.x, world.x), std::max(high.y, world.y)};
    }
    return {low, eng::Size{high.x - low.x, high.y - low.y}};
}

// A node's position is given in its parent's space, so the parent does the conversion; the node
// must already be attached to one.
eng::Vec2 worldPosition(const eng::Node* node) {
    return node->getParent()->convertToWorldSpace(node->getPosition());
}

/// Keeps a fortress figure inside its half of the bar: at its rest scale, or smaller when its digits (the
/// enemy's reach eight) would run past the bar's end.
void fitFortFigure(eng::ui::TextAtlas* label, float room) {
    // The content width ignores the label's own scale, so repeated calls do not shrink it further.
    // With a rest scale of 0.5, a width of 200 needs 100; if the room is only 60, the scale
    // becomes 60 / 200 = 0.3.
    const float width = label->getContentSize().width;
    label->setScale(width * kFortRest > room ? room / width : kFortRest);
}

}  // namespace

// ----- The battle -----

MainGame* dashboard::battle() {
    // May be null, so callers test it before using the battle.
    return MainGame::getInstance();
}

bool dashboard::isTrial() {
    return MainGame::s_mainGameType == MainGame::MAIN_GAME_TRIAL;
}

bool dashboard::isDefenseStage() {
    return MainGame::s_mainGameType == MainGame::MAIN_GAME_CAMPAIGN &&
           MainGame::s_PvEType == MainGame::PVE_TYPE_DEFENSE;
}

bool dashboard::isNarrowScreen() {
    return eng::Director::getInstance()->getVisibleSize().width < kNarrowWidth;
}

// ----- Card slots -----

void MainGameDashBoard::initChosenCard() {
    if (!battle())
        return;
    const std::vector<eng::Ref<Card>>& cards = battle()->getChosenCards();
    // Cards beyond the number of slot images get neither a touch area nor a view.
    const std::size_t count = std::min(cards.size(), m_slotImages.size());
    m_cardRects.clear();
    for (std::size_t i = 0; i < count; ++i) m_cardRects.push_back(slotRect(i));
    const eng::Rect fire = worldBox(m_pSkillFireImage);
    // The fire ball's touch area grows around the image's centre, not its corner. At a scale of
    // 1.5, a 100 by 80 image gives a 150 by 120 area whose origin lies 75 left of and 60 below the
    // centre.
    const eng::Vec2 centre = eng::Vec2{fire.getMidX(), fire.getMidY()} + padRestShift();
    const eng::Size size{fire.size.width * kFireBallAreaScale, fire.size.height * kFireBallAreaScale};
    m_fireBallRect = {centre - eng::Vec2{size.width / 2, size.height / 2}, size};
    const bool narrow = isNarrowScreen();
    for (std::size_t i = 0; i < count; ++i) {
        CardView* view = cards[i]->createCardView(CardView::CARD_VIEW_TYPE_SLOT, false);
        if (!view)
            continue;
        view->setPosition(cardViewPosition(i));
        view->setScale(narrow ? kNarrowCardViewScale : kCardViewScale);
        addChild(view, kCardViewZ);
        m_cardViews.push_back(view);
    }
}

eng::Vec2 MainGameDashBoard::padRestShift() const {
    // Touch areas are taken where the pad comes to rest, whether it is sliding, out of view or paused.
    const eng::Node* parent = m_pBottomPad->getParent();
    // Both points go through the parent, so the difference is a world offset even when the parent
    // is scaled. It is zero once the pad is home; with the pad 100 world points below home it is
    // 100 upwards.
    return parent->convertToWorldSpace(m_bottomPadHome) -
           parent->convertToWorldSpace(m_pBottomPad->getPosition());
}

eng::Rect MainGameDashBoard::slotRect(std::size_t index) const {
    eng::Rect box = worldBox(m_slotImages[index]);
    box.origin += padRestShift();
    return box;
}

// The view is a child of the dashboard, not of the pad, so the slot's world position is brought
// into dashboard space. Unlike slotRect this uses where the slot is now, not where it will rest.
eng::Vec2 MainGameDashBoard::cardViewPosition(std::size_t index) const {
    return convertToNodeSpace(worldPosition(m_slotImages[index]) + kCardViewShift);
}

// Called each frame while m_bMoving is set, this overrides the views' own slide with the slots'
// current positions, so cards stay on their slots. The touch areas are measured again too.
void MainGameDashBoard::followSlotImages() {
    for (std::size_t i = 0; i < m_cardViews.size(); ++i) {
        m_cardViews[i]->setPosition(cardViewPosition(i));
        if (i < m_cardRects.size())
            m_cardRects[i] = slotRect(i);
    }
}

// Expects a world point, as the rectangles are in world space. The first match wins if areas
// overlap, and -1 means no card was hit.
int MainGameDashBoard::isChosenCardTouched(const eng::Vec2& point) const {
    for (std::size_t i = 0; i < m_cardRects.size(); ++i)
        if (m_cardRects[i].containsPoint(point))
            return static_cast<int>(i);
    return -1;
}

bool MainGameDashBoard::isSkillTouched(const eng::Vec2& point) const {
    return m_fireBallRect.containsPoint(point);
}

bool MainGameDashBoard::isMineEnough(const Card* card) const {
    // The battlefield holds the ore and answers for it; the dashboard only asks.
    const BattleLayer* field = battle() ? battle()->getBattleLayer() : nullptr;
    // With no battle or no battlefield the answer is false, so every card is then marked as
    // unusable.
    return field && field->isMineEnough(card);
}

// ----- Every frame -----

void MainGameDashBoard::onUpdate(float dt) {
    offerRepair();
    // In the opening of a defense stage the ore figure is not overwritten from here. Afterwards it
    // is refreshed every frame with the fraction cut off, so 12.9 shows as 12.
    const bool defenseOpening = isDefenseStage() && battleClock() <= kDefenseOreClock;
    if (!defenseOpening && battle())
        updateMineNumber(static_cast<int>(battle()->getMineNumber()));
    m_pRadar->onUpdate(dt);
    updateCardsCantUseTip();
    if (isBattleRunning() && !m_bShown)
        runShowAction();
    if (m_bMoving)
        followSlotImages();
    refreshTime();
    pollPurchase();
}

void MainGameDashBoard::offerRepair() {
    const Fort* fort = battle() ? battle()->getFort(Fort::FORT_TYPE_MINE) : nullptr;
    // The button's visibility doubles as the flag that the offer is already up, so the choice
    // between owned skill and price below is made once per appearance, not every frame.
    if (!fort || m_pAddCastleHpButton->isVisible())
        return;
    if (static_cast<float>(fort->getHp()) >= kRepairShare * static_cast<float>(fort->getMaxHp()))
        return;
    m_pAddCastleHpButton->setVisible(true);
    const bool owned = Player::getInstance()->SkillGetCastleHpNum >= 1;
    m_pCastleSkillBoard->setVisible(owned);
    m_pAddCastleHpPrice->setVisible(!owned);
    if (!owned) {
        m_pAddCastleHpPriceNum->setSpacing(kCountSpacing);
        m_pAddCastleHpPriceNum->setString(
            std::to_string(Skill::getSkillNeedDiamond(Skill::SKILL_GET_CASTLE_HP)));
    }
}

void MainGameDashBoard::updateMineNumber(int mine) {
    m_pMineNum->setString(std::to_string(mine));
}

void MainGameDashBoard::updateCardsCantUseTip() {
    for (CardView* view : m_cardViews) {
        Card* card = view->getCard();
        if (!card || !card->prototype)
            continue;
        view->showMineCost(card->prototype->getMineCost());
        const bool usable = isMineEnough(card) && !view->m_bCoolingDown;
        // The tip should show exactly when the card is not usable, so equal values mean it is out
        // of date. Only then is it switched, which avoids restarting it each frame.
        if (view->isShowingCantUseTip() == usable)
            view->showCardCanUseTip(!usable);
    }
}

void MainGameDashBoard::refreshTime() {
    const int clock = battleClock();
    int seconds = clock % kSecondsPerMinute;
    int minutes = clock / kSecondsPerMinute;
    if (isDefenseStage() && battle()) {
        const int left = battle()->getDefenseTime() - clock;
        // A defense stage counts down instead of up: 65 seconds left show as 01 and 05. Past the
        // end both parts turn negative or zero, and the clamp holds them at 00.
        seconds = std::max(0, left % kSecondsPerMinute);
        minutes = std::max(0, left / kSecondsPerMinute);
        if (left <= kTimerWarnSeconds && !m_bTimerWarned) {
            // Set before the pulses start, since this runs every frame and each further call would
            // add another endless action to the same labels.
            m_bTimerWarned = true;
            for (eng::Node* node :
                 {static_cast<eng::Node*>(m_pSecond), static_cast<eng::Node*>(m_pMinute),
                  static_cast<eng::Node*>(m_pMinuteImage), static_cast<eng::Node*>(m_pSecondImage)})
                node->setColor(kTimerWarning);
            warnPulse(m_pSecond, kTimerPeak, kTimerRest);
            warnPulse(m_pMinute, kTimerPeak, kTimerRest);
        }
    }
    m_nSecondsShown = seconds;
    m_nMinutesShown = minutes;
    m_pSecond->setString(twoDigits(seconds));
    m_pMinute->setString(twoDigits(minutes));
}

// The pulse never ends by itself and keeps setting the label's scale, so callers guard it with a
// flag and start it once per label.
void MainGameDashBoard::warnPulse(eng::Node* label, float peak, float rest) {
    label->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::ScaleTo::create(kPulseHalfTime, peak), eng::ScaleTo::create(kPulseHalfTime, rest))));
}

void MainGameDashBoard::pollPurchase() {
    // Month cards, packs and team slots wait for the screens that grant them.
    const int index = ShopLayer::s_paymentsDone.take(kFirstBattleProduct, kLastBattleProduct);
    if (index == PaymentReports::kNone)
        return;
    if (ShopLayer::grantPaidCoinOrDiamond(index)) {
        // Set before the dialog opens, because createPopDialogContent reads this flag to choose
        // the VIP content.
        m_bVipDialogPending = true;
        Util::showPopDialog(this, this, kPopDialogTag, PopDialogLayer::OK_ONLY);
    }
    refreshSkillBoard();
    Util::playSound(kPaidSound);
    eng::Analytics::event(kBattlePayEvent);
}

// ----- Fortress bars -----

void MainGameDashBoard::updateMyFortHp(int hp, int max) {
    m_pMyFortHp->setString(std::to_string(hp));
    m_pMyFortMaxHp->setString(std::to_string(max));
    // A maximum of zero shows an empty bar instead of dividing by zero.
    m_pMyFortBar->setPercent(max > 0 ? static_cast<float>(hp) / static_cast<float>(max) * kPercent : 0);
    // The threshold is an integer division, so it rounds down. The warning starts once, and a
    // later rise in health does not take it back here.
    if (hp <= max / kMyFortWarnDivisor && !m_bMyFortWarned) {
        m_pMyFortHp->setColor(kFortWarning);
        m_pMyFortMaxHp->setColor(kFortWarning);
        warnPulse(m_pMyFortHp, kFortPeak, kFortRest);
        m_bMyFortWarned = true;
    }
}

void MainGameDashBoard::updateEnemyFortHp(int hp, int max) {
    m_pEnemyFortHp->setString(std::to_string(hp));
    m_pEnemyFortMaxHp->setString(std::to_string(max));
    m_pEnemyFortBar->setPercent(max > 0 ? static_cast<float>(hp) / static_cast<float>(max) * kPercent : 0);
    // The figures keep clear of the bar's rounded ends, as deep as half its height.
    const eng::Rect bar = m_pEnemyFortHealthImage->getBoundingBox();
    const float left = bar.getMinX() + bar.size.height / 2;
    const float right = bar.getMaxX() - bar.size.height / 2;
    // Once warned, the figure's pulse sets its scale.
    if (!m_bEnemyFortWarned)
        fitFortFigure(m_pEnemyFortHp, m_pEnemyFortHp->getPositionX() - left);
    // The maximum figure never pulses, so it is fitted on every update, even after the warning has
    // begun.
    fitFortFigure(m_pEnemyFortMaxHp, right - m_pEnemyFortMaxHp->getPositionX());
    if (hp <= max / kEnemyFortWarnDivisor && !m_bEnemyFortWarned) {
        warnPulse(m_pEnemyFortHp, kFortPeak, kFortRest);
        m_bEnemyFortWarned = true;
    }
}

// ----- Pause and slides -----

void MainGameDashBoard::pauseClick() {
    if (!isBattleRunning())
        return;
    battle()->showPauseLayer();
    battle()->forgetDragImages();
    runHideAction();
    // A paused director would freeze the slide out, so the pause waits for as long as the slide
    // lasts. Until then cancelPendingPause can still call it off.
    scheduleOnce([](float) { eng::Director::getInstance()->pause(); }, START_SCENE_ACTION_TIME, kPauseKey);
}

void MainGameDashBoard::cancelPendingPause() {
    unschedule(kPauseKey);
}

bool MainGameDashBoard::isPausePending() const {
    return isScheduled(kPauseKey);
}

void MainGameDashBoard::slidePanels(float direction) {
    // With direction 1 the upper panels move down by the offset while the cards move up with the
    // bottom pad; -1 reverses both. The moves are relative, so a slide in and a slide out of equal
    // length cancel each other.
    const eng::Vec2 down{0, -m_fSlideOffset * direction};
    for (eng::Node* node :
         {static_cast<eng::Node*>(m_pMyFortPanel), static_cast<eng::Node*>(m_pEnemyFortPanel),
          static_cast<eng::Node*>(m_pRadar), static_cast<eng::Node*>(m_pMapFrame)})
        if (node)
            node->runAction(eng::MoveBy::create(START_SCENE_ACTION_TIME, down));
    for (CardView* view : m_cardViews) view->runAction(eng::MoveBy::create(START_SCENE_ACTION_TIME, -down));
}

void MainGameDashBoard::runShowAction() {
    // Set at once rather than when the slide ends, or onUpdate would start another slide on the
    // next frame.
    m_bShown = true;
    slidePanels(1);
    m_pBottomPad->runAction(
        eng::Sequence::create(eng::MoveBy::create(START_SCENE_ACTION_TIME, {0, m_fSlideOffset}),
                              eng::CallFunc::create([this] { onShown(); })));
}

void MainGameDashBoard::onShown() {
    // A pause or the end that came during the slide has already slid the dashboard out again: its buttons
    // and tips wait for the next slide in.
    if (!isBattleRunning())
        return;
    m_bMoving = false;
    if (Player::getInstance()->getNormalStage() > kFirstStageWithButtons) {
        m_pPauseButton->setVisible(true);
        // In a trial, a player below the required VIP level gets the pause button but neither the
        // speed button nor the auto fight and game mode tips.
        const bool trialWithoutVip = isTrial() && VipLayer::getCurVipLv() < kAutoFightVipLevel;
        if (!trialWithoutVip) {
            m_pSpeedUpButton->setVisible(true);
            if (battle()) {
                battle()->showAutoFightTip();
                battle()->showGameModeTip();
            }
        }
    }
    showDefenseMineAction();
    m_pTimeBoard->setVisible(true);
    m_pOvercomeButton->setVisible(true);
}

void MainGameDashBoard::runHideAction() {
    for (eng::Node* node :
         {static_cast<eng::Node*>(m_pPauseButton), static_cast<eng::Node*>(m_pSpeedUpButton),
          static_cast<eng::Node*>(m_pTimeBoard), static_cast<eng::Node*>(m_pOvercomeButton)})
        node->setVisible(false);
    slidePanels(-1);
    m_pBottomPad->runAction(eng::MoveBy::create(START_SCENE_ACTION_TIME, {0, -m_fSlideOffset}));
}

// ----- Fight animation -----

void MainGameDashBoard::setSkillImageBySkillType(int type) {
    // Other skill types change nothing; the image is not hidden for them.
    if (type == Skill::SKILL_FIRE_BALL)
        m_pSkillFireImage->setVisible(true);
}

void MainGameDashBoard::showFightAnimation() {
    if (!m_pFightAnimation)
        return;
    m_pFightAnimation->setVisible(true);
    m_pFightAnimation->getAnimation()->play(FIGHT_MOVEMENT_PVE);
    m_pFightAnimation->getAnimation()->setSpeedScale(kFightAnimationSpeed);
}

void MainGameDashBoard::hideFightAnimation() {
    if (!m_pFightAnimation)
        return;
    m_pFightAnimation->setVisible(false);
    m_pFightAnimation->removeFromParent();
    // The pointer is cleared because the node has left the scene; later calls to show or hide the
    // animation then do nothing.
    m_pFightAnimation = nullptr;
}

void MainGameDashBoard::frameEvent(eng::Bone* /*bone*/, const std::string& event, int /*originFrameIndex*/,
                                   int /*currentFrameIndex*/) {
    if (event == FIGHT_EVENT_PVE_BEGIN)
        Util::playSound(kBattleBeginSound);
}

// ----- Minimap -----

void MainGameDashBoard::showRadarLaneTip(int lane) {
    m_pRadar->showRadarLaneTip(lane);
}

void MainGameDashBoard::hideRadarLaneTip() {
    m_pRadar->hideRadarLaneTip();
}

void MainGameDashBoard::createRadarIcon(Unit* unit) {
    if (!unit)
        return;
    // An icon that could not be created is skipped, so the radar is never handed a null one.
    if (UnitRadarIcon* icon = UnitRadarIcon::create(m_pRadar, unit, UnitRadarIcon::RADAR_ICON_UNIT, nullptr))
        m_pRadar->addIcon(icon);
}

void MainGameDashBoard::createRadarIcon(WarpGate* gate) {
    if (!gate)
        return;
    if (UnitRadarIcon* icon =
            UnitRadarIcon::create(m_pRadar, nullptr, UnitRadarIcon::RADAR_ICON_WARP_GATE, gate))
        m_pRadar->addIcon(icon);
}

void MainGameDashBoard::hideRadarIcons() {
    m_pRadar->hideRadarIconsWhenGameComplete();
}

// ----- Dialogs and notices -----

eng::Ref<eng::Node> MainGameDashBoard::createPopDialogContent() {
    // The VIP notice comes first and stays pending until OK is pressed, while the counter chart's
    // flag is used up as its content is made. If both are pending, the chart has to wait for a
    // request after that OK.
    if (m_bVipDialogPending)
        return PopDialogContentFactory::createContent(PopDialogContentFactory::GAIN_VIP, 0);
    if (m_bCounterChartPending) {
        m_bCounterChartPending = false;
        return PopDialogContentFactory::createContent(PopDialogContentFactory::COUNTER_CHART, 0);
    }
    return nullptr;
}

void MainGameDashBoard::popDialogOkButtonClicked() {
    m_bVipDialogPending = false;
}

void MainGameDashBoard::handleNoSkillNoDiamond() {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    // On the screen's centre line, wherever the dashboard is centred.
    Util::showToastLayer(this, kToastZ, convertToNodeSpace({visible.width / 2, visible.height / 4}),
                         ToastLayer::DIAMOND_NOT_ENOUGH);
}
