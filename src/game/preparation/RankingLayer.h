#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cloud/Networker.h"
#include "data/People.h"
#include "engine/core/Math.h"
#include "engine/scene/Node.h"
#include "ui/common/BackkeyInterface.h"

namespace eng {
class Label;
class Object;
class Sprite;
namespace ui {
class Button;
class ImageView;
class ScrollView;
class Text;
class TextAtlas;
class Widget;
enum class TouchEventType;
}  // namespace ui
}  // namespace eng

/// The leaderboards: the total arena board, the weekly arena board and the endless-trial board, each the
/// hundred best players of the cloud in rows, with a panel of the player's own rank, score or time, gear
/// score, team level, name and portrait. Three tabs switch the boards; a board other than the opening one
/// is fetched (the player's rank, then the list) the first time its tab is chosen in an opening.
///
/// A pop-up over the hub: the arena panel opens it on the total board and the trials screen on the
/// endless-trial board, each after fetching that board, and each closes it again; the close button and
/// the back key ask the opener through the closing function it gives.
class RankingLayer : public BackkeyInterface, public Networker {
  public:
    enum RankLayerType { TOTAL = 0, WEEKLY = 1, TRIAL = 2 };

    static constexpr const char* kLayoutFile = "UI/BattlePreparing/RankingLayer/RankingLayer_1.ExportJson";
    static constexpr const char* kDigitsFile = "UI/BattlePreparing/RankingLayer/rank_number.png";
    static constexpr const char* kRankDigitsFile = "UI/BattlePreparing/RankingLayer/my_rank_number_atlas.png";
    static constexpr float kRowPitch = 110;
    static constexpr float kRowX = 10;
    /// The largest rank shown as it is; a larger one shows this with the overflow mark.
    static constexpr int kMaxShownRank = 99999;
    static constexpr int kNoticeZ = 1;

    [[nodiscard]] static RankingLayer* create(RankLayerType board);
    bool init() override;

    /// What closes the screen: the opener's own closing (it removes the screen and its grey layer).
    void setCloser(std::function<void()> closer) { m_closer = std::move(closer); }

    void closeButtonClicked(eng::Object* sender, eng::ui::TouchEventType type);
    void totalRankButtonClicked(eng::Object* sender, eng::ui::TouchEventType type);
    void weeklyRankButtonClicked(eng::Object* sender, eng::ui::TouchEventType type);
    void trialRankButtonClicked(eng::Object* sender, eng::ui::TouchEventType type);

    void getPvPRankCallback(bool ok, void* payload);
    void getTrialRankCallBack(bool ok, void* payload);
    void getTotalRankListCallback(bool ok, void* payload);
    void getWeeklyRankListCallback(bool ok, void* payload);
    void getTrialRankListCallback(bool ok, void* payload);

    /// Adds one row a player to the view, rank 1 on top.
    void setScrollView(const std::vector<People>& players, eng::ui::ScrollView* view);
    void refreshMyScore();
    void rankMaxTip(int rank);
    void setButtonFocused(eng::ui::Button* tab);
    void createTrialTimeLabel();
    void showMyTrialTimeLabel(bool show);
    /// The best endless-trial time as minutes and seconds, each of at least two digits.
    [[nodiscard]] static std::pair<std::string, std::string> getTrialTime();
    /// Seconds as minutes and seconds, each of at least two digits.
    [[nodiscard]] static std::pair<std::string, std::string> splitTime(int seconds);
    /// A figure of one of the two digit maps (`kDigitsFile` or `kRankDigitsFile`) with that spacing.
    [[nodiscard]] static eng::ui::TextAtlas* createDigits(const std::string& text, const char* file,
                                                          float spacing);
    /// Lays a time out from the minutes' right edge at `minutesRight`: word, seconds and word follow
    /// each other left to right, a little apart, whatever the widths of the words' pictures.
    static void layOutTime(eng::Node* minutes, eng::Node* minuteWord, eng::Node* seconds,
                           eng::Node* secondWord, float minutesRight);
    /// The gear score of the open team preparation's squad, else that of the stage team in the card box.
    [[nodiscard]] static int getCurrentMyGearScore();

    [[nodiscard]] RankLayerType getBoard() const { return m_eBoard; }
    [[nodiscard]] bool isFetched(RankLayerType board) const { return m_fetched[board]; }
    [[nodiscard]] eng::ui::ScrollView* getScrollView(RankLayerType board) const { return m_views[board]; }
    [[nodiscard]] eng::ui::Button* getTab(RankLayerType board) const { return m_tabs[board]; }
    [[nodiscard]] eng::ui::Button* getCloseButton() const { return m_pCloseButton; }
    [[nodiscard]] eng::ui::TextAtlas* getMyRank() const { return m_pMyRank; }
    [[nodiscard]] eng::ui::TextAtlas* getMyScore() const { return m_pMyScore; }
    [[nodiscard]] eng::ui::TextAtlas* getMyGearScore() const { return m_pMyGs; }
    [[nodiscard]] eng::ui::TextAtlas* getMyMinutes() const { return m_pMinutes; }
    [[nodiscard]] eng::ui::TextAtlas* getMySeconds() const { return m_pSeconds; }
    [[nodiscard]] eng::ui::ImageView* getOverflowMark() const { return m_pPlus; }

