#pragma once

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "battle/UnitEventHelper.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Node.h"

class Card;
class Lane;
class Projectile;
namespace eng {
class Armature;
class Bone;
class Sprite;
}  // namespace eng

/// One fighter of a battle and, at the same time, the stat model of every card. A kind is a camp and an
/// index within the camp; from the kind, a level and a star count the unit computes its hit points,
/// attack, skill attack, defence, speed, range, attack timing and skill chance from the fixed tables below,
/// and from those the card's gear score, ore cost and prices. Every `Card` owns one unit as the prototype of
/// its stats; battle and arena units are separate units made by `createUnit`.
///
/// Per-kind tables have 28 entries addressed by slot = camp × 7 + index. Slot 13 (shooter 6) is empty and
/// no kind uses it. Engine thread only.
class Unit : public eng::Node {
  public:
    enum UnitCamp {
        UNIT_CAMP_FOOTMAN = 0,
        UNIT_CAMP_SHOOTER = 1,
        UNIT_CAMP_RIDER = 2,
        UNIT_CAMP_CHARIOT = 3
    };
    enum UnitProperty {
        UNIT_PROPERTY_HP = 0,
        UNIT_PROPERTY_ATK = 1,
        UNIT_PROPERTY_DEF = 2,
        UNIT_PROPERTY_SPEED = 3
    };
    enum UnitState {
        UNIT_STATE_IDLE = 0,
        UNIT_STATE_WALK = 1,
        UNIT_STATE_WALK2 = 2,
        UNIT_STATE_NORMAL_ATTACK = 3,
        UNIT_STATE_SKILL_ATTACK = 4,
        UNIT_STATE_CELEBRATE = 5,
        UNIT_STATE_DEAD = 6,
        UNIT_STATE_BE_ATTACKED = 7,
    };

    static constexpr int kCampCount = 4;
    static constexpr int kKindsPerCamp = 7;
    static constexpr int kSlotCount = kCampCount * kKindsPerCamp;

    // ----- Tables (UnitTables.cpp) -----
    /// The number of kinds of each camp.
    static const std::array<int, kCampCount> camp_unit_num;
    /// Base hit points, attack, defence and speed (pixels per second) of each slot.
    static const std::array<std::array<float, 4>, kSlotCount> UINT_BASE_PROPS;
    /// Base attack range in pixels.
    static const std::array<int, kSlotCount> UINT_ATK_RANGE;
    /// Attack cooldown and attack time in seconds.
    static const std::array<float, kSlotCount> UNIT_ATTACK_CD;
    static const std::array<float, kSlotCount> UNIT_ATK_TIME;
    /// Skill attack ratio in the lane battle and in the arena.
    static const std::array<float, kSlotCount> SKILL_ATK_RATIO;
    static const std::array<float, kSlotCount> SKILL_ATK_RATIO_IN_PVP;
    /// The highest star count of each kind (0 for the empty slot).
    static const std::array<int, kSlotCount> UNIT_MAX_STAR;
    /// The furthest campaign stage needed before draws of fewer than four stars may give the kind.
    static const std::array<int, kSlotCount> UNIT_UNLOCK_STAGE;
    /// Level cap of a card of 1 .. 5 stars.
    static const std::array<int, 5> UNIT_LEVEL_CONSTRANS_BY_STARS;
    /// Names of the kinds (UTF-8); empty for the empty slot.
    static const std::array<const char*, kSlotCount> UNIT_NAMES_EN;
    static const std::array<const char*, kSlotCount> UNIT_NAMES;
    /// Camp names; the English ones begin with a space.
    static const std::array<const char*, kCampCount> s_strCamps;
    static const std::array<const char*, kCampCount> s_strCamps_en;
    /// The animation played for each `UnitState`.
    static const std::array<const char*, 8> ARMATURE_MOVEMENT_NAMES;
    /// The armature path of each kind (the data file is the path and ".ExportJson"; the armature name is
    /// its last component) and the bone the figure stands on.
    static const std::array<const char*, kSlotCount> ARMATURE_FILE;
    static const std::array<const char*, kSlotCount> ARMATURE_SHADOWNAME;
    /// The skill description of each kind: a format with one "%d" for the skill chance in percent (the
    /// pumpkin's: the experience it gives).
    static const std::array<const char*, kSlotCount> NORMAL_SKILL_DES;
    static const std::array<const char*, kSlotCount> NORMAL_SKILL_DES_EN;
    /// Where a projectile leaves a ranged unit, for normal and for skill attacks.
    static const std::array<eng::Vec2, kSlotCount> UNIT_ARROW_POSTION_OFFSET;
    static const std::array<eng::Vec2, kSlotCount> UNIT_SKILL_ARROW_POSTION_OFFSET;

