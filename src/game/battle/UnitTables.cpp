// The fixed tables of the unit kinds. Every per-kind table has one row per slot (camp × 7 + index); slot 13
// (shooter 6) is empty.
#include <array>

#include "battle/Unit.h"

namespace {

// Rows are filled by position, so reordering these fields, or swapping two floats in a row,
// compiles and quietly gives kinds the wrong numbers. A row left out shifts every later kind down
// one slot and leaves the last slot all zeros.
struct KindRow {
    // These four travel together into UINT_BASE_PROPS, in this order.
    float hp, atk, def, speed;
    int range;
    float cooldown, atkTime;
    // Two separate multipliers, because some kinds differ in the arena: the berserk has 1.0 and
    // 2.0, the archer 1.5 and 1.0. The monk's -2.2 is the only negative value, and his is the
    // skill whose text speaks of healing, so code that clamps or drops the sign would change him.
    float skillRatio, pvpSkillRatio;
    // Filled slots have 3 to 5 stars; the empty slot 13 has 0.
    int maxStars, unlockStage;
};

// clang-format off
constexpr KindRow kKinds[Unit::kSlotCount] = {
    //   HP    atk   def  speed range  cd    time  skill  arena max unlock
    {  500,   40,   10,   53,   20,  0.8f, 1.0f,  1.5f,  1.5f, 4,   0},  //  0 swordsman
    {  460,   55,    6,   48,   30,  1.0f, 1.0f,  1.5f,  1.5f, 4,   0},  //  1 two-handed
    {  420,   55,    7,   52,   70,  0.9f, 1.0f,  0.7f,  0.7f, 4,   0},  //  2 pikeman
    {  435,   45,    5,   45,  180,  0.8f, 1.0f, -2.2f, -2.2f, 5,  22},  //  3 monk
    {  450,   60,    8,   52,   30,  0.8f, 1.0f,  0.7f,  0.7f, 5,  31},  //  4 samurai
    {  550,   70,    3,   55,   30,  0.8f, 1.0f,  1.0f,  2.0f, 5,  36},  //  5 berserk
    {  300,   30,    3,   47,   20,  0.8f, 1.0f,  1.5f,  1.5f, 3,   0},  //  6 militia
    {  450,   40,    5,   58,  150,  1.4f, 1.0f,  0.8f,  1.0f, 4,   0},  //  7 crossbowman
    {  400,   50,    6,   55,  200,  1.2f, 1.0f,  2.0f,  2.0f, 3,  11},  //  8 skirmisher
    {  500,   45,    5,   62,  300,  1.2f, 1.0f,  1.5f,  1.0f, 4,   0},  //  9 archer
    {  530,   45,    7,   60,  260,  1.5f, 1.0f,  2.5f,  2.0f, 5,  24},  // 10 musketeer
    {  350,   60,    8,   55,  180,  1.8f, 1.0f,  1.0f,  1.0f, 5,  16},  // 11 grenadier
    {  600,   60,    5,   50,  120,  1.5f, 0.6f,  0.7f,  0.7f, 5,   7},  // 12 zhuge
    {    0,    0,    0,    0,    0,  0.0f, 0.0f,  0.0f,  0.0f, 0, 100},  // 13 (empty)
    {  550,   40,   10,   80,   20,  0.8f, 1.0f,  2.0f,  2.0f, 3,   0},  // 14 cavalry
    {  600,   55,   15,   68,   20,  1.1f, 1.0f,  2.0f,  2.0f, 5,   0},  // 15 knight
    {  500,   45,   10,   75,  260,  1.0f, 1.0f,  1.5f,  1.0f, 4,  11},  // 16 cavalry archer
    {  480,   50,   10,   75,  220,  1.3f, 1.0f,  0.7f,  0.7f, 5,  16},  // 17 cavalry musketeer
    {  650,   45,   13,   55,   30,  1.1f, 1.0f,  1.5f,  1.5f, 4,  20},  // 18 camel
    {  700,   60,   18,   40,   20,  1.5f, 1.0f,  1.5f,  1.0f, 5,  26},  // 19 war elephant
    { 1000,   80,   20,   70,   80,  1.5f, 0.7f,  0.6f,  0.6f, 5,  15},  // 20 dragon
    {  500,   60,   10,   47,  300,  1.2f, 1.0f,  0.6f,  0.7f, 5,  11},  // 21 war chariot
    {  400,   80,    5,   43,  180,  2.5f, 1.0f,  1.5f,  1.5f, 3,   0},  // 22 scorpion
    {  450,   65,    5,   35,  280,  2.5f, 1.0f,  1.0f,  1.0f, 5,  26},  // 23 cannon
    {  400,   60,    5,   41,  210,  2.5f, 1.0f,  1.0f,  1.0f, 4,  21},  // 24 mangonel
    {    1,    1,    1,    1,    0,  1.0f, 1.0f,  1.0f,  1.0f, 4,   0},  // 25 pumpkin
    {  650,   60,   15,   38,   20,  2.0f, 1.0f,  1.0f,  1.0f, 4,  30},  // 26 siege ram
    {  500,   90,   12,   45,  250,  1.5f, 1.0f,  1.5f,  1.5f, 5, 100},  // 27 korea chariot
};

// Both languages sit in one row so that a kind's names cannot drift apart; the public tables split
// them again.
struct NameRow {
    const char* en;
    const char* zh;
};

// Only the position ties a name to its kind, so the order must match kKinds. Slot 13 needs its
// placeholder: without it CAVALRY would move from 14 to 13, and the last slot would hold null
// pointers.
constexpr NameRow kNames[Unit::kSlotCount] = {
    {"SWORDMAN", "单手剑士"},
    {"TWO HANDED", "双手剑士"},
    {"PIKEMAN", "长枪兵"},
    {"MONK", "僧侣"},
    {"SAMURAI", "日本武士"},
    {"BERSERK", "狂战士"},
    {"MILITIA", "民兵"},
    {"CROSSBOWMAN", "弩兵"},
    {"SKIRMISHER", "掷矛兵"},
    {"ARCHER", "弓箭兵"},
    {"MUSKETEER", "火枪手"},
    {"GRENADIER", "掷弹兵"},
    {"ZHUGE", "诸葛弩"},
    {"", ""},
    {"CAVALRY", "轻骑兵"},
    {"KNIGHT", "重甲骑士"},
    {"CAVALRY ARCHER", "骑兵弓箭手"},
    {"CAVALRY MUSKETEER", "轻骑火枪手"},
    {"CAMEL", "骆驼兵"},
    {"WAR ELEPHANT", "战象"},
    {"DRAGON", "龙"},
    {"WAR CHARIOT", "双轮战车"},
    {"SCORPION", "弩车"},
    {"CANNON", "小炮"},
    {"MANGONEL", "投石车"},
    {"PUMPKIN", "南瓜"},
    {"SIEGE RAM", "攻城槌"},
    {"KOREA CHARIOT", "高丽战车"},
};

struct FileRow {
    // Spelled out in full rather than built from the camp: the pumpkin is slot 25, in the fourth
    // camp, yet its path lies under Foot.
    const char* armature;
    // This cannot be derived from the armature's name either. The cavalry archer shares the
    // cavalry's shadow bone, and the dragon's is written with a hyphen where others have an
    // underscore.
    const char* shadowBone;
    // A printf-style format taking one integer, with %% for a literal percent sign: 30 turns "%d%%
    // rate" into "30% rate". For the pumpkin the number is experience points, not a chance. The
    // dragon's text has no %d, so it uses no argument.
    const char* skillZh;
    // Takes the same argument as the Chinese text. Line breaks are written into the longer
    // sentences by hand, so a changed wording needs its break placed again.
    const char* skillEn;
};

// Same slot order as kKinds and kNames; a new kind must be entered at the same position in all
// three.
constexpr FileRow kFiles[Unit::kSlotCount] = {
    {"UnitArmature/Foot/SwordMan/jianshi", "jianshi_yinying",
     "%d%%几率释放盾击并眩晕敌人", "%d%% rate shield bash to stun \nenemies."},
    {"UnitArmature/Foot/TwoHanded/shuangshoujianshi", "shuangshoujianshi_yinying",
     "%d%%几率释放斩杀", "%d%% rate decapitation causes \nplenty of damage."},
    {"UnitArmature/Foot/PikeMan/changqiangbing", "changqiangbing_yinying",
     "%d%%几率释放三连击", "%d%% rate three-strike attack \noccurs."},
    {"UnitArmature/Foot/Monk/senglv", "senglv_yinying",
     "%d%%几率释放圣疗", "%d%% rate heal occurs, recover \nHP of troops nearby."},
    {"UnitArmature/Foot/Samurai/ribenwushi", "ribenwushi_yinying",
     "%d%%几率释放三段斩", "%d%% rate samurai slash occurs, \ncauses 3 times damage."},
    {"UnitArmature/Foot/Berserk/weijingkuangzhanshi", "weijingkuangzhanshi_yinying",
     "%d%%几率释放狂暴掷斧", "%d%% rate throw axes to attack \nfrontal enemies."},
    {"UnitArmature/Foot/Militia/minbing", "minbing_yinying",
     "%d%%几率释放锥刺", "%d%% rate power attack causes \ngreater damage."},
    {"UnitArmature/Shooter/CrossBowMan/nubing", "nubing_yinying",
     "%d%%几率发射毒箭,并造成中毒伤害", "%d%% chance to fire poison bolts, \npoisoned enemy will be slow."},
    {"UnitArmature/Shooter/Skirmisher/zhimaobing", "zhimaobing_yinying",
     "%d%%几率释放穿刺投掷", "%d%% rate pierce attack to knock \nback enemies."},
    {"UnitArmature/Shooter/Archer/gongjianshou", "gongjianshou_yinying",
     "%d%%几率释放冰箭使敌人减速20%%", "%d%% rate shoot ice arrow to \nfreeze enemies."},
    {"UnitArmature/Shooter/Musketeer/xibanyahuoqiangshou", "xibanyahuoqiangshou_yinying",
     "%d%%几率释放瞄准射击", "%d%% rate careful aim causes \ncritical damage."},
    {"UnitArmature/Shooter/Grenadier/zhidanbing", "zhidanbing_yinying",
     "%d%%几率投掷手雷攻击敌人", "%d%% rate throw grenade causes \narea of damage."},
    {"UnitArmature/Shooter/Zhuge/zhugenu", "zhugenu_yinying",
     "%d%%几率释放六连射", "%d%% rate six-shots occurs \nin a row."},
    {"", "", "", ""},
    {"UnitArmature/Rider/Cavalry/qingqibing", "qingqibing_yinying",
     "%d%%几率释放蓄力斩", "%d%% rate charge and attack."},
    {"UnitArmature/Rider/Knight/zhongjiaqibing", "zhongjiaqibing_yinying",
     "%d%%几率释放冲刺攻击", "%d%% rate dash strike to knock \nback enemies."},
    {"UnitArmature/Rider/CavalryArcher/qibingsheshou", "qingqibing_yinying",
     "%d%%几率发射火箭,造成灼烧效果", "%d%% rate shoot fire arrows to \nburn enemies some time."},
    {"UnitArmature/Rider/CavalryMusketeer/qingqihuoqiangshou", "qingqihuoqiangbing_yinying",
     "%d%%几率释放连续射击", "%d%% rate consecutive shots occur, \ncauses 3 times damage."},
    {"UnitArmature/Rider/Camel/bosiluotuobing", "bosiluotuobing_yinying",
     "%d%%几率投掷回旋刀攻击多个敌人", "%d%% rate throw knife to attack, \nwhen knife goes out and back."},
    {"UnitArmature/Rider/WarElephant/zhanxiang", "zhanxiang_yinying",
     "%d%%几率释放践踏击晕敌人", "%d%% rate trample occurs to \nstun enemies."},
    {"UnitArmature/Rider/Dragon/Dragon", "long-yinying",
     "释放龙息对多个敌人造成伤害", "Cast dragon breath to burn \nmultiple targets."},
    {"UnitArmature/Chariot/WarChariot/lunzibing", "lunzibing_yinying",
     "%d%%几率释放多重射击", "%d%% rate multi-shot, fire \n3 arrows in a row."},
    {"UnitArmature/Chariot/Scorpion/nuche", "nuche_yinying",
     "%d%%几率发射爆裂箭", "%d%% rate fire exploding bolts \ncauses massive damage."},
    {"UnitArmature/Chariot/Cannon/xiaopao", "xiaopao_yinying",
     "%d%%几率发射导弹", "%d%% rate fire missile, explosion \ncauses area of damages."},
    {"UnitArmature/Chariot/Mangonel/toushiche", "toushiche_yinying",
     "%d%%几率投掷燃烧弹", "%d%% rate incendiary ammo occurs \nto burn enemies."},
    {"UnitArmature/Foot/nanguadonghua/nanguadonghua1", "nanguayy",
     "作为升级材料时提供%d点经验", "Provide %d XP as upgrade \nmaterial."},
    {"UnitArmature/Chariot/SiegeRam/gongchengchui", "gongchengchui_yinying",
     "%d%%几率撞晕敌人", "%d%% rate to stun enemies."},
    {"UnitArmature/Chariot/KoreaChariot/gaolizhanche", "gaolizhanche_yinying",
     "%d%%几率发射火弩并点燃敌人", "%d%% rate of fire bolts burn \nenemies and cause massive damage."},
};

struct OffsetRow {
    // The table is sparse, so each row names its slot and the order of rows does not matter. The
    // number is used as an index without a check and must lie within the slot range. If a slot
    // appeared twice, the later row would win.
    int slot;
    // Two offsets per kind, as the shot of a skill may start elsewhere: the cannon has (-30, 18)
    // for normal shots and (-25, 45) for the skill.
    eng::Vec2 normal, skill;
};

// Launch offsets of the ranged kinds; every other slot holds (10, -10) in both tables.
constexpr OffsetRow kOffsets[] = {
    { 3, { 35,  -8}, { 10, -10}},  // monk
    { 7, {  3,  -7}, { 10,  -2}},  // crossbowman
    { 8, {  0,  10}, {  0,  20}},  // skirmisher
    { 9, {  0,  -6}, { 10,   2}},  // archer
    {10, {  6,  -1}, {  6,  15}},  // musketeer
    {11, {-10,   0}, {-20,  30}},  // grenadier
    {12, { 12, -20}, { 10,  -9}},  // zhuge
    {16, {  6,  -2}, {  6,  10}},  // cavalry archer
    {17, { 15,  15}, { 15,  25}},  // cavalry musketeer
    {21, {-10,  -4}, { -5,   6}},  // war chariot
    {22, {  6,   6}, { 10,  20}},  // scorpion
    {23, {-30,  18}, {-25,  45}},  // cannon
    {24, {-15,  45}, {-15,  50}},  // mangonel
    {26, {-75,  10}, {-75,  20}},  // siege ram
    {27, {  0,   0}, {  0,   0}},  // korea chariot
};
// clang-format on

template <class T, class Pick>
constexpr std::array<T, Unit::kSlotCount> column(Pick pick) {
    // Turns the table of rows into one array per field. The picker receives a slot number, not a
    // row, so the same helper serves kKinds, kNames and kFiles. Picking maxStars, for instance,
    // puts 5 at index 3 for the monk.
    std::array<T, Unit::kSlotCount> values{};
    // Runs to the same constant that sizes the tables, so every element is assigned, slot 13
    // included.
    for (int slot = 0; slot < Unit::kSlotCount; ++slot) values[slot] = pick(slot);
    return values;
}

constexpr std::array<eng::Vec2, Unit::kSlotCount> offsets(bool skill) {
    std::array<eng::Vec2, Unit::kSlotCount> values{};
    // The default must go in before the rows are applied, or it would wipe them out. It is also
    // why the korea chariot has a row of zeros: without one it would get (10, -10).
    values.fill(eng::Vec2{10, -10});
    // For the archer, slot 9 becomes (0, -6) in the normal table and (10, 2) in the skill table;
    // the swordsman has no row and keeps the default.
    for (const OffsetRow& row : kOffsets) values[row.slot] = skill ? row.skill : row.normal;
    return values;
}

}  // namespace

