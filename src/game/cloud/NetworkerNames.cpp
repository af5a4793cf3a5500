#include "cloud/Networker.h"

// The random-name tables: a name joins one prefix and one suffix of the same language. Duplicates are part
// of the tables: they make those words more likely.
const std::vector<std::wstring> Networker::PREFIX_NAME = {
    L"坚定的",     L"不屈的",     L"勇敢的",     L"炫酷的", L"天赐的", L"信仰的", L"镇定的",
    L"开朗的",     L"暴躁的",     L"欢快的",     L"热情的", L"腐化的", L"光明的", L"黑暗的",
    L"精神的",     L"红火的",     L"纯洁的",     L"搞笑的", L"有趣的", L"冒险的", L"开明的",
    L"意气风发的", L"活力四射的", L"精力旺盛的", L"暴走的", L"狂怒的", L"娴熟的",
};

const std::vector<std::wstring> Networker::SUFFIX_NAME = {
    L"僧侣", L"圣僧",   L"骑士", L"圣骑士", L"游侠",     L"剑士",   L"勇士",
    L"国王", L"霸巫师", L"王者", L"巨人",   L"狂战士",   L"弓箭手", L"神射手",
    L"刺客", L"火枪手", L"小炮", L"攻城车", L"双刀武士", L"侠客",   L"轻骑兵",
};

const std::vector<std::wstring> Networker::PREFIX_NAME_EN = {
    L"Risk", L"Fury", L"Pure", L"Thin", L"Warm", L"Wind", L"Fly",  L"Ugly", L"Nice", L"Hapy",
    L"Cool", L"Dete", L"Indo", L"Cour", L"Cool", L"Heav", L"Fait", L"Comp", L"Opti", L"Viol",
    L"Live", L"Pass", L"Corr", L"Guil", L"Dark", L"Spir", L"Pros", L"Pure", L"Funn", L"Inte",
    L"Adve", L"Enli", L"Dare", L"Enth", L"Ener", L"Wild", L"Fury", L"Skil",
};

const std::vector<std::wstring> Networker::SUFFIX_NAME_EN = {
    L" Monk",      L" Killer", L" Knight", L" Ranger",    L" Swordsman", L" Warrior",  L" King",
    L" Wizard",    L" King",   L" Giant",  L" Berserker", L" Archer",    L" Marksman", L" Assassin",
    L" Musketeer", L" Cannon", L" Engine", L" Templar",   L" Cavalry",
};