    static constexpr float HEALTH_POWER_RATIO = 0.5f;
    static constexpr float ATTACK_POWER_RATIO = 5.0f;
    static constexpr float DEFENSE_POWER_RATIO = 5.0f;
    static constexpr float MORTAL_RATIO = 1.5f;
    static constexpr float ATTACK_RATIO_IN_PVP = 2.0f;
    /// The tints of a poisoned and of a frozen unit.
    static constexpr eng::Color3B COLOR_POISON{46, 234, 90};
    static constexpr eng::Color3B COLOR_ICE{128, 128, 255};

    // ----- Effects (UnitEffects*.cpp) -----
    enum UNIT_DEBUFF_TYPE {
        UNIT_DEBUFF_POISON = 0,
        UNIT_DEBUFF_BURN = 1,
        UNIT_DEBUFF_ICE = 2,
        UNIT_DEBUFF_STUN = 3,
    };
    static constexpr int kDebuffTypeCount = 4;
    /// How long each debuff lasts, in seconds, and the share of the maximum hit points it takes over
    /// that time.
    static const std::array<float, kDebuffTypeCount> DEBUFF_LAST_TIME;
    static const std::array<float, kDebuffTypeCount> DEBUFF_DAMAGE_RATIO;
    /// The frame prefix and frame count of each debuff's looping picture (none for ice).
    static const std::array<const char*, kDebuffTypeCount> DEBUFF_PIC_NAMES;
    static const std::array<int, kDebuffTypeCount> DEBUFF_PIC_NUMBERS;
    /// Effect scales by the victim's camp; the burn scale also sizes the ice block.
    static const std::array<float, kCampCount> DEBUFF_BURN_SCALE;
    static const std::array<float, kCampCount> DEBUFF_POISON_SCALE;
    static const std::array<float, kCampCount> DEBUFF_STUN_SCALE;
    /// The speed and animation-speed factor of a frozen unit.
    static constexpr float DEBUFF_ICE_SLOW_RACE = 0.6f;
    /// Poison and burn hurt once this much time has gathered.
    static constexpr float DEBUFF_TICK_INTERVAL = 0.5f;
    /// The tag and z order of the debuff picture on the body, and the tag of its animation.
    static constexpr int DEBUFF_EFFECT_TAG = 8709;
    /// The tag of the hit-point bar background's show-and-hide sequence.
    static constexpr int HP_BAR_SHOW_TAG = 1;
    /// The sounds each fighting kind may play, by (camp, index), full names without extension. The battle
    /// preloads those of every kind that takes part.
    static const std::map<std::pair<int, int>, std::vector<std::string>> s_mBattleSoundsByBattleUnits;
    /// The draw order of the next floating number, shared by all units.
    static inline int s_nDamageNumberZ = 2000;

    /// Gives the unit a debuff of `UNIT_DEBUFF_TYPE`; an immune unit only shows the immune picture. A new
    /// debuff replaces the old one and restarts its time.
    void gainDebuff(int type);
    /// The debuff upkeep of one frame (the first step of the frame update): poison and burn ticks, the ice
    /// slow, the stun, expiry.
    void updateDebuffState(float dt);
    /// Removes the visible debuff and its effects on the body and speed; the debuff bookkeeping is the
    /// caller's.
    void clearCurrentDebuffEffect();
    /// A floating number of `amount` over the unit; nothing for 0, a heal when negative.
    void showDamageNumber(bool critical, int amount, bool counter);
    [[nodiscard]] static std::string getDamageNumResource(bool heal, bool counter, bool critical);
    [[nodiscard]] static std::string getDamageImgResource(bool immune, bool counter, bool critical);
    [[nodiscard]] static float getDamageNumScale(bool heal, bool counter, bool critical);
    /// The red flash of a hit, unless the unit is frozen, poisoned or burning.
    void turnRedAfterNormalATK();
    /// The hit spark on `victim`; `y` of -1 picks a random height.
    static void playUnitBeAttackedEffect(Unit* victim, const Unit* attacker, float y);
    void playHPRecoverAction();
    /// The aim effect over the first target, if any.
    void playAimTargetEffect();
    /// Moves the hit-point bar to the current hit points over `barTime` seconds and shows its background:
    /// for 3 s after a hit, for good on a boss or an arena unit, never once dead.
    void refreshHpBar(float barTime);
    /// The death spark, blood stain and ghost (none for chariots); the bar background hides.
    void playDeathEffect();
    [[nodiscard]] bool isUnitInScreen() const;
    /// Plays the sound only while the unit is on screen.
    void playSound(const std::string& name) const;