// Counts the filled slots of each camp. Slots are spaced by 7 regardless, so a loop over the
// shooters must stop at 6: it visits 7 to 12 and passes over the empty 13.
const std::array<int, Unit::kCampCount> Unit::camp_unit_num = {7, 6, 7, 7};

// The inner array is indexed 0 to 3 for hp, atk, def and speed.
const std::array<std::array<float, 4>, Unit::kSlotCount> Unit::UINT_BASE_PROPS =
    column<std::array<float, 4>>([](int k) {
        // The knight, slot 15, yields {600, 55, 15, 68}.
        return std::array<float, 4>{kKinds[k].hp, kKinds[k].atk, kKinds[k].def, kKinds[k].speed};
    });
const std::array<int, Unit::kSlotCount> Unit::UINT_ATK_RANGE =
    column<int>([](int k) { return kKinds[k].range; });
const std::array<float, Unit::kSlotCount> Unit::UNIT_ATTACK_CD =
    column<float>([](int k) { return kKinds[k].cooldown; });
const std::array<float, Unit::kSlotCount> Unit::UNIT_ATK_TIME =
    column<float>([](int k) { return kKinds[k].atkTime; });
const std::array<float, Unit::kSlotCount> Unit::SKILL_ATK_RATIO =
    column<float>([](int k) { return kKinds[k].skillRatio; });
