#pragma once

#include <string>
#include <vector>

class Card;

/// One research step: a level 1-3 of an effect on a camp of cards (types 0-3) or on the fortress and
/// mine (type 4). A step's multiplier is absolute for its level: level 2 replaces level 1's factor.
class ResearchItem {
  public:
    /// 0-3 the unit camp whose cards the step raises, 4 the fortress and mine.
    enum ResearchType {
        RESEARCH_FOOTMAN = 0,
        RESEARCH_SHOOTER = 1,
        RESEARCH_RIDER = 2,
        RESEARCH_CHARIOT = 3,
        RESEARCH_FORT = 4
    };
    enum EffectType {
        EFFECT_ATTACK = 0,
        EFFECT_DEFENCE = 1,
        EFFECT_HP = 2,
        EFFECT_MOVE_SPEED = 3,
        EFFECT_ATTACK_SPEED = 4,
        EFFECT_MOVE_ATTACK_SPEED = 5,
        EFFECT_CONVERSION = 6,
        EFFECT_MANGONEL_ATTACK = 7,
        EFFECT_SCORPION_ATTACK = 8,
        EFFECT_RAM_ATTACK = 9,
        EFFECT_FORT_DEFENCE = 10,
        EFFECT_MINING_SPEED = 11
    };
    enum ResearchState { RESEARCH_STATE_DONE = 4 };

    /// The 50 steps, in their fixed order.
    static std::vector<ResearchItem> AllItems;

    /// The row of `AllItems` for a stored (type, effect, level); -1 when it names no row.
    [[nodiscard]] static int getIndexOfItems(int type, int effect, int level);
    /// The step at a row; null outside the table.
    [[nodiscard]] static ResearchItem* itemAt(int row);

    /// Lays this step on the card's prototype. `fromLoad`: the prototype carries table values; otherwise
    /// it already carries the factor of the level below, which is divided out first.
    void applyResearch2Card(Card* card, bool fromLoad) const;
    /// Lays this step on the fortress defence or mining speed factor (type 4 only).
    void applyResearch2Fort(bool fromLoad) const;
    /// The factor of the level below this step; 1.0 for a level-1 step.
    [[nodiscard]] float getLastEffectValue() const;
    /// This step's row in `AllItems`.
    [[nodiscard]] int row() const;

    int type = 0;
    int effect = 0;
    int state = RESEARCH_STATE_DONE;
    int unlockRank = 0;
    std::wstring name;
    std::wstring description;
    int level = 1;
    float multiplier = 1.0f;
    int seconds = 0;
};

/// The one research that may still be running in a stored profile; the main menu finishes it.
class ResearchCenter {
  public:
    static constexpr int kResearching = 2;
    /// 2 while a research is running, 0 otherwise (stored under "Researching").
    static inline int s_researchState = 0;
    /// Seconds since the epoch when the running research started (stored under "ResearchStartTime").
    static inline int s_nResearchStartTime = 0;
    /// The row being researched (stored under "ResearchingIndex").
    static inline int s_nResearchingIndex = 0;
    /// Seconds the main menu's timer counts before the research finishes.
    static inline int s_nResearchPeriod = 0;
    /// Seconds counted so far by that timer since launch.
    static inline int s_nResearchTimeTick = 0;

    /// Finishes the running research: lays its step on every card and on the fortress or mine, records
    /// the level in the profile, clears the stored state and saves the profile.
    static void researchComplete();
};