    // ----- Combat (UnitCombat.cpp) -----
    /// Applies hit points (a negative amount heals): the flash and shake, the number, death, the bar.
    /// `counter` only chooses the number's picture.
    void beAttacked(int damage, bool counter, float barTime);
    /// Death bookkeeping: the "die" animation, the debuff cleared, the card's living count, the effects.
    /// Runs once per unit.
    void unitIsDead();

    /// Lane units walk off the field beyond this x.
    static constexpr float OUT_OF_LANE_X = 1590.0f;
    /// In a defence stage a player's unit beyond this x has walked off and counts as dead.
    static constexpr float DEFENCE_WALK_OFF_X = 1750.0f;
    /// How far behind its front edge a unit still reaches an overlapping enemy.
    static constexpr int BEHIND_REACH = 100;
    /// A fortress is reached this much short of the unit's range.
    static constexpr int FORT_REACH_SLACK = 19;
    /// The war elephant and the dragon reach this much further with their skill, taking up to
    /// `SKILL_SPLASH_TARGETS` units.
    static constexpr int SKILL_SPLASH_EXTRA = 150;
    static constexpr int SKILL_SPLASH_TARGETS = 3;
    /// The longest walking step, so that a stalled frame does not make units jump.
    static constexpr float MAX_WALK_STEP = 1.0f / 15.0f;

    /// The per-frame step of a lane unit: debuffs, target, fortress or gate, cooldown, walking.
    void updateUnitState(float dt);
    /// Moves a walking unit and brings the body's animation in line with the requested state.
    void performAction(float dt);
    /// The nearest unit of the other side in the unit's lane, or null. Sorts that lane list in place,
    /// nearest ahead first.
    [[nodiscard]] Unit* getNearestUnit();
    /// Whether `target` can be hit, with `extra` pixels added to the range.
    [[nodiscard]] bool isUnitInAttackRange(const Unit* target, int extra) const;
    /// x > 1590.
    [[nodiscard]] bool outOfLane() const;
    /// On success the target list holds exactly the nearest enemy unit.
    bool findAttackTarget();
    /// Whether the fortress the unit marches on is within reach.
    [[nodiscard]] bool shouldAttackFort() const;
    /// Whether the lane's warp gate is within reach (player's units of a warp-gate stage only).
    [[nodiscard]] bool shouldAttackWarpGate() const;
    /// Chooses the normal or the skill attack, unless an attack is already under way.
    void setAttackState();
    /// The normal blow, at the attack animation's damage event (named apart from the `attack` stat).
    void normalATK();
    /// The skill blow, at the skill animation's damage event.
    void skillATK();
    void meelAttack();
    /// Fires a projectile; nothing once the battle is over.
    void remoteAttack();
    void skillMeelATK();
    void skillRemoteATK();
    /// A melee blow on the fortress the unit marches on, or on the lane's warp gate.
    void attackFort();
    void attackWarpGate();
    /// The most wounded unit of the monk's side within its range (the monk itself qualifies).
    [[nodiscard]] Unit* getHealTarget();
    /// Applies one blow of `attacker` to this unit: counter, critical, defence.
    void beAttacked(const Unit* attacker, bool isSkill);
    /// True when `other` counters this unit.
    [[nodiscard]] bool isMortalEnemy(const Unit* other) const;
    /// True when this unit counters `other`.
    [[nodiscard]] bool isMortal2Enemy(const Unit* other) const;
    /// Kinds whose blows are projectiles or heals.
    [[nodiscard]] bool isRemoteAttackUnit() const;
    /// The body's callbacks, handed to the event helper.
    void animationEvent(eng::Armature* armature, int eventType, const std::string& movementName);
    void frameEvent(eng::Bone* bone, const std::string& eventName, int originFrame, int currentFrame);
    /// The leading side: x + direction × half width.
    [[nodiscard]] float frontEdge() const;
    /// The lane the unit fights in: the lane it was raised into, else its parent when that is a lane.
    [[nodiscard]] Lane* getLane() const;
    /// Moving a listed unit tells its lane that the list's order may have changed.
    void setPosition(const eng::Vec2& position) override;
    using eng::Node::setPosition;

