/*
 * Decides which chapter the map shows and whether a tab or chapter may open. A tab tap sets the
 * global Chapter::s_gameDifficulty first, then initCurrentChapterNo advances the profile if a
 * chapter is due and picks the chapter, and openDifficulty redraws the map. The lock check reads
 * the same global, so the order matters: a check made before the switch would judge the old tab.
 * Hard and hell go through switchDifficulty, which puts the old tab back on refusal; normal has no
 * such check.
 */
#include <algorithm>
#include <array>
#include <string>

#include "data/Chapter.h"
#include "data/Player.h"
#include "progress/StageSelectLayer.h"
#include "ui/common/ToastLayer.h"
#include "ui/common/Tutorial.h"
#include "util/Util.h"

// The campaign's progress rules on the map: the catch-up of the progress when the map opens or a tab
// switches, which chapters open, and the difficulty tabs and chapter buttons that follow them.

namespace {

constexpr int kStages = Chapter::kStagesPerChapter;
/// Normal progress waits at the end of chapter 2 for rank 10 and at the end of chapter 4 for rank 20.
struct RankGate {
    int chapter;
    int rank;
    // A pointer, not a copy: the table can be built at start-up in any order with ToastLayer's
    // strings, since the text is read only when a notice is due.
    const std::string* notice;
};
const std::array<RankGate, 2> kRankGates = {
    {{2, 10, &ToastLayer::NEED_RANK_12}, {4, 20, &ToastLayer::NEED_RANK_24}}};
constexpr int kHellNeedsNormalChapter = 6;
constexpr int kLastHardCatchUpChapter = 5;
constexpr const char* kChapterSound = "Audio/MainMenu/chapter_select";

bool starred(int difficulty, int stage) {
    return Util::getStageStarNumber(difficulty, stage) > 0;
}

}  // namespace

int StageSelectLayer::progressStage(int difficulty) const {
    const Player* player = Player::getInstance();
    switch (difficulty) {
        case Chapter::HARD:
            return player->getHardStage();
        case Chapter::HELL:
            return player->getHellStage();
        default:
            return player->getNormalStage();
    }
}

int StageSelectLayer::progressChapter(int difficulty) const {
    const Player* player = Player::getInstance();
    switch (difficulty) {
        case Chapter::HARD:
            return player->hardChapter;
        case Chapter::HELL:
            return player->hellChapter;
        default:
            return player->normalChapter;
    }
}

// Moves a player who waited at a rank gate into the next chapter once the rank is there. With
// normalChapter 2, the profile must stand on stage 2 * kStages with a star on it and have rank 10;
// the chapter then becomes 3 and the mission 1. One call passes one gate at most.
void StageSelectLayer::catchUpNormal() {
    Player* player = Player::getInstance();
    const int stage = player->getNormalStage();
    for (const RankGate& gate : kRankGates) {
        if (player->normalChapter == gate.chapter && stage == gate.chapter * kStages &&
            starred(Chapter::NORMAL, stage) && player->Rank >= gate.rank) {
            player->normalMission = 1;
            ++player->normalChapter;
            player->save2Flash();
            return;
        }
    }
}

void StageSelectLayer::catchUpHard() {
    Player* player = Player::getInstance();
    const int hard = player->getHardStage();
    // Hard may go on only when normal is through the chapter after the current hard one: with
    // hardChapter 2, normal must be beyond stage 3 * kStages, or on it with a star.
    const int needed = kStages * (player->hardChapter + 1);
    const int normal = player->getNormalStage();
    const bool normalPassed = normal > needed || (normal == needed && starred(Chapter::NORMAL, needed));
    if (hard % kStages == 0 && starred(Chapter::HARD, hard) && normalPassed) {
        player->hardMission = 1;
        // Chapter 5 still moves to 6; from 6 on the number stays.
        if (player->hardChapter <= kLastHardCatchUpChapter)
            ++player->hardChapter;
        player->save2Flash();
    }
}

void StageSelectLayer::initCurrentChapterNo() {
    if (m_nSelectType == STAGE_SELECT_POINT) {
        m_nCurrentChapterNo = m_nGivenChapter;
        return;
    }
    const int difficulty = Chapter::s_gameDifficulty;
    if (difficulty == Chapter::NORMAL)
        catchUpNormal();
    else if (difficulty == Chapter::HARD)
        catchUpHard();
    // A negative remembered chapter means none is stored, and the reached one is used. The reached
    // chapter is read after the catch-up, so a chapter opened just now is already shown.
    const int remembered = m_remembered[difficulty].first;
    const int reached = progressChapter(difficulty);
    m_nCurrentChapterNo = remembered >= 0 ? remembered : reached;
    if (difficulty == Chapter::HELL)
        m_nCurrentChapterNo = std::min(m_nCurrentChapterNo, reached);
    // The map has six chapters, whatever chapter number the profile carries.
    m_nCurrentChapterNo = std::clamp(m_nCurrentChapterNo, 1, kChapterCount);
}

