// The end of a battle: the end sequence, the units' celebration and fall, the fireworks and the hand-over
// to the result screen.

#include <algorithm>

#include "battle/BattleLayer.h"
#include "battle/EnemyCreateManager.h"
#include "battle/Fort.h"
#include "battle/GameCompleteLayer.h"
#include "battle/Lane.h"
#include "battle/MainGame.h"
#include "battle/MainGameDashBoard.h"
#include "battle/MainGameTables.h"
#include "battle/Projectile.h"
#include "battle/Unit.h"
#include "data/Player.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/render/LayerColor.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "ui/common/Tutorial.h"
#include "util/Util.h"

namespace {

using namespace main_game;

// Copies a lane's list into plain pointers that own nothing: the lane must keep the units alive
// while the copy is in use, but a change to its list cannot upset a loop over the copy.
std::vector<Unit*> unitsOf(const Lane::UnitList& list) {
    std::vector<Unit*> units;
    units.reserve(list.size());
    for (const eng::Ref<Unit>& unit : list) units.push_back(unit.get());
    return units;
}

void hideHpBar(Unit* unit) {
    if (unit->hpBarBackground) {
        // Stopped first, so that an action still running under this tag cannot change the bar
        // after it is hidden.
        unit->hpBarBackground->stopActionByTag(Unit::HP_BAR_SHOW_TAG);
        unit->hpBarBackground->setVisible(false);
    }
}

float bodyHeight(const Unit* unit) {
    return unit->body ? unit->body->getContentSize().height : 0.0f;
}

/// The seven-frame burst on the fallen body.
void addDeathBurst(Unit* unit) {
    eng::Sprite* burst = eng::Sprite::createWithSpriteFrameName(std::string(kDeathFramePrefix) + "1.png");
    // The result is cast to a finite action below without a check, so it must be asked for
    // unlooped, hence the false.
    eng::Action* frames =
        Util::CreateAnimationAction(kDeathFrames, kDeathFramePrefix, kDeathFrameDelay, false);
    if (!burst || !frames)
        return;
    burst->setPosition(0, bodyHeight(unit) / 2);
    unit->body->addChild(burst);
    burst->runAction(eng::Sequence::create(static_cast<eng::FiniteTimeAction*>(frames), eng::Hide::create()));
}

/// The stain lies one z order below its unit, so that it never covers a unit standing lower in the lane.
void addBloodStain(Unit* unit) {
    // The stain hangs on the lane and not on the body, so the body's fading and hiding leave it
    // alone. A unit without a parent gets none.
    eng::Node* lane = unit->getParent();
    eng::Sprite* blood = lane ? eng::Sprite::createWithSpriteFrameName(kBloodImage) : nullptr;
    if (!blood)
        return;
    blood->setPosition(unit->getPosition());
    blood->setVisible(false);
    lane->addChild(blood, unit->getLocalZOrder() - 1);
    // Hidden for 0.4 seconds, shown for 1.5 and faded over 1.5, so the stain removes itself 3.4
    // seconds after the fall.
    blood->runAction(eng::Sequence::create(eng::DelayTime::create(kBloodDelay), eng::Show::create(),
                                           eng::DelayTime::create(kBloodHold),
                                           eng::FadeOut::create(kBloodFade), eng::RemoveSelf::create()));
}

void addGhost(Unit* unit) {
    eng::Sprite* ghost = eng::Sprite::createWithSpriteFrameName(kGhostImage);
    if (!ghost)
        return;
    // The ghost starts at half the body's height and rises by the other half: for a body 100 high,
    // from y = 50 to y = 100. The caller must have checked that the body exists.
    const float height = bodyHeight(unit);
    ghost->setScale(kGhostScale);
    ghost->setPosition(0, height / 2);
    unit->body->addChild(ghost);
    ghost->runAction(
        eng::Sequence::create(eng::DelayTime::create(kGhostWait),
                              eng::Spawn::create(eng::MoveBy::create(kGhostRiseTime, {0, height / 2}),
                                                 eng::FadeOut::create(kGhostFadeTime))));
}

/// What the result screen rewards: the clock, the player's fortress and the battlefield's statistics.
GameCompleteLayer::BattleFacts collectBattleFacts(const MainGame& game) {
    // Without a fortress or a battlefield the matching fields keep their defaults.
    GameCompleteLayer::BattleFacts facts;
    facts.clock = EnemyCreateManager::getInstance()->getClock();
    if (const Fort* fort = game.getFort(Fort::FORT_TYPE_MINE)) {
        facts.fortHp = fort->getHp();
        // At least 1, so that a share of the maximum never divides by zero.
        facts.fortMaxHp = std::max(1, fort->getMaxHp());
    }
    if (const BattleLayer* field = game.getBattleLayer()) {
        facts.kills = field->getEnemyKilledNum();
        facts.dragons = field->getDragonsRaised();
        facts.onlyFootman = field->isOnlyFootman();
        facts.onlyShooter = field->isOnlyShooter();
        facts.onlyRider = field->isOnlyRider();
    }
    return facts;
}

}  // namespace

