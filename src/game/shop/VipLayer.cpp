#include "shop/VipLayer.h"

#include "data/Player.h"

int VipLayer::getCurVipLv() {
    const int points = Player::getInstance()->VIPPoint;
    int level = 0;
    for (int n = 1; n <= kMaxVipLevel; ++n) {
        if (points >= VIP_PRICE[n - 1])
            level = n;
    }
    return level;
}
