/*
 * One table describes the seven goods, so that the shop's code can treat them alike by index. Each
 * row joins the price, the place of the count in the profile, the boost's equip flag and the names
 * of the widgets and images. The last three rows are items: their `equipped`, `equip`, `currency`
 * and `reportedItem` are null, and code that uses these has to check for that or stay within the
 * first four rows.
 */
#pragma once

#include <array>

#include "battle/Skill.h"
#include "data/Player.h"
#include "preparation/BuySkillLayer.h"

namespace buyskill {

/// One goods of the shop: its prices, the profile's count, the boost's equip flag (null for the items), its
/// widgets by name and its English caption, and what the purchase is reported as (boosts only).
struct GoodsRow {
    Skill::SkillType type;
    // True when the price is in coins, false when it is in diamonds.
    bool coins;
    // In the currency chosen by `coins`: 800 with true is 800 coins, 20 with false is 20 diamonds.
    int price;
    // A member pointer, not a value: `player().*row.count` reads or changes that field of the
    // profile, which lets one function serve all the goods.
    int Player::*count;
    // Points at the flag itself, so it can be switched through the table although the table is
    // constant.
    bool* equipped;
    const char* buy;
    const char* equip;
    const char* priceLabel;
    const char* countLabel;
    const char* currency;
    const char* caption;
    const char* englishCaption;
    // Read only behind a check of `equipped`, as it is null in the same rows.
    const char* reportedItem;
    // Goes to the purchase report alone. The first boost, for example, costs 800 and is reported
    // as 500.
    int reportedPrice;
};

/// In the order of `BuySkillLayer::Goods`. The reported prices are those the purchase reports have always
/// carried, not the prices paid.
inline constexpr std::array<GoodsRow, BuySkillLayer::GOODS_COUNT> kGoods = {{
    {Skill::SKILL_GET_EXP, true, 800, &Player::SkillGetExpNum, &Skill::s_isGetExpSkillUsed,
     "Button_coin_skill", "Button_coin_skill_equip", "AtlasLabel_coin_skill_price", "AtlasLabel_coin_skill",
     "Image_coin_exp", "Image_coin_text", "en_buy_skill_win_text.png", "BuffExp", 500},
    {Skill::SKILL_UPGRADE_PROPERTY, true, 800, &Player::SkillUpgradePropertyNum,
     &Skill::s_isUpgradePropertySkillUsed, "Button_property_skill", "Button_property_skill_equip",
     "AtlasLabel_property_skill_price", "AtlasLabel_property_skill", "Image_coin_property",
     "Image_property_text", "en_buy_skill_property_text.png", "BuffProp", 800},
    {Skill::SKILL_UPGRADE_SPEED, true, 600, &Player::SkillUpgradeSpeedNum, &Skill::s_isUpgradeSpeedSkillUsed,
     "Button_speed_skill", "Button_speed_skill_equip", "AtlasLabel_speed_skill_price",
     "AtlasLabel_speed_skill", "Image_coin_speed", "Image_text_2", "en_buy_skill_speed_text.png", "BuffSpeed",
     600},
    {Skill::SKILL_GET_BOSS, false, 20, &Player::SkillGetBossNum, &Skill::s_isGetBossSkillUsed,
     "Button_boss_skill", "Button_boss_skill_equip", "AtlasLabel_boss_skill_price", "AtlasLabel_boss_skill",
     "Image_coin_boss", "Image_boss_text", "en_buy_skill_boss_text.png", "BuffBoss", 10},
    {Skill::SKILL_FIRE_BALL, false, 10, &Player::SkillFireNum, nullptr, "Button_fire_ball_skill", nullptr,
     "AtlasLabel_fire_ball_skill_price", "AtlasLabel_fire_ball_skill", nullptr, "Image_fire_text",
     "en_buy_skill_fire_ball_text.png", nullptr, 0},
    {Skill::SKILL_GET_MINE, false, 20, &Player::SkillGetMineNum, nullptr, "Button_mine_skill", nullptr,
     "AtlasLabel_mine_skill_price", "AtlasLabel_mine_skill", nullptr, "Image_mine_text",
     "en_buy_skill_mine_text.png", nullptr, 0},
    {Skill::SKILL_GET_CASTLE_HP, false, 15, &Player::SkillGetCastleHpNum, nullptr, "Button_wall_skill",
     nullptr, "AtlasLabel_wall_skill_price", "AtlasLabel_wall_skill", nullptr, "Image_wall_text",
     "en_buy_skill_wall_text.png", nullptr, 0},
}};

inline constexpr const char* kFightName = "Button_fight";
inline constexpr const char* kClickSound = "Audio/MainMenu/button_click";
inline constexpr const char* kFightSound = "Audio/MainMenu/fight";
// The equip button has two looks, each with an English picture further down; a new look needs
// both.
inline constexpr const char* kEquipImage = "buy_skill_equip.png";
inline constexpr const char* kUnequipImage = "buy_skill_unequip.png";
inline constexpr const char* kEnglishEquipImage = "en_buy_skill_equip.png";
inline constexpr const char* kEnglishUnequipImage = "en_buy_skill_unequip.png";

}  // namespace buyskill
