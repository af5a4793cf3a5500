#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "cards/BagLayer.h"
#include "data/Card.h"
#include "ui/common/BackkeyInterface.h"
#include "ui/common/PopDialogParent.h"

namespace eng {
class Armature;
class Object;
namespace ui {
class Button;
class ImageView;
class TextAtlas;
class Widget;
enum class TouchEventType;
}  // namespace ui
}  // namespace eng

class Card;
class CardView;

/// The card upgrade screen: up to six other cards of the box are fed to one card, which gains their
/// experience; they leave the box. Paid in coins, or in diamonds for 20 % more experience. The card detail
/// opens it through the hub; the collection's material mode picks the materials. The figure is borrowed
/// from the card detail and handed back when the screen closes.
class CardUpgradeLayer : public BackkeyInterface, public PopDialogParent, public BagLayer::MaterialHost {
  public:
    static constexpr const char* kLayoutFile = "UI/MainMenu/CardUpgradeLayer/CardUpgradeLayer_1.ExportJson";
    static constexpr int kSlotCount = 6;
    static constexpr int kStatCount = 3;
    static const std::array<const char*, 4> CURRENT_PROPERTY_NAMES;
    static const std::array<const char*, 4> INCRESE_PROPERTY_NAMES;
    static const std::array<const char*, 4> PLUS_IMAGE_NAMES;
    /// Seconds the experience count takes per level.
    static constexpr float EXP_ONCE_TIME = 1.0f;
    /// Seconds between two absorbed cards (the evolution's too).
    static constexpr float ABSORB_DELAY_TIME = 0.1f;
    /// Diamonds per material of the diamond road.
    static constexpr int kDiamondPerMaterial = 10;
    /// The confirmation dialog's tag and z-order.
    static constexpr int kConfirmDialogZ = 101;
    /// The material grid over the grey layer.
    static constexpr int kMaterialGridZ = 127;

    /// Registers the screen and its material grid with the hub (once, at start-up).
    static void registerScreen();
    [[nodiscard]] static CardUpgradeLayer* createCardUpgradeLayer(CardView* view);
    ~CardUpgradeLayer() override;
    bool init() override;

    // ----- Material host -----
    [[nodiscard]] int getMaterialCount() const override { return m_nMaterialCount; }
    void setMaterialCount(int count) override { m_nMaterialCount = count; }
    [[nodiscard]] std::vector<CardView*> getMaterialSlotViews() const override { return m_fedViews; }

    eng::Ref<eng::Node> createPopDialogContent() override;
    void popDialogOkButtonClicked() override;
    void popDialogCancelButtonClicked() override;

    // ----- Callbacks (on touch ended) -----
    void oneKeyUpgradeButtonCallBack(eng::Object* sender, eng::ui::TouchEventType type);
    void closeCardUpgradeLayerButtonCallBack(eng::Object* sender, eng::ui::TouchEventType type);
    void upgradeButtonCallBack(eng::Object* sender, eng::ui::TouchEventType type);
    void diamondUpgradeCallBack(eng::Object* sender, eng::ui::TouchEventType type);
    void slotClickCallBack(eng::Object* sender, eng::ui::TouchEventType type);
    void bagLayer4UpgradeConfirmButtonCallBack(eng::Object* sender, eng::ui::TouchEventType type);
    /// Also the back action while the material grid is on top.
    void bagLayer4UpgradeCancelButtonCallBack(eng::Object* sender, eng::ui::TouchEventType type);

    /// Takes the registered widgets of cards about to leave the box out of the open team (without
    /// animation) and the open collection grids; the evolution's consumed copies leave the same way.
    static void removeCardViewsAfterUpgrade(const Card::CardList& materials);

    // ----- Animations -----
    void showUpgradePreview(bool on);
    void runCardExpAction(int levels, int expBefore, int needBefore, int applied);
    void runCardAbsorbAction();
    void stopUpgradeActionsAndRefreshProperties();
    /// Writes a value of the experience count into "CardDisplay_CurrentXp".
    void setExpLabelAndSplahPosition(int value);

