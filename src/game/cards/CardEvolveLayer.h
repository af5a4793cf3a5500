#pragma once

#include <array>
#include <string>
#include <vector>

#include "data/Card.h"
#include "engine/core/Ref.h"
#include "ui/common/BackkeyInterface.h"

namespace eng {
class Object;
namespace ui {
class Button;
class TextAtlas;
class Widget;
enum class TouchEventType;
}  // namespace ui
}  // namespace eng

class CardView;

/// The card evolution screen: it raises a card by one star, consuming three copies of it (same camp, kind
/// and stars) and coins, or diamonds in place of the copies that are missing. It shows the card now and one
/// star higher with their stats, the copies found and both prices. The card detail opens it through the hub
/// with the detail's card widget, which it borrows; the preview card, the placeholders of missing copies and
/// the copies being consumed are held by the screen until it is freed. After an evolution it plays its
/// effect and closes by itself.
class CardEvolveLayer : public BackkeyInterface {
  public:
    static constexpr const char* kLayoutFile = "UI/MainMenu/CardEvolveLayer/CardEvolveLayer_1.ExportJson";
    static constexpr const char* kEffectSheet = "EvolveEffect/EvolveEffect.plist";
    static constexpr const char* kEffectArmatureFile = "EvolveEffect/jinghuatx.ExportJson";
    static constexpr const char* kEffectArmature = "jinghuatx";
    /// Matching cards needed as material to evolve a card of 1 .. 4 stars.
    static constexpr std::array<int, 4> MATERIAL_NEED_NUMBER = {3, 3, 3, 3};
    /// The level a card of 1 .. 4 stars must have reached to evolve.
    static constexpr std::array<int, 4> CARD_EVOLVE_LV_NEED = {10, 20, 30, 50};
    /// Coins of an evolution by the card's stars (entry 0 unused).
    static constexpr std::array<int, 5> EVOLVE_COIN_PRICE = {0, 1000, 3000, 6000, 10000};
    static const std::array<const char*, 4> CURRENT_PROPERTY_NAMES;
    static const std::array<const char*, 4> AFTER_EVO_PROPERTY_NAMES;
    static constexpr int kMaterialSlotCount = 5;
    /// Seconds from an evolution to the screen's own close.
    static constexpr float kAutoCloseDelay = 3.5f;

    /// Registers the screen with the hub (once, at start-up).
    static void registerScreen();
    [[nodiscard]] static CardEvolveLayer* createCardEvolveLayer(CardView* view);
    /// Diamonds that stand in for one missing copy of a card of these stars.
    [[nodiscard]] static int diamondPricePerCopy(int stars, bool dragon);
    ~CardEvolveLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    /// Rebuilds the material row and both prices; whether enough copies exist.
    bool initMaterialView();
    /// The stage map closed above: the copies are counted again (a battle may have brought some).
    void refreshMaterials();
    /// The hub is closing the screen: an automatic close still pending is dropped.
    void cancelPendingClose();

    // ----- Callbacks (on touch ended) -----
    void closeEvolveButtonCallBack(eng::Object* sender, eng::ui::TouchEventType type);
    void evolveButtonCallBack(eng::Object* sender, eng::ui::TouchEventType type);
    void useDiamondEvolveButtonCallBack(eng::Object* sender, eng::ui::TouchEventType type);
    void dropStageButtonCallBack(eng::Object* sender, eng::ui::TouchEventType type);

    // ----- Read by tests -----
    [[nodiscard]] Card* getTargetCard() const { return m_pTargetCard; }
    [[nodiscard]] const Card::CardList& getQualifiedCards() const { return m_qualified; }
    [[nodiscard]] const std::vector<eng::Ref<CardView>>& getMaterialViews() const { return m_materialViews; }
    [[nodiscard]] CardView* getCurrentView() const { return m_pCurrentView.get(); }
    [[nodiscard]] CardView* getPreviewView() const { return m_pPreviewView.get(); }
    [[nodiscard]] bool isEnoughMaterials() const { return m_bEnoughMaterials; }
    [[nodiscard]] bool isEvolving() const { return m_bEvolving; }
    [[nodiscard]] int getCoinPrice() const { return m_nCoinPrice; }
    [[nodiscard]] int getDiamondPrice() const { return m_nDiamondPrice; }
    [[nodiscard]] eng::ui::Button* getButton(const char* name) const;
    [[nodiscard]] eng::ui::TextAtlas* getAtlas(const char* name) const;
    [[nodiscard]] eng::ui::Widget* getWidget(const char* name) const;

  private:
    [[nodiscard]] bool initWidgets();
    void useEnglishImages();
    void setButtonLabelFontSizeColor(eng::ui::Button* button);
    void initCardViews();
    void refreshEvolveLight();
    void initProperties(bool blink);
    void sortQualifiedCard(Card::CardList& cards) const;
    [[nodiscard]] bool isEvolveMaterial(const Card* card) const;
    void createCardViewAsMaterial();
    void showMaterialView();
    void refreshDiamondButton(int copiesFound, int need);
    void handleEvolveCard(bool diamond);
    void removeCardViewsAfterEvolve();
    void refreshCardViewInSlot();
    void runCardAbsortAction();
    void playEvolveEffect();
    void showNotice(const std::string& key, const std::string& suffix = "");
    /// Where a widget of the layout stands in this screen's space, lowered by the card places' offset.
    [[nodiscard]] eng::Vec2 placeOf(const eng::ui::Widget* slot, bool cardPlace) const;

    Card* m_pTargetCard = nullptr;
    eng::Ref<CardView> m_pCurrentView;
    eng::Ref<Card> m_pPreviewCard;
    eng::Ref<CardView> m_pPreviewView;
    eng::Node* m_pEvolveLight = nullptr;
    bool m_bEnoughMaterials = false;
    bool m_bEvolving = false;
    Card::CardList m_qualified;
    std::vector<eng::Ref<CardView>> m_materialViews;
    /// The preview card and the placeholders of missing copies, which no one else holds.
    Card::CardList m_cardsToRelease;
    int m_nCoinPrice = 0;
    int m_nDiamondPrice = 0;
    /// The stars the card had when the screen opened: the right column shows one more.
    int m_nStarsBefore = 1;

    eng::ui::Widget* m_pRoot = nullptr;
    eng::ui::Button* m_pCancel = nullptr;
    eng::ui::Button* m_pEvolve = nullptr;
    eng::ui::Button* m_pDiamond = nullptr;
    eng::ui::Button* m_pDropStage = nullptr;
    eng::ui::Widget* m_pLeftSlot = nullptr;
    eng::ui::Widget* m_pRightSlot = nullptr;
    eng::ui::TextAtlas* m_pDiamondPrice = nullptr;
    eng::ui::TextAtlas* m_pCoinPrice = nullptr;
    std::array<eng::ui::Widget*, kMaterialSlotCount> m_materialSlots{};
    std::array<eng::ui::TextAtlas*, 4> m_current{};
    std::array<eng::ui::TextAtlas*, 4> m_after{};
};
