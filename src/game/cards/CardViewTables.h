#pragma once

#include <array>

#include "battle/Unit.h"
#include "cards/CardView.h"

/// The card widget's fixed tables: its pictures by camp, kind and stars, and what each display kind does.
namespace CardViewTables {

/// Portraits by camp and kind; null where a camp has no such kind.
inline constexpr std::array<std::array<const char*, Unit::kKindsPerCamp>, Unit::kCampCount> kHeads = {{
    {"card_head_footmen_swordman.png", "card_head_footmen_two_hand.png", "card_head_footmen_pikeman.png",
     "card_head_footmen_monk.png", "card_head_footmen_saumrai.png", "card_head_footmen_berserk.png",
     "card_head_footmen_militia.png"},
    {"card_head_shooter_crossbowman.png", "card_head_shooter_skirmisher.png", "card_head_shooter_archer.png",
     "card_head_shooter_musketeer.png", "card_head_shooter_grenadier.png", "card_head_shooter_zhuge.png",
     nullptr},
    {"card_head_rider_cavalay.png", "card_head_rider_knight.png", "card_head_rider_cavalry_archer.png",
     "card_head_rider_cavalry_musketeer.png", "card_head_rider_camel.png", "card_head_rider_elephant.png",
     "card_head_rider_dragon.png"},
    {"card_head_chariot_war_chariot.png", "card_head_chariot_scorpion.png", "card_head_chariot_ cannon.png",
     "card_head_chariot_manonel.png", "card_head_footman_pumpkin.png", "card_head_chariot_siege_ram.png",
     "card_head_chariot_korea_chariot.png"},
}};

/// The rim by stars, 1 .. 5; any other count takes the first.
inline constexpr std::array<const char*, 5> kFrontBoards = {
    "card_front_board_1.png", "card_front_board_2.png", "card_front_board_3.png", "card_front_board_4.png",
    "card_front_board_5.png"};

/// The camp badge by camp.
inline constexpr std::array<const char*, Unit::kCampCount> kCampBoards = {
    "footman_camp_board.png", "shooter_camp_board.png", "rider_camp_board.png", "chariot_camp_board.png"};

/// What a display kind changes. A scale of 0 leaves the widget's scale as it is.
struct KindLook {
    float scale;
    bool mineCost;
    bool xpBar;
    bool unknownHead;
};
inline constexpr std::array<KindLook, CardView::kCardViewTypeCount> kKindLooks = {{
    {0.878f, true, false, false},  // team slot, dashboard
    {0.0f, false, false, false},   // collection grid
    {0.0f, false, true, false},    // result screen's team
    {0.0f, false, false, false},   // dropped card, stage enemies
    {0.78f, false, false, false},  // upgrade material
    {0.68f, false, false, false},  // evolution material
    {1.08f, false, false, false},  // evolution before and after
    {0.0f, false, false, true},    // endless-trial enemies
}};

}  // namespace CardViewTables
