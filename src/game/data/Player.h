#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "cloud/Networker.h"
#include "data/People.h"
#include "engine/core/Ref.h"

class Card;
class DailyMission;
class PrimeMission;
class ResearchItem;

/// The player's profile: every persistent number, flag, list and card of the player, and the few values that
/// live only while the process runs (leaderboards, the arena opponent). One instance, built on the first
/// `getInstance` and kept until the process ends; it is loaded once at launch (`Deserialize`) and made
/// durable whenever a caller asks (`save2Flash`). Every subsystem reads and writes the members directly; a
/// member whose name starts with a capital is also its storage name (see `JSON_TAG`). Game thread only.
///
/// `Coin` and `Diamond` are held scrambled, in memory and in storage alike: read and change them only through
/// `getCoin`, `getDiamond`, `updateCoin` and `updateDiamond`.
class Player : public People, public Networker {
  public:
    using CardList = std::vector<eng::Ref<Card>>;
    /// Research levels reached: `ResearchItem::ResearchType` -> `ResearchItem::EffectType` -> level.
    using ResearchLevels = std::map<int, std::map<int, int>>;

    static constexpr int kJsonTagCount = 110;
    static constexpr int kMaxRank = 220;
    static constexpr int kMaxMineLevel = 100;
    static constexpr float kMaxActiveTime = 3600;
    static constexpr int kDailyMissionCount = 12;
    static constexpr int kPrimeMissionCount = 15;
    static constexpr const char* kVersion = "1.3";

    /// Seconds per regenerated stamina point: 300, or 250 once the month card is held (never set back).
    static int STAMINA_RECOVER_INTERVAL;
    /// The storage names; a name's key is "_" and its position (`TAG`). The table is the stored format.
    static const std::array<std::string_view, kJsonTagCount> JSON_TAG;

    [[nodiscard]] static Player* getInstance();
    /// Replaces the profile by a new one with the constructor defaults, as at process start. For programs
    /// that load more than one profile in a run (tests, tools); the game itself never calls it.
    static void resetInstance();

    Player();
    Player(const Player& other);
    Player& operator=(const Player&) = delete;
    virtual ~Player();

    // Currencies. Amounts add; a result below 0 becomes 0 and one above the int32 maximum stays at it.
    [[nodiscard]] int getCoin() const;
    [[nodiscard]] int getDiamond() const;
    void updateCoin(int amount);
    void updateDiamond(int amount);
    /// The scrambling step of `Coin` and `Diamond`; its own inverse, and 0 stays 0.
    [[nodiscard]] static int encryptMemoryInt(int value);

    // Stamina.
    [[nodiscard]] int getFullStamina() const;
    /// Adds the points regenerated since `StaminaReviveTime`, up to the full value. Does not save.
    void restoreCurrentStamina();
    /// Spends (negative) or grants stamina. Without `force` a gain applies only below the full value.
    /// Spending and forced grants save the stamina keys.
    void updateStamina(int delta, bool force);
    /// Stores `Stamina`, restarts `StaminaReviveTime` at the last interval boundary, stores it, flushes.
    void saveStamina();

    // Rank.
    [[nodiscard]] int getNextLevelExp() const;
    /// Adds rank experience; returns the number of levels gained (each grants stamina).
    int updateRankExp(int amount);

    // Progress.
    [[nodiscard]] int getNormalStage() const;
    [[nodiscard]] int getHardStage() const;
    [[nodiscard]] int getHellStage() const;
    /// Attempts left of the selected trial kind (`TheTrialLayer::getTrialType`); 0 for no kind.
    [[nodiscard]] static int getTrialChance();
    static void setTrialChance(int chance);

    // Purchases, videos, online time.
    /// Adds to `ShopTotalSpend`, refreshes `Vip` and counts the purchase achievement; true when the VIP
    /// level rose (it follows `VIPPoint`, so never here).
    bool addShopSpendMoney(int amount);
    [[nodiscard]] bool ShouldShowAD() const;
    [[nodiscard]] bool videoCoinRestrict() const;
    /// Adds the frame time to `ActiveTime`, capped at an hour.
    void onUpdate(float seconds);

