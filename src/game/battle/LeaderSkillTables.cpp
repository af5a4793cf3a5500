// The fixed tables of leader skills: the property names and the type of each kind.
#include <array>

#include "battle/LeaderSkill.h"

const std::array<const char*, LeaderSkill::kTypeCount> LeaderSkill::s_strSkillProperty = {
    "无", "攻击", "移动速度", "生命", "攻击距离", "防御", "暴击", "免疫负面效果"};
const std::array<const char*, LeaderSkill::kTypeCount> LeaderSkill::s_strSkillProperty_en = {
    "None",          " Attack Power", " Moving Speed",         " Health Point",
    " Attack Range", " Defense",      " Critical Attack Rate", " immune to negative effects."};

// clang-format off
// swordsman, two-handed, pikeman, monk, samurai, berserk, militia
const std::array<int, LeaderSkill::kKindsPerCamp> LeaderSkill::skillTypeFootman = {5, 1, 2, 7, 3, 6, 0};
// crossbowman, skirmisher, archer, musketeer, grenadier, zhuge (index 6 names no kind)
const std::array<int, LeaderSkill::kKindsPerCamp> LeaderSkill::skillTypeShooter = {2, 3, 4, 1, 5, 6, 0};
// cavalry, knight, cavalry archer, cavalry musketeer, camel, war elephant, dragon
const std::array<int, LeaderSkill::kKindsPerCamp> LeaderSkill::skillTypeRider   = {2, 5, 4, 1, 6, 3, 2};
// war chariot, scorpion, cannon, mangonel, pumpkin, siege ram, Korea chariot
const std::array<int, LeaderSkill::kKindsPerCamp> LeaderSkill::skillTypeChariot = {7, 6, 2, 3, 0, 5, 1};
// clang-format on
