/*
 * Gives tests two lists of notice keys, built from the constants of ToastLayer so that a renamed
 * key breaks the build instead of a lookup. The short list is a subset of the full one, so its
 * notices fall under both sets of checks. The functions are inline because a header may be
 * included by several test files.
 */
#pragma once

#include <string>
#include <vector>

#include "ui/common/ToastLayer.h"

namespace dialogtest {

/// The notice keys that the game raises: each must be in both text tables.
inline std::vector<std::string> raisedNoticeKeys() {
    using T = ToastLayer;
    // Kept by hand: a notice newly raised by the game is not checked until its key is added here.
    return {T::COIN_NOT_ENOUGH,
            T::DIAMOND_NOT_ENOUGH,
            T::RANK_NOT_ENOUGH,
            T::ALREADY_MAX_LV,
            T::NO_CARD,
            T::MISSION_UNDONE,
            T::NO_CHANCE,
            T::STAGE_NOT_PASS,
            T::SWEEP_CONDITION,
            T::NEED_RANK_12,
            T::NEED_RANK_24,
            T::NEED_NORMAL_CLEARED,
            T::NEED_NORMAL_CHAPTRE6,
            T::NEED_LASTER_CHAPTER_CLEARED,
            T::NEED_UNLOCK_RANK,
            T::TRIAL_FOOTMAN_OPEN_TIP,
            T::TRIAL_RIDER_OPEN_TIP,
            T::TRIAL_SHOOTER_OPEN_TIP,
            T::EVOLVE_LACK_CARD,
            T::EVOLVE_USE_DIAMOND_LACK_CARD,
            T::SELL_LAST_CARD,
            T::CONNECT_TO_NET_FAILED,
            T::EVOLVE_NO_5_STARS,
            T::CAN_NOT_UPGRADE,
            T::NO_AUTO_CARD_4_UPGRADE,
            T::CARD_LEVEL_MAX,
            T::NEED_VIP_FOR_AUTO,
            T::CARD_LEVEL_AND_STARS_MAX,
            T::GET_MONTH_CARD_ERROR,
            T::BUY_MONTH_CARD_OK,
            T::INVALID_GIFT_CODE,
            T::HAS_BOUGHT_MONTH_CARD,
            T::NEED_RANK_3,
            T::NEED_RANK_6,
            T::TRIAL_ENDLESS_OPEN_TIP,
            T::CANT_CHANGE_NAME,
            T::CARD_EVOLVE_LV_NOT_ENOUTH,
            T::WAIT_FOR_NETWORK,
            T::ONLY_RIDER,
            T::ONLY_FOOTMAN,
            T::ONLY_SHOOTER,
            T::PUMPKIN_CANNOT_BE_SELECTED};
}

/// The notices centred on the finger that raised them, which must stay short.
inline std::vector<std::string> shortNoticeKeys() {
    // A key added here belongs in the list above as well.
    return {ToastLayer::NEED_RANK_3, ToastLayer::NEED_RANK_6, ToastLayer::WAIT_FOR_NETWORK};
}

}  // namespace dialogtest
