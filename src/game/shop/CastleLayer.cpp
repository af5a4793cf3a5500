#include "shop/CastleLayer.h"

#include "battle/Mine.h"
#include "data/Player.h"

int CastleLayer::getCurrentStamina() {
    return kStaminaPerFortLevel * Player::getInstance()->FortLevel;
}

int CastleLayer::getCurrentTroopHp() {
    return Player::getInstance()->FortLevel;
}

int CastleLayer::getCurrentMineLimit() {
    return Mine::getMineLimitByLv(Player::getInstance()->MineLevel);
}
