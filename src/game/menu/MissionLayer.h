#pragma once

#include <string>
#include <vector>

#include "cloud/Networker.h"
#include "engine/core/Math.h"
#include "ui/common/BackkeyInterface.h"
#include "ui/common/PopDialogParent.h"

class DailyMission;
class PrimeMission;

namespace eng {
class Node;
class Object;
namespace ui {
class Button;
class ScrollView;
class Widget;
enum class TouchEventType;
}  // namespace ui
}  // namespace eng

/// The missions screen: the profile's daily missions on one tab and its achievement lines (prime
/// missions) on the other. Each row shows the mission's picture, title, description, reward and progress;
/// an unfinished mission offers a go-to button that opens the screen where it is advanced, a finished one
/// a claim button that pays the reward, saves the profile and shows the reward dialog. The screen opens on
/// the hub's stack (`MainMenuScene::showMissionLayer`), is rebuilt from the profile on every opening and
/// closes by its close button, the back key or a go-to. The rows are built one frame after their list.
class MissionLayer : public BackkeyInterface, public PopDialogParent, public Networker {
  public:
    static constexpr const char* kLayoutFile = "UI/MainMenu/MisstionLayer/MisstionLayer_1.ExportJson";
    static constexpr const char* kScrollViewName = "Misstion_ScrollView";
    static constexpr const char* kCloseButtonName = "Misstion_CloseButton";
    static constexpr const char* kPrimeTabName = "Mission_PrimeButton";
    static constexpr const char* kDailyTabName = "Mission_DailyButton";
    /// Where the list stands, and the rows' spacing and centre line in it.
    static constexpr eng::Vec2 kScrollViewPosition{33, 45};
    static constexpr float kRowPitch = 167;
    static constexpr float kRowCentreX = 445;
    static constexpr float kFirstRowDrop = 90;
    /// The z of the reward dialogs and of the notices on the screen.
    static constexpr int kDialogZ = 25;
    static constexpr int kNoticeZ = 20;
    /// The diamonds of achievement lines 10 to 14, as their row, dialog and payment all read them.
    static constexpr int kBattleLineDiamonds = 10;
    /// The diamonds of the perfect-chapter lines (7 and 8), as their row, dialog and payment all read them.
    static constexpr int kPerfectChapterDiamonds = 20;

    /// Opened on the achievement tab (the VIP screen); set by the hub before it builds the screen.
    static inline bool s_bEnterQuests = false;

    /// Text and picture tables, by mission type; the English ones when `Util::sUseEnglish` is set.
    static const std::vector<std::wstring> MISSION_BUTTON_TITLE_STRINGS;
    static const std::vector<std::wstring> MISSION_BUTTON_TITLE_STRINGS_EN;
    static const std::vector<std::wstring> MISSION_BUTTON_STRINGS;
    static const std::vector<std::wstring> MISSION_BUTTON_STRINGS_EN;
    static const std::vector<std::wstring> MISSION_PIC_NAMES;
    static const std::vector<std::wstring> PRIMEMISSION_BUTTON_TITLE_STRINGS;
    static const std::vector<std::wstring> PRIMEMISSION_BUTTON_TITLE_STRINGS_EN;
    static const std::vector<std::wstring> PRIMEMISSION_BUTTON_STRINGS;
    static const std::vector<std::wstring> PRIMEMISSION_BUTTON_STRINGS_EN;
    static const std::vector<std::wstring> PRIMEMISSION_PIC_NAMES;
    /// The second pieces of the descriptions of daily missions 7 and 11, and their numbers.
    static const std::vector<std::wstring> MISSION_BUTTON_STRINGS_TAIL;
    static const std::vector<std::wstring> MISSION_BUTTON_STRINGS_TAIL_EN;
    /// The colour of every text on a row.
    static const eng::Color3B MISSION_DETAIL_COLOR;

    /// Registers the screen's factory with the hub (once, at start-up).
    static void registerScreen();
    [[nodiscard]] static MissionLayer* create();
    bool init() override;
    void onEnter() override;
    /// Scheduled after a share: on the first frame the profile's `Recommend` is set, refreshes the hub's
    /// badge and the daily list, and stops.
    void update(float dt) override;

    void initWidgets();
    void refreshDailyMissionInScrollView();
    void refreshPrimeMissionInScrollView();
    void createDailyMissionButton(std::vector<DailyMission*>& missions);
    void createPrimeMissionButton(std::vector<PrimeMission*>& missions);
    void addButtons2ScrollView(const std::vector<eng::ui::Button*>& rows);