    /// The slot of a kind: camp × 7 + index.
    [[nodiscard]] static constexpr int slotOf(int camp, int index) { return camp * kKindsPerCamp + index; }
    /// Whether (camp, index) names a kind that exists (not the empty slot).
    [[nodiscard]] static bool isValidKind(int camp, int index);
    /// The kind's highest star count; 0 for a pair that names no kind.
    [[nodiscard]] static int getMaxStar(int camp, int index);
    /// The level cap of a card of that many stars (clamped to 1 .. 5).
    [[nodiscard]] static int getLevelCap(int stars);
    /// The coins for a killed enemy: min(current stage / 25 + 5, 100).
    [[nodiscard]] static int getEnemyKillCoin();

    // ----- Arena (UnitArena.cpp) -----
    /// In the arena a turn chooses the skill with this chance in 1000, whatever the unit's own chance.
    static constexpr int ARENA_SKILL_CHANCE = 350;
    /// Poison and burn take this share of the maximum hit points at the end of each of the unit's turns.
    static constexpr float ARENA_DEBUFF_DAMAGE_RATIO = 0.05f;

    /// Chooses the normal or the skill attack of an arena turn.
    void setAttackStateInPvP();
    /// One arena turn against `target`: the run to it, the attack, the run back, the end of the turn and
    /// the arena's next attack.
    void attackUnitInPvP(Unit* target);
    /// The end of an arena turn: the arena's check for the end, then the unit's own poison or burn.
    void endTurnInPvP();
    /// An arena shot; the shots that burst or come back strike by themselves, the others strike when
    /// this unit's timer says they have arrived.
    void remoteAttackInPVP();
    /// The arrival of one of this unit's arena shots at `victim`.
    void arenaProjectileArrived(Projectile* projectile, Unit* victim);
    /// The monk's arena skill: heals the most wounded unit of its side, wherever it stands.
    void healUnitInPVP();
    /// Applies an amount to an arena unit, twice over (negative heals): the number, the flinch, death.
    void beAttackedInPVP(int amount, bool counter, bool noHitAnimation);

    // ----- Construction and stats -----
    [[nodiscard]] static Unit* create();
    /// A unit of the kind at the level and stars (raised to 1 when 0 or less, stars lowered to the kind's
    /// maximum, 5 for an enemy). An enemy's hit points and attack scale with the current campaign stage.
    /// No body yet.
    [[nodiscard]] static Unit* createUnit(int camp, int index, bool enemy, int level, int stars,
                                          int speedBonus);
    bool init() override;

    /// Sets level and stars and recomputes the stats; the range is not redrawn.
    void refreshProperty(int level, int stars);
    void initBaseProperty();
    /// range = base range = table range + 3 × a random 0-5.
    void initAtkRange();
    /// The value of a base stat at a level and star count (0 = this unit's own).
    [[nodiscard]] int getPropertyByLevel(float base, int level, int stars) const;
    /// The value of a property of this unit's kind at a level and stars; speed is the current speed.
    [[nodiscard]] int calculatePropertyByLevel(int property, int level, int stars) const;
    /// Current maximum hit points, attack, defence or speed; 0 for any other value.
    [[nodiscard]] int getCurrentPropertyByName(int property) const;
    [[nodiscard]] int getGearScore() const;
    /// The ore cost of raising one unit of this card (on a card's prototype).
    [[nodiscard]] int getMineCost() const;
    [[nodiscard]] int getSellPrice() const;
    [[nodiscard]] int getBuyPrice() const;
    /// The experience a pumpkin of this unit's stars gives as feeding material.
    [[nodiscard]] int getPumpkinProvidedXp() const;

    [[nodiscard]] bool isDragon() const { return camp == UNIT_CAMP_RIDER && index == 6; }
    [[nodiscard]] bool isPumpkin() const { return camp == UNIT_CAMP_CHARIOT && index == 4; }
    [[nodiscard]] bool isEnemy() const { return direction == -1; }
    [[nodiscard]] bool isSameCamp(const Unit* other) const { return other && other->camp == camp; }
    /// The kind's name in UTF-8, English when `Util::sUseEnglish` is set.
    [[nodiscard]] std::string getUnitName() const;
    /// The kind's skill description with this unit's skill chance filled in, in the display language.
    [[nodiscard]] std::string getSkillDescription() const;

