// The level and stars of enemy cards, by the kind of battle being prepared or run.
#include <algorithm>

#include "battle/MainGame.h"
#include "data/Card.h"
#include "data/Chapter.h"
#include "menu/TheTrialLayer.h"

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
            return 0;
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
            return 0;
        return std::min((TheTrialLayer::getDifficulty() + 1) / 2, 5);
    }
    return 0;
}