// ----- The end sequence -----

void MainGame::handleGameComplete() {
    // The sequence may run only once; a repeated call would queue a second celebration and a
    // second result screen.
    if (m_bEndHandled)
        return;
    // Must come before the cheer is queued, as it silences whatever effects are playing.
    Util::stopAllEffects();
    m_bEndHandled = true;
    setDirectorSpeed(kPlainSpeed);
    // Units paid for but not raised yet would otherwise still rise into the finished battle.
    cancelPendingOrders();
    moveCameraToTheFort(isFailed(), kEndCameraTime);
    if (m_pBattleLayer)
        m_pBattleLayer->showFortBoom();
    if (isSuccess()) {
        // The two delays add up: the cheer sounds 0.2 seconds after the end.
        runAction(eng::Sequence::create(eng::DelayTime::create(kCheerDelay),
                                        eng::DelayTime::create(kCheerDelay),
                                        eng::CallFunc::create([] { Util::playSound(kCheerSound); })));
        playFireworks();
    }
    hideElements();
    if (m_pDashBoard)
        m_pDashBoard->hideRadarIcons();
    // The wait equals the camera's travel time of 0.3 seconds, so the units react as the camera
    // arrives.
    runAction(eng::Sequence::create(eng::DelayTime::create(kCelebrateDelay),
                                    eng::CallFunc::create([this] { showUnitCelebrateAction(); })));
    showGameCompleteLayer();
    unscheduleTicks();
    // Projectiles are only made invisible; they stay in their lanes' lists.
    for (Lane* lane : getLanes())
        for (Projectile* projectile : lane->getProjectiles()) projectile->setVisible(false);
}

// Any end that is not a success counts as the enemy's win, so the player's units then fall and the
// enemy's cheer.
void MainGame::showUnitCelebrateAction() {
    const bool won = isSuccess();
    for (Lane* lane : getLanes()) {
        std::vector<Unit*> mine = unitsOf(lane->getMyUnits());
        std::vector<Unit*> enemies = unitsOf(lane->getEnemyUnits());
        action4Result(won ? mine : enemies, won ? enemies : mine);
    }
}

void MainGame::action4Result(const std::vector<Unit*>& winners, const std::vector<Unit*>& losers) {
    for (Unit* unit : winners) celebrateUnit(unit);
    for (Unit* unit : losers) fallUnit(unit);
}

void MainGame::celebrateUnit(Unit* unit) {
    hideHpBar(unit);
    unit->clearCurrentDebuffEffect();
    // The state is requested even for a unit without a body, which merely skips the animation.
    unit->requestedState = Unit::UNIT_STATE_CELEBRATE;
    if (!unit->body)
        return;
    // Both bounds can be drawn, hence size - 1: index 0, 1 or 2 gives a delay of 0, 0.2 or 0.4
    // seconds, which keeps the crowd from cheering in step.
    const auto pick =
        static_cast<std::size_t>(Util::random(0, static_cast<int>(kCelebrateStarts.size()) - 1));
    eng::Armature* body = unit->body;
    body->runAction(eng::Sequence::create(
        eng::DelayTime::create(kCelebrateStarts[pick]),
        eng::CallFunc::create([body] { body->getAnimation()->play(kCelebrateMovement); })));
}