    // ----- Display (children of the unit; a prototype has none) -----
    /// Registers the kind's armature data file for the loading screen, unless it was loaded this run.
    void add2ToBeLoadedArmature() const;
    /// Builds the body from the kind's loaded armature data: the figure standing on its shadow bone, facing
    /// its side, playing the requested state's animation; the hidden hit-point bar above it; for an arena
    /// unit (`arena` set before) the badge of stars and level.
    void loadUnitArmature(bool enemy);
    /// 2 when `other` counters this unit, 1 when this unit counters `other`, 0 otherwise: riders counter
    /// footmen, footmen shooters, shooters riders; chariots neither counter nor are countered.
    [[nodiscard]] int unitRelationWithOther(const Unit* other) const;
    /// Creates the hidden cry and laugh faces at (point x, point y + 18).
    void createUnitFace(const eng::Vec2& point);
    /// Enemies only: the laugh face when this unit counters `other`, the cry face when `other` counters it.
    void showUnitFace(const Unit* other);
    void hideUnitFace();
    /// Makes the unit a boss: a dragon doubles, any other kind is drawn at 1.6 and triples its maximum and
    /// current hit points, attack and skill attack; the hit-point bar shows, with the boss badge.
    void setBoss();
    void hideStarBoard();
    /// A new sprite of the star frame "card_star_<stars>.png".
    [[nodiscard]] static eng::Sprite* getPvPStarSprite(int stars);

    // ----- Accessors -----
    [[nodiscard]] int getCamp() const { return camp; }
    [[nodiscard]] int getIndex() const { return index; }
    [[nodiscard]] int getSlot() const { return slotOf(camp, index); }
    [[nodiscard]] int getLevel() const { return level; }
    [[nodiscard]] int getStars() const { return stars; }
    [[nodiscard]] int getMaxStars() const { return maxStars; }
    [[nodiscard]] int getMaxHp() const { return maxHp; }
    [[nodiscard]] int getHp() const { return hp; }
    [[nodiscard]] int getAttack() const { return attack; }
    [[nodiscard]] int getSkillAttack() const { return skillAttack; }
    [[nodiscard]] int getDefence() const { return defence; }
    [[nodiscard]] int getSpeed() const { return speed; }
    [[nodiscard]] int getRange() const { return range; }
    [[nodiscard]] int getSkillChance() const { return skillChance; }
    [[nodiscard]] float getHitFactor() const { return hitFactor; }

    // ----- Fields, in the model's order -----
    int maxHp = 0;
    int hp = 0;
    int attack = 0;
    int skillAttack = 0;
    int defence = 0;
    int level = 1;
    int maxStars = 1;
    int stars = 1;
    int speed = 0;
    int speedBonus = 0;
    /// Scaled by attack-speed research on card prototypes; nothing in battle reads it.
    float researchFactor = 1.0f;
    int range = 0;
    float criticalRate = 0.1f;
    bool immune = false;
    int baseRange = 0;
    /// The card an arena unit was made from.
    Card* card = nullptr;
    /// Held weakly: a target that has been freed reads null and is not hit.
    std::vector<eng::WeakRef<Unit>> targets;
    int direction = 1;
    UnitState requestedState = UNIT_STATE_IDLE;
    UnitState shownState = UNIT_STATE_IDLE;
    int camp = -1;
    int index = 0;
    bool attackingFort = false;
    bool attackingGate = false;
    int normalAttackStreak = 0;
    bool mayChooseAttack = true;
    float hitFactor = 1.0f;
    int pierce = 1;
    /// The prototype of the card this unit was made from (own units only).
    Unit* prototype = nullptr;
    /// On a card's prototype: how many units made from the card are alive in the running battle.
    int livingUnits = 0;
    bool boss = false;
    bool ready = true;
    bool coolingDown = false;
    float attackCooldown = 0;
    float cooldownElapsed = 0;
    bool arena = false;
    bool debuffed = false;
    float debuffTimeLeft = 0;
    int debuffType = -1;
    float debuffTickTime = 0;
    /// 0 prototype or display unit, 1 lane unit, 2 arena unit.
    int mode = 0;
    float halfWidth = 0;
    bool lastHitCritical = false;
    int hitSparkToggle = 0;
    std::array<int, 4> soundCounters{};
    int debuffTurns = 0;
    /// Percent; the pumpkin holds here the experience it gives.
    int skillChance = 20;
    /// The skeletal figure.
    eng::Armature* body = nullptr;
    eng::Sprite* hpBar = nullptr;
    eng::Sprite* hpBarBackground = nullptr;
    eng::Sprite* laughFace = nullptr;
    eng::Sprite* cryFace = nullptr;
    /// The arena badge of stars and level; null outside the arena.
    eng::Sprite* starBadge = nullptr;
    /// Relays the body's events and plays the kind's attack and death sounds.
    UnitEventHelper eventHelper{this};
    /// Set once the death bookkeeping has run.
    bool deathHandled = false;
    /// The lane the unit was raised into; null for prototypes, display and arena units.
    Lane* lane = nullptr;
    /// The lane whose list of side `listedSide` (a `Lane::UnitType`) holds the unit, while one does.
    eng::WeakRef<Lane> listedIn;
    int listedSide = 0;
};
