/*
 * Keeps the hit points, pictures and hit reactions of one fortress, and works out how strong a
 * fortress is from level, stage and battle type. Creation makes the pictures first and then sets
 * the hit points. Hits lower the points at once and start the visual effects, while the frame
 * update later ends the under-attack state and switches to the broken pictures. The burst count is
 * shared between the hit handler and a delayed action on a separate timer sprite, which sets it
 * back to zero after a quiet second.
 */
#include "battle/Fort.h"

#include <algorithm>
#include <new>

#include "battle/BattleLayer.h"
#include "battle/MainGame.h"
#include "data/Chapter.h"
#include "data/Player.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/render/Sprite.h"
#include "menu/TheTrialLayer.h"
#include "ui/common/Tutorial.h"

namespace {

/// A shake: out and back by this much, each half this long.
constexpr float kShakeDistance = 3.0f;
constexpr float kShakeHalfTime = 0.05f;
/// The flash of a hit: red for a heavy hit or a burst, pale red otherwise, back to white in 0.1 s.
constexpr eng::Color3B kHeavyHitTint{255, 0, 0};
constexpr eng::Color3B kLightHitTint{255, 200, 200};
constexpr float kTintBackTime = 0.1f;

/// The tutorial's first battle: up to this step its fortresses are soft and the player's takes no harm.
constexpr int kTutorialFortStep = 10;
constexpr int kTutorialStage = 1;
constexpr int kTutorialEnemyHp = 5000;
/// The enemy fortress of the endless trial, of a defence stage, and of a trial per difficulty.
constexpr int kNoEndTrialEnemyHp = 99999999;
constexpr int kDefenseEnemyHp = 9999999;
constexpr int kTrialHpPerDifficulty = 15000;
/// Campaign stages: the enemy fortress is of level stage / 3 + 1, three more on the last of a chapter.
constexpr int kStagesPerFortLevel = 3;
constexpr int kChapterFinalBonusLevels = 3;
constexpr float kHardHpFactor = 1.5f;
constexpr int kHellHpFactor = 6;

/// Fortress levels: each adds 1000 and 500 more every three levels.
constexpr int kBaseHp = 10000;
constexpr int kHpPerLevel = 1000;
constexpr int kHpStepPerThreeLevels = 500;
/// Fortress upgrade price in coins: 500 a level and 1500, at most 5000.
constexpr int kLvUpCostPerLevel = 500;
constexpr int kLvUpCostBase = 1500;
constexpr int kLvUpCostMax = 5000;
/// The level cap: rank + 9, and 100 from rank 91.
constexpr int kLevelsAboveRank = 9;
constexpr int kTopRankForCap = 90;
constexpr int kTopLevel = 100;

// The step test is inclusive, and both conditions must hold: replaying stage 1 after step 10 is an
// ordinary battle.
bool isTutorialBattle() {
    return Chapter::getCurStage() == kTutorialStage && Tutorial::s_tutorialStep <= kTutorialFortStep;
}
bool isNoEndTrialBattle() {
    return MainGame::s_mainGameType == MainGame::MAIN_GAME_TRIAL && TheTrialLayer::isNoEndTrial();
}

}  // namespace

Fort::Fort(FortType type, BattleLayer* battleLayer) : m_pBattleLayer(battleLayer), m_type(type) {}

// The pending reset captures this fortress, and the battlefield may keep the timer sprite alive
// longer, so the action has to be stopped here or it would write to freed memory.
Fort::~Fort() {
    if (m_pHitTimer)
        m_pHitTimer->stopAllActions();
}

Fort* Fort::create(FortType type, BattleLayer* battleLayer) {
    Fort* fort = new (std::nothrow) Fort(type, battleLayer);
    if (!fort)
        return nullptr;
    fort->initFortSprite();
    fort->initHp();
    return fort;
}

// Builds names such as castle_mine_front_broken_1.png. The result is a lookup key, so the spelling
// of the side has to stay as it is in the frames.
std::string Fort::frameName(const char* part, const char* state) const {
    const char* side = m_type == FORT_TYPE_ENEMY ? "enermy" : "mine";
    return std::string("castle_") + side + "_" + part + state + ".png";
}

