// The running battle: the per-frame update and the once-a-second tick, the end tests, pause, resume,
// leaving, the back key, the time scale and the services the lanes call.

#include <string>

#include "battle/BattleLayer.h"
#include "battle/EnemyCreateManager.h"
#include "battle/Fort.h"
#include "battle/GameCompleteLayer.h"
#include "battle/Lane.h"
#include "battle/MainGame.h"
#include "battle/MainGameDashBoard.h"
#include "battle/MainGameDashBoardTables.h"
#include "battle/MainGameTables.h"
#include "battle/PauseLayer.h"
#include "battle/Unit.h"
#include "data/Player.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Event.h"
#include "engine/scene/Scheduler.h"
#include "engine/ui/Button.h"
#include "menu/TessaruneLoading.h"
#include "ui/common/BackkeyInterface.h"
#include "ui/common/Tutorial.h"

// ----- Every frame -----

void MainGame::update(float dt) {
    // When checkGameState ends the battle, handleGameComplete runs in that same frame; later
    // frames stop here, so the end is not handled twice.
    if (m_gameState != GAME_STATE_RUNNING)
        return;
    Player::getInstance()->onUpdate(dt);
    if (m_pBattleLayer)
        m_pBattleLayer->onUpdate(dt);
    if (m_pDashBoard)
        m_pDashBoard->onUpdate(dt);
    // Comes after the battle layer's update, so a fort that falls during it ends the battle in the
    // same frame.
    checkGameState();
    if (isGameComplete())
        handleGameComplete();
    else
        autoFighting();
    // Runs before updateDragCount, so the tip shows the count left by the last touch move or the
    // previous frame.
    updateDragTips();
    if (s_mainGameType == MAIN_GAME_TRIAL && TheTrialLayer::isNoEndTrial())
        updateEnemyCardLevel();
    showMyFortBeAttackedWarnning();
    updateDragCount();
    updateTutorialTips();
}

int MainGame::selectedCardCost() const {
    // Guards the cast below, where an index of -1 would turn into a huge size_t. Without a valid
    // card, or with one that has no prototype, the cost is 0.
    if (m_nSelectedCard < 0 || m_nSelectedCard >= static_cast<int>(m_chosenCards.size()))
        return 0;
    const Card* card = m_chosenCards[static_cast<std::size_t>(m_nSelectedCard)];
    return card->prototype ? card->prototype->getMineCost() : 0;
}

void MainGame::updateDragTips() {
    if (m_touchState == TOUCH_STATE_DRAG_CARD && m_pBattleLayer)
        m_pBattleLayer->showLaneUnitNumberTip(m_nSelectedLane, static_cast<float>(selectedCardCost()),
                                              m_nUnitCount);
}

void MainGame::updateDragCount() {
    // The ore keeps growing while the card is held, so the units on offer can grow too.
    if (m_bDragging && m_pBattleLayer)
        m_nUnitCount =
            m_pBattleLayer->getCreateUnitNum(m_dragPosition, static_cast<float>(selectedCardCost()));
}

void MainGame::updateTutorialTips() {
    const int step = Tutorial::s_tutorialStep;
    if (!m_chosenCards.empty() && m_chosenCards.front()->prototype) {
        const auto leaderCost = static_cast<float>(m_chosenCards.front()->prototype->getMineCost());
        // The drag lesson waits until the ore pays for the first card: at a cost of 30, ore of
        // 29.5 keeps the tip back and 30 shows it.
        if (getMineNumber() >= leaderCost) {
            if (step == main_game::kTutorialDragStep && !m_bStep8TipShown)
                showTutorialInMainGame();
            else if (step == main_game::kTutorialDragAgainStep && !m_bStep9TipShown)
                showTutorialInMainGame();
        }
    }
    if (step >= main_game::kTutorialBattleDoneStep || !m_pDashBoard)
        return;
    // Checked on each running frame, so the buttons are hidden again if something shows them. With
    // pause hidden, onKeyReleased does not pause either.
    eng::ui::Widget* pause = m_pDashBoard->getWidget(dashboard::kPause);
    if (pause && pause->isVisible()) {
        pause->setVisible(false);
        if (eng::ui::Widget* speed = m_pDashBoard->getWidget(dashboard::kSpeedUp))
            speed->setVisible(false);
    }
}

void MainGame::comingEnemyCheck(float dt) {
    EnemyCreateManager::getInstance()->onUpdate(dt);
    if (m_pBattleLayer)
        m_pBattleLayer->updatePerSecond();
}

