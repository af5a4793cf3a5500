// The battle scene's touch handlers: a touch picks a card, the fire ball or the battlefield at its start,
// drags or scrolls while it moves, and raises units, casts or scrolls when it is lifted.

#include "battle/BattleLayer.h"
#include "battle/EnemyCreateManager.h"
#include "battle/MainGame.h"
#include "battle/MainGameDashBoard.h"
#include "battle/Skill.h"
#include "data/Player.h"
#include "engine/scene/Event.h"

namespace {

/// The fire-ball button starts a drag only once the battle clock is past this second.
constexpr int kFireBallFirstSecond = 1;

[[nodiscard]] bool isAutoFightOn() {
    return Player::getInstance()->AutoFight;
}

}  // namespace

bool MainGame::onTouchBegan(eng::Touch* touch, eng::Event* /*event*/) {
    if (getGameState() != GAME_STATE_RUNNING || m_pDragUnit || m_pSkillImage)
        return false;
    // A lane left from an earlier touch must not be cast on or charged for by this one.
    m_nSelectedLane = BattleLayer::NO_LANE;
    advanceTutorialOnTouch();
    setTouchState(TOUCH_STATE_NONE);
    const int slot = m_pDashBoard->isChosenCardTouched(touch->getStartLocation());
    if (slot < 0 || isAutoFightOn())
        beginFireBallOrScroll(touch->getLocation());
    else
        beginCardDrag(slot, touch->getLocation());
    return true;
}

void MainGame::beginFireBallOrScroll(const eng::Vec2& location) {
    const bool onButton = m_pDashBoard->isSkillTouched(location);
    if (!onButton || EnemyCreateManager::getInstance()->getClock() <= kFireBallFirstSecond) {
        setTouchState(TOUCH_STATE_SCROLL);
        return;
    }
    if (!canPayFireBall()) {
        m_pDashBoard->handleNoSkillNoDiamond();
        return;
    }
    setTouchState(TOUCH_STATE_DRAG_SKILL);
    createSkillImage(location);
}

void MainGame::beginCardDrag(int slot, const eng::Vec2& location) {
    const Card* card = m_chosenCards[static_cast<std::size_t>(slot)];
    if (!m_pBattleLayer->isMineEnough(card) || card->cooling)
        return;
    setTouchState(TOUCH_STATE_DRAG_CARD);
    m_nSelectedCard = slot;
    createDragCardByIndex(slot, location);
}

void MainGame::onTouchMoved(eng::Touch* touch, eng::Event* /*event*/) {
    if (isGameComplete())
        return;
    switch (m_touchState) {
        case TOUCH_STATE_DRAG_CARD:
            if (!isAutoFightOn())
                handleDragCard(touch);
            break;
        case TOUCH_STATE_DRAG_SKILL:
            handleDragSkill(touch);
            break;
        case TOUCH_STATE_SCROLL:
            handleScrollScene(touch);
            break;
        default:
            break;
    }
}

void MainGame::onTouchEnded(eng::Touch* touch, eng::Event* /*event*/) {
    // After the end nothing is raised or cast, but nothing dragged is left on the screen either.
    abandonDrag();
    if (isGameComplete()) {
        setTouchState(TOUCH_STATE_NONE);
        return;
    }
    const bool overLane = m_nSelectedLane != BattleLayer::NO_LANE;
    if (m_touchState == TOUCH_STATE_DRAG_CARD && overLane && !isAutoFightOn()) {
        handleHideEnemyUnitFace();
        handleCreateMyUnit(touch);
        advanceTutorialOnDrop();
    } else if (m_touchState == TOUCH_STATE_DRAG_SKILL) {
        if (overLane && canPayFireBall() && handleShowSkillEffect(touch))
            chargeFireBall();
    } else {
        handleScrollScene(touch);
    }
    setTouchState(TOUCH_STATE_NONE);
}

void MainGame::onTouchCancelled(eng::Touch* /*touch*/, eng::Event* /*event*/) {
    abandonDrag();
    setTouchState(TOUCH_STATE_NONE);
}

void MainGame::abandonDrag() {
    removeDragCard();
    m_bDragging = false;
    m_pBattleLayer->hideLaneTip();
    m_pBattleLayer->hideSkillLaneTip();
    m_pDashBoard->hideRadarLaneTip();
    // Also when the battle ended under the drag: no enemy keeps its counter face on the result.
    m_pBattleLayer->showEnemyUnitFace(BattleLayer::NO_LANE, nullptr);
    removeSkillImage();
}

// ----- While the touch moves -----

void MainGame::handleDragCard(eng::Touch* touch) {
    const eng::Vec2 location = touch->getLocation();
    m_bDragging = true;
    updateDragCardPosition(location);
    m_nSelectedLane = m_pBattleLayer->getSelectedLane(location);
    m_dragPosition = m_pBattleLayer->convertTouchPositionToBattlePosition(location);
    const auto cost = static_cast<float>(selectedCardCost());
    m_nUnitCount = m_pBattleLayer->getCreateUnitNum(m_dragPosition, cost);
    m_pBattleLayer->showLaneTip(m_nSelectedLane, cost, m_nUnitCount);
    m_pDashBoard->showRadarLaneTip(m_nSelectedLane);
    const Card* card = m_chosenCards[static_cast<std::size_t>(m_nSelectedCard)];
    m_pBattleLayer->showEnemyUnitFace(m_nSelectedLane, card->prototype);
}

void MainGame::handleDragSkill(eng::Touch* touch) {
    const eng::Vec2 location = touch->getLocation();
    m_nSelectedLane = m_pBattleLayer->getSelectedLane(location);
    m_pBattleLayer->showSkillLaneTip(m_nSelectedLane);
    m_pDashBoard->showRadarLaneTip(m_nSelectedLane);
    updateSkillImagePosition(location);
}

void MainGame::handleHideEnemyUnitFace() {
    m_pBattleLayer->hideEnemyUnitFace(m_nSelectedLane);
}
