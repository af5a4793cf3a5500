// The battle's visual services: the ore for a kill and the warnings. The screen shake is beside them.

#include <algorithm>

#include "battle/BattleLayer.h"
#include "battle/Fort.h"
#include "battle/MainGame.h"
#include "battle/MainGameTables.h"
#include "data/Chapter.h"
#include "engine/actions/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"

namespace {

using namespace main_game;

/// The tag of the fortress warning's endless pulse.
constexpr int kPulseTag = 0x5750;

}  // namespace

// Sends an ore icon up from a point in the battlefield's own coordinates and credits the ore when
// the 0.9-second flight ends, not at the moment of the kill.
void MainGame::getMineWhenKillEnemy(const eng::Vec2& position) {
    BattleLayer* field = m_pBattleLayer;
    eng::Sprite* icon = field ? eng::Sprite::createWithSpriteFrameName(kMineIcon) : nullptr;
    if (!icon)
        return;
    icon->setPosition(position + eng::Vec2{0, kMineIconRaise});
    field->addChild(icon, kMineIconZ);
    // One more ore for every 30 stages, up to the cap: stage 29 gives 0 + 4 = 4, stage 30 gives 5,
    // stage 65 gives 6, and from stage 120 on it stays 8.
    const int ore = std::min(Chapter::getCurStage() / kKillOreStages + kKillOreBase, kKillOreMax);
    icon->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::MoveBy::create(kMineIconTime, {0, kMineIconRise}),
                           eng::FadeOut::create(kMineIconTime)),
        eng::CallFunc::create([field, ore] { field->updateMineNumber(static_cast<float>(ore)); }),
        eng::RemoveSelf::create()));
}

// ----- The player's fortress under attack -----

void MainGame::showMyFortBeAttackedWarnning() {
    if (isGameComplete() || !m_pBattleLayer)
        return;
    // Once the attack is over the flag is cleared too, so that the next attack can raise the
    // warning again.
    if (!m_pMyFort || !m_pMyFort->isUnderAttack()) {
        if (m_pFortWarning) {
            m_pFortWarning->setVisible(false);
            m_pFortWarning->stopAllActions();
        }
        m_bWarningShown = false;
        return;
    }
    // The warning is raised only while the battlefield's x is below the threshold;
    // hideMyFortBeAttackedWarnning() needs it above, so at exactly the threshold neither changes
    // anything.
    if (m_bWarningShown || m_pBattleLayer->getPositionX() >= static_cast<float>(m_nWarningThreshold))
        return;
    if (!m_bWarningSoundBlocked && (!m_pFortWarning || !m_pFortWarning->isVisible()))
        playWarningSound();
    m_bWarningShown = true;
    if (!m_pFortWarning) {
        m_pFortWarning = eng::Sprite::createWithSpriteFrameName(kFortWarning);
        if (!m_pFortWarning)
            return;
        m_pFortWarning->setPosition(m_pFortWarning->getContentSize().width / 2, kFortWarningY);
        addChild(m_pFortWarning, kWarningZ);
    }
    // The sprite is reused, and an earlier pulse or hiding may have left it at another scale.
    m_pFortWarning->setScale(1);
    m_pFortWarning->setVisible(true);
    // Without this a second endless pulse could run beside the first and both would fight over the
    // scale.
    m_pFortWarning->stopActionByTag(kPulseTag);
    eng::Action* pulse = eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(kWarningPulseTime, kWarningPulseHigh),
                              eng::ScaleTo::create(kWarningPulseTime, kWarningPulseLow)));
    pulse->setTag(kPulseTag);
    m_pFortWarning->runAction(pulse);
}

// Blocks itself for three seconds, so that a warning hidden and raised again in quick succession
// stays silent.
void MainGame::playWarningSound() {
    m_bWarningSoundBlocked = true;
    Util::playSound(kAttackNotificationSound);
    runAction(eng::Sequence::create(eng::DelayTime::create(kWarningSoundBlock),
                                    eng::CallFunc::create([this] { m_bWarningSoundBlocked = false; })));
}

void MainGame::hideMyFortBeAttackedWarnning() {
    if (!m_pFortWarning || !m_bWarningShown || !m_pBattleLayer ||
        m_pBattleLayer->getPositionX() <= static_cast<float>(m_nWarningThreshold))
        return;
    m_pFortWarning->setVisible(false);
    m_pFortWarning->stopAllActions();
    m_pFortWarning->setScale(kWarningHiddenScale);
    m_bWarningShown = false;
}

// ----- Boss and warp gate coming -----

void MainGame::showBossComingWarning() {
    showComingWarning(kBossWarning);
}

void MainGame::showWarpGateComingWarning() {
    showComingWarning(kWarpGateWarning);
}

// The picture starts at double size, shrinks to its own in 0.5 seconds, holds for 2 and removes
// itself, so nobody has to keep a pointer to it.
void MainGame::showComingWarning(const char* image) {
    if (eng::Sprite* warning = eng::Sprite::createWithSpriteFrameName(localisedImage(image))) {
        const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
        warning->setPosition(visible.width / 2, visible.height / 2);
        warning->setScale(kComingWarningStartScale);
        addChild(warning, kWarningZ);
        warning->runAction(
            eng::Sequence::create(eng::EaseBackIn::create(eng::ScaleTo::create(kComingWarningShrinkTime, 1)),
                                  eng::DelayTime::create(kComingWarningHold), eng::RemoveSelf::create()));
    }
    // Played even when the picture could not be made, and independent of the fortress warning's
    // sound block.
    Util::playSound(kAttackNotificationSound);
}
