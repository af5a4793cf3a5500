/*
 * Fills the loading screen's constant tables: the picture files that a load into the hub, a battle
 * or the arena asks for, and the tip texts shown while the bar fills. The code holds data only and
 * has no functions. The vectors are built during static initialisation, so the initialiser of a
 * static object in another source file must not read them, because the order between the two is
 * not fixed. In each list a forgotten comma would still compile and join two neighbouring strings
 * into one entry.
 */
#include "menu/TessaruneLoading.h"

// The four english sheets are part of the list whatever language is in use. An entry added here
// needs a ".plist" of the same name beside it, because the frames are registered from that.
const std::vector<std::string> TessaruneLoading::s_vMainMenuResource = {
    "UI/CommonBG/Stone.png",
    "UI/MainMenu/mainmenu_btns.png",
    "UI/MainMenu/main_menu_flash_plist.png",
    "tutorial.png",
    "UI/CommonBG/SmallDlgBg.png",
    "english1.png",
    "english2.png",
    "english3.png",
    "english4.png",
};

// These are whole pictures without a frame list, which is why they are kept apart from the sheets
// above. Moving one into the sheet list would call for a ".plist" to go with it.
const std::vector<std::string> TessaruneLoading::s_vMainMenuPictures = {
    "UI/MainMenu/main_menu_left.png",          "UI/MainMenu/main_menu_right.png",
    "UI/MainMenu/main_menu_cloud_left.jpg",    "UI/MainMenu/main_menu_cloud_right.jpg",
    "UI/MainMenu/main_menu_mountain_left.png", "UI/MainMenu/main_menu_mountain_right.png",
    "UI/MainMenu/MainMenuCloud/yun_08110.png", "UI/MainMenu/mainmenu_light/glimvane_0040.png",
};

// The first two sheets also stand in the arena's list below, so a change to either of their paths
// has to be made in both.
const std::vector<std::string> TessaruneLoading::s_vBattleFieldResource = {
    "UnitArmature/Debuff_BeAttacked.png",
    "UnitArmature/RemoteAttackEffects.png",
    "Game/game_images.png",
    "Game/Fort/fort_boom.png",
    "Game/Fort/fort_resource.png",
    "Game/skill_effect/fire_ball.png",
    "Game/warp_gate_plist.png",
};

// This list shares its two UnitArmature sheets with the battle list and adds a single sheet of its
// own.
const std::vector<std::string> TessaruneLoading::s_vPvPBattleFieldResource = {
    "UnitArmature/Debuff_BeAttacked.png",
    "UnitArmature/RemoteAttackEffects.png",
    "Game/PvPLayer/PvPLayer.png",
};

// The first ten entries say the same as the ten English ones, in the same order. The last two, on
// holding back soldiers and on buying items, have no English counterpart, so an index valid here
// (0 to 11) can run past the end of the English list (0 to 9).
const std::vector<std::wstring> TessaruneLoading::s_strGameTips = {
    L"可以利用兵种相克取得很大的战场优势",           L"冲关停滞了，可以试试扫荡以前的关卡以提高战队等级",
    L"一次建造3个战斗单位是高效的出兵方式",          L"别忘了每日签到获取奖励哦",
    L"完成每日任务是快速提高战队等级的好途径",       L"战场上每当号角响起，就是敌人boss出现的时候",
    L"军营出现红点提示，就是说明有卡牌可以进阶了",   L"普通关卡不能推进的时候，别忘了还有精英关卡哦",
    L"主城等级越高，防守关开始获得的矿石越多",       L"遇到传送门关，记得开始就使用加矿道具",
    L"在防守关要精打细算，不要把所有士兵都派出去哦", L"充值购买道具，不要切换界面，确保充值到账",
};

// An index into this list must come from its own size, not from that of the longer Chinese list.
const std::vector<std::wstring> TessaruneLoading::s_strGameTips_en = {
    L"Using overcoming troops to the enemy helps you win the game",
    L"Sweep previous stages to upgrade LV, when stuck in current stage",
    L"Sending 3 units once is efficient",
    L"Remember to get your login rewards everyday",
    L"Completing daily missions give you plenty of EXP",
    L"Boss is coming when horn sounding",
    L"Red Spot on camp means there are cards can be evolved",
    L"There are stages waiting in hard mode if you stuck in Normal",
    L"The beginning stone number in Defend mode depends on your Castle HP",
    L"Use Mine prop in the Portal mode stage as soon as possible",
};