void Fort::initFortSprite() {
    m_pBackSprite = eng::Sprite::createWithSpriteFrameName(frameName("back", ""));
    m_pFrontSprite = eng::Sprite::createWithSpriteFrameName(frameName("front", ""));
    // A missing picture was reported; an empty sprite keeps the fortress working.
    if (!m_pBackSprite)
        m_pBackSprite = eng::Sprite::create();
    if (!m_pFrontSprite)
        m_pFrontSprite = eng::Sprite::create();
    const bool enemy = m_type == FORT_TYPE_ENEMY;
    // The enemy's pictures hang by their bottom right corner at x = 1600 and the player's by the
    // bottom left at 0, so pictures of any width extend into the field.
    const eng::Vec2 anchor = enemy ? eng::Vec2{1, 0} : eng::Vec2{0, 0};
    const eng::Vec2 at = enemy ? eng::Vec2{kFieldWidth, 0} : eng::Vec2{0, 0};
    for (eng::Sprite* picture : {m_pBackSprite.get(), m_pFrontSprite.get()}) {
        picture->setAnchorPoint(anchor);
        picture->setPosition(at);
    }
    // A sprite without a picture that only carries the delayed reset. Being separate, it can have
    // all its actions stopped without cutting off a shake or a tint on the visible pictures.
    m_pHitTimer = eng::Sprite::create();
    if (m_pBattleLayer) {
        m_pBattleLayer->addChild(m_pBackSprite, kBackZ);
        m_pBattleLayer->addChild(m_pFrontSprite, kFrontZ);
        m_pBattleLayer->addChild(m_pHitTimer, kBackZ);
    }
}

void Fort::initHp() {
    m_nMaxHp = m_type == FORT_TYPE_ENEMY ? getEnemyFortHP() : getCurLvFortHealth();
    m_nHp = m_nMaxHp;
}

// Follows the front picture's current x, so it shifts by up to 3 during a shake. At rest the
// enemy's is 1600 - 150 = 1450.
int Fort::getInBattlePositionX() const {
    const int x = static_cast<int>(m_pFrontSprite ? m_pFrontSprite->getPositionX()
                                                  : (m_type == FORT_TYPE_ENEMY ? kFieldWidth : 0.0f));
    return m_type == FORT_TYPE_ENEMY ? x - kWallDepth : x + kWallDepth;
}

void Fort::hide() {
    m_pBackSprite->setVisible(false);
    m_pFrontSprite->setVisible(false);
}

// Hits on the player's fortress in the tutorial battle and on the enemy's in a defence stage
// return before anything changes, so they cause no flash either. In the endless trial a hit on the
// enemy fortress costs exactly 1 point.
void Fort::beAttacked(int damage) {
    const bool enemy = m_type == FORT_TYPE_ENEMY;
    if (!enemy && isTutorialBattle())
        return;
    if (enemy) {
        if (MainGame::s_PvEType == MainGame::PVE_TYPE_DEFENSE)
            return;
        if (isNoEndTrialBattle())
            damage = 1;
    }
    if (damage > 0)
        m_bUnderAttack = true;
    // Also restarted by a hit of 0 damage: such a hit does not begin the under-attack state but
    // prolongs one that is running.
    m_fTimeSinceLastHit = 0.0f;

    m_nHp = std::max(0, m_nHp - damage);
    ++m_nRecentHits;
    if (m_pBattleLayer)
        m_pBattleLayer->updateFortHpNumber(m_type);

    // Restarting the delay on each hit means the count returns to zero only after a full second
    // without hits, however long the burst lasts.
    m_pHitTimer->stopAllActions();
    m_pHitTimer->runAction(eng::Sequence::create(eng::DelayTime::create(kHitBurstPause),
                                                 eng::CallFunc::create([this] { m_nRecentHits = 0; })));

    eng::Color3B tint = kLightHitTint;
    // The fourth hit of a burst shakes the fortress, and so does a single hit of 2 % of the
    // maximum, which is 200 of 10000.
    if (m_nRecentHits > kShakeHits || static_cast<float>(damage) >= m_nMaxHp * FORT_BACK_HP_RATIO) {
        // Pushes the fortress outward, the enemy's to the right and the player's to the left. The
        // second move is the exact opposite, so overlapping shakes still add up to no
        // displacement.
        const float first = enemy ? kShakeDistance : -kShakeDistance;
        for (eng::Sprite* picture : {m_pBackSprite.get(), m_pFrontSprite.get()})
            picture->runAction(eng::Sequence::create(eng::MoveBy::create(kShakeHalfTime, {first, 0}),
                                                     eng::MoveBy::create(kShakeHalfTime, {-first, 0})));
        // Starts the count afresh, so light hits need another four in quick succession for the
        // next shake.
        m_nRecentHits = 0;
        tint = kHeavyHitTint;
    }
    for (eng::Sprite* picture : {m_pBackSprite.get(), m_pFrontSprite.get()}) {
        picture->setColor(tint);
        picture->runAction(eng::TintTo::create(kTintBackTime, eng::Color3B::WHITE));
    }
}

