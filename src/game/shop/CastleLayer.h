#pragma once

#include <string>
#include <utility>

#include "ui/common/BackkeyInterface.h"
#include "ui/common/PopDialogParent.h"

namespace eng {
class Node;
class Sprite;
namespace ui {
class Button;
class ImageView;
class TextAtlas;
class Widget;
enum class TouchEventType;
}  // namespace ui
}  // namespace eng

/// The castle screen: the castle (the player's fortress) is raised here with coins and the mine (the battle's
/// ore income) with diamonds. It shows each building's level, what the level gives now and at the next level
/// and the price; a shortfall shows its notice and opens the store for what is missing. The class also holds
/// the castle rules by level that the profile and the battle read: the stamina-cap bonus, the troops' hit
/// point bonus and the battle's extra ore capacity. Nothing of the screen outlives it; the levels live in the
/// profile (`FortLevel`, `MineLevel`). Opened on the hub's stack (`MainMenuScene::showCastleLayer`), closed
/// by the hub's back handling.
class CastleLayer : public BackkeyInterface, public PopDialogParent {
  public:
    static constexpr const char* kLayoutFile = "UI/MainMenu/CastleLayer/CastleLayer_1.ExportJson";
    static constexpr const char* kFortButtonName = "Button_upgrade_castle";
    static constexpr const char* kMineButtonName = "Button_upgrade_mine";
    static constexpr int kStaminaPerFortLevel = 2;
    static constexpr int kMineLimitPerLevel = 10;
    /// Above this level the mine is never raised, whatever the rank.
    static constexpr int kTopMineLevel = 100;
    /// The offer-wall button's place and z.
    static constexpr float kOfferwallX = 860;
    static constexpr float kOfferwallY = 110;
    /// The z of the notices, on the hub.
    static constexpr int kNoticeZ = 10000;

    /// Registers the screen's factory with the hub (once, at start-up).
    static void registerScreen();
    [[nodiscard]] static CastleLayer* create();
    bool init() override;

    // ----- Rules by level, read from the profile each call -----
    [[nodiscard]] static int getFortCurrentLevel();
    [[nodiscard]] static int getFortCurrentHp();
    [[nodiscard]] static int getFortNextLevelHp();
    [[nodiscard]] static int getFortUpgradeCost();
    [[nodiscard]] static int getMineCurrentLevel();
    [[nodiscard]] static int getMineCurrentSpeed();
    [[nodiscard]] static int getMineNextLevelSpeed();
    [[nodiscard]] static int getMineUpgradeCost();
    /// The extra ore capacity of the mine at the profile's mine level: ten a level.
    [[nodiscard]] static int getCurrentMineLimit();
    [[nodiscard]] static int getNextMineLimit();
    /// The stamina the fortress adds to the stamina cap: two per fortress level.
    [[nodiscard]] static int getCurrentStamina();
    [[nodiscard]] static int getNextStamina();
    /// The percentage by which the fortress raises own troops' hit points: its level.
    [[nodiscard]] static int getCurrentTroopHp();
    [[nodiscard]] static int getNextTroopHp();

    /// Whether the castle (the mine) may be raised now, and the notice's text key when not.
    [[nodiscard]] static std::pair<bool, std::string> couldUpgradeFort();
    [[nodiscard]] static std::pair<bool, std::string> couldUpgradeMine();

    /// Raise the building, or show the notice and open the store on a shortfall.
    void upgradeFort();
    void upgradeMine();

    void initWidgets();
    void addOfferwallButton();
    /// All fourteen labels, then the hub's bars.
    void refreshUI();
    /// The mine button's spot: shown exactly when the diamonds pay the next mine level and the mine is below
    /// its highest level.
    void refreshMineCanUpgradeSpot();
    /// The level-up tip, rising from `anchor`'s place on `section` and fading out.
    void showLevelUpAction(eng::ui::Widget* section, eng::ui::Widget* anchor);

    void upgradeFortButtonClicked(eng::ui::Widget* sender, eng::ui::TouchEventType type);
    void upgradeMineButtonClicked(eng::ui::Widget* sender, eng::ui::TouchEventType type);
    void freeButtonClicked(eng::ui::Widget* sender, eng::ui::TouchEventType type);

    // No dialog is opened over this screen.
    eng::Ref<eng::Node> createPopDialogContent() override;
    void popDialogOkButtonClicked() override {}

    [[nodiscard]] eng::ui::Button* getFortButton() const { return m_pFortButton; }
    [[nodiscard]] eng::ui::Button* getMineButton() const { return m_pMineButton; }
    [[nodiscard]] eng::ui::Button* getOfferwallButton() const { return m_pFreeButton; }
    [[nodiscard]] eng::Sprite* getMineSpot() const { return m_pMineSpot; }
    [[nodiscard]] eng::ui::Widget* getRoot() const { return m_pRoot; }

  private:
    eng::ui::Widget* m_pRoot = nullptr;
    eng::ui::TextAtlas* m_pFortLevel = nullptr;
    eng::ui::TextAtlas* m_pCurrentHp = nullptr;
    eng::ui::TextAtlas* m_pNextHp = nullptr;
    eng::ui::TextAtlas* m_pFortCost = nullptr;
    eng::ui::TextAtlas* m_pMineLevel = nullptr;
    eng::ui::TextAtlas* m_pCurrentSpeed = nullptr;
    eng::ui::TextAtlas* m_pNextSpeed = nullptr;
    eng::ui::TextAtlas* m_pMineCost = nullptr;
    eng::ui::TextAtlas* m_pCurrentStamina = nullptr;
    eng::ui::TextAtlas* m_pNextStamina = nullptr;
    eng::ui::TextAtlas* m_pCurrentTroopHp = nullptr;
    eng::ui::TextAtlas* m_pNextTroopHp = nullptr;
    eng::ui::TextAtlas* m_pCurrentMineLimit = nullptr;
    eng::ui::TextAtlas* m_pNextMineLimit = nullptr;
    eng::ui::Button* m_pFortButton = nullptr;
    eng::ui::Button* m_pMineButton = nullptr;
    eng::ui::Button* m_pFreeButton = nullptr;
    eng::Sprite* m_pMineSpot = nullptr;
    eng::ui::ImageView* m_pCastleBg = nullptr;
    eng::ui::ImageView* m_pCityBack = nullptr;
    eng::ui::ImageView* m_pMineBg = nullptr;
    eng::ui::ImageView* m_pMineBack = nullptr;
    eng::ui::ImageView* m_pCastleTitle = nullptr;
    eng::ui::ImageView* m_pMineTitle = nullptr;
};
