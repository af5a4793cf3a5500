#pragma once

#include <string>
#include <utility>
#include <vector>

#include "battle/Unit.h"

/// The campaign's addressing and its fixed tables: six chapters of fifteen stages in three difficulties,
/// the stage being prepared or played, its stamina price, the stage names and each stage's enemy cards.
/// A class without instances. The tables are built once at start and never change; the three current-stage
/// statics are written only by the stage map and keep their values across scene changes, so that the
/// battle, the result screen and the rewards read the stage being played. Game thread only.
///
/// A stage number n runs from 1 to 90: chapter c (1-6) and stage m within it (1-15) give
/// n = (c - 1) * 15 + m. The tables are indexed by the stage index n - 1.
class Chapter {
  public:
    Chapter() = delete;

    enum GameDifficulty { NORMAL = 0, HARD = 1, HELL = 2 };

    static constexpr int kChapterCount = 6;
    static constexpr int kStagesPerChapter = 15;
    static constexpr int kStageCount = kChapterCount * kStagesPerChapter;

    /// One enemy card: its camp and its index within the camp.
    using EnemyCard = std::pair<Unit::UnitCamp, int>;
    using EnemyList = std::vector<EnemyCard>;
    /// A stage's name and its one-sentence story.
    using StageText = std::pair<std::wstring, std::wstring>;

    static int s_nCurChapter;
    static int s_nCurMission;
    static GameDifficulty s_gameDifficulty;

    /// The six chapter names, in Chinese.
    static const std::vector<std::wstring> CHAPTER_NAME;
    /// By stage index: the Chinese name and story.
    static const std::vector<StageText> MISSION_NAME;
    /// By stage index: "1-1" to "6-15" and an empty story.
    static const std::vector<StageText> MISSION_NAME_EN;
    /// By stage index: the enemy cards of the stage, the first being its leading card. One list serves all
    /// three difficulties.
    static const std::vector<EnemyList> MISSION_ENEMY;

    /// The stage number of the current chapter and stage.
    [[nodiscard]] static int getCurStage();
    /// (chapter, stage within the chapter) of stage number `stage`.
    [[nodiscard]] static std::pair<int, int> convertStage2ChapterAndMission(int stage);
    /// The stamina the current stage costs: (chapter + 4) * (difficulty + 1).
    [[nodiscard]] static int getCurStageStaminaCost();
    /// The UTF-8 name of the stage with index `index` (stage number - 1) in the current language; empty for
    /// an index outside the campaign.
    [[nodiscard]] static std::string getStageNameByStageNumber(int index);
};
