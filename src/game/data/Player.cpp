#include "data/Player.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

#include "battle/Unit.h"
#include "cards/CardView.h"
#include "data/Card.h"
#include "data/DailyMission.h"
#include "data/PrimeMission.h"
#include "data/Research.h"
#include "engine/system/Clock.h"
#include "menu/TheTrialLayer.h"
#include "platform/JniUtil.h"
#include "shop/CastleLayer.h"
#include "shop/VipLayer.h"

namespace {

constexpr int kInitialRecoverInterval = 300;
constexpr int kRankStaminaBase = 19;
constexpr int kRankStaminaCap = 120;
constexpr int kHighRankLevel = 100;
constexpr int kHighRankNeed = 2000;
constexpr int kRankNeedCap = 1000;
constexpr int kRankNeedBase = 50;
constexpr int kLevelUpStaminaMin = 20;
constexpr int kLevelUpStaminaMax = 50;
constexpr int kStagesPerChapter = 15;
constexpr int kAdMinNormalStage = 3;
constexpr int kRankLevelMission = 6;
constexpr int kPurchaseMission = 9;

// The digest's salt. Any fixed text serves, as long as every build writes and reads with the same one.
constexpr const char* kDigestSalt = "marvolt.profile.7f3c1e";

// The profile is never destroyed: at exit its cards would be released into an engine that is already
// torn down. The slot keeps it reachable to the end.
Player*& instanceSlot() {
    static Player* instance = nullptr;
    return instance;
}

/// max(0, value + amount), held at the int32 maximum rather than wrapping.
int saturatedSum(int value, int amount) {
    const long long sum = static_cast<long long>(value) + amount;
    return static_cast<int>(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max()));
}

std::int64_t lastIntervalBoundary(std::int64_t now) {
    return now - now % Player::STAMINA_RECOVER_INTERVAL;
}

}  // namespace

int Player::STAMINA_RECOVER_INTERVAL = kInitialRecoverInterval;

Player* Player::getInstance() {
    Player*& slot = instanceSlot();
    if (!slot)
        slot = new Player();
    return slot;
}

void Player::resetInstance() {
    // The registered card widgets show the old profile's cards, which go with it.
    CardView::unregisterAll();
    delete std::exchange(instanceSlot(), new Player());
}

Player::Player() : StaminaReviveTime(STAMINA_RECOVER_INTERVAL), digestSalt(kDigestSalt) {}

Player::Player(const Player& other) = default;

Player::~Player() = default;

// --- Currencies ---

int Player::encryptMemoryInt(int value) {
    // Within each byte, swap bit 0 with bit 7, 1 with 6, 2 with 5 and 3 with 4: a reversal of every byte,
    // which undoes itself and keeps 0 at 0.
    auto bits = static_cast<std::uint32_t>(value);
    bits = ((bits & 0xF0F0F0F0u) >> 4) | ((bits & 0x0F0F0F0Fu) << 4);
    bits = ((bits & 0xCCCCCCCCu) >> 2) | ((bits & 0x33333333u) << 2);
    bits = ((bits & 0xAAAAAAAAu) >> 1) | ((bits & 0x55555555u) << 1);
    return static_cast<int>(bits);
}

int Player::getCoin() const {
    return encryptMemoryInt(Coin);
}

int Player::getDiamond() const {
    return encryptMemoryInt(Diamond);
}

void Player::updateCoin(int amount) {
    if (amount != 0)
        Coin = encryptMemoryInt(saturatedSum(getCoin(), amount));
}

void Player::updateDiamond(int amount) {
    if (amount != 0)
        Diamond = encryptMemoryInt(saturatedSum(getDiamond(), amount));
}

// --- Stamina ---

int Player::getFullStamina() const {
    return CastleLayer::getCurrentStamina() + std::min((Rank + kRankStaminaBase) * 2, kRankStaminaCap);
}

void Player::restoreCurrentStamina() {
    const int full = getFullStamina();
    if (Stamina >= full)
        return;
    const std::int64_t now = eng::wallclock::seconds();
    if (now < StaminaReviveTime)
        return;
    const std::int64_t regained = (now - StaminaReviveTime) / STAMINA_RECOVER_INTERVAL;
    Stamina = static_cast<int>(std::min<std::int64_t>(Stamina + regained, full));
    StaminaReviveTime = static_cast<int>(lastIntervalBoundary(now));
}