    // New profiles.
    /// A random name from the name tables (the English ones when English is on), in UTF-8.
    [[nodiscard]] std::string createPlayerName() const;
    /// Appends the four starter cards to the collection and adds their gear scores.
    void genInitialCards();
    /// Lays one research step on every card of the collection.
    void research4Cards(ResearchItem* item, bool fromLoad);

    // Storage.
    /// Writes the whole document and its digest, and flushes the store.
    void save2Flash();
    /// Loads the stored profile (once, at launch). A first run, or a document that its digest or its form
    /// refuses, gives the first-run profile; a refused document is first copied aside (`refusedCopyKeys`).
    void Deserialize();
    /// Whether `Deserialize` has run on this profile.
    [[nodiscard]] bool isLoaded() const { return loaded_; }
    [[nodiscard]] std::string Serialize();
    /// Stores the video keys; does not flush.
    void saveVideoCD();
    /// Stores whether the card recruit shop's next refresh is free, and flushes.
    static void saveFreeRefresh();
    /// The key of a storage name: "_" and its first position in `JSON_TAG`, "_110" for a name not in it.
    [[nodiscard]] static std::string TAG(std::string_view name);
    /// 32 lowercase hex digits: the MD5 of `text` followed by `digestSalt`.
    [[nodiscard]] std::string EncodeMD5String(const std::string& text) const;
    /// The keys under which the `n`-th refused document (from 1) and its digest were set aside.
    [[nodiscard]] static std::pair<std::string, std::string> refusedCopyKeys(int n);

    // The document's member groups (see `Serialize`); each writes into or reads from the document object.
    void SerializeBasicInfo(nlohmann::ordered_json& doc);
    void SerializeDailyMissions(nlohmann::ordered_json& doc);
    void SerializePrimeMissions(nlohmann::ordered_json& doc);
    void SerializeStar(nlohmann::ordered_json& doc);
    void SerializeClearChanceNum(nlohmann::ordered_json& doc);
    void SerializeChapter(nlohmann::ordered_json& doc);
    void SerializeCards(nlohmann::ordered_json& doc);
    void SerializeCardsInShop(nlohmann::ordered_json& doc);
    void SerializeResearchState(nlohmann::ordered_json& doc);
    void DeserializeBasicInfo(const nlohmann::ordered_json& doc);
    void DeserializeDailyMissions(const nlohmann::ordered_json& doc);
    void DeserializePrimeMissions(const nlohmann::ordered_json& doc);
    void DeserializeStar(const nlohmann::ordered_json& doc);
    void DeserializeClearChanceNum(const nlohmann::ordered_json& doc);
    void DeserializeChapter(const nlohmann::ordered_json& doc);
    void DeserializeCards(const nlohmann::ordered_json& doc);
    void DeserializeCardsInShop(const nlohmann::ordered_json& doc);
    void DeserializeResearchState(const nlohmann::ordered_json& doc);
    /// Pair packing of values 0-3, two to a byte, in Base64. `dropZeroSecond`: the last pair's second 0 is
    /// not read back (the star vectors).
    [[nodiscard]] static std::string Serialize4Bits(const std::vector<int>& values);
    static void Deserialize4Bits(const std::string& text, std::vector<int>& values, bool dropZeroSecond);

