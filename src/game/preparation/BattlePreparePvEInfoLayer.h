#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Layer.h"
#include "ui/common/PopDialogParent.h"

namespace eng {
class Label;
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
class Card;
class CardView;

/// The stage panel of team preparation for a campaign stage or a trial: the stage's name, the enemy team as
/// portraits with its leader marked, the stars earned, the stamina the battle costs and, on hard and hell
/// stages and in trials, the attempts left out of 3. It sweeps a stage already won for diamonds and
/// stamina, sells 3 new attempts when none are left, opens the counter chart and grants the coin and
/// diamond packs that the host reports while it is shown.
class BattlePreparePvEInfoLayer : public eng::Layer, public PopDialogParent {
  public:
    /// The hint on a normal stage without a sweep.
    static constexpr const wchar_t* CHANCE_TEXT = L"长按头像可查看详细信息哦！";

    static constexpr const char* kLayoutFile =
        "UI/BattlePreparing/BattlePreparePvEInfoLayer/BattlePreparePvEInfoLayer_1.ExportJson";
    static constexpr int kEnemyPlaces = 6;
    static constexpr float kEnemyScale = 0.62f;
    static constexpr int kSweepPrice = 2;
    static constexpr int kStageAttemptsPrice = 20;
    static constexpr int kTrialAttemptsPrice = 50;
    static constexpr int kFullAttempts = 3;

    [[nodiscard]] static BattlePreparePvEInfoLayer* create(BattlePreparingLayer* preparation);
    ~BattlePreparePvEInfoLayer() override;
    bool init() override;
    void update(float dt) override;

    /// Attempts left: the stage's for a campaign stage, the current trial kind's for a trial.
    [[nodiscard]] int getChanceNum() const;
    [[nodiscard]] int getTotalChanceNum() const;
    [[nodiscard]] static int getStaminaCost();
    [[nodiscard]] static int getStarNum();
    /// Adds `delta` to the stage's attempts, shows and stores them (hell or hard list) and saves.
    void updateClearChance(int delta);
    /// Stores `count` as the current stage's entry of its attempt list. Stages without an entry have all
    /// their attempts; the list is stored in pairs, so it is kept of even length (an odd one reloads with a
    /// trailing 0).
    static void storeStageAttempts(int count);

    /// The enemy team, leader first.
    [[nodiscard]] std::vector<Card*> getEnemyCards() const;
    [[nodiscard]] const std::vector<CardView*>& getEnemyViews() const { return m_enemyViews; }

    void clearButtonClicked(eng::Object* sender, eng::ui::TouchEventType type);
    void buyButtonClicked(eng::Object* sender, eng::ui::TouchEventType type);
    void overcomeButtonClicked(eng::Object* sender, eng::ui::TouchEventType type);
    void setButtonState();

    eng::Ref<eng::Node> createPopDialogContent() override;
    void popDialogOkButtonClicked() override;

    // ----- Parts (read by tests) -----
    [[nodiscard]] eng::ui::Button* getClearButton() const { return m_pClearButton; }
    [[nodiscard]] eng::ui::Button* getBuyButton() const { return m_pBuyButton; }
    [[nodiscard]] eng::ui::Button* getOvercomeButton() const { return m_pOvercomeButton; }
    [[nodiscard]] eng::ui::Text* getChanceLabel() const { return m_pChanceLabel; }
    [[nodiscard]] eng::ui::TextAtlas* getChanceLeftLabel() const { return m_pChanceLeft; }
    [[nodiscard]] eng::Label* getNameLine() const { return m_pNameLine; }

  private:
    void initClearChanceNum();
    [[nodiscard]] bool initWidgets();
    [[nodiscard]] bool bindWidgets();
    void useLanguage();
    void showAttempts();
    void showStars();
    void showEnemyCardInfo();
    [[nodiscard]] static std::vector<std::pair<int, int>> enemyList();
    void showMissionInfo();
    void reduceStaminaAndCoinForBattle();
    void sendToStore(int shortfall);
    void showPanelNotice(const std::string& key);
    void refreshHub();
    void pulseDiamonds();

    BattlePreparingLayer* m_pPreparation = nullptr;
    std::vector<eng::Ref<Card>> m_enemyCards;
    std::vector<CardView*> m_enemyViews;
    std::vector<eng::Vec2> m_enemyPositions;
    int m_nChanceLeft = kFullAttempts;
    int m_nChanceTotal = kFullAttempts;
    int m_nStars = 0;
    bool m_bVipDialog = false;
    bool m_bCounterDialog = false;
    eng::Vec2 m_nameHome;
    eng::Vec2 m_contentHome;

    eng::ui::Widget* m_pRoot = nullptr;
    eng::ui::Button* m_pClearButton = nullptr;
    eng::ui::Button* m_pBuyButton = nullptr;
    eng::ui::Button* m_pOvercomeButton = nullptr;
    eng::ui::Text* m_pChanceLabel = nullptr;
    eng::ui::TextAtlas* m_pChanceLeft = nullptr;
    eng::ui::ImageView* m_pSlash = nullptr;
    eng::ui::TextAtlas* m_pChanceTotal = nullptr;
    eng::ui::ImageView* m_pBuyText20 = nullptr;
    eng::ui::ImageView* m_pBuyText50 = nullptr;
    eng::ui::Text* m_pStaminaLabel = nullptr;
    eng::ui::TextAtlas* m_pStaminaCost = nullptr;
    eng::ui::ImageView* m_pClearText = nullptr;
    std::array<eng::ui::ImageView*, 3> m_stars{};
    std::array<eng::ui::ImageView*, 3> m_darkStars{};
    eng::Label* m_pNameLine = nullptr;
    eng::Label* m_pContentLine = nullptr;
};
