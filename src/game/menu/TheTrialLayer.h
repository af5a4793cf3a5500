#pragma once

#include <array>
#include <string>
#include <utility>

#include "cloud/Networker.h"
#include "engine/core/Math.h"
#include "menu/LeaderboardPopup.h"
#include "ui/common/BackkeyInterface.h"

namespace eng {
class Label;
class Node;
class Object;
namespace ui {
class Button;
class ImageView;
class Text;
class TextAtlas;
class Widget;
enum class TouchEventType;
}  // namespace ui
}  // namespace eng

/// The trials screen, where the player picks a trial: the footman, rider and shooter trials, each open on
/// two weekdays and on Sundays in five difficulties that the rank level unlocks, or the endless trial with
/// its best time and leaderboard. A difficulty (or the endless trial's fight button) opens team preparation
/// for the trial. The screen is built on each opening on the hub's stack and removed on closing; the chosen
/// kind and difficulty stay in the statics below for the rest of the run, for team preparation, the
/// pre-battle shop, the battle, the result screen and the next opening.
class TheTrialLayer : public BackkeyInterface, public Networker {
  public:
    enum TrialType { TRIAL_FOOTMAN = 0, TRIAL_RIDER = 1, TRIAL_SHOOTER = 2, TRIAL_NO_END = 3 };
    static constexpr int kNoTrial = -1;
    static constexpr int kTrialCount = 4;

    static constexpr const char* kLayoutFile = "UI/MainMenu/TheTrail/TheTrail_1.ExportJson";
    /// The tag of a button's pressed mark and of the grey copy laid over a greyed button.
    static constexpr int kPressedMarkTag = 1001;
    static constexpr int kGreyCopyTag = 1002;

    /// The selected trial kind, `kNoTrial` before any was chosen.
    [[nodiscard]] static int getTrialType() { return s_trailType; }
    /// The selected difficulty, 1 to 5 once a trial has been chosen, 0 before.
    [[nodiscard]] static int getDifficulty() { return s_trailDifficulty; }
    [[nodiscard]] static bool isNoEndTrial() { return s_trailType == TRIAL_NO_END; }
    /// Whether today (device local time, 0 = Sunday .. 6 = Saturday) is Sunday or one of the two days.
    [[nodiscard]] static bool isTrialOpen(int a, int b);
    /// The footman trial opens on Mondays and Thursdays, the rider trial on Tuesdays and Fridays, the
    /// shooter trial on Wednesdays and Saturdays; all three on Sundays.
    [[nodiscard]] static bool isTrialFootManOpen() { return isTrialOpen(1, 4); }
    [[nodiscard]] static bool isTrialRiderOpen() { return isTrialOpen(2, 5); }
    [[nodiscard]] static bool isTrialShooterOpen() { return isTrialOpen(3, 6); }
    /// From rank level 20, or at any VIP level.
    [[nodiscard]] static bool isTrialNoEndOpen();
    /// Whether a trial kind is open today; false for no kind.
    [[nodiscard]] static bool isKindOpen(int kind);
    /// Whether the rank level unlocks difficulty `d` of the selected kind.
    [[nodiscard]] static bool isSelectLevelUnlocked(int d);

    /// The trials' names, shown here and on the battle dashboard.
    static constexpr const wchar_t* TRIAL_FOOTMAN_NAME = L"步兵试炼";
    static constexpr const wchar_t* TRIAL_RIDER_NAME = L"骑兵试炼";
    static constexpr const wchar_t* TRIAL_SHOOTER_NAME = L"射手试炼";
    static constexpr const wchar_t* TRIAL_NO_END_NAME = L"无尽试炼";
    static constexpr const wchar_t* TRIAL_FOOTMAN_NAME_EN = L"Footman trial";
    static constexpr const wchar_t* TRIAL_RIDER_NAME_EN = L"Rider trial";
    static constexpr const wchar_t* TRIAL_SHOOTER_NAME_EN = L"Shooter trial";
    static constexpr const wchar_t* TRIAL_NO_END_NAME_EN = L"Infinity trial";

    static inline int s_trailType = kNoTrial;
    static inline int s_trailDifficulty = 0;
    /// The trial kind whose team was last edited.
    static inline int s_lastTrailType = kNoTrial;