// Has the same layout as SKILL_ATK_RATIO, so the mode decides only which table is read, with the
// same slot: the musketeer gets 2.5 there and 2.0 here.
const std::array<float, Unit::kSlotCount> Unit::SKILL_ATK_RATIO_IN_PVP =
    column<float>([](int k) { return kKinds[k].pvpSkillRatio; });
const std::array<int, Unit::kSlotCount> Unit::UNIT_MAX_STAR =
    column<int>([](int k) { return kKinds[k].maxStars; });
const std::array<int, Unit::kSlotCount> Unit::UNIT_UNLOCK_STAGE =
    column<int>([](int k) { return kKinds[k].unlockStage; });
// Not a per-slot table: it has five entries, as many as the highest star count in kKinds, and the
// values rise from one to the next.
const std::array<int, 5> Unit::UNIT_LEVEL_CONSTRANS_BY_STARS = {30, 60, 100, 150, 300};

const std::array<const char*, Unit::kSlotCount> Unit::UNIT_NAMES_EN =
    column<const char*>([](int k) { return kNames[k].en; });
// The entries point at string literals, which last for the whole program, so they may be kept but
// never freed or written to.
const std::array<const char*, Unit::kSlotCount> Unit::UNIT_NAMES =
    column<const char*>([](int k) { return kNames[k].zh; });