    std::string Version = kVersion;
    int Stamina = 40;
    int StaminaReviveTime = 300;
    int CurrentLvExp = 0;
    CardList CardInBox;
    CardList CardInShop;
    int normalChapter = 1, normalMission = 1;
    int hardChapter = 1, hardMission = 1;
    int hellChapter = 1, hellMission = 1;
    int CardSlot = 3;
    int PvPChanceNum = 5;
    int PvPRcvStartTime = 0;
    int FuncIcon = 2;
    int TrialFootmanChance = 3, TrialRiderChance = 3, TrialShooterChance = 3, TrialNoEndChance = 3;
    ResearchLevels Research;
    std::string digestSalt;
    int FortLevel = 1;
    int MineLevel = 1;
    std::vector<int> NormalStar, HardStar, HellStar;
    std::vector<int> ClearChance, HellClearChance;
    int CoinDrawTime = 0;
    int DiamondDrawTime = 0;
    std::vector<std::shared_ptr<DailyMission>> Mission;
    std::vector<std::shared_ptr<::PrimeMission>> PrimeMission;
    int PvPRank = 0;
    int weeklyRank = 0;
    int surviveRank = 0;
    int opponentLevel = 0;
    std::string opponentName;
    CardList opponentCards;
    std::vector<People> totalRankList, weeklyRankList, surviveRankList;
    int LastRefreshDay = 0;
    int SpecialDrawType = 0;
    int SameUnitCamp = 3;
    int PvPTotalWinTimes = 0, PvPTotalLoseTimes = 0;
    int PvPWeeklyScore = 0;
    int PvPRecoverTime = 0;
    int PvPSpeed = 1;
    bool AutoFight = false;
    bool soundEffectsOn = true;
    int NoEndTrialBestTime = 0;
    std::string LoginID;
    int LoginCounter = 0;
    std::int32_t LoginTime = 0;
    bool isNewLoginDay = false;
    bool Vip = false;
    int TutorialStep = 0;
    int FirstCardIndex = 0;
    bool FirstTimeLost = true;
    bool MonthPay = false;
    bool Recommend = false;
    std::int32_t MonthPayTime = 0;
    int MonthPayCounter = 0;
    bool FirstDayMonthReward = false;
    bool AutoFightTip = false, ShowPvPTip = false, ShowTrialTip = false, DrawCardTip = false;
    bool ShowHardStageTip = false, DefenseTip = false, WrapGateTip = false, BossModeTip = false;
    int ShopTotalSpend = 0;
    int VIPPoint = 0;
    bool ShopFirstPurchase = true;
    bool HasGetNewPlayerGiftBag = false;
    std::string ExchangedGiftCodeType;
    bool IsMusicOn = true, IsSoundOn = true;
    bool HasChangedName = false;
    bool HasBoughtGiftBag = false;
    int LastRefreshShopStage = 0;
    int SkillFireNum = 2, SkillUpgradePropertyNum = 0, SkillUpgradeSpeedNum = 0, SkillGetBossNum = 0;
    int SkillGetCastleHpNum = 1, SkillGetExpNum = 0, SkillGetMineNum = 1;
    int PrimeMissionTotalPurchaseLV = 0, PrimeMissionDragonLV = 0, PrimeMissionKillEnemiesLV = 0;
    int PrimeMissionUseFootmanLV = 0, PrimeMissionUseShooterLV = 0, PrimeMissionUseRiderLV = 0;
    int GetSignInRewardDay = -1;
    int FreeDiskDrawNeedWinTimes = 0;
    int DiskDrawStarNum = 0;
    int VideoCD = 0;
    int VideoCDTime = 0;
    int VideoWatchTimes = 0;
    int HasRateGame = 0;
    bool BossTip = false;
    float ActiveTime = 0;
    bool ActiveCoinGet = false, ActivePumpkinCardGet = false, ActiveDiamond20Get = false,
         ActiveDiamond30Get = false;
    int Diamond = 0;  ///< scrambled
    int Coin = 0;     ///< scrambled

  private:
    bool loaded_ = false;

    void buildFirstRunProfile();
    void createFreshDailyMissions(std::size_t from);
    void createFreshPrimeMissions();
    void setRefusedDocumentAside(const std::string& document, const std::string& digest);
    void applyLoadedLimits();
    void readSeparateKeys();
    void chooseLeaderFromCards();
};
