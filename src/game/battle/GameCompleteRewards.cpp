// The figures of a result: stars, rank experience, coins, diamonds and card experience.
#include <algorithm>
#include <string>

#include "battle/GameCompleteLayer.h"
#include "battle/MainGame.h"
#include "battle/Skill.h"
#include "battle/Unit.h"
#include "data/Chapter.h"
#include "data/Player.h"
#include "data/PrimeMission.h"
#include "menu/TheTrialLayer.h"
#include "platform/JniUtil.h"
#include "shop/VipLayer.h"
#include "util/Util.h"

namespace {

// Stars.
constexpr int kEndlessStarBaseSeconds = 70;
constexpr int kEndlessSecondsPerStar = 10;
/// A fortress at this share of its maximum or below costs the third star.
constexpr int kHurtFortPercent = 49;
/// A battle longer than this costs a star.
constexpr int kSlowBattleSeconds = 180;

// Rank experience.
constexpr int kStageExpPerStamina = 2;
constexpr int kTrialExpPerDifficulty = 5, kTrialExpBase = 15;

// Coins.
constexpr int kArenaWinCoins = 100, kArenaLossCoins = 10;
constexpr int kEndlessCoinsPerSecond = 5, kEndlessCoinCap = 1000, kEndlessCoinBase = 200;
constexpr int kTrialCoinsPerDifficulty = 50, kTrialCoinsPerStar = 50, kTrialCoinBase = 50;
constexpr int kStageCoinOffset = 49, kStageCoinsPerStage = 4, kStageCoinCap = 1000;
constexpr int kFortHpPerCoin = 200, kFortCoinCap = 500;
constexpr int kSweepFortCoins = 50;
constexpr int kNormalCoinCap = 1200, kHardCoinCap = 1500;
constexpr int kVipTenthsBase = 10;

// Diamonds.
constexpr int kFirstEndlessRecordDiamonds = 10;
constexpr int kRecordSecondsPerDiamond = 5;
constexpr int kArenaWinDiamonds = 5;
constexpr int kDiamondsPerStar = 5;
constexpr int kFirstClearSpecialModeDiamonds = 5;

// Card experience.
constexpr int kCardExpPerStep = 10, kCardExpCap = 500;

// The product is cut toward zero, not rounded: 25 at a scale of 1.5 gives 37.
int expBoosted(int value) {
    return static_cast<int>(static_cast<float>(value) * Skill::s_getCoinScale);
}

const char* difficultyName() {
    switch (Chapter::s_gameDifficulty) {
        case Chapter::NORMAL:
            return "normal";
        case Chapter::HARD:
            return "hard";
        default:
            return "hell";
    }
}

}  // namespace

// Run this before the coin and diamond rules, which take its result as `stars`. It also sets the
// lost-star flags and shows their marks, so it is more than a query.
int GameCompleteLayer::calculateStarReward() {
    if (m_type == GAME_COMPLETE_TRIAL_SUCCESS && TheTrialLayer::isNoEndTrial()) {
        // Whole steps of ten seconds past 70: 79 s gives 0 and one star, 85 s gives 1 and two
        // stars, 90 s gives 2 and three stars. Shorter times stay at one star and longer ones at
        // three.
        const int a = (m_facts.clock - kEndlessStarBaseSeconds) / kEndlessSecondsPerStar;
        return a > 2 ? 3 : a < 0 ? 1 : a + 1;
    }
    if (m_type == GAME_COMPLETE_PVE_SUCCESS || m_type == GAME_COMPLETE_TRIAL_SUCCESS) {
        int stars = 3;
        // Keeps the division below from dividing by zero when the facts carry no maximum.
        const int maxHp = std::max(m_facts.fortMaxHp, 1);
        // The percentage is truncated, so anything under half loses the star: 499 of 1000 gives 49
        // and loses it, 500 gives 50 and keeps it.
        if (m_facts.fortHp * 100 / maxHp <= kHurtFortPercent) {
            stars = 2;
            m_bThirdStarLost = true;
            show(LOST_THIRD_STAR_IMAGE);
        }
        // Independent of the fortress check: a slow battle with a healthy fortress ends at two
        // stars, and both losses together leave one, the least a win can get. Exactly 180 s costs
        // nothing.
        if (m_facts.clock > kSlowBattleSeconds) {
            --stars;
            m_bSecondStarLost = true;
            show(LOST_SECOND_STAR_IMAGE);
        }
        return stars;
    }
    if (m_type == GAME_COMPLETE_PVE_CLEAR)
        return 1;
    return 3;
}

