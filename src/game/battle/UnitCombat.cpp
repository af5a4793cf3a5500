// How hits change a unit: hit points, the shake, the number and the bar, and death.
#include <algorithm>

#include "battle/BattleLayer.h"
#include "battle/Fort.h"
#include "battle/Lane.h"
#include "battle/MainGame.h"
#include "battle/Unit.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"

namespace {

constexpr float kShake = 6.0f;
constexpr float kShakeTime = 0.03f;
/// A killed enemy's ore icon rises from this far above its feet; a boss pays twice, this far to each side.
constexpr float kKillOreRaise = 30;
constexpr float kBossKillOreSpread = 25;

/// A killed enemy's ore for the player, from its place on the battlefield.
void payKillOre(const Unit& unit) {
    MainGame* game = MainGame::getInstance();
    if (!game)
        return;
    const float x = unit.getPositionX();
    const float y = unit.getPositionY() + (unit.lane ? unit.lane->getPositionY() : 0) + kKillOreRaise;
    if (!unit.boss) {
        game->getMineWhenKillEnemy({x, y});
        return;
    }
    game->getMineWhenKillEnemy({x - kBossKillOreSpread, y});
    game->getMineWhenKillEnemy({x + kBossKillOreSpread, y});
}

}  // namespace

void Unit::beAttacked(int damage, bool counter, float barTime) {
    if (mode == 2) {
        // Arena amounts count twice and have their own flinch and death.
        beAttackedInPVP(damage, counter, false);
        return;
    }
    if (requestedState == UNIT_STATE_DEAD || hp <= 0)
        return;
    hp -= damage;
    if (damage > 0) {
        turnRedAfterNormalATK();
        const auto dir = static_cast<float>(direction);
        runAction(eng::Sequence::create(eng::MoveBy::create(kShakeTime, {-kShake * dir, 0}),
                                        eng::MoveBy::create(kShakeTime, {kShake * dir, 0})));
    }
    showDamageNumber(lastHitCritical, damage, counter);
    if (hp < 1) {
        requestedState = UNIT_STATE_DEAD;
        shownState = UNIT_STATE_DEAD;
        debuffed = false;
        debuffType = -1;
        unitIsDead();
        hp = 0;
        if (isEnemy())
            payKillOre(*this);
    }
    hp = std::min(hp, maxHp);
    refreshHpBar(barTime);
}

void Unit::unitIsDead() {
    if (deathHandled)
        return;
    deathHandled = true;
    if (body)
        body->getAnimation()->play(ARMATURE_MOVEMENT_NAMES[requestedState]);
    clearCurrentDebuffEffect();
    // A fortress forgets a dead unit as its last attacker.
    const MainGame* game = MainGame::getInstance();
    Fort* struck = game ? game->getFort(isEnemy() ? Fort::FORT_TYPE_MINE : Fort::FORT_TYPE_ENEMY) : nullptr;
    if (struck && struck->getLastAttacker() == this)
        struck->setLastAttacker(nullptr);
    if (isEnemy()) {
        if (BattleLayer* field = game ? game->getBattleLayer() : nullptr)
            field->addEnemyKilled();
        hideUnitFace();
    } else if (prototype && prototype->livingUnits > 0) {
        --prototype->livingUnits;
    }
    playDeathEffect();
}
