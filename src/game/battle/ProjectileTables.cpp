/*
 * Defines the per-kind constants of projectiles as parallel arrays, all indexed by the same kind
 * number. Position is the only link between them, so a kind has to be added, moved or removed at
 * the same place in every array. A missing trailing entry still compiles and becomes a null name
 * or a zero.
 */
#include "battle/Projectile.h"

// Kinds in order: crossbowman, skirmisher, archer, musketeer, grenadier, zhuge, cavalry archer, cavalry
// musketeer, war chariot, scorpion, cannon, mangonel, pumpkin, korea chariot, monk, camel.

const std::array<std::pair<int, int>, Projectile::kKindCount> Projectile::PROJECTILE_LAUNCHER = {{
    {1, 0},
    {1, 1},
    {1, 2},
    {1, 3},
    {1, 4},
    {1, 5},
    {2, 2},
    {2, 3},
    {3, 0},
    {3, 1},
    {3, 2},
    {3, 3},
    {3, 4},
    {3, 6},
    {0, 3},
    {2, 4},
}};

const std::array<const char*, Projectile::kKindCount> Projectile::PROJECTILE_PIC_NAMES = {
    "arrow.png",
    "skirmisher_sphere.png",
    "archer_arrow.png",
    "bullet.png",
    "grenadier_bottle.png",
    "zhuge_arrow.png",
    "qibingsheshou_jian.png",
    "bullet.png",
    "qibingsheshou_jian.png",
    "nuche_jian.png",
    "xiaopao_texiao_normal_attack_tieqiu.png",
    "toushiche_dashitou.png",
    "arrow.png",
    "kerean_arrow.png",
    "senglv_attack.png",
    "camel_sword.png",
};

// Kinds whose skill shot looks like the normal one repeat the normal name, so a lookup needs no
// fallback.
const std::array<const char*, Projectile::kKindCount> Projectile::SKILL_PROJECTILE_PIC_NAMES = {
    "skill_arrow.png",
    "skill_skirmisher_sphere.png",
    "skill_iceArrow.png",
    "bullet.png",
    "grenadier_bomb.png",
    "zhuge_arrow.png",
    "qibingsheshou_texian_skill_jian.png",
    "bullet.png",
    "qibingsheshou_jian.png",
    "nuche_jian.png",
    "xiaopao_texiao_normal_attack_tieqiu.png",
    "arrow.png",
    "arrow.png",
    "kerean_arrow.png",
    "senglv_attack.png",
    "camel_sword.png",
};

const std::array<float, Projectile::kKindCount> Projectile::PROJECTILE_FLYING_TIME = {
    0.4f, 0.5f, 0.4f, 0.3f, 0.5f, 0.6f, 0.4f, 0.3f, 0.4f, 0.3f, 0.9f, 0.9f, 1.0f, 0.5f, 0.5f, 0.7f,
};

// With a shooter's range of 200, kind 15 flies 500 and the other kinds fly 380.
const std::array<int, Projectile::kKindCount> Projectile::PROJECTILE_ADDTION_FLY_RANGE = {
    180, 180, 180, 180, 180, 180, 180, 180, 180, 180, 180, 180, 180, 180, 180, 300,
};
