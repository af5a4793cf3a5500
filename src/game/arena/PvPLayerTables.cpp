// The arena's fixed tables: attack waits by kind, the formation's offsets and tip scales, the sounds.
#include "arena/PvPLayer.h"

// Slot = camp × 7 + index; slot 13 is the empty kind.
const std::array<float, 28> PvPLayer::UNIT_NORMAL_ATTACK_TIME = {
    // footmen: swordsman, two-handed, pikeman, monk, samurai, berserk, militia
    0.8125f,
    0.786f,
    0.625f,
    1.0f,
    1.0f,
    0.857f,
    0.62f,
    // shooters: crossbowman, skirmisher, archer, musketeer, grenadier, zhuge, none
    0.69f,
    1.0f,
    1.3f,
    0.857f,
    1.0f,
    1.417f,
    0.0f,
    // riders: cavalry, knight, cavalry archer, cavalry musketeer, camel, war elephant, dragon
    0.857f,
    1.0f,
    1.154f,
    1.0f,
    1.154f,
    1.0f,
    2.5f,
    // chariots: war chariot, scorpion, cannon, mangonel, pumpkin, siege ram, korea chariot
    1.31f,
    1.0f,
    0.69f,
    1.0f,
    1.0f,
    1.1f,
    0.93f,
};

const std::array<float, 28> PvPLayer::UNIT_SKILL_ATTACK_TIME = {
    1.0f,   1.143f, 1.714f, 2.6f,   1.615f, 1.0f,   1.0f,  //
    0.923f, 1.154f, 1.36f,  1.214f, 1.17f,  2.06f,  0.0f,  //
    1.545f, 1.57f,  1.31f,  1.58f,  2.6f,   1.385f, 2.5f,  //
    1.46f,  1.286f, 1.0f,   1.33f,  1.0f,   1.1f,   1.0f,  //
};

const std::array<int, PvPLayer::kSlotCount> PvPLayer::SLOT_OFFSETS = {0, 18, 36, -29, 8, 36};

const std::array<float, PvPLayer::kSlotCount> PvPLayer::TIP_BASE_SCALES = {0.9f, 0.95f, 1.0f,
                                                                           0.9f, 0.95f, 1.0f};

const std::vector<std::string> PvPLayer::ARENA_SOUNDS = {
    "Audio/BattleField/stage_start", "Audio/BattleField/battle_begin", "Audio/BattleField/battle_win",
    "Audio/BattleField/battle_lose", "Audio/BattleField/battle_cheer",
};