void Player::updateStamina(int delta, bool force) {
    const bool applies = force || delta < 0 || Stamina < getFullStamina();
    if (applies) {
        const long long sum = static_cast<long long>(Stamina) + delta;
        Stamina = static_cast<int>(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max()));
    }
    if (delta < 0 || force) {
        saveStamina();
    } else if (applies && delta > 0) {
        // A point paid by a timer counts from the interval it completed, so the next regeneration does not
        // pay the same intervals again.
        StaminaReviveTime = static_cast<int>(lastIntervalBoundary(eng::wallclock::seconds()));
    }
}

// --- Rank ---

int Player::getNextLevelExp() const {
    int need = kRankNeedBase;
    const int terms = std::min(Rank, kMaxRank);
    for (int i = 0; i < terms; ++i) need += (i / 10 + 1) * 10;
    if (Rank >= kHighRankLevel)
        return kHighRankNeed;
    return std::min(need, kRankNeedCap);
}

int Player::updateRankExp(int amount) {
    if (Rank > kMaxRank) {
        Rank = kMaxRank;
        ID.clear();
        return 0;
    }
    CurrentLvExp = saturatedSum(CurrentLvExp, amount);
    int need = getNextLevelExp();
    int gained = 0;
    // The top rank gains no further level: a 221st would cost the profile its cloud record.
    while (Rank < kMaxRank && CurrentLvExp >= need) {
        ++Rank;
        JniUtil::eventLog("GOAL_LEVEL", "LEVEL", std::to_string(Rank));
        ::PrimeMission::checkPrimeMission(kRankLevelMission, 1);
        CurrentLvExp -= need;
        need = getNextLevelExp();
        updateStamina(std::clamp(need / 5, kLevelUpStaminaMin, kLevelUpStaminaMax), true);
        ++gained;
    }
    return gained;
}

// --- Progress ---

int Player::getNormalStage() const {
    return normalChapter * kStagesPerChapter + normalMission - kStagesPerChapter;
}

int Player::getHardStage() const {
    return hardChapter * kStagesPerChapter + hardMission - kStagesPerChapter;
}

int Player::getHellStage() const {
    return hellChapter * kStagesPerChapter + hellMission - kStagesPerChapter;
}

namespace {
int* trialChanceOf(Player& player, int trialType) {
    switch (trialType) {
        case TheTrialLayer::TRIAL_FOOTMAN:
            return &player.TrialFootmanChance;
        case TheTrialLayer::TRIAL_RIDER:
            return &player.TrialRiderChance;
        case TheTrialLayer::TRIAL_SHOOTER:
            return &player.TrialShooterChance;
        case TheTrialLayer::TRIAL_NO_END:
            return &player.TrialNoEndChance;
        default:
            return nullptr;
    }
}
}  // namespace

int Player::getTrialChance() {
    const int* chance = trialChanceOf(*getInstance(), TheTrialLayer::getTrialType());
    return chance ? *chance : 0;
}

void Player::setTrialChance(int chance) {
    if (int* slot = trialChanceOf(*getInstance(), TheTrialLayer::getTrialType()))
        *slot = chance;
}

// --- Purchases, videos, online time ---

bool Player::addShopSpendMoney(int amount) {
    const int before = VipLayer::getCurVipLv();
    ShopTotalSpend = saturatedSum(ShopTotalSpend, amount);
    const int after = VipLayer::getCurVipLv();
    Vip = after > 0;
    ::PrimeMission::checkPrimeMission(kPurchaseMission, amount);
    return after > before;
}

bool Player::ShouldShowAD() const {
    return ShopTotalSpend <= 0 && getNormalStage() >= kAdMinNormalStage;
}

bool Player::videoCoinRestrict() const {
    return VideoWatchTimes >= (Rank + 5) * 2;
}

void Player::onUpdate(float seconds) {
    ActiveTime = std::min(ActiveTime + seconds, kMaxActiveTime);
}

// --- New profiles ---

void Player::genInitialCards() {
    static constexpr std::pair<int, int> kStarters[] = {{0, 0}, {2, 1}, {2, 0}, {0, 1}};
    for (const auto& [camp, index] : kStarters) {
        eng::Ref<Card> card = Card::createCard4Newbie(camp, index);
        if (!card)
            continue;
        CardInBox.push_back(card);
        GearScore += card->prototype->getGearScore();
    }
}

void Player::research4Cards(ResearchItem* item, bool fromLoad) {
    if (!item)
        return;
    for (const auto& card : CardInBox) item->applyResearch2Card(card, fromLoad);
}