// A tip is tied to its unit by position alone: the group is the camp and the place within it the
// kind. The groups hold 7, 6, 7 and 7 tips, so the shooters have one kind fewer. Inserting a line
// in the middle would shift the tips of the units after it.
const std::array<std::vector<std::wstring>, 4> TessaruneLoading::s_strUnitTips_en = {{
    {
        L"Swordsmen can stun enemies by shield bashing them.",
        L"Two-handed Swordsmen can behead their opponents with their strong sword swing.",
        L"Spearmen are quick strikers and can attack three times in a row.",
        L"With the divine power granted to them, Monks will heal your troops.",
        L"Samurai with their quick strikes and sword mastery can cut their opponents in three.",
        L"Berserks can throw their axes at enemies.",
        L"Militia can perform a power attack with their club.",
    },
    {
        L"Crossbowmen can fire poison bolts at enemies.",
        L"Skirmishers can pierce through the armor of their enemies with their powerful throws.",
        L"Archers can fire a freezing arrow that will slow down the movement of your enemies.",
        L"Musketeers will aim carefully and fire accurate shots at their targets.",
        L"Watch out for Grenadiers and their dangerous toys.",
        L"The famous Chu Ko Nu can shoot six bolts in rapid succession.",
    },
    {
        L"Light Cavalry will perform devastating charges at their enemies.",
        L"Knights will perform quick dash strikes at their enemies.",
        L"Cavalry Archers will burn their enemies with their fire arrow attack.",
        L"Cavalry Musketeers will fire off multiple shots at a time.",
        L"Camel Riders will throw knives and hit multiple enemies simultaneously.",
        L"War Elephants will stun enemies by trampling on them.",
        L"Dragons are symbols of strength.",
    },
    {
        L"Chariots can perform multi-shots at the enemy.",
        L"Scorpion, with their exploding bolts will cause havoc on the battlefield.",
        L"Cannons will sometimes shoot guided missiles.",
        L"Catapults can fire incendiary ammo.",
        L"Pumpkins offer huge amount of experience if being used as upgrade material",
        L"If the Siege Ram is the Captain, the Defense of all Chariots will be increased.",
        L"War Wagons are strong on attack and defense.",
    },
}};

// Group sizes and order match the English table entry for entry, so one camp and kind pair finds
// the same unit in both; add or move a tip in both together. With fewer than four groups the array
// would still compile and leave the missing ones empty.
const std::array<std::vector<std::wstring>, 4> TessaruneLoading::s_strUnitTips = {{
    {
        L"单手剑士可以释放盾击并眩晕敌人，作为队长能增加所有步兵的防御",
        L"双手剑士可以释放斩杀，作为队长能增加所有步兵的攻击力",
        L"长枪兵可以释放三连击，作为队长能增加所有步兵的移动速度",
        L"僧侣可以释放圣疗，作为队长能使所有步兵免疫所有负面效果",
        L"日本武士可以释放三段斩，作为队长能增加所有步兵的生命",
        L"狂战士可以投掷狂暴飞斧，作为队长能增加所有步兵的暴击",
        L"民兵可以释放锥刺大招，作为合成材料能提供大量的经验哦",
    },
    {
        L"弩兵可以发射毒箭造成中毒伤害，作为队长能增加所有射手的暴击",
        L"掷矛兵可以释放穿刺攻击，作为队长能增加所有射手的生命",
        L"弓箭兵可以射出冰箭使敌人减速，作为队长能增加所有射手的攻击距离",
        L"火枪手可以瞄准射击，作为队长能增加所有射手的攻击力",
        L"掷弹兵可以释放超级手雷，作为队长能增加所有射手的防御",
        L"诸葛弩可以释放六连射，作为队长能增加所有射手的移动速度",
    },
    {
        L"轻骑兵可以释放蓄力斩，作为队长能增加所有骑兵的移动速度",
        L"重甲骑士可以释放冲刺攻击，作为队长能增加所有骑兵的防御",
        L"骑兵弓箭手可以射出火箭造成灼烧，作为队长能增加所有骑兵的攻击距离",
        L"轻骑火枪手可以释放连续射击，作为队长能增加所有骑兵的攻击力",
        L"骆驼兵可以投掷回旋刀攻击多个敌人，作为队长能增加所有骑兵的暴击",
        L"战象可以践踏击晕敌人，作为队长能增加所有骑兵的生命",
        L"龙，强力的标志，作为队长能让所有骑兵免疫所有负面效果",
    },
    {
        L"双轮战车可以释放多重射击，作为队长能使所有战车免疫所有负面效果",
        L"弩车可以发射爆裂箭，作为队长能增加所有战车的暴击",
        L"小炮可以发射导弹，作为队长能增加所有战车的移动速度",
        L"投石车可以释放燃烧弹，作为队长能增加所有战车的生命",
        L"南瓜不能参与战斗，但是用来合成时可以提供大量的经验",
        L"攻城槌作为队长能增加所有战车的防御",
        L"高丽战车可以发射火弩，作为队长能增加所有战车的攻击力",
    },
}};
