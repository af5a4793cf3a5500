// The level and stars of enemy cards, by the kind of battle being prepared or run.
#include <algorithm>
#include <cmath>

#include "battle/EnemyCreateManager.h"
#include "battle/MainGame.h"
#include "data/Card.h"
#include "data/Chapter.h"
#include "menu/TheTrialLayer.h"
#include "util/Util.h"

namespace {

/// With no cards chosen, the endless trial's enemies have this level and these stars.
constexpr int kEndlessLevelWithoutCards = 10;
constexpr int kEndlessStarsWithoutCards = 1;
/// The endless trial's enemies catch up with the team's mean level by a level every 4 s, starting from
/// three quarters of it, and then gain a level every 15 s.
constexpr int kEndlessCatchUpSeconds = 4;
constexpr int kEndlessStartQuarters = 3;
constexpr int kEndlessSecondsPerLevel = 15;
/// From this second on, the enemies' stars reach up to the team's mean instead of down from it.
constexpr int kEndlessStarsRiseAfter = 120;
constexpr int kMaxStars = 5;

/// The enemy level of the running endless trial, from the team's mean level and the battle clock.
int endlessEnemyLevel(MainGame& battle) {
    const auto& cards = battle.getChosenCards();
    if (cards.empty())
        return kEndlessLevelWithoutCards;
    int sum = 0;
    for (const auto& card : cards) sum += card->level;
    const int m = sum / static_cast<int>(cards.size());
    const int t = EnemyCreateManager::getInstance()->getClock();
    const int q = kEndlessCatchUpSeconds;
    if (t / q < m / q)
        return kEndlessStartQuarters * m / q + t / q;
    return m + (t - q * (m / q)) / kEndlessSecondsPerLevel;
}

/// The enemy stars of the running endless trial: a draw about the team's mean stars.
int endlessEnemyStars(MainGame& battle) {
    const auto& cards = battle.getChosenCards();
    if (cards.empty())
        return kEndlessStarsWithoutCards;
    float sum = 0;
    for (const auto& card : cards) sum += static_cast<float>(card->stars);
    const float m = sum / static_cast<float>(cards.size());
    const int low = static_cast<int>(std::floor(m));
    if (EnemyCreateManager::getInstance()->getClock() > kEndlessStarsRiseAfter)
        return Util::random(low, std::min(static_cast<int>(std::floor(m + 1)), kMaxStars));
    return Util::random(std::max(static_cast<int>(std::floor(m - 1)), 1), low);
}

}  // namespace

int Card::getEnemyLevel(bool boss) {
    if (MainGame::s_mainGameType == MainGame::MAIN_GAME_CAMPAIGN) {
        const int s = Chapter::getCurStage();
        const bool fifth = Chapter::s_nCurMission % 5 == 0;
        int level = s + (boss ? 5 : 0) + (s > 15 ? 5 : 0);
        if (s >= 11 && s <= 15)
            level = boss ? 2 * s - 5 : 2 * (s - 5);
        switch (Chapter::s_gameDifficulty) {
            case Chapter::HARD:
                return level + (fifth ? 15 : 13);
            case Chapter::HELL:
                return level + (fifth ? 15 : 13) + s + 75;
            default:
                return level + (fifth ? 1 : 0);
        }
    }
    if (MainGame::s_mainGameType == MainGame::MAIN_GAME_TRIAL) {
        // The endless trial follows the running battle's clock; with no battle running it gives 0.
        if (TheTrialLayer::isNoEndTrial())
            return MainGame::getInstance() ? endlessEnemyLevel(*MainGame::getInstance()) : 0;
        return TheTrialLayer::getDifficulty() * 15;
    }
    return 0;
}

int Card::getEnemyStars(bool boss) {
    if (MainGame::s_mainGameType == MainGame::MAIN_GAME_CAMPAIGN) {
        if (Chapter::s_gameDifficulty == Chapter::HELL)
            return 5;
        const int chapter = Chapter::s_nCurChapter;
        const int s = Chapter::getCurStage();
        const int mission = Chapter::s_nCurMission;
        int stars = (chapter + 1) / 2;
        if ((boss || chapter == 6) && s != 5)
            ++stars;
        if (Chapter::s_gameDifficulty == Chapter::HARD) {
            ++stars;
        } else {
            if (stars >= 2 && chapter == 1 && mission < 11 && mission % 5 != 0)
                --stars;
            if (boss && chapter == 2 && mission % 5 == 0)
                stars = 3;
        }
        return std::min(stars, 5);
    }
    if (MainGame::s_mainGameType == MainGame::MAIN_GAME_TRIAL) {
        if (TheTrialLayer::isNoEndTrial())
            return MainGame::getInstance() ? endlessEnemyStars(*MainGame::getInstance()) : 0;
        return std::min((TheTrialLayer::getDifficulty() + 1) / 2, 5);
    }
    return 0;
}