// Judges the chapter for the current global difficulty. The string is the key of the notice for a
// refusal and means nothing when the first value is true.
std::pair<bool, std::string> StageSelectLayer::isChapterUnlocked(int chapter) const {
    const Player* player = Player::getInstance();
    switch (Chapter::s_gameDifficulty) {
        case Chapter::HARD:
            // The first hard chapter depends on normal progress, not on hardChapter: normal must
            // be past the last stage of chapter 1.
            if (chapter == 1)
                return {player->getNormalStage() > kStages, ToastLayer::NEED_NORMAL_CLEARED};
            return {chapter <= player->hardChapter, ToastLayer::NEED_NORMAL_CLEARED};
        case Chapter::HELL:
            return {chapter <= player->hellChapter, ToastLayer::NEED_LASTER_CHAPTER_CLEARED};
        default:
            break;
    }
    if (chapter <= player->normalChapter)
        return {true, ToastLayer::NEED_LASTER_CHAPTER_CLEARED};
    const int stage = player->getNormalStage();
    for (const RankGate& gate : kRankGates) {
        // The rank notice is given just for the chapter right behind the gate. With chapter 2
        // finished and the rank too low, chapter 3 names the rank, while chapter 4 gets the
        // general notice below.
        if (chapter == gate.chapter + 1 && stage == gate.chapter * kStages &&
            starred(Chapter::NORMAL, stage) && player->Rank < gate.rank)
            return {false, *gate.notice};
    }
    return {false, ToastLayer::NEED_LASTER_CHAPTER_CLEARED};
}

// Without a remembered mission (negative) the furthest stage is highlighted and the chapter is not
// used. Otherwise chapter 3, mission 4 gives stage 2 * kStages + 4.
int StageSelectLayer::highlightStage(int difficulty, int chapter) const {
    const int mission = m_remembered[difficulty].second;
    return mission < 0 ? progressStage(difficulty) : (chapter - 1) * kStages + mission;
}

void StageSelectLayer::openDifficulty(int difficulty) {
    // The index needs a chapter from 1 to the number of buttons, so initCurrentChapterNo has to
    // run before this.
    setChapterButtonFocus(m_chapterButtons[m_nCurrentChapterNo - 1]);
    refreshStageIcons(m_nCurrentChapterNo, highlightStage(difficulty, m_nCurrentChapterNo), true);
    addChapterClearIcons();
    setDifficultyTabState();
}

void StageSelectLayer::normalButtonClicked(eng::Object* /*sender*/, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::Ended || Chapter::s_gameDifficulty == Chapter::NORMAL)
        return;
    Chapter::s_gameDifficulty = Chapter::NORMAL;
    initCurrentChapterNo();
    m_nCurrentChapterNo = std::max(m_nCurrentChapterNo, 1);
    openDifficulty(Chapter::NORMAL);
    Util::playSound(kChapterSound);
}

void StageSelectLayer::hardButtonClicked(eng::Object* /*sender*/, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::Ended)
        return;
    Player* player = Player::getInstance();
    // Stands before the check for the current tab, so a tap clears the tip and saves that even
    // when hard is already open.
    if (m_bHardTabTip && !player->ShowHardStageTip) {
        player->ShowHardStageTip = true;
        player->save2Flash();
        m_bHardTabTip = false;
        Tutorial::hideClickTip(this);
    }
    if (Chapter::s_gameDifficulty == Chapter::HARD)
        return;
    Util::playSound(kChapterSound);
    switchDifficulty(Chapter::HARD);
}

void StageSelectLayer::hellButtonClicked(eng::Object* /*sender*/, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::Ended || Chapter::s_gameDifficulty == Chapter::HELL)
        return;
    Util::playSound(kChapterSound);
    if (Player::getInstance()->normalChapter < kHellNeedsNormalChapter) {
        showNotice(ToastLayer::NEED_NORMAL_CHAPTRE6);
        return;
    }
    switchDifficulty(Chapter::HELL);
}

void StageSelectLayer::switchDifficulty(int difficulty) {
    const Chapter::GameDifficulty oldDifficulty = Chapter::s_gameDifficulty;
    const int oldChapter = m_nCurrentChapterNo;
    Chapter::s_gameDifficulty = static_cast<Chapter::GameDifficulty>(difficulty);
    initCurrentChapterNo();
    // On refusal both the chapter and the difficulty go back, and as openDifficulty has not run
    // yet, nothing on the map needs redrawing. A catch-up that has already been saved stays.
    if (!isChapterUnlocked(m_nCurrentChapterNo).first) {
        m_nCurrentChapterNo = oldChapter;
        Chapter::s_gameDifficulty = oldDifficulty;
        showNotice(ToastLayer::NEED_NORMAL_CLEARED);
        return;
    }
    m_nCurrentChapterNo = std::max(m_nCurrentChapterNo, 1);
    openDifficulty(difficulty);
}

void StageSelectLayer::chapterButtonClicked(eng::Object* sender, eng::ui::TouchEventType type) {
    auto* button = static_cast<eng::ui::Button*>(sender);
    if (type == eng::ui::TouchEventType::Began) {
        // The title takes the focused colour while the finger is down; cancel or a locked chapter
        // takes it back, and an opened chapter gets its focus from setChapterButtonFocus.
        button->setTitleColor(m_focusedTitle);
        return;
    }
    if (type == eng::ui::TouchEventType::Canceled) {
        button->setTitleColor(m_unfocusedTitle);
        return;
    }
    if (type != eng::ui::TouchEventType::Ended)
        return;
    const auto found = std::find(m_chapterButtons.begin(), m_chapterButtons.end(), button);
    if (found == m_chapterButtons.end())
        return;
    const int chapter = static_cast<int>(found - m_chapterButtons.begin()) + 1;
    const auto [unlocked, key] = isChapterUnlocked(chapter);
    if (unlocked) {
        const int difficulty = Chapter::s_gameDifficulty;
        // The highlight is worked out from the remembered chapter, not the tapped one, so it stays
        // on the remembered stage while the player looks at other chapters.
        refreshStageIcons(chapter, highlightStage(difficulty, m_remembered[difficulty].first), false);
        setChapterButtonFocus(button);
    } else {
        button->setTitleColor(m_unfocusedTitle);
        showNotice(key);
    }
    Util::playSound(kChapterSound);
}
