#pragma once

/// The ore of a lane battle, with which the player raises units: it grows every second at the mine level's
/// rate up to a cap of 500 and the mine level's extra capacity. Rate and capacity are fixed when the mine is
/// made, so an upgrade counts from the next battle. The ore rules by level are static and also serve the
/// castle screen. One per battle, a member of the battlefield layer; engine thread only.
class Mine {
  public:
    /// The base ore cap.
    static constexpr int MINE_MAX_NUM = 500;
    /// The factor that mining-speed research writes; nothing in the battle reads it.
    static inline float s_fResearchEffect = 1.0f;

    /// The ore a battle starts with.
    static constexpr float kStartOre = 6.0f;
    /// The ore rate of a mine level never grows past this level's in the endless trial.
    static constexpr int kNoEndTrialMaxLevel = 40;
    /// Defence stages up to this stage number mine more slowly and without a cap.
    static constexpr int kSlowDefenseLastStage = 10;
    static constexpr float kSlowDefenseRate = 2.0f / 3.0f;

    /// The mine of the coming battle: 6 ore, capacity and rate of the profile's mine level.
    Mine();

    /// Every frame: the ore grows, except while the battle is paused.
    void onUpdate(float dt);

    [[nodiscard]] float getMineNumber() const { return m_fMineNum; }
    /// Adds ore (an ore pack, a kill's reward) beyond the cap if need be.
    void addMineNumber(float amount) { m_fMineNum += amount; }
    /// Spends ore, never below 0.
    void spendMine(float amount);
    /// The ore cap of this battle: 500 and the extra capacity.
    [[nodiscard]] int getMineMax() const { return MINE_MAX_NUM + m_nExtraLimit; }
    /// Ore per second.
    [[nodiscard]] float getSpeed() const { return m_fSpeed; }

    // ----- Rules by level (the castle screen reads them too) -----
    /// The extra ore capacity of a mine level: 10 a level.
    [[nodiscard]] static int getMineLimitByLv(int level);
    /// Ore per minute of a mine level: 70 at levels 0 and 1, then 15 to 20 more a level.
    [[nodiscard]] static int getMineSpeedPerMinByLv(int level);
    /// Ore per minute at the profile's mine level, as the castle screen shows it.
    [[nodiscard]] static int getMineSpeedPerMin();
    /// The diamond price of the next mine level.
    [[nodiscard]] static int getMineLvUpCost();
    /// The highest mine level the rank allows.
    [[nodiscard]] static int getMaxLv();

  private:
    /// Ore per minute of the coming battle: the profile's mine level, counted as at most 40 in the endless
    /// trial.
    [[nodiscard]] static int getBattleMineSpeedPerMin();

    float m_fMineNum = kStartOre;
    int m_nExtraLimit = 0;
    float m_fSpeed = 0.0f;
};
