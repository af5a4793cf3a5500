// The fixed tables of what units show and play: debuffs, effect scales and the sounds of each kind.
#include "battle/Unit.h"

namespace {

// Holds constant per-kind data for units: debuff figures indexed by debuff type, effect scales
// indexed by camp, and lists of sound paths keyed by camp and index. The two helpers build those
// lists while the map is initialised, turning bare names into full paths.
constexpr const char* kUnitSound = "Audio/BattleField/Unit/";

std::vector<std::string> sounds(std::initializer_list<const char*> names) {
    std::vector<std::string> out;
    out.reserve(names.size());
    // The explicit std::string is needed, since two character pointers cannot be added.
    for (const char* name : names) out.push_back(std::string(kUnitSound) + name);
    return out;
}

std::vector<std::string> withHumanDeaths(std::initializer_list<const char*> names) {
    std::vector<std::string> out = sounds(names);
    // The four cries go after the kind's own sounds, whose order is kept.
    for (const char* death : {"human_dead_1", "human_dead_2", "human_dead_3", "human_dead_4"})
        out.push_back(std::string(kUnitSound) + death);
    return out;
}

}  // namespace

//                                                    poison burn  ice   stun
const std::array<float, Unit::kDebuffTypeCount> Unit::DEBUFF_LAST_TIME = {2.0f, 2.0f, 3.5f, 2.5f};
// Only poison and burn have a nonzero ratio; ice and stun have 0.
const std::array<float, Unit::kDebuffTypeCount> Unit::DEBUFF_DAMAGE_RATIO = {0.2f, 0.2f, 0.0f, 0.0f};
const std::array<const char*, Unit::kDebuffTypeCount> Unit::DEBUFF_PIC_NAMES = {
    "shoujitexiao_zhongdu_0", "shoujitexiao_ranshao_0", "", "shoujitexiao_xuanyun_0"};
// Each number belongs to the picture name at the same index, such as 12 for poison and 8 for burn;
// ice has 0.
const std::array<int, Unit::kDebuffTypeCount> Unit::DEBUFF_PIC_NUMBERS = {12, 8, 0, 6};

//                                           footman shooter rider chariot
const std::array<float, Unit::kCampCount> Unit::DEBUFF_BURN_SCALE = {0.9f, 0.9f, 1.0f, 1.2f};
const std::array<float, Unit::kCampCount> Unit::DEBUFF_POISON_SCALE = {1.0f, 1.0f, 1.1f, 1.1f};
const std::array<float, Unit::kCampCount> Unit::DEBUFF_STUN_SCALE = {0.8f, 0.8f, 0.85f, 1.0f};

// Keys are {camp, index}, with camps numbered in the column order above: {2, 5} is the rider
// camp's elephant. Some pairs have no entry, {3, 4} for one, and a const map has no operator[], so
// look up with find, or with at if a throw is acceptable.
const std::map<std::pair<int, int>, std::vector<std::string>> Unit::s_mBattleSoundsByBattleUnits = {
    {{0, 0}, withHumanDeaths({"attack_1", "attack_2", "attack_3"})},
    {{0, 1}, withHumanDeaths({"attack_1", "attack_2", "attack_3"})},
    {{0, 2}, withHumanDeaths({"pikeman_attack"})},
    {{0, 3}, withHumanDeaths({"priest_attack", "priest_skill"})},
    {{0, 4}, withHumanDeaths({"attack_1", "attack_2", "attack_3"})},
    {{0, 5}, withHumanDeaths({"attack_1", "attack_2", "attack_3"})},
    {{0, 6}, withHumanDeaths({"militia_attack"})},
    {{1, 0}, withHumanDeaths({"bowman_attack"})},
    {{1, 1}, withHumanDeaths({"bowman_attack"})},
    {{1, 2}, withHumanDeaths({"archery_attack", "archery_skill"})},
    {{1, 3}, withHumanDeaths({"musket_shot"})},
    {{1, 4}, withHumanDeaths({"grenade_throw"})},
    {{1, 5}, withHumanDeaths({"zhuge_attack"})},
    {{2, 0}, sounds({"attack_1", "attack_2", "attack_3", "horse_dead"})},
    {{2, 1}, sounds({"attack_1", "attack_2", "attack_3", "horse_dead"})},
    {{2, 2}, sounds({"archery_attack", "archery_skill", "horse_dead"})},
    {{2, 3}, sounds({"horse_musket_shot", "horse_dead"})},
    {{2, 4}, sounds({"attack_1", "attack_2", "attack_3", "camel_dead"})},
    {{2, 5}, sounds({"siege_attack", "elephant_dead"})},
    {{2, 6}, sounds({"dragon_attack", "dragon_die"})},
    {{3, 0}, sounds({"cavalry_attack", "cavalry_skill", "cavalry_dead"})},
    {{3, 1}, sounds({"catapult_attack", "catapult_dead"})},
    {{3, 2}, sounds({"cannon_shot", "catapult_dead"})},
    {{3, 3}, sounds({"catapult_attack", "catapult_dead"})},
    {{3, 5}, sounds({"siege_attack", "catapult_dead"})},
    {{3, 6}, sounds({"cavalry_attack", "cavalry_skill", "cavalry_dead"})},
};
