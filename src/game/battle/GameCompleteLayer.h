#pragma once

#include <string>
#include <vector>

#include "cloud/Networker.h"
#include "engine/core/Ref.h"
#include "engine/scene/Layer.h"

class Card;
class CardView;

/// The result screen of a battle, a sweep or an arena fight. For now only its rules: at entry it works out
/// what the result earned (stars, rank experience, coins, diamonds, card experience, a dropped card, the
/// next stage, daily missions and achievements, the endless-trial record) and writes it into the profile,
/// which it saves once. The widgets that show the figures and marks read them through the getters below.
///
/// The battle scene fills the facts of the battle (`setBattleFacts`) and the battle team
/// (`setChosenCards`) before the layer enters. Game thread only.
class GameCompleteLayer : public eng::Layer, public Networker {
  public:
    enum GameCompleteType {
        GAME_COMPLETE_PVE_SUCCESS = 0,
        GAME_COMPLETE_PVE_FAILED = 1,
        GAME_COMPLETE_PVE_CLEAR = 2,
        GAME_COMPLETE_PVP_SUCCESS = 3,
        GAME_COMPLETE_PVP_FAILED = 4,
        GAME_COMPLETE_TRIAL_SUCCESS = 5,
        GAME_COMPLETE_TRIAL_FAILED = 6
    };

    /// What the battlefield tells of the battle that ended; unused by sweeps and arena fights.
    struct BattleFacts {
        /// Whole seconds of the battle clock.
        int clock = 0;
        /// The player's fortress: hit points left and maximum.
        int fortHp = 0;
        int fortMaxHp = 1;
        int kills = 0;
        int dragons = 0;
        /// Only units of that camp were raised (all three hold when none was raised).
        bool onlyFootman = false;
        bool onlyShooter = false;
        bool onlyRider = false;
    };

    // Process counters: 0 at launch, held in memory only.
    /// Consecutive campaign and trial losses.
    static inline int s_nLoseTimes = 0;
    /// Normal campaign wins and sweeps since the last card drop.
    static inline int s_noPvEDropTimes = 0;
    /// The same for hard and hell together.
    static inline int s_noPvEDropHardTimes = 0;
    /// Endless-trial results without a drop since the last drop.
    static inline int s_noTrialNoEndDropTimes = 0;
    /// Arena wins without a drop since the last drop.
    static inline int s_noPvPDropTimes = 0;

    [[nodiscard]] static GameCompleteLayer* create(GameCompleteType type);

    [[nodiscard]] static bool isInBattlePvE(int type) { return type == 0 || type == 1; }
    [[nodiscard]] static bool isPvESuccessed(int type) { return type == 0; }
    [[nodiscard]] static bool isInPvEClear(int type) { return type == 2; }
    [[nodiscard]] static bool isInBattlePvP(int type) { return type == 3 || type == 4; }

    /// Counts the loss streak and reports the finished or failed stage to the usage analytics.
    bool init() override;
    /// Runs `evaluateResult` the first time the layer enters.
    void onEnter() override;
    /// Releases the dropped card.
    void onExit() override;

    void setBattleFacts(const BattleFacts& facts) { m_facts = facts; }
    void setChosenCards(std::vector<Card*> cards) { m_chosenCards = std::move(cards); }
    /// The result views of the battle team; when set, card experience is given through them (they animate
    /// it), else straight to the cards.
    void setResultCardViews(std::vector<CardView*> views) { m_resultCardViews = std::move(views); }

    /// Works out and records everything the result earned, in order, and saves the profile once. Runs once;
    /// later calls do nothing.
    void evaluateResult();

    // The rules, each on the profile singleton; `evaluateResult` calls them in order.
    [[nodiscard]] int calculateStarReward();
    [[nodiscard]] int calculateXPReward(int stars) const;
    /// Also reports the kill-based achievements.
    [[nodiscard]] int calculateCoinReward(int stars);
    /// Also writes the usage-log events of the result.
    [[nodiscard]] int calculateDiamondReward(int stars);
    [[nodiscard]] int calculateCardXPReward() const;
    /// Rolls this result's drop; a dropped card joins the collection and becomes `getDropCard`.
    void getDroppedCard();
    /// The three rolls: a new player card (one extra reference for the caller), or null.
    [[nodiscard]] Card* getDropCardInPvE();
    [[nodiscard]] Card* getDropCardInTrial();
    [[nodiscard]] Card* getDropCardInPvP();
    void unlockNewStage();
    void saveMission();
    void saveNoEndTrialBestTime();
    /// The upload's answer: a failure shows the connection notice; the local record stands.
    void sendNoEndTrialTimeCallback(bool ok, void* payload);
    void saveData(int coins, int diamonds, int stars);
    void updateRankXP(float experience, float delay);
    [[nodiscard]] std::vector<Card*>* getChosenCards() { return &m_chosenCards; }

    // What the screen shows.
    [[nodiscard]] GameCompleteType getType() const { return m_type; }
    [[nodiscard]] int getStars() const { return m_stars; }
    [[nodiscard]] int getExperience() const { return m_experience; }
    [[nodiscard]] int getCoins() const { return m_coins; }
    [[nodiscard]] int getDiamonds() const { return m_diamonds; }
    [[nodiscard]] int getCardExperience() const { return m_cardExperience; }
    [[nodiscard]] Card* getDropCard() const { return m_pDropCard.get(); }
    [[nodiscard]] bool hasGainedLevels() const { return m_bLevelsGained; }
    /// The delay of the rank bar's animation, 0.5 + 0.3 per star.
    [[nodiscard]] float getRankBarDelay() const { return m_rankBarDelay; }
    /// First three stars on a stage: doubled experience and half as many coins again.
    [[nodiscard]] bool hasDoubleBonus() const { return m_bDoubleBonus; }
    /// A new endless-trial record.
    [[nodiscard]] bool hasNewRecord() const { return m_bNewRecord; }
    /// The lost marks of the third and second stars ("Image_small_dark_star_3", "..._2").
    [[nodiscard]] bool isThirdStarLost() const { return m_bThirdStarLost; }
    [[nodiscard]] bool isSecondStarLost() const { return m_bSecondStarLost; }
    /// Whether the stars are shown: a campaign win, or a won trial other than the endless one.
    [[nodiscard]] bool showsStars() const;

    static constexpr const char* LOST_THIRD_STAR_IMAGE = "Image_small_dark_star_3";
    static constexpr const char* LOST_SECOND_STAR_IMAGE = "Image_small_dark_star_2";

  private:
    /// The types that read a battlefield: 0, 1, 5 and 6.
    [[nodiscard]] bool hasBattlefield() const;
    [[nodiscard]] bool isEndlessTrialResult() const;
    void giveCardExperience(int amount);
    void addDroppedCard(Card* card);
    void showConnectFailed(int zOrder);

    GameCompleteType m_type = GAME_COMPLETE_PVE_SUCCESS;
    BattleFacts m_facts;
    std::vector<Card*> m_chosenCards;
    std::vector<CardView*> m_resultCardViews;
    eng::Ref<Card> m_pDropCard;
    bool m_bEvaluated = false;
    bool m_bLevelsGained = false;
    bool m_bDoubleBonus = false;
    bool m_bNewRecord = false;
    bool m_bThirdStarLost = false;
    bool m_bSecondStarLost = false;
    int m_stars = 0;
    int m_experience = 0;
    int m_coins = 0;
    int m_diamonds = 0;
    int m_cardExperience = 0;
    float m_rankBarDelay = 0;
};
