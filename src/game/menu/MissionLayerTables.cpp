/*
 * Holds the texts, pictures and colour from which the mission rows are built. A mission's type is
 * the index into its tables: 0 to 11 for daily missions, 0 to 14 for achievement lines. A type
 * must keep the same place in both languages and in the picture table, so an insertion or a swap
 * has to be made in all of them together. The vectors are filled during static initialisation, so
 * static initialisers of other source files must not read them.
 */
#include "engine/core/Math.h"
#include "menu/MissionLayer.h"

const eng::Color3B MissionLayer::MISSION_DETAIL_COLOR{130, 54, 32};

const std::vector<std::wstring> MissionLayer::MISSION_BUTTON_TITLE_STRINGS = {
    L"副本杀手", L"精英副本杀手", L"竞技场爱好者", L"试炼之王", L"我要进化", L"更多佣兵",
    L"升级城堡", L"体力大餐",     L"快乐分享",     L"观影愉快", L"免费午餐", L"月卡奖励(需要联网)",
};
const std::vector<std::wstring> MissionLayer::MISSION_BUTTON_TITLE_STRINGS_EN = {
    L"Normal Stage killer",
    L"Hard stage killer",
    L"Love PVP",
    L"Love Trial",
    L"Evolve",
    L"More Cards",
    L"Upgrade Castle/Mine",
    L"Stamina",
    L"Happy share",
    L"Watch Videos",
    L"Free diamonds",
    L"Month card bonus(need network)",
};
// Descriptions 7 and 11 are a first piece, a number and the piece of the tail table.
const std::vector<std::wstring> MissionLayer::MISSION_BUTTON_STRINGS = {
    L"任意关卡通关10次", L"精英难度通关3次", L"在竞技场中完成3次挑战", L"在试炼中赢得3次胜利",
    L"完成一次卡牌进化", L"购买3张卡牌",     L"升级主城或矿场2次",     L"打通新关卡领取",
    L"分享游戏给好友",   L"观看视频5次",     L"获得免费钻石3次",       L"登录领取",
};
// Entries 7 and 11 keep their closing space because the number follows directly: with 5 and the
// tail, entry 7 reads "Win 1 new stage to get 5 Stamina". The other entries are whole sentences
// with their counts as plain text, so a changed goal needs a changed text.
const std::vector<std::wstring> MissionLayer::MISSION_BUTTON_STRINGS_EN = {
    L"Win 10 normal stages",
    L"Win 3 hard stages",
    L"Win 3 PvP battles",
    L"Win 3 Trial battles",
    L"Evolve 1 card",
    L"Buy 3 cards",
    L"Upgrade Castle or Mine twice",
    L"Win 1 new stage to get ",
    L"Share your joy with your friends",
    L"Watch video 5 times",
    L"Get free diamond 3 times",
    L"Get ",
};
// Filled only at 7 and 11; the empty entries keep those two at the index of their type.
const std::vector<std::wstring> MissionLayer::MISSION_BUTTON_STRINGS_TAIL = {
    L"", L"", L"", L"", L"", L"", L"", L"体力", L"", L"", L"", L"钻石",
};
// The leading spaces part the number from the word; the Chinese tails need none.
const std::vector<std::wstring> MissionLayer::MISSION_BUTTON_STRINGS_TAIL_EN = {
    L"", L"", L"", L"", L"", L"", L"", L" Stamina", L"", L"", L"", L" diamonds",
};
const std::vector<std::wstring> MissionLayer::MISSION_PIC_NAMES = {
    L"mission_normal_10pass.png",
    L"mission_hard_3pass.png",
    L"mission_pvp_3pass.png",
    L"mission_shilian_3pass.png",
    L"mission_evolve_1time.png",
    L"mission_drawcard_3time.png",
    L"mission_cityormine_2time.png",
    L"mission_getstamina.png",
    L"PrimePurchase.png",
    L"mission_video.png",
    L"PrimePurchase.png",
    L"mission_getmonthcard.png",
};

const std::vector<std::wstring> MissionLayer::PRIMEMISSION_BUTTON_TITLE_STRINGS = {
    L"通关普通关卡", L"通关精英关卡", L"获得卡牌",         L"奋勇杀敌",         L"升级主城",
    L"升级矿场",     L"战队升级",     L"完美通关普通关卡", L"完美通关精英关卡", L"充值送礼活动",
    L"单关杀敌",     L"龙卡精通",     L"射手精通",         L"骑兵精通",         L"步兵精通",
};
const std::vector<std::wstring> MissionLayer::PRIMEMISSION_BUTTON_TITLE_STRINGS_EN = {
    L"Pass normal stages",
    L"Pass hard stages",
    L"Get cards",
    L"Kill enemies",
    L"Upgrade castle",
    L"Upgrade mine",
    L"Upgrade team Level",
    L"Pass normal stages perfectly",
    L"Pass hard stages perfectly",
    L"Total purchase",
    L"Kill enemies in one battle",
    L"Dragons",
    L"Shooter Master",
    L"Rider Master",
    L"Footman Master",
};
// These are formats: entries 0 and 1 take no number and end at a colon, entry 2 takes two numbers,
// and each of the others takes one.
const std::vector<std::wstring> MissionLayer::PRIMEMISSION_BUTTON_STRINGS = {
    L"通关普通关卡：",         L"通关精英关卡：",      L"获得%d张%d星卡牌",     L"消灭%d个敌人",
    L"将主城升级%d次",         L"将矿场升级%d次",      L"将战队升级到%d级",     L"完美通关第%d章",
    L"完美通关第%d章精英难度", L"本期充值%d美元",      L"在一关中杀死%d个敌人", L"在一关中出场%d条龙进行战斗",
    L"只使用射手通关%d-15",    L"只使用骑兵通关%d-15", L"只使用步兵通关%d-15",
};
// Entry 2 takes the cards first and then the stars, as the Chinese one does, so one order of
// arguments fits both languages. In entries 12 to 14 the number stands before the fixed 15: 2
// gives "2-15".
const std::vector<std::wstring> MissionLayer::PRIMEMISSION_BUTTON_STRINGS_EN = {
    L"Pass normal stage:",
    L"Pass hard stage:",
    L"Get %d card of %d stars",
    L"Kill %d enemies",
    L"Upgrade castle %d times",
    L"Upgrade mine %d times",
    L"Upgrade team LV to %d",
    L"Pass normal chapter %d perfectly",
    L"Pass hard chapter %d perfectly",
    L"Total Purchase reaches $%d",
    L"Kill %d enemies in one battle",
    L"Create %d dragons in one battle",
    L"Only use shooter to pass stage %d-15",
    L"Only use rider to pass stage %d-15",
    L"Only use footman to pass stage %d-15",
};
// Types 0, 7 and 12 to 14 share PrimeNormalPass.png, so changing that picture changes five rows.
const std::vector<std::wstring> MissionLayer::PRIMEMISSION_PIC_NAMES = {
    L"PrimeNormalPass.png",    L"PrimeHardlPass.png",      L"PrimeStarCards.png",
    L"PrimeSkillsEnemies.png", L"mission_upgradecity.png", L"mission_upgrademine.png",
    L"mission_ranklv.png",     L"PrimeNormalPass.png",     L"PrimeHardlPass.png",
    L"PrimePurchase.png",      L"PrimeSkillsEnemies.png",  L"mission_ranklv.png",
    L"PrimeNormalPass.png",    L"PrimeNormalPass.png",     L"PrimeNormalPass.png",
};
