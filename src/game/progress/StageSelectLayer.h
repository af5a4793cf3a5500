#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Button.h"
#include "ui/common/BackkeyInterface.h"

namespace eng {
class Object;
class Sprite;
class Label;
namespace ui {
class ImageView;
class ScrollView;
class Widget;
enum class TouchEventType;
}  // namespace ui
}  // namespace eng

class StageSelectLayer;

/// One stage on the map: a card with the portrait of the stage's leading enemy in a ring (a gold one every
/// fifth stage), its name, its stars, a lock while the stage is out of reach, the badge of a special mode,
/// and the pressed and selected looks (the selected one with two swinging swords).
class StageIcon : public eng::ui::Button {
  public:
    /// Points a touch may travel and still count as a tap when the scroll view takes it over.
    static constexpr float kTapSlop = 50;

    /// An icon of stage (chapter, mission) in a difficulty, owned by `map`; null on failure.
    [[nodiscard]] static StageIcon* create(StageSelectLayer* map, int chapter, int mission, int difficulty);
    bool init(StageSelectLayer* map, int chapter, int mission, int difficulty);

    [[nodiscard]] int getStageNumber() const;
    [[nodiscard]] int getChapter() const { return m_nChapter; }
    [[nodiscard]] int getMission() const { return m_nMission; }
    [[nodiscard]] int getDifficulty() const { return m_nDifficulty; }
    /// Whether the stage lies beyond the progress of a difficulty.
    [[nodiscard]] bool isLockedIn(int difficulty) const;

    void stageButtonTouchEvent(eng::Object* sender, eng::ui::TouchEventType type);
    /// The tap on the stage: records it and opens team preparation above the map.
    void handleButtonEnded();
    void showIconSelectedTip();
    void hideIconSelectedTip();
    void showPressed(bool shown);

    [[nodiscard]] eng::Sprite* getPortrait() const { return m_pPortrait; }
    [[nodiscard]] eng::Sprite* getRing() const { return m_pRing; }
    [[nodiscard]] eng::Sprite* getLock() const { return m_pLock; }
    [[nodiscard]] eng::Label* getNameLabel() const { return m_pName; }
    [[nodiscard]] const std::vector<eng::Sprite*>& getStars() const { return m_stars; }
    [[nodiscard]] eng::Sprite* getPressedOverlay() const { return m_pPressed; }
    [[nodiscard]] eng::Sprite* getSelectedOverlay() const { return m_pSelected; }
    [[nodiscard]] eng::Sprite* getModeBadge() const { return m_pModeBadge; }

  private:
    void createIcon(int stars);
    void addPortrait();
    void addName();
    void addStars(int stars);
    void addOverlaysAndSwords();
    void addModeBadge();
    static void swing(eng::Sprite* sword, float degrees);

    StageSelectLayer* m_pMap = nullptr;
    int m_nChapter = 0;
    int m_nMission = 0;
    int m_nDifficulty = 0;
    eng::Vec2 m_centre;
    eng::Vec2 m_topCentre;
    eng::Vec2 m_overlayCentre;
    eng::Sprite* m_pPortrait = nullptr;
    eng::Sprite* m_pRing = nullptr;
    eng::Sprite* m_pLock = nullptr;
    eng::Label* m_pName = nullptr;
    std::vector<eng::Sprite*> m_stars;
    eng::Sprite* m_pPressed = nullptr;
    eng::Sprite* m_pSelected = nullptr;
    eng::Sprite* m_pLeftSword = nullptr;
    eng::Sprite* m_pRightSword = nullptr;
    eng::Sprite* m_pModeBadge = nullptr;
};

/// The stage map: one chapter's fifteen stages at a time on that chapter's own landscape, three
/// difficulty tabs, six chapter buttons (with clear or perfect badges on finished chapters) and the
/// chapter's title. Opening it applies the two catch-up rules of the campaign progress; a tap on an open
/// stage records it and opens team preparation above the map, which stays beneath it. The hub builds a
/// new map on each opening; only `s_lastSelectStage` outlives it.
class StageSelectLayer : public BackkeyInterface {
  public:
    /// 0: a plain map; 1: a map that points at the stage it was opened for.
    enum StageSelectType { STAGE_SELECT_NORMAL = 0, STAGE_SELECT_POINT = 1 };

    static constexpr const char* kLayoutFile = "UI/MainMenu/StageSelectLayer/StageSelectLayer_1.ExportJson";
    /// The pointing arrow and the pulsing tip of a map that points at a stage.
    static constexpr int kArrowTag = 1001;
    static constexpr int kPointTipTag = 1002;
    static constexpr int kStageCount = 15;
    static constexpr int kChapterCount = 6;
    /// Stars that make a chapter perfect.
    static constexpr int kPerfectStars = 45;
    static constexpr eng::Color3B kUnfocusedTitle{254, 227, 148};

