#pragma once

#include <array>
#include <utility>

#include "data/Card.h"
#include "data/Player.h"
#include "ui/common/BackkeyInterface.h"

class Unit;

namespace eng {
class Object;
namespace ui {
class Button;
class ImageView;
class ScrollView;
class TextAtlas;
class Widget;
enum class TouchEventType;
}  // namespace ui
}  // namespace eng

/// The card recruit shop: a scrolling board of 14 cards for sale, each sold once, for coins (one or two
/// stars) or diamonds (three stars and more); a ten-card pack for 1000 diamonds shown with the card reveal;
/// a refresh that redraws the board for 50 diamonds or for free; and the offer-wall button. The board is
/// kept in the profile and redrawn by itself whenever the normal campaign enters a new block of five
/// stages. It opens on the hub's stack (`MainMenuScene::showDrawCardLayer`) and has no close button: the
/// hub's back handling takes it off.
class CardShopLayer : public BackkeyInterface {
  public:
    static constexpr const char* kLayoutFile = "UI/MainMenu/CardShopLayer/CardShopLayer_1.ExportJson";
    static constexpr int kRefreshPrice = 50;
    static constexpr int kPackPrice = 1000;
    static constexpr int kPackSize = 10;
    static constexpr int kSlotCount = 14;
    /// The board's width, by which the tutorial's pointer reads a slot's place.
    static constexpr float kBoardWidth = 2990;
    /// The tag of every "buy" caption picture.
    static constexpr int kBuyTextTag = 764574;
    /// Where the hub puts the card reveal.
    static constexpr int kRevealZ = 9979312;
    /// The next board refresh's price in diamonds; 0 means the next refresh is free.
    static inline int m_nRefreshPrice = kRefreshPrice;

    /// Whether the board is due for its redraw by progress: the normal stage has passed the stage of the
    /// last redraw and opens a block of five, or lies more than five past it.
    [[nodiscard]] static bool willRefreshCards() {
        constexpr int kBlock = 5;
        const int stage = Player::getInstance()->getNormalStage();
        const int last = Player::getInstance()->LastRefreshShopStage;
        return stage > last && ((stage - 1) % kBlock == 0 || stage - kBlock > last);
    }

    /// Registers the screen's factory with the hub (once, at start-up).
    static void registerScreen();
    [[nodiscard]] static CardShopLayer* create();
    bool init() override;
    void onEnter() override;

    /// Fills the 14 slots, drawing a new board first when asked or when the stored one is empty.
    void refreshCardBoard(bool redraw);

    // Touch handlers.
    void buyCardButtonClicked(eng::Object* sender, eng::ui::TouchEventType type);
    void buttonClicked(eng::Object* sender, eng::ui::TouchEventType type);
    void freeButtonClicked(eng::Object* sender, eng::ui::TouchEventType type);

    /// The buy button of the first slot whose card has at most 2 stars, with that slot's x over the board's
    /// width; no button and 0 when there is none.
    [[nodiscard]] std::pair<eng::ui::Button*, float> getFirstCoinBuyButton() const;
    /// True unless a board card of exactly `stars` stars has a higher level than `card`.
    [[nodiscard]] bool showRecommend(const Card* card, int stars) const;
    /// The price of a board card and whether it is paid in coins.
    [[nodiscard]] static std::pair<int, bool> priceOf(const Card& card);

    [[nodiscard]] static const char* getCardBackgroundSource(int stars);
    [[nodiscard]] static const char* getCardCampImageSource(int camp);
    void addOfferwallButton();

    // For the hub and tests.
    [[nodiscard]] const Card::CardList& getBoard() const { return m_cards; }
    [[nodiscard]] eng::ui::Button* getRefreshButton() const { return m_pRefreshButton; }
    [[nodiscard]] eng::ui::Button* getPackBuyButton() const { return m_pPackBuyButton; }
    [[nodiscard]] eng::ui::Button* getSlotBuyButton(int slot) const { return m_slots[slot - 1].buy; }
    [[nodiscard]] eng::ui::Button* getSlotCardButton(int slot) const { return m_slots[slot - 1].card; }
    [[nodiscard]] eng::ui::Widget* getSlotPanel(int slot) const { return m_slots[slot - 1].panel; }
    [[nodiscard]] eng::ui::ScrollView* getScrollView() const { return m_pScrollView; }
    [[nodiscard]] eng::ui::Button* getOfferwallButton() const { return m_pOfferwallButton; }

  private:
    struct Slot {
        eng::ui::Widget* panel = nullptr;
        eng::ui::Button* card = nullptr;
        eng::ui::Button* buy = nullptr;
        eng::ui::ImageView* highlight = nullptr;
        eng::ui::ImageView* background = nullptr;
        eng::ui::ImageView* type = nullptr;
        eng::ui::ImageView* coin = nullptr;
        std::array<eng::ui::ImageView*, 5> stars{};
        eng::ui::TextAtlas* level = nullptr;
        eng::ui::TextAtlas* hp = nullptr;
        eng::ui::TextAtlas* attack = nullptr;
        eng::ui::TextAtlas* defence = nullptr;
        eng::ui::TextAtlas* price = nullptr;
    };

    void initWidgets(eng::ui::Widget* root);
    [[nodiscard]] bool bindSlot(eng::ui::Widget* root, int slot);
    void useEnglishImages(eng::ui::Widget* root);
    void fillSlot(int slot);
    void markSold(int slot, float scale);
    void addFigure(int slot);
    /// Takes the price when the balance covers it; otherwise shows the notice (and after the tutorial
    /// opens the store for the shortfall) and answers false.
    [[nodiscard]] static bool pay(int price, bool coin);
    void refreshBoardBought();
    void buyPack();
    void buySlot(int slot);
    void afterPurchase(const char* item, int price);
    [[nodiscard]] static bool isStoreOpen();
    [[nodiscard]] int slotOfSender(eng::Object* sender) const;

    Card::CardList m_cards;
    std::array<Slot, kSlotCount> m_slots{};
    eng::ui::Widget* m_pRoot = nullptr;
    eng::ui::ScrollView* m_pScrollView = nullptr;
    eng::ui::Button* m_pRefreshButton = nullptr;
    eng::ui::TextAtlas* m_pRefreshPrice = nullptr;
    eng::ui::TextAtlas* m_pChapter = nullptr;
    eng::ui::TextAtlas* m_pMission = nullptr;
    eng::ui::ImageView* m_pContent = nullptr;
    eng::ui::ImageView* m_pOnSale = nullptr;
    eng::ui::Widget* m_pPackPanel = nullptr;
    eng::ui::ImageView* m_pPackHighlight = nullptr;
    eng::ui::Button* m_pPackButton = nullptr;
    eng::ui::Button* m_pPackBuyButton = nullptr;
    eng::ui::TextAtlas* m_pPackPrice = nullptr;
    eng::ui::Button* m_pOfferwallButton = nullptr;
    /// The card detail opened from the board, on the hub's stack through this slot.
    eng::Layer* m_pDetail = nullptr;
};