void MainGame::fallUnit(Unit* unit) {
    hideHpBar(unit);
    unit->clearCurrentDebuffEffect();
    unit->requestedState = Unit::UNIT_STATE_DEAD;
    // The burst and the ghost use the body unchecked, so this test has to stay ahead of them.
    if (!unit->body)
        return;
    unit->body->getAnimation()->play(kDieMovement);
    // The body lies for one second, fades for another and is then hidden, two seconds after the
    // fall.
    unit->body->runAction(eng::Sequence::create(eng::DelayTime::create(kLoserWait),
                                                eng::FadeOut::create(kLoserFade), eng::Hide::create()));
    // Chariots play their death and fade like the others but leave no burst, blood or ghost.
    if (unit->getCamp() == Unit::UNIT_CAMP_CHARIOT)
        return;
    addDeathBurst(unit);
    addBloodStain(unit);
    addGhost(unit);
}

// ----- The result screen -----

void MainGame::showGameCompleteLayer() {
    Tutorial::hideImageTip(this);
    // A won defence stage opens its result after 2 seconds, every other end after 4.
    const bool defenseWon = s_PvEType == PVE_TYPE_DEFENSE && isSuccess();
    runAction(eng::Sequence::create(eng::DelayTime::create(defenseWon ? kDefenseResultDelay : kResultDelay),
                                    eng::CallFunc::create([this] { openResultLayer(); })));
}

void MainGame::openResultLayer() {
    auto* result = GameCompleteLayer::create(
        static_cast<GameCompleteLayer::GameCompleteType>(getGameCompleteLayerType()));
    if (!result)
        return;
    // The facts and the team are handed over before the screen is added to the scene and pops up.
    result->setBattleFacts(collectBattleFacts(*this));
    std::vector<Card*> team;
    for (const eng::Ref<Card>& card : m_chosenCards) team.push_back(card.get());
    result->setChosenCards(std::move(team));
    m_pGameCompleteLayer = result;
    showGreyLayer();
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const eng::Size size = result->getContentSize();
    // Centres the screen by its lower left corner: 800 wide in a visible width of 960 gives x =
    // 80.
    result->setPosition((visible.width - size.width) / 2, (visible.height - size.height) / 2);
    addChild(result, kResultLayerZ);
    result->showPopAction(kResultPopScale);
    hideAllWidgets();
}

// Chooses between success and failure screens for campaign, ordinary trial and endless trial;
// openResultLayer() casts the number back to the enum.
int MainGame::getGameCompleteLayerType() const {
    if (s_mainGameType != MAIN_GAME_TRIAL)
        return isSuccess() ? GameCompleteLayer::GAME_COMPLETE_PVE_SUCCESS
                           : GameCompleteLayer::GAME_COMPLETE_PVE_FAILED;
    if (!TheTrialLayer::isNoEndTrial())
        return isSuccess() ? GameCompleteLayer::GAME_COMPLETE_TRIAL_SUCCESS
                           : GameCompleteLayer::GAME_COMPLETE_TRIAL_FAILED;
    // The endless trial is won by lasting: past the record, or past the bar, whatever the fortresses did.
    const int clock = EnemyCreateManager::getInstance()->getClock();
    // Both comparisons are strict and one is enough. With a record of 120, a clock of 95 wins by
    // passing 89 while 80 loses; with a record of 40, a clock of 60 wins.
    const bool lasted = clock > Player::getInstance()->NoEndTrialBestTime || clock > kNoEndWinSeconds;
    return lasted ? GameCompleteLayer::GAME_COMPLETE_TRIAL_SUCCESS
                  : GameCompleteLayer::GAME_COMPLETE_TRIAL_FAILED;
}

// Hides the dashboard and the units without removing them, and in warp gate battles each lane's
// gate as well.
void MainGame::hideAllWidgets() {
    if (m_pDashBoard)
        m_pDashBoard->setVisible(false);
    for (Lane* lane : getLanes()) {
        for (const eng::Ref<Unit>& unit : lane->getMyUnits()) unit->setVisible(false);
        for (const eng::Ref<Unit>& unit : lane->getEnemyUnits()) unit->setVisible(false);
        if (s_PvEType == PVE_TYPE_WARP_GATE && m_pBattleLayer)
            m_pBattleLayer->hideWarpGate(lane->getLaneIndex());
    }
}

void MainGame::showGreyLayer() {
    if (eng::LayerColor* grey = Util::showGrayLayer(this, kGreyLayerTag, true, true))
        grey->setOpacity(kGreyLayerOpacity);
}

// ----- Fireworks -----

void MainGame::playFireworks() {
    m_fireworks.play(this, kFireworkZ);
}

// Uses the same m_fireworks and the same parent node as playFireworks(), so the two must be
// changed together.
void MainGame::clearFirework() {
    m_fireworks.clear(this);
}