void Fort::onUpdate(float dt) {
    m_fTimeSinceLastHit += dt;
    if (m_bUnderAttack && m_fTimeSinceLastHit > kUnderAttackTime)
        m_bUnderAttack = false;
    // Switches once: m_bBroken is never set back, so a repair does not restore the whole pictures.
    // The half is an integer division, so a maximum of 5001 switches at 2500.
    if (!m_bBroken && m_nHp <= m_nMaxHp / 2) {
        m_bBroken = true;
        showSprites("_broken_1");
    }
}

void Fort::showDestroyedSprite() {
    showSprites("_broken_2");
}

void Fort::showSprites(const char* state) {
    m_pBackSprite->setSpriteFrame(frameName("back", state));
    m_pFrontSprite->setSpriteFrame(frameName("front", state));
}

void Fort::setHp(int hp) {
    m_nHp = std::clamp(hp, 0, m_nMaxHp);
}

// Lowering the maximum cuts the hit points down with it, but raising it gives none back. The floor
// of 0 also keeps the range used by setHp valid.
void Fort::setMaxHp(int maxHp) {
    m_nMaxHp = std::max(0, maxHp);
    m_nHp = std::min(m_nHp, m_nMaxHp);
}

int Fort::getFortHealthByLv(int level) {
    int hp = kBaseHp;
    // Sums the gain of each level passed. Level 4 adds 1000 three times for 13000; the step to
    // level 5 has i = 4 and adds 1500, giving 14500. Level 1 and below skip the loop.
    for (int i = 1; i <= level - 1; ++i) hp += (i - 1) / 3 * kHpStepPerThreeLevels + kHpPerLevel;
    return hp;
}

int Fort::getCurLvFortHealth() {
    return getFortHealthByLv(Player::getInstance()->FortLevel);
}

// The trial is tested first, then the defence stage, so stage and game difficulty count only in
// the campaign. A trial of difficulty 3 gives 45000.
int Fort::getEnemyFortHP() {
    if (MainGame::s_mainGameType == MainGame::MAIN_GAME_TRIAL)
        return TheTrialLayer::isNoEndTrial() ? kNoEndTrialEnemyHp
                                             : TheTrialLayer::getDifficulty() * kTrialHpPerDifficulty;
    if (MainGame::s_PvEType == MainGame::PVE_TYPE_DEFENSE)
        return kDefenseEnemyHp;
    const int stage = Chapter::getCurStage();
    // Stage 7 gives level 7 / 3 + 1 = 3 and 12000 points, which become 18000 in hard and 72000 in
    // hell.
    int level = stage / kStagesPerFortLevel + 1;
    if (stage % Chapter::kStagesPerChapter == 0)
        level += kChapterFinalBonusLevels;
    int hp = getFortHealthByLv(level);
    if (Chapter::s_gameDifficulty == Chapter::HARD)
        hp = static_cast<int>(static_cast<float>(hp) * kHardHpFactor);
    else if (Chapter::s_gameDifficulty == Chapter::HELL)
        hp *= kHellHpFactor;
    // Placed after the difficulty factors because it replaces their result instead of being scaled
    // by them.
    if (isTutorialBattle())
        hp = kTutorialEnemyHp;
    return hp;
}

int Fort::getLvUpCost() {
    // Level 1 pays 2000; the price reaches the 5000 limit at level 7 and stays there.
    return std::min(kLvUpCostMax, Player::getInstance()->FortLevel * kLvUpCostPerLevel + kLvUpCostBase);
}

int Fort::getMaxLv() {
    const int rank = Player::getInstance()->Rank;
    return rank > kTopRankForCap ? kTopLevel : rank + kLevelsAboveRank;
}
