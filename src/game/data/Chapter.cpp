/*
 * Maps chapter and stage pairs to running stage numbers and back, and prices and names stages from
 * the current-stage statics and the language switch.
 */
#include "data/Chapter.h"

#include "util/Util.h"

int Chapter::s_nCurChapter = 1;
int Chapter::s_nCurMission = 1;
Chapter::GameDifficulty Chapter::s_gameDifficulty = Chapter::NORMAL;

int Chapter::getCurStage() {
    return (s_nCurChapter - 1) * kStagesPerChapter + s_nCurMission;
}

std::pair<int, int> Chapter::convertStage2ChapterAndMission(int stage) {
    // Subtracting 1 first keeps a chapter's last stage in it: 15 gives (1, 15) and 16 gives (2,
    // 1).
    return {(stage - 1) / kStagesPerChapter + 1, (stage - 1) % kStagesPerChapter + 1};
}

int Chapter::getCurStageStaminaCost() {
    return (s_nCurChapter + 4) * (s_gameDifficulty + 1);
}

std::string Chapter::getStageNameByStageNumber(int index) {
    const std::vector<StageText>& names = Util::sUseEnglish ? MISSION_NAME_EN : MISSION_NAME;
    if (index < 0 || index >= static_cast<int>(names.size()))
        return {};
    return Util::ws2Utf8(names[static_cast<std::size_t>(index)].first);
}