    // ----- Read by tests -----
    [[nodiscard]] Card* getTargetCard() const;
    [[nodiscard]] const std::vector<CardView*>& getFedViews() const { return m_fedViews; }
    [[nodiscard]] int getCoinPrice() const { return m_nCoinPrice; }
    [[nodiscard]] BagLayer* getMaterialGrid() const { return m_pBag; }
    [[nodiscard]] eng::ui::Button* getSlot(int index) const {
        return m_slots[static_cast<std::size_t>(index)];
    }
    [[nodiscard]] eng::ui::Button* getButton(const char* name) const;
    [[nodiscard]] eng::ui::TextAtlas* getAtlas(const char* name) const;

  private:
    [[nodiscard]] bool initWidgets();
    void addBackdrops();
    void useEnglishImages();
    void initStars();
    void initCardPropertyInLayer();
    void initExpProgress();
    void initArmature();
    /// Brings the borrowed figure onto the pedestal of this screen.
    void placeFigure();
    void createBagLayer4Upgrade();
    void showBagLayer4Upgrade(int index);
    void hideBagLayer4Upgrade();
    void closeMaterialGrid(bool confirmed);
    void resetSlotAfterBagLayerReturn();
    void setUpgradeCards2FeedView();
    void removeAllSlotsCardView();
    void clearCardViews2Feed();
    void resetCardViewSelectedState();
    [[nodiscard]] Card::CardList convertCardsView2Cards4Upgrade() const;
    [[nodiscard]] bool findSameCampCards();
    [[nodiscard]] bool isUpgradeAutoMaterial(const Card* card) const;
    void setUpgradePreview();
    void startUpgrade(bool diamond);
    void excuteUpgrade(bool diamond);
    void refreshPrices();
    void showNotice(const std::string& key);
    void countSegment(float seconds, int amount, int endValue, const std::function<void()>& then);

    CardView* m_pTargetView = nullptr;
    std::array<eng::ui::Button*, kSlotCount> m_slots{};
    std::vector<CardView*> m_fedViews;
    int m_nMaterialCount = 0;
    int m_nCoinPrice = 0;
    bool m_bDiamondMode = false;
    bool m_bConfirmPending = false;
    int m_nDisplayedLevel = 1;
    float m_fCountingExp = 0;
    eng::Armature* m_pFigure = nullptr;
    BagLayer* m_pBag = nullptr;
    /// The hub's stack holds the material grid through this slot.
    eng::Layer* m_pBagSlot = nullptr;

    eng::ui::Widget* m_pRoot = nullptr;
    eng::ui::Button* m_pOneKey = nullptr;
    eng::ui::Button* m_pCancel = nullptr;
    eng::ui::Button* m_pOk = nullptr;
    eng::ui::Button* m_pDiamond = nullptr;
    eng::ui::TextAtlas* m_pDiamondPrice = nullptr;
    eng::ui::TextAtlas* m_pCoinPrice = nullptr;
    eng::ui::TextAtlas* m_pCurrentXp = nullptr;
    eng::ui::TextAtlas* m_pNextXp = nullptr;
    eng::ui::TextAtlas* m_pLv = nullptr;
    eng::ui::TextAtlas* m_pLvIncrease = nullptr;
    eng::ui::ImageView* m_pExp = nullptr;
    eng::ui::Widget* m_pCircle = nullptr;
    std::array<eng::ui::TextAtlas*, kStatCount> m_current{};
    /// The current-stat labels' own scale, which every pop returns to.
    std::array<float, kStatCount> m_currentScale{};
    std::array<eng::ui::TextAtlas*, kStatCount> m_increase{};
    std::array<eng::ui::ImageView*, kStatCount> m_plus{};
    std::array<eng::ui::ImageView*, 5> m_stars{};
    std::array<eng::ui::ImageView*, 5> m_starSlots{};
};
