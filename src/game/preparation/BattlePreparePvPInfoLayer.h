#pragma once

#include <cstdint>

#include "cloud/Networker.h"
#include "engine/core/Math.h"
#include "engine/scene/Layer.h"
#include "menu/LeaderboardPopup.h"

namespace eng {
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

class BattlePreparingLayer;

/// The arena panel of team preparation: the player's arena record (wins, losses, total and weekly score),
/// the arena attempts left out of their maximum with the countdown to the next one, the purchase of five
/// attempts when none is left and the arena leaderboard. It owns the attempt rules: one attempt comes back
/// every 30 minutes up to a maximum that grows with the VIP level and the month card. It also predicts the
/// outcome of the next match for the matchmaking request. Team preparation creates it for an arena match
/// and it goes with team preparation.
class BattlePreparePvPInfoLayer : public eng::Layer, public Networker {
  public:
    static constexpr const char* kLayoutFile =
        "UI/BattlePreparing/BattlePreParePvPInfoLayer/BattlePreParePvPInfoLayer_1.ExportJson";
    static constexpr int kRecoverSeconds = 1800;
    static constexpr int kAttemptPrice = 50;
    static constexpr int kAttemptsBought = 5;
    static constexpr int kBaseMaximum = 5;
    static constexpr int kMonthCardMaximum = 10;

    /// The maximum of arena attempts; raised once a run, at the first opening (see `initPvPChanceNumber`).
    static inline int MAX_PVP_CHANCE_NUM = kBaseMaximum;

    [[nodiscard]] static BattlePreparePvPInfoLayer* create(BattlePreparingLayer* preparation);
    ~BattlePreparePvPInfoLayer() override;
    bool init() override;

    [[nodiscard]] int getPvPChanceNum() const { return m_nChance; }
    /// Sets the attempts (held to 0 .. maximum) and saves; spending the first of a full count starts the
    /// recovery now.
    void setPvPChanceNum(int n);
    /// Counts the recovery periods that passed again (the game came back to the foreground).
    void refreshPvPChanceNum();
    /// The outcome the next match is made for, which the opponent search aims at.
    [[nodiscard]] static Networker::PvPResult getPvpPrediction();
    /// The win chance in percent points that the prediction draws against (before the draw).
    [[nodiscard]] static int predictionBound(int rankLevel, int teamGearScore, int pvpRank);

    /// One step of the countdown, run every second while the panel is shown.
    void updatePvpRecoverTime(float dt);

    void rankButtonClicked(eng::Object* sender, eng::ui::TouchEventType type);
    void buyButtonClicked(eng::Object* sender, eng::ui::TouchEventType type);
    void getPvPRankCallback(bool success, void* payload);
    void getTotalRankListCallback(bool success, void* payload);
    void showRankingLayer();
    void hideRankingLayer();

    // ----- Parts (read by tests) -----
    [[nodiscard]] eng::ui::Button* getBuyButton() const { return m_pBuyButton; }
    [[nodiscard]] eng::ui::Button* getRankButton() const { return m_pRankButton; }
    [[nodiscard]] eng::ui::TextAtlas* getChanceLabel() const { return m_pChanceLeft; }
    [[nodiscard]] eng::ui::TextAtlas* getTotalChanceLabel() const { return m_pTotalChance; }
    [[nodiscard]] eng::ui::TextAtlas* getMinuteLabel() const { return m_pMinute; }
    [[nodiscard]] eng::ui::TextAtlas* getSecondLabel() const { return m_pSecond; }

  private:
    void initPvPChanceNumber();
    [[nodiscard]] bool initWidgets();
    [[nodiscard]] bool bindWidgets();
    void showRecord();
    void useEnglish();
    /// Moves the four record captions into one column, in either language.
    void alignCaptions();
    void showCountdown();
    void showBuyButton(bool shown);
    void showNotice(const std::string& key);

    BattlePreparingLayer* m_pPreparation = nullptr;
    int m_nChance = 0;
    int m_nRecoveryStart = 0;
    int m_nCountdown = kRecoverSeconds;
    int m_nPrice = kAttemptPrice;
    eng::Color3B m_textColour{130, 68, 12};
    LeaderboardPopup m_ranking;

    eng::ui::Widget* m_pRoot = nullptr;
    eng::ui::Button* m_pRankButton = nullptr;
    eng::ui::Button* m_pBuyButton = nullptr;
    eng::ui::TextAtlas* m_pChanceLeft = nullptr;
    eng::ui::TextAtlas* m_pTotalChance = nullptr;
    eng::ui::TextAtlas* m_pMinute = nullptr;
    eng::ui::TextAtlas* m_pSecond = nullptr;
};