    /// The stage (counting from 1 across the chapters) whose icon was tapped last on any map; −1 before any.
    static inline int s_lastSelectStage = -1;

    /// Registers the screen's factory with the hub (once, at start-up).
    static void registerScreen();
    [[nodiscard]] static StageSelectLayer* create(int difficulty, int stage, int type);
    bool init() override;

    void backButtonClicked(eng::Object* sender, eng::ui::TouchEventType type);
    void normalButtonClicked(eng::Object* sender, eng::ui::TouchEventType type);
    void hardButtonClicked(eng::Object* sender, eng::ui::TouchEventType type);
    void hellButtonClicked(eng::Object* sender, eng::ui::TouchEventType type);
    void chapterButtonClicked(eng::Object* sender, eng::ui::TouchEventType type);

    /// Sets the current chapter number of the difficulty, after the catch-up rules of the progress.
    void initCurrentChapterNo();
    /// Whether chapter c is open in the current difficulty, and the notice key when it is not.
    [[nodiscard]] std::pair<bool, std::string> isChapterUnlocked(int chapter) const;
    /// Builds the icons of a chapter with stage `highlight` selected; nothing when the chapter is shown
    /// already, unless forced.
    void refreshStageIcons(int chapter, int highlight, bool forced);
    void addChapterClearIcons();
    void setDifficultyTabState();
    void setChapterButtonFocus(eng::ui::Button* button);

    /// A tapped icon's stage becomes the remembered one of the current difficulty and the selected icon.
    void rememberStage(StageIcon* icon);

    [[nodiscard]] int getCurrentChapterNo() const { return m_nCurrentChapterNo; }
    [[nodiscard]] int getShownChapter() const { return m_nShownChapter; }
    [[nodiscard]] StageIcon* getSelectedIcon() const { return m_pSelectedIcon; }
    [[nodiscard]] const std::vector<StageIcon*>& getIcons() const { return m_icons; }
    [[nodiscard]] const std::vector<eng::ui::Button*>& getChapterButtons() const { return m_chapterButtons; }
    [[nodiscard]] eng::ui::ScrollView* getScrollView() const { return m_pScrollView; }

  protected:
    void closeByBackKey() override;

  private:
    [[nodiscard]] bool bindWidgets(eng::ui::Widget* root);
    void bindTabs(eng::ui::Widget* root);
    [[nodiscard]] bool bindChapterButtons(eng::ui::Widget* root);
    void showOpeningTips();
    void catchUpNormal();
    void catchUpHard();
    [[nodiscard]] int progressStage(int difficulty) const;
    [[nodiscard]] int progressChapter(int difficulty) const;
    /// The stage to highlight on a difficulty: the remembered one, or the progress stage.
    [[nodiscard]] int highlightStage(int difficulty, int chapter) const;
    /// The common end of a difficulty tab that opens: focus, icons, badges, tab state and sound.
    void openDifficulty(int difficulty);
    /// Switches to hard or hell; reverts with the notice when the current chapter is locked.
    void switchDifficulty(int difficulty);
    void addPointer(StageIcon* icon);
    /// Scrolls the row so that the icon is in view, centred where the row allows; to the row's start
    /// when there is none.
    void scrollToIcon(const StageIcon* icon);
    void showNotice(const std::string& key);
    void loadChapterArt(int chapter);

    int m_nGivenStage = 0;
    int m_nGivenChapter = 0;
    int m_nGivenMission = 0;
    int m_nSelectType = STAGE_SELECT_NORMAL;
    /// Remembered (chapter, mission) by difficulty; −1 until set.
    std::array<std::pair<int, int>, 3> m_remembered{{{-1, -1}, {-1, -1}, {-1, -1}}};
    int m_nCurrentChapterNo = 0;
    int m_nShownChapter = 0;
    StageIcon* m_pSelectedIcon = nullptr;
    bool m_bHardTabTip = false;
    eng::Color3B m_focusedTitle = eng::Color3B::WHITE;
    eng::Color3B m_unfocusedTitle = kUnfocusedTitle;

    std::vector<StageIcon*> m_icons;
    std::vector<eng::ui::Widget*> m_placeholders;
    std::vector<eng::ui::Button*> m_chapterButtons;
    eng::ui::ScrollView* m_pScrollView = nullptr;
    eng::ui::ImageView* m_pChapterTitle = nullptr;
    eng::ui::ImageView* m_pChapterMap = nullptr;
    std::array<eng::ui::Button*, 3> m_tabs{};
};
