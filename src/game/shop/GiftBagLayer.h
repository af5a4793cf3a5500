#pragma once

#include <cstdint>

#include "data/Card.h"
#include "ui/common/BackkeyInterface.h"

class GameCompleteLayer;
class Networker;
struct PaidGrant;

namespace eng {
class Node;
namespace ui {
class Button;
class ImageView;
class TextAtlas;
class Widget;
enum class TouchEventType;
}  // namespace ui
}  // namespace eng

/// The offer panel of the three paid packs that are not plain currency: the new-player pack, the big pack
/// and the month card. The buy button asks the host for the pack's product; the panel grants whatever
/// purchase report is waiting through the store's one grant, by the reported product, and closes once its
/// own product has been granted, by itself or by a screen beneath it. A pack's card is shown by the card
/// reveal. The panel opens on the hub (`MainMenuScene::showGiftBagLayer`) or over a result screen
/// (`GameCompleteLayer::showGiftBagLayer`), and closes through whichever of them holds it.
class GiftBagLayer : public BackkeyInterface {
  public:
    /// The packs, each with its product index: 9, 10 and 8.
    enum GiftBagLayerType { NEW_PLAYER = 0, BIG = 1, MONTH_CARD = 2 };

    static constexpr const char* kLayoutFile = "UI/MainMenu/NewPlayerGiftBag/NewPlayerGiftBag_1.ExportJson";
    /// The amounts shown on the packs.
    static constexpr int kNewPlayerCoins = 5000;
    static constexpr int kNewPlayerDiamonds = 500;
    static constexpr int kBigCoins = 20000;
    static constexpr int kBigDiamonds = 2000;
    static constexpr int kBigFireBalls = 10;

    /// Registers the panel with the hub and the result screen (once, at start-up).
    static void registerScreen();
    [[nodiscard]] static GiftBagLayer* create(int type);
    bool init() override;
    /// Takes a waiting purchase report, if any, and closes the panel once its product was granted.
    void update(float dt) override;

    [[nodiscard]] static int productOf(int type);
    [[nodiscard]] int getType() const { return m_type; }
    [[nodiscard]] int getProductIndex() const { return productOf(m_type); }
    [[nodiscard]] int getCoins() const { return m_nCoin; }
    [[nodiscard]] int getDiamonds() const { return m_nDiamond; }
    [[nodiscard]] int getItemCount() const { return m_nItemNum; }

    void buttonClicked(eng::ui::Widget* sender, eng::ui::TouchEventType type);
    /// Shows what a grant gave: the pack's card through the card reveal, the bars refreshed, the sound.
    void handleBuyGiftPackage(const PaidGrant& grant);
    /// Closes the panel through the screen that holds it: the result screen it was opened over, else the hub.
    void hideGiftBagLayer();

    /// Shows a card that a pack added to the card box by the card reveal: on the live hub, else over
    /// `resultScreen`. Used by every screen that grants a pack.
    static void revealCard(const eng::Ref<Card>& card, GameCompleteLayer* resultScreen);

    [[nodiscard]] eng::ui::Widget* getRoot() const { return m_pRoot; }
    [[nodiscard]] eng::ui::Button* getBuyButton() const { return m_pBuy; }
    [[nodiscard]] eng::ui::Button* getCloseButton() const { return m_pClose; }

  protected:
    /// The back key closes the panel itself, also when it lies over a result screen on the hub's stack.
    void closeByBackKey() override;

  private:
    explicit GiftBagLayer(int type) : m_type(type) {}
    void initWidgets();
    void setNewPlayerPack();
    void setBigPack();
    void setMonthCard();
    void setEnglishPictures();
    void setAmounts();
    /// The result screen that holds the panel, or null on the hub.
    [[nodiscard]] GameCompleteLayer* resultScreen() const;
    [[nodiscard]] eng::Node* grantHost() const;
    [[nodiscard]] Networker* grantCloud() const;

    int m_type;
    int m_nCoin = 0;
    int m_nDiamond = 0;
    int m_nItemNum = 1;
    bool m_bClosing = false;
    /// The month card as the panel found it: whether one is held and since when. A grant of the card, by
    /// this panel or by the store beneath it, changes both or the second.
    bool m_bMonthCardHeld = false;
    std::int32_t m_nMonthCardSince = 0;

    eng::ui::Widget* m_pRoot = nullptr;
    eng::ui::Button* m_pClose = nullptr;
    eng::ui::Button* m_pBuy = nullptr;
    eng::ui::ImageView* m_pTitle = nullptr;
    eng::ui::ImageView* m_pCardBoard[3] = {};
    eng::ui::ImageView* m_pBoard[3] = {};
    eng::ui::ImageView* m_pContentText = nullptr;
    eng::ui::ImageView* m_pPromotion = nullptr;
    eng::ui::ImageView* m_pPrice = nullptr;
    eng::ui::ImageView* m_pTips = nullptr;
    eng::ui::TextAtlas* m_pCardLabel = nullptr;
    eng::ui::TextAtlas* m_pCoinLabel = nullptr;
    eng::ui::TextAtlas* m_pDiamondLabel = nullptr;
    eng::ui::ImageView* m_pText3 = nullptr;
    eng::ui::ImageView* m_pDiamondRow = nullptr;
    eng::ui::ImageView* m_pStaminaRow = nullptr;
    eng::ui::ImageView* m_pArenaRow = nullptr;
    eng::ui::ImageView* m_pDouble = nullptr;
    eng::ui::ImageView* m_pBuyText = nullptr;
    eng::ui::ImageView* m_pText = nullptr;
    eng::ui::ImageView* m_pCard = nullptr;
    eng::ui::ImageView* m_pFree = nullptr;
};