    // Touch handlers, acting when a touch ends.
    void dailyMissionButtonCallBack(eng::Object* sender, eng::ui::TouchEventType type);
    void primeMissionButtonCallBack(eng::Object* sender, eng::ui::TouchEventType type);
    void missionCloseButtonCallBack(eng::Object* sender, eng::ui::TouchEventType type);
    void missionGoToButtonCallBack(eng::Object* sender, eng::ui::TouchEventType type);
    void primeGoToButtonCallBack(eng::Object* sender, eng::ui::TouchEventType type);
    void missionButtonCallBack(eng::Object* sender, eng::ui::TouchEventType type);
    void primeDetailButtonCallBack(eng::Object* sender, eng::ui::TouchEventType type);

    // Claims.
    /// Claims the selected daily mission: marks it, rebuilds the list, pays and shows the dialog.
    void claimDailyMission();
    /// The month-card query's answer.
    void onMonthPayResult(bool ok, void* payload);
    /// Pays the selected mission (the two figures only for an achievement line), refreshes the hub, saves.
    void getMissionReword(int diamonds, int vipPoints);
    eng::Ref<eng::Node> createPopDialogContent() override;
    void popDialogOkButtonClicked() override;
    /// The back key closes a reward dialog as its OK does: the VIP level dialog still follows.
    void popDialogCancelButtonClicked() override;

    /// Whether a daily mission goes before the others: done, or of type 7 to 11.
    [[nodiscard]] static bool isDailyMissionListedFirst(DailyMission* mission);
    /// Whether a line goes before the others: done, or the purchase line.
    [[nodiscard]] static bool isPrimeMissionListedFirst(const PrimeMission* mission);
    /// The diamonds and VIP points of a line at its current level.
    [[nodiscard]] static int GetDiamond(const PrimeMission* mission);
    [[nodiscard]] static int GetVipPoint(const PrimeMission* mission);
    /// A row's description of a daily mission or a line, in the current language.
    [[nodiscard]] static std::string dailyDescription(int type);
    [[nodiscard]] static std::string primeDescription(const PrimeMission* mission);
    /// The days a month card still pays, as the month-card row shows them.
    [[nodiscard]] static int monthCardDaysLeft();

    // For the hub and tests.
    [[nodiscard]] bool isOnPrimeTab() const { return m_bPrimeTab; }
    [[nodiscard]] const std::vector<DailyMission*>& getListedDailyMissions() const { return m_dailyMissions; }
    [[nodiscard]] const std::vector<PrimeMission*>& getListedPrimeMissions() const { return m_primeMissions; }
    [[nodiscard]] const std::vector<eng::ui::Button*>& getGoToButtons() const { return m_goToButtons; }
    [[nodiscard]] const std::vector<eng::ui::Button*>& getDailyClaimButtons() const {
        return m_dailyClaimButtons;
    }
    [[nodiscard]] const std::vector<eng::ui::Button*>& getPrimeClaimButtons() const {
        return m_primeClaimButtons;
    }
    [[nodiscard]] const std::vector<eng::ui::Button*>& getDailyRows() const { return m_dailyRows; }
    [[nodiscard]] eng::ui::ScrollView* getScrollView() const { return m_pScrollView; }
    [[nodiscard]] eng::ui::Button* getCloseButton() const { return m_pCloseButton; }
    /// The go-to button of the first listed daily mission of type 0, or null (the tutorial points there).
    [[nodiscard]] eng::Node* getTutorialTarget() const;

  protected:
    void closeByBackKey() override;

  private:
    /// The place of the touched button in a list of the screen's buttons, or -1.
    [[nodiscard]] static int indexOf(const std::vector<eng::ui::Button*>& buttons, const eng::Object* sender);
    void buildDailyMissionButtons(const std::vector<DailyMission*>& missions);
    void buildPrimeMissionButtons(const std::vector<PrimeMission*>& missions);
    eng::ui::Button* createDailyRow(DailyMission* mission);
    eng::ui::Button* createPrimeRow(PrimeMission* mission);
    void showTab(bool prime);
    void showNotice(const std::string& key);
    /// Opens the dialog of the selected mission on the screen.
    void showRewardDialog();

    std::vector<eng::ui::Button*> m_dailyRows;
    std::vector<eng::ui::Button*> m_dailyClaimButtons;
    std::vector<DailyMission*> m_dailyMissions;
    std::vector<eng::ui::Button*> m_goToButtons;
    eng::ui::ScrollView* m_pScrollView = nullptr;
    DailyMission* m_pSelectedDailyMission = nullptr;
    PrimeMission* m_pSelectedPrimeMission = nullptr;
    eng::ui::Button* m_pCloseButton = nullptr;
    eng::ui::Button* m_pPrimeTab = nullptr;
    eng::ui::Button* m_pDailyTab = nullptr;
    std::vector<eng::ui::Button*> m_primeRows;
    std::vector<PrimeMission*> m_primeMissions;
    std::vector<eng::ui::Button*> m_primeClaimButtons;
    bool m_bVipLevelRose = false;
    bool m_bPrimeTab = false;
    /// The dialog kind and number of the reward dialog being opened.
    int m_nDialogKind = 0;
    int m_nDialogNumber = 0;
};
