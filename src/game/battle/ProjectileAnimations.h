/*
 * Lists which projectile kinds get a frame animation, with one row per kind and shot type, so a
 * lookup has to match both the kind and the normal or skill flag.
 */
#pragma once

#include <array>

/// A frame animation that runs on a projectile's picture: the frames prefix + 1 .. frames + ".png".
struct ProjectileAnimation {
    int kind;
    bool normal;
    bool skill;
    const char* prefix;
    int frames;
    bool loop;
};

// A kind may own two rows, as 4 does, or one row for both shot types, as 13 does. The prefix is
// used as it stands: "dao1000" with 4 frames means dao10001.png to dao10004.png.
inline constexpr std::array<ProjectileAnimation, 9> PROJECTILE_ANIMATIONS = {{
    {0, false, true, "nubing_texiao_skill_attack_jian_0", 3, false},
    {2, false, true, "gongjianshou_texiao_skill_attack_waiquan_gongjian_0", 3, false},
    {4, true, false, "zhidanbing_texiao_normal_attack_pinghuoxulie_0", 9, true},
    {4, false, true, "zhidanbing_shouleihuohua_0", 4, true},
    {6, false, true, "qibingsheshou_texian_skill_attack_0", 7, true},
    {10, false, true, "xiaopao_texiao_skill_attack_huoqiu_0", 4, true},
    {11, false, true, "toushiche_dahuoqiu0", 6, true},
    {13, true, true, "gaolizhanche_texiao_skill_attack_0", 5, true},
    {15, false, true, "dao1000", 4, true},
}};