    /// Registers the screen's factory with the hub (once, at start-up).
    static void registerScreen();
    [[nodiscard]] static TheTrialLayer* create();
    bool init() override;
    void onEnter() override;

    /// Whether the trial of a trial button is open, and the notice that names its days when it is not.
    [[nodiscard]] std::pair<bool, std::string> isTrialOpen(const eng::ui::Button* button) const;

    void trialButtonClicked(eng::ui::Widget* sender, eng::ui::TouchEventType type);
    void difficultyButtonClicked(eng::ui::Widget* sender, eng::ui::TouchEventType type);
    void normalButtonClicked(eng::ui::Widget* sender, eng::ui::TouchEventType type);
    void backButtonClicked(eng::Object* sender, eng::ui::TouchEventType type);

    /// The replies of the endless leaderboard's two requests: the player's position, then the board.
    void getTrialRankCallBack(bool success, void* payload);
    void getSurviveRankListCallback(bool success, void* payload);
    /// Opens the endless trial's leaderboard over the hub; closed again by its own close button.
    void showRankingLayer();
    void hideRankingLayer();

    // ----- Parts (read by tests) -----
    [[nodiscard]] eng::ui::Button* getTrialButton(int kind) const { return m_trialButtons.at(kind); }
    [[nodiscard]] eng::ui::Button* getDifficultyButton(int d) const { return m_difficultyButtons.at(d - 1); }
    [[nodiscard]] eng::Label* getNameLabel() const { return m_pNameLabel; }
    [[nodiscard]] eng::ui::ImageView* getDifficultyTip() const { return m_pTip; }
    [[nodiscard]] eng::ui::Widget* getNoEndBoard() const { return m_pNoEndBoard; }
    [[nodiscard]] eng::ui::TextAtlas* getMinuteLabel() const { return m_pMinute; }
    [[nodiscard]] eng::ui::TextAtlas* getSecondLabel() const { return m_pSecond; }
    /// The grey copy over a trial or difficulty button, null while it is bright.
    [[nodiscard]] static eng::Node* greyCopyOf(const eng::ui::Button* button);
    /// Whether the button's pressed mark shows.
    [[nodiscard]] static bool isMarked(const eng::ui::Button* button);

  private:
    [[nodiscard]] bool initWidgets();
    [[nodiscard]] bool bindWidgets();
    void styleTexts();
    void useEnglish();
    void setTrialStyle();
    void refreshDifficultySelectButton();
    void showDifficultyTipImage(const eng::Vec2& position);
    void hideDifficultyTipImage();
    void setTrialName(int kind);
    void setButtonFocused(eng::ui::Button* button);
    void setButtonDark(eng::ui::Button* button);
    void setDifficultyButtonDard(eng::ui::Button* button, int d);
    void showNoEndBoard(bool shown);
    void showSelectDifficultyTip();
    void setNoEndTrialTimeString();
    void chooseTrial(int kind, eng::ui::Button* button);
    void requestSurviveRank();
    void showNotice(const std::string& key, const std::string& suffix = "");
    [[nodiscard]] int kindOf(const eng::ui::Widget* button) const;

    std::array<eng::ui::Button*, kTrialCount> m_trialButtons{};
    std::array<eng::ui::Button*, 5> m_difficultyButtons{};
    eng::ui::Widget* m_pRoot = nullptr;
    eng::ui::ImageView* m_pBottom = nullptr;
    eng::ui::ImageView* m_pBottomSelected = nullptr;
    eng::ui::ImageView* m_pTip = nullptr;
    eng::ui::ImageView* m_pDifficultyCaption = nullptr;
    eng::ui::Widget* m_pNoEndBoard = nullptr;
    eng::ui::Text* m_pTitle = nullptr;
    eng::ui::Text* m_pTimeText = nullptr;
    eng::ui::TextAtlas* m_pMinute = nullptr;
    eng::ui::TextAtlas* m_pSecond = nullptr;
    eng::ui::ImageView* m_pMinuteImage = nullptr;
    eng::ui::ImageView* m_pSecondImage = nullptr;
    eng::Label* m_pNameLabel = nullptr;
    LeaderboardPopup m_ranking;
};
