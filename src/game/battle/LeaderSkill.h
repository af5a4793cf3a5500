#pragma once

#include <array>
#include <string>

class Card;
class Unit;

/// The bonus a card grants its lineup when it leads it. The card's kind fixes which property is raised, the
/// card's stars fix by how many percent, and the description is built once, in the language chosen when
/// the skill is made. The owning card makes it (`Card::createLeaderSkill`) and deletes it; a player's card
/// makes a new one when its stars change. Engine thread only.
class LeaderSkill {
  public:
    /// What a leader skill raises.
    enum SkillType {
        SKILL_TYPE_NONE = 0,
        SKILL_TYPE_ATTACK = 1,
        SKILL_TYPE_SPEED = 2,
        SKILL_TYPE_HP = 3,
        SKILL_TYPE_RANGE = 4,
        SKILL_TYPE_DEFENCE = 5,
        SKILL_TYPE_CRITICAL = 6,
        SKILL_TYPE_IMMUNE = 7,
    };
    static constexpr int kTypeCount = 8;
    static constexpr int kKindsPerCamp = 7;

    // ----- Tables (LeaderSkillTables.cpp) -----
    /// The property names by type (UTF-8); the English ones, but "None", begin with a space.
    static const std::array<const char*, kTypeCount> s_strSkillProperty;
    static const std::array<const char*, kTypeCount> s_strSkillProperty_en;
    /// The type of each kind, by its index within its camp (the shooters' index 6 names no kind: none).
    static const std::array<int, kKindsPerCamp> skillTypeFootman;
    static const std::array<int, kKindsPerCamp> skillTypeShooter;
    static const std::array<int, kKindsPerCamp> skillTypeRider;
    static const std::array<int, kKindsPerCamp> skillTypeChariot;

    /// The skill of the card: its type, its percentage from the card's stars and its description in the
    /// language of `Util::sUseEnglish` now. A card without a prototype gets no bonus.
    explicit LeaderSkill(Card* card);
    virtual ~LeaderSkill();
    LeaderSkill(const LeaderSkill&) = delete;
    LeaderSkill& operator=(const LeaderSkill&) = delete;

    /// Sets the type from the card prototype's camp and index; a kind outside the tables leaves it as it is.
    void assignLeaderSkillType();
    /// Applies the bonus to a unit just raised, when it is of the card's camp (or `allCamps` is set).
    /// Returns 0 for a skill without a bonus (type 0 or outside 1 .. 7), 1 otherwise.
    int check(Unit* unit) const;

    /// The percentage of a type at a star count: (stars − 1) × 5 + 20, 10 less for range.
    [[nodiscard]] static int percentFor(int type, int stars);
    /// The camp of the owning card's kind, -1 without a prototype.
    [[nodiscard]] int camp() const;

    // ----- Fields, in order -----
    int type = SKILL_TYPE_NONE;
    /// The owning card.
    Card* card = nullptr;
    /// When set the bonus reaches units of every camp; nothing in the game sets it.
    bool allCamps = false;
    int percent = 0;
    /// UTF-8, in the language chosen when the skill was made.
    std::string description;

  private:
    [[nodiscard]] std::string makeDescription() const;
};