// Stars play no part here, and the doubling for a first three-star result is not applied here
// either. Lost campaign stages and lost trials fall to the default and earn 0.
int GameCompleteLayer::calculateXPReward(int /*stars*/) const {
    int value = 0;
    switch (m_type) {
        case GAME_COMPLETE_PVE_SUCCESS:
        case GAME_COMPLETE_PVE_CLEAR:
            value = kStageExpPerStamina * Chapter::getCurStageStaminaCost();
            break;
        case GAME_COMPLETE_PVP_SUCCESS:
            value = Networker::s_CloudParam.PvPWinCounter;
            break;
        case GAME_COMPLETE_PVP_FAILED:
            value = Networker::s_CloudParam.PvPLoseCounter;
            break;
        case GAME_COMPLETE_TRIAL_SUCCESS:
            value = kTrialExpPerDifficulty * TheTrialLayer::getDifficulty() + kTrialExpBase;
            break;
        default:
            break;
    }
    // Sweeps, trials and arena fights keep the plain value, unlike card experience, which is
    // boosted for every type.
    if (m_type == GAME_COMPLETE_PVE_SUCCESS && Skill::s_isGetExpSkillUsed)
        value = expBoosted(value);
    return value;
}

int GameCompleteLayer::calculateCoinReward(int stars) {
    if (m_type == GAME_COMPLETE_PVP_SUCCESS)
        return kArenaWinCoins;
    if (m_type == GAME_COMPLETE_PVP_FAILED)
        return kArenaLossCoins;
    // The time part reaches its cap at 200 s, so 100 s pays 700 and no run pays more than 1200.
    if (isEndlessTrialResult())
        return std::min(kEndlessCoinsPerSecond * m_facts.clock, kEndlessCoinCap) + kEndlessCoinBase;
    if (m_type == GAME_COMPLETE_TRIAL_SUCCESS)
        return kTrialCoinsPerDifficulty * TheTrialLayer::getDifficulty() + kTrialCoinsPerStar * stars +
               kTrialCoinBase;

    const int stage = Chapter::getCurStage();
    // Stage 1 gives (1 + 49) * 4 = 200; the cap is reached at stage 201.
    const int base = std::min((stage + kStageCoinOffset) * kStageCoinsPerStage, kStageCoinCap);
    int killCoins = 0;
    // A sweep has no fortress to measure, so it keeps this flat bonus and no kill coins.
    int fortBonus = kSweepFortCoins;
    if (hasBattlefield()) {
        killCoins = m_facts.kills * Unit::getEnemyKillCoin();
        fortBonus = std::min(m_facts.fortHp / kFortHpPerCoin, kFortCoinCap);
        // Reported before the loss check below, so kills and dragons of a lost battle count too.
        PrimeMission::checkPrimeMission(PrimeMission::KILL_ENEMIES, m_facts.kills);
        PrimeMission::checkPrimeMission(PrimeMission::KILLS_IN_ONE_BATTLE, m_facts.kills);
        PrimeMission::checkPrimeMission(PrimeMission::DRAGONS, m_facts.dragons);
        // Passing a stage with one camp only counts for a won stage.
        if (m_type == GAME_COMPLETE_PVE_SUCCESS) {
            // The three tests are separate because all three flags hold when no unit was raised;
            // such a win reports all three achievements.
            if (m_facts.onlyFootman)
                PrimeMission::checkPrimeMission(PrimeMission::USE_FOOTMAN, stage);
            if (m_facts.onlyRider)
                PrimeMission::checkPrimeMission(PrimeMission::USE_RIDER, stage);
            if (m_facts.onlyShooter)
                PrimeMission::checkPrimeMission(PrimeMission::USE_SHOOTER, stage);
        }
    }
    // A loss pays the bare kill coins, without stage base, fortress bonus, cap or VIP share.
    if (m_type == GAME_COMPLETE_PVE_FAILED || m_type == GAME_COMPLETE_TRIAL_FAILED)
        return killCoins;

    int total = base + killCoins + fortBonus;
    // Hell shares the hard cap. The cap comes before the VIP share, so VIP players can exceed it:
    // a normal total of 1300 is cut to 1200 and becomes 1440 at level 2.
    total = std::min(total, Chapter::s_gameDifficulty == Chapter::NORMAL ? kNormalCoinCap : kHardCoinCap);
    // A tenth more a VIP level, in whole numbers: in single precision 350 at level 3 came to 454.
    if (const int vip = VipLayer::getCurVipLv(); vip > 0)
        total = total * (kVipTenthsBase + vip) / kVipTenthsBase;
    return total;
}

