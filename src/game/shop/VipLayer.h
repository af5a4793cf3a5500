#pragma once

#include <array>
#include <string>

#include "ui/common/BackkeyInterface.h"
#include "ui/common/PopDialogParent.h"

namespace eng {
class Node;
namespace ui {
class Button;
class ImageView;
class Text;
class TextAtlas;
class Widget;
enum class TouchEventType;
}  // namespace ui
}  // namespace eng

/// The VIP screen: the player's VIP level, the points still needed for the next level and, page by page,
/// what each level grants. VIP points come only from mission rewards; the upgrade button opens the missions
/// screen's long-term tab, where they are earned. While open the screen grants purchase reports like the
/// store. The class also holds the VIP level rule, which the profile and other screens read: the level
/// follows the profile's VIP points alone. Opened on the hub's stack (`MainMenuScene::showVipLayer`).
class VipLayer : public BackkeyInterface, public PopDialogParent {
  public:
    static constexpr const char* kLayoutFile = "UI/MainMenu/VipLayer/VipLayer_1.ExportJson";
    static constexpr int kMaxVipLevel = 10;
    /// The VIP points that levels 1 to 10 need.
    static constexpr std::array<int, kMaxVipLevel> VIP_PRICE = {10,  30,  60,  100, 150,
                                                                200, 250, 300, 400, 500};
    static constexpr int kLineCount = 7;

    /// The highest level whose threshold the profile's `VIPPoint` reaches, else 0.
    [[nodiscard]] static int getCurVipLv();
    /// The points that the next level needs beyond the profile's (0 at the top level).
    [[nodiscard]] static int getPointsToNextLevel();
    /// The wording of privilege line 1-7 on page 1-10, in the game's language.
    [[nodiscard]] static std::string getPrivilegeText(int line, int page);
    /// Whether privilege line 1-7 shows on a page.
    [[nodiscard]] static bool isPrivilegeShown(int line, int page);

    /// Registers the screen's factory with the hub (once, at start-up).
    static void registerScreen();
    [[nodiscard]] static VipLayer* create();
    bool init() override;
    /// Takes a waiting purchase report, if any, grants it and shows what it changed.
    void update(float dt) override;

    /// Shows the level, the points to the next level and the page's privileges; with `toCurrentLevel` it
    /// first turns to the page of the current level.
    void refreshUI(bool toCurrentLevel);

    void CloseButtonClicked(eng::ui::Widget* sender, eng::ui::TouchEventType type);
    void UpgradeButtonClicked(eng::ui::Widget* sender, eng::ui::TouchEventType type);
    void PreLvButtonClicked(eng::ui::Widget* sender, eng::ui::TouchEventType type);
    void NextLvButtonClicked(eng::ui::Widget* sender, eng::ui::TouchEventType type);

    /// The VIP level gained.
    eng::Ref<eng::Node> createPopDialogContent() override;
    void popDialogOkButtonClicked() override;

    [[nodiscard]] int getPage() const { return m_nPage; }
    [[nodiscard]] eng::ui::Widget* getRoot() const { return m_pRoot; }
    [[nodiscard]] eng::ui::Button* getUpgradeButton() const { return m_pUpgrade; }
    [[nodiscard]] eng::ui::Button* getLeftButton() const { return m_pLeft; }
    [[nodiscard]] eng::ui::Button* getRightButton() const { return m_pRight; }
    [[nodiscard]] eng::ui::Text* getLine(int line) const {
        return m_lines.at(static_cast<std::size_t>(line - 1));
    }

  private:
    VipLayer() = default;
    bool initWidgets();
    void useEnglishPictures();

    int m_nPage = 1;
    float m_fViewLevelX = 0;
    eng::ui::Widget* m_pRoot = nullptr;
    eng::ui::Button* m_pClose = nullptr;
    eng::ui::Button* m_pUpgrade = nullptr;
    eng::ui::Button* m_pLeft = nullptr;
    eng::ui::Button* m_pRight = nullptr;
    eng::ui::TextAtlas* m_pCurLevel = nullptr;
    eng::ui::TextAtlas* m_pViewLevel = nullptr;
    eng::ui::TextAtlas* m_pPaid = nullptr;
    eng::ui::TextAtlas* m_pTotal = nullptr;
    eng::ui::ImageView* m_pTip = nullptr;
    eng::ui::ImageView* m_pRight6 = nullptr;
    eng::ui::ImageView* m_pRight7 = nullptr;
    eng::ui::ImageView* m_pTitle = nullptr;
    eng::ui::ImageView* m_pVipText = nullptr;
    std::array<eng::ui::Text*, kLineCount> m_lines{};
};