void MainGame::checkGameState() {
    // The order settles ties: if both forts fall in one frame the player wins, and in defence mode
    // the player's fort falling just as time runs out is a defeat. With m_nDefenseTime at 90, a
    // clock of 90 already wins.
    if (m_pEnemyFort && m_pEnemyFort->isDestroyed())
        m_gameState = GAME_STATE_SUCCESS;
    else if (m_pMyFort && m_pMyFort->isDestroyed())
        m_gameState = GAME_STATE_FAILED;
    else if (s_PvEType == PVE_TYPE_DEFENSE && EnemyCreateManager::getInstance()->getClock() >= m_nDefenseTime)
        m_gameState = GAME_STATE_SUCCESS;
}

// Called on each running frame of an endless trial, so a change in the enemy level or stars
// reaches the existing cards during the battle.
void MainGame::updateEnemyCardLevel() {
    const int level = Card::getEnemyLevel(false);
    const int stars = Card::getEnemyStars(false);
    for (const eng::Ref<Card>& card : m_enemyCards) card->setLvAndStars(level, stars);
}

// ----- Pause, resume, leaving -----

void MainGame::showPauseLayer() {
    // Only a running battle can be paused, so a won or lost one keeps its result. The paused state
    // then stops update, new touches and the ore in Mine::onUpdate.
    if (m_gameState != GAME_STATE_RUNNING)
        return;
    m_gameState = GAME_STATE_PAUSED;
    if (m_pPauseLayer)
        m_pPauseLayer->setVisible(true);
    eng::AudioEngine::getInstance().pauseBackgroundMusic();
    hideElements();
}

// Sets the running state without looking at the old one, so call it only from a pause: after an
// end, update would test the forts and complete the battle again.
void MainGame::resume2() {
    m_gameState = GAME_STATE_RUNNING;
    if (m_pDashBoard)
        m_pDashBoard->runShowAction();
    eng::AudioEngine::getInstance().resumeBackgroundMusic();
}

void MainGame::stopUpdate() {
    // Ticks stop before the units are released, so no later tick works on them. The time scale
    // belongs to the director's scheduler and would outlast this battle if it were not put back.
    unscheduleTicks();
    setDirectorSpeed(kPlainSpeed);
    releaseUnits();
}

void MainGame::hideElements() {
    if (m_pBattleLayer) {
        m_pBattleLayer->hideLaneTip();
        m_pBattleLayer->hideSkillLaneTip();
        for (const Lane* lane : getLanes()) m_pBattleLayer->hideEnemyUnitFace(lane->getLaneIndex());
    }
    if (m_pFortWarning)
        m_pFortWarning->setVisible(false);
    // The dragged images are hidden but kept, so onTouchBegan still refuses a new touch until
    // abandonDrag removes them.
    if (m_pDragUnit)
        m_pDragUnit->setVisible(false);
    if (m_pSkillImage)
        m_pSkillImage->setVisible(false);
}

// Drops the pointers without removing the nodes, unlike removeDragCard and removeSkillImage, so
// images that are still children stay on the scene.
void MainGame::forgetDragImages() {
    m_pDragUnit = nullptr;
    m_pSkillImage = nullptr;
}

void MainGame::onKeyReleased(eng::KeyCode key, eng::Event* /*event*/) {
    if (key != eng::KeyCode::Back && key != eng::KeyCode::Backspace)
        return;
    // A press that another screen has used (the counter chart closing) does not also pause.
    if (TessaruneLoading::s_ptrLoading || !m_bEntryFinished || BackkeyInterface::s_bBackkeyHandled)
        return;
    if ((m_pPauseLayer && m_pPauseLayer->isVisible()) ||
        (m_pGameCompleteLayer && m_pGameCompleteLayer->getParent() == this))
        return;
    eng::ui::Widget* pause = m_pDashBoard ? m_pDashBoard->getWidget(dashboard::kPause) : nullptr;
    if (pause && pause->isVisible())
        m_pDashBoard->pauseClick();
}

// ----- Time scale and services -----

void MainGame::setDirectorSpeed(float speed) {
    eng::Director::getInstance()->getScheduler()->setTimeScale(speed);
}

void MainGame::checkAutoFight() {
    const bool on = Player::getInstance()->AutoFight;
    // The speed follows the profile even when the button is missing or of another type.
    setDirectorSpeed(on ? m_fAutoFightSpeed : m_fNormalSpeed);
    auto* button =
        m_pDashBoard ? dynamic_cast<eng::ui::Button*>(m_pDashBoard->getWidget(dashboard::kSpeedUp)) : nullptr;
    if (!button)
        return;
    if (Util::sUseEnglish)
        button->loadTextureNormal(on ? dashboard::kSpeedUpOnEn : dashboard::kSpeedUpOffEn);
    else
        button->loadTextureNormal(on ? dashboard::kSpeedUpOn : dashboard::kSpeedUpOff);
}

void MainGame::createRadarIcon(Unit* unit) {
    if (m_pDashBoard)
        m_pDashBoard->createRadarIcon(unit);
}