// Compares the result with the stored best time and stored stars, so it must run before either is
// overwritten; afterwards there would be no improvement left to pay for.
int GameCompleteLayer::calculateDiamondReward(int stars) {
    if (isEndlessTrialResult()) {
        const int best = Player::getInstance()->NoEndTrialBestTime;
        if (best == 0) {
            JniUtil::eventLog("TRIAL_ENDLESS", "NEW_RECORD", "YES");
            return kFirstEndlessRecordDiamonds;
        }
        if (m_facts.clock - best > 0) {
            JniUtil::eventLog("TRIAL_ENDLESS", "NEW_RECORD", "YES");
            // Only whole five-second steps pay: 117 s against a best of 100 s gives 17 / 5 = 3.
            // Beating the best by under five seconds is logged as a record but pays 0.
            return (m_facts.clock - best) / kRecordSecondsPerDiamond;
        }
        JniUtil::eventLog("TRIAL_ENDLESS", "NEW_RECORD", "NO");
        return 0;
    }
    if (m_type == GAME_COMPLETE_TRIAL_SUCCESS)
        return 0;
    if (isInBattlePvP(m_type)) {
        const bool won = m_type == GAME_COMPLETE_PVP_SUCCESS;
        JniUtil::eventLog("ARENA", "ISVICTOR", won ? "TRUE" : "FALSE");
        return won ? kArenaWinDiamonds : 0;
    }

    const int prev = Util::getStageStarNumber(Chapter::s_gameDifficulty, Chapter::getCurStage());
    // Pays only for stars gained over the stored number: from one to three gives 10, and repeating
    // or falling short gives 0.
    int diamonds = stars > prev ? (stars - prev) * kDiamondsPerStar : 0;
    const std::string stageName =
        std::to_string(Chapter::s_nCurChapter) + "_" + std::to_string(Chapter::s_nCurMission);
    JniUtil::eventLog("CAMPAIGN_C" + stageName, "DIFFICULTY", difficultyName());
    // No stored stars means the stage has not been won on this difficulty. A first three-star win
    // in one of the modes below pays 15 + 5 = 20.
    if (prev == 0) {
        JniUtil::eventLog("GOAL_C" + stageName, "DIFFICULTY", difficultyName());
        const int mode = MainGame::s_PvEType;
        if (mode == MainGame::PVE_TYPE_DEFENSE || mode == MainGame::PVE_TYPE_BOSS ||
            mode == MainGame::PVE_TYPE_WARP_GATE)
            diamonds += kFirstClearSpecialModeDiamonds;
    }
    // Losses and sweeps run through the sum and the log events above, but only a campaign win is
    // paid.
    return m_type == GAME_COMPLETE_PVE_SUCCESS ? diamonds : 0;
}

int GameCompleteLayer::calculateCardXPReward() const {
    const bool byRank = m_type == GAME_COMPLETE_PVP_SUCCESS || m_type == GAME_COMPLETE_TRIAL_SUCCESS ||
                        (m_type == GAME_COMPLETE_TRIAL_FAILED && TheTrialLayer::isNoEndTrial());
    // Results without a meaningful stage scale with the player's rank instead: rank value 4 gives
    // 50, and stage 12 gives 130.
    int n = byRank ? (Player::getInstance()->Rank + 1) * kCardExpPerStep
                   : (Chapter::getCurStage() + 1) * kCardExpPerStep;
    // Capped before the boost, so a boosted result may pass 500.
    n = std::min(n, kCardExpCap);
    if (Skill::s_isGetExpSkillUsed)
        n = expBoosted(n);
    return n;
}