  protected:
    void closeByBackKey() override;

  private:
    void initWidgets();
    void bindWidgets(eng::ui::Widget* root);
    void styleOwnPanel();
    void openOn(RankLayerType board);
    void chooseTab(RankLayerType board);
    void requestRank(RankLayerType board);
    void onRankList(RankLayerType board, bool ok);
    void showFailure();
    [[nodiscard]] static int& positionOf(RankLayerType board);
    [[nodiscard]] static std::vector<People>& listOf(RankLayerType board);

    std::function<void()> m_closer;
    std::array<eng::ui::ScrollView*, 3> m_views{};
    std::array<bool, 3> m_fetched{};
    /// A board whose list is on its way: choosing its tab again sends nothing more.
    std::array<bool, 3> m_listPending{};
    RankLayerType m_eBoard = TOTAL;
    eng::ui::Button* m_pCloseButton = nullptr;
    std::array<eng::ui::Button*, 3> m_tabs{};
    std::vector<eng::ui::Button*> m_tabList;
    eng::ui::Text* m_pLayoutName = nullptr;
    eng::Label* m_pMyName = nullptr;
    eng::ui::TextAtlas* m_pMyRank = nullptr;
    eng::ui::TextAtlas* m_pMyScore = nullptr;
    eng::ui::TextAtlas* m_pMyGs = nullptr;
    eng::ui::TextAtlas* m_pMyLevel = nullptr;
    std::array<eng::ui::Text*, 5> m_captions{};
    eng::ui::ImageView* m_pHead = nullptr;
    eng::Sprite* m_pMinuteWord = nullptr;
    eng::Sprite* m_pSecondWord = nullptr;
    eng::ui::TextAtlas* m_pMinutes = nullptr;
    eng::ui::TextAtlas* m_pSeconds = nullptr;
    eng::ui::ImageView* m_pMyPanel = nullptr;
    /// Plain and pressed tab captions, by board.
    std::array<eng::ui::ImageView*, 3> m_tabCaptions{};
    std::array<eng::ui::ImageView*, 3> m_tabCaptionsPressed{};
    eng::ui::ImageView* m_pPlus = nullptr;
};

/// One row of a leaderboard: the rank (a medal for the first three), the portrait of the player's team
/// leader with the team level, the name, the arena score or the endless-trial time, and the gear score.
class RankItem : public eng::Node {
  public:
    [[nodiscard]] static RankItem* create(int rank, const People& player, RankingLayer::RankLayerType board);
    bool init() override;

    [[nodiscard]] int getRank() const { return m_nRank; }
    [[nodiscard]] eng::Sprite* getBackground() const { return m_pBackground; }
    [[nodiscard]] eng::ui::TextAtlas* getRankLabel() const { return m_pRankLabel; }
    [[nodiscard]] eng::Sprite* getMedal() const { return m_pMedal; }
    [[nodiscard]] eng::ui::TextAtlas* getLevelLabel() const { return m_pLevelLabel; }
    [[nodiscard]] eng::ui::TextAtlas* getValueLabel() const { return m_pValueLabel; }
    [[nodiscard]] eng::ui::TextAtlas* getMinutesLabel() const { return m_pMinutesLabel; }
    [[nodiscard]] eng::ui::TextAtlas* getSecondsLabel() const { return m_pSecondsLabel; }
    [[nodiscard]] eng::Label* getNameLabel() const { return m_pNameLabel; }

  private:
    void initWidgets();

    RankingLayer::RankLayerType m_eBoard = RankingLayer::TOTAL;
    std::string m_strName;
    std::string m_strHead;
    int m_nRank = 1;
    int m_nValue = 0;
    int m_nGearScore = 0;
    int m_nLevel = 1;
    eng::Sprite* m_pBackground = nullptr;
    eng::ui::TextAtlas* m_pRankLabel = nullptr;
    eng::Sprite* m_pMedal = nullptr;
    eng::ui::TextAtlas* m_pLevelLabel = nullptr;
    eng::ui::TextAtlas* m_pValueLabel = nullptr;
    eng::ui::TextAtlas* m_pMinutesLabel = nullptr;
    eng::ui::TextAtlas* m_pSecondsLabel = nullptr;
    eng::Label* m_pNameLabel = nullptr;
};
