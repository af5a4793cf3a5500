#include "shop/CastleLayer.h"

#include "data/Player.h"

int CastleLayer::getCurrentStamina() {
    return kStaminaPerFortLevel * Player::getInstance()->FortLevel;
}

int CastleLayer::getCurrentTroopHp() {
    return Player::getInstance()->FortLevel;
}