// Indexed by camp, in the order that the slot numbers use: slot 20 is 2 * 7 + 6, so the dragon
// belongs to entry 2.
const std::array<const char*, Unit::kCampCount> Unit::s_strCamps = {"步兵", "射手", "骑兵", "战车"};
// Unlike the Chinese names, these begin with a space, so text joined in front of them needs no
// separator of its own.
const std::array<const char*, Unit::kCampCount> Unit::s_strCamps_en = {" Footman", " Shooter", " Rider",
                                                                       " Chariot"};
// Entries 1 and 2 are both "walk", so an index gives one movement name, but that name does not
// lead back to one index.
const std::array<const char*, 8> Unit::ARMATURE_MOVEMENT_NAMES = {
    "idle", "walk", "walk", "normal_attack", "skill_attack", "celebrate", "die", "be_attacked"};
const std::array<const char*, Unit::kSlotCount> Unit::ARMATURE_FILE =
    column<const char*>([](int k) { return kFiles[k].armature; });
const std::array<const char*, Unit::kSlotCount> Unit::ARMATURE_SHADOWNAME =
    column<const char*>([](int k) { return kFiles[k].shadowBone; });
// These are still unformatted patterns; shown as they are, they would display the raw %d%%.
const std::array<const char*, Unit::kSlotCount> Unit::NORMAL_SKILL_DES =
    column<const char*>([](int k) { return kFiles[k].skillZh; });
const std::array<const char*, Unit::kSlotCount> Unit::NORMAL_SKILL_DES_EN =
    column<const char*>([](int k) { return kFiles[k].skillEn; });
// The flag chooses the column: false takes each row's normal offset, true its skill offset. Slots
// without a row are equal in both tables.
const std::array<eng::Vec2, Unit::kSlotCount> Unit::UNIT_ARROW_POSTION_OFFSET = offsets(false);
const std::array<eng::Vec2, Unit::kSlotCount> Unit::UNIT_SKILL_ARROW_POSTION_OFFSET = offsets(true);
