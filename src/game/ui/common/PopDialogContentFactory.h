#pragma once

#include "engine/core/Ref.h"

namespace eng {
class Node;
}

/// The contents of the pop-up dialog: for a numbered kind and one integer, a plain node of labels and icons
/// laid out around its origin, which the dialog places 20 points below its content anchor. Texts come from
/// the localised text table, amounts from the number, the daily-mission rewards, the store's packs and the
/// profile. A class without instances; engine thread only.
///
/// Every label is made from the shared configuration `GameConstants::s_ttfConifg`, whose font size is set to
/// 26 first (kinds 3 and 46 change it further and leave it so).
class PopDialogContentFactory {
  public:
    PopDialogContentFactory() = delete;

    /// The content kind; also the tag of the content node, which the dialog reads back as its content kind.
    /// Kinds 1, 2, 4, 38, 39, 42 and 43 are asked for by no screen and give a plain node.
    enum PopDialogType {
        NO_DIAMOND = 1,
        NO_COIN = 2,
        NO_STAMINA = 3,
        NO_QUALIFIED_CARD = 4,
        BUY_CARD_SLOT = 5,
        MISSION_NORMAL_STAGE = 6,
        MISSION_HARD_STAGE = 7,
        MISSION_PVP = 8,
        MISSION_TRIAL = 9,
        MISSION_EVOLVE = 10,
        MISSION_DRAW_CARD = 11,
        MISSION_CITY_OR_MINE = 12,
        MISSION_GET_STAMINA = 13,
        MISSION_GET_MONTH_CARD = 14,
        MISSION_RECOMMEND = 15,
        MISSION_WATCH_VIDEO = 16,
        MISSION_OFFERWALL = 17,
        SELL_CARD = 18,
        PRIME_NORMAL_STAGE = 19,
        PRIME_HARD_STAGE = 20,
        PRIME_STAR_CARD = 21,
        PRIME_CITY = 22,
        PRIME_MINE = 23,
        PRIME_UPGRADE_TEAM_LV = 24,
        PRIME_KILL_ENEMY = 25,
        PRIME_KILL_ENEMIES = 26,
        PRIME_USE_SHOOTER = 27,
        PRIME_USE_RIDER = 28,
        PRIME_USE_FOOTMAN = 29,
        PRIME_DRAGON = 30,
        PRIME_PERFECT_PASS_NORMAL = 31,
        PRIME_PERFECT_PASS_HARD = 32,
        PRIME_TOTAL_PURCHASE = 33,
        GET_COIN = 34,
        GET_DIAMOND = 35,
        BUY_DIAMOND_CONFIRM = 36,
        BUY_COIN_CONFIRM = 37,
        MONTH_CARD_DETAIL = 38,
        BUY_VIP = 39,
        GET_GIFT = 40,
        GAIN_VIP = 41,
        BATTLE_VIP = 42,
        SWEEP_VIP = 43,
        EXIT_GAME = 44,
        CARD_UPGRADE = 45,
        COUNTER_CHART = 46,
        VIDEO_FOR_CARD = 47,
    };
    static constexpr int kFirstKind = NO_DIAMOND;
    static constexpr int kLastKind = VIDEO_FOR_CARD;

    /// A new content node tagged with `kind`, held by the returned reference (the dialog attaches it and lets
    /// the reference go); null for a kind outside 1 to 47. `number` is the price, amount, product index or
    /// VIP points that the kind shows (see each kind). Kind 40 shows the gift-code reward of
    /// `SettingLayer::s_nCoinCount` and `s_nDiamondCount` and sets both back to 0.
    [[nodiscard]] static eng::Ref<eng::Node> createContent(PopDialogType kind, int number);
};
