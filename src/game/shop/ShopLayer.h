#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

#include "cloud/Networker.h"
#include "data/Card.h"
#include "ui/common/BackkeyInterface.h"
#include "ui/common/PopDialogParent.h"

namespace eng {
class Node;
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

/// Purchases the host reported finished and no screen has granted yet, oldest first. The host's entry adds
/// to it from its own thread; the screens on display take from it on the engine's thread. A report waits
/// until a screen that grants its product takes it, so a report that one screen cannot grant is neither lost
/// nor overwritten by a later one. The waiting reports are part of the saved profile (`Player::Serialize`):
/// the host's entry has the profile saved as soon as a report arrives, and the save that grants a taken
/// report is the one that drops it, so a quit or a kill neither loses one nor lets it be granted twice.
class PaymentReports {
  public:
    static constexpr int kNone = -1;

    /// Adds a finished purchase behind those already waiting; a negative index (cancelled) adds nothing.
    void push(int index) {
        if (index < 0)
            return;
        std::lock_guard lock(m_mutex);
        m_waiting.push_back({index, false});
    }

    /// Takes the oldest waiting report whose index lies in [first, last], passing over the others; kNone
    /// when none does.
    int take(int first, int last) {
        std::lock_guard lock(m_mutex);
        for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
            if (it->index >= first && it->index <= last) {
                const int index = it->index;
                m_waiting.erase(it);
                return index;
            }
        }
        return kNone;
    }

    /// The oldest waiting report, kNone when none waits.
    [[nodiscard]] int oldest() const {
        std::lock_guard lock(m_mutex);
        return m_waiting.empty() ? kNone : m_waiting.front().index;
    }

    /// The waiting reports, oldest first, for the profile being saved; from then on they count as saved.
    [[nodiscard]] std::vector<int> toSave() {
        std::lock_guard lock(m_mutex);
        std::vector<int> indices;
        for (Waiting& report : m_waiting) {
            report.saved = true;
            indices.push_back(report.index);
        }
        return indices;
    }

    /// The reports of the profile just read, in front of those that arrived since its last save; the saved
    /// ones held before are replaced by them, so reading a profile twice doubles none.
    void restore(const std::vector<int>& saved) {
        std::lock_guard lock(m_mutex);
        std::deque<Waiting> waiting;
        for (const int index : saved)
            if (index >= 0)
                waiting.push_back({index, true});
        for (const Waiting& report : m_waiting)
            if (!report.saved)
                waiting.push_back(report);
        m_waiting = std::move(waiting);
    }

    [[nodiscard]] std::size_t size() const {
        std::lock_guard lock(m_mutex);
        return m_waiting.size();
    }

    void clear() {
        std::lock_guard lock(m_mutex);
        m_waiting.clear();
    }

  private:
    struct Waiting {
        int index;
        bool saved;  // in the profile as last saved or read
    };
    mutable std::mutex m_mutex;
    std::deque<Waiting> m_waiting;
};

/// What a granted product gave, for the screen that granted it to show: the product index (kNone when
/// nothing was granted), whether the VIP level rose, and the card a gift pack put into the card box.
struct PaidGrant {
    int index = PaymentReports::kNone;
    bool vipRose = false;
    eng::Ref<Card> card;
};

/// The store: four coin packs and four diamond packs bought with real money through the host, the month card
/// (through its gift panel), the player's VIP line, the offer wall and the balances. A list scrolls sideways
/// with the coin packs at its right end. The class also holds the purchase road of the whole game: the
/// product indices, the reports the host sends back, and the grants that the screens on display call.
/// Opened on the hub's stack (`MainMenuScene::showShopLayer`), closed by its button or the back key.
class ShopLayer : public BackkeyInterface, public PopDialogParent, public Networker {
  public:
    static constexpr const char* kLayoutFile = "UI/MainMenu/ShopLayer/ShopLayer_1.ExportJson";
    /// The tag of the month-card button's and the VIP button's child that holds their pictures and texts.
    static constexpr int kInfoTag = 764574;
    /// Other screens ask before spending on gift packs, team slots and sweeps.
    static constexpr bool DOUBLE_CONFIRM = true;

    /// The kind of pack a shortfall purchase asks for.
    enum class ShopPopDilogType { DIAMOND = 0, COIN = 1, MONTH_CARD = 2 };

    /// The packs' amounts by product index: diamonds of products 4 to 7, coins of products 0 to 3.
    static constexpr std::array<int, 4> CRYSTAL_COUNT = {200, 1200, 2600, 7000};
    static constexpr std::array<int, 4> GOLD_COUNT = {2000, 12000, 26000, 70000};
    /// The packs' prices in dollars, as recorded and reported, by pack.
    static constexpr std::array<int, 4> CRYSTAL_COST = {2, 10, 20, 50};
    static constexpr std::array<int, 4> GOLD_COST = {2, 10, 20, 50};

    /// The product indices: coin packs 0-3, diamond packs 4-7, then the month card, the new-player pack and
    /// the big pack; team slots are 12 and 13.
    static constexpr int kFirstCoinPack = 0;
    static constexpr int kFirstDiamondPack = static_cast<int>(GOLD_COUNT.size());
    static constexpr int kMonthCard = kFirstDiamondPack + static_cast<int>(CRYSTAL_COUNT.size());
    static constexpr int kLastPack = kMonthCard - 1;
    static constexpr int kNewPlayerPack = kMonthCard + 1;
    static constexpr int kBigPack = kMonthCard + 2;

    /// The purchases the host reported finished and no screen has granted yet.
    static inline PaymentReports s_paymentsDone;

    /// The pending shortfall purchase: the kind of pack and the amount missing, -1 while none is pending.
    /// The store opened next offers the smallest pack of that kind that covers it.
    static inline ShopPopDilogType s_tDirectPayType = ShopPopDilogType::DIAMOND;
    static inline int s_nDirectPayNum = -1;

    /// What the store's dialog is about (0 diamond pack, 1 coin pack, 2 month card, 4 VIP level gained), and
    /// the amount and price of the pack last chosen or granted.
    static inline int s_eBuyType = 0;
    static inline int s_nAmount = 0;
    static inline int s_nCost = 0;

    /// Takes the oldest waiting coin or diamond pack and grants it (`grantPaidCoinOrDiamond`); the other
    /// reports wait for the screens that grant them. Returns whether the VIP level rose; false, changing
    /// nothing, when no pack waits.
    static bool addPaidCoinOrDiamond();

    /// Grants the coin or diamond pack of a taken report (doubled on the first purchase), records and reports
    /// the money spent and saves the profile. Returns whether the VIP level rose; an index outside 0-7
    /// grants nothing and returns false.
    static bool grantPaidCoinOrDiamond(int index);

    /// Takes the oldest waiting report of products 0-10 and grants it (`grantPaidProduct`); team slots wait
    /// for team preparation. The store, the VIP screen, the lucky draw and the gift panel all take through
    /// here, so a report that one of them cannot show is never granted differently by another.
    static PaidGrant takePaidProduct(eng::Node* host, Networker* cloud);

    /// Grants a taken report of products 0-10: a coin or diamond pack, the month card (its notice on `host`,
    /// registered through `cloud`), the new-player pack or the big pack. Each records its price and saves
    /// the profile last. Any other index grants nothing.
    static PaidGrant grantPaidProduct(int index, eng::Node* host, Networker* cloud);

    /// Grants the month card: 300 diamonds (600 on the first purchase), faster stamina, the notice on `host`
    /// when given and the registration with the cloud through `cloud` when given.
    static void pay4MonthCardOk(eng::Node* host, Networker* cloud);

    /// Plays the sound of a grant, whichever screen took it: a card's arrival for a pack's card, the paid
    /// sound for a coin or diamond pack and the big pack; the month card's grant played its own.
    static void playGrantSound(const PaidGrant& grant);

    /// Grants a gift pack (kNewPlayerPack or kBigPack) to the profile; returns the card it added to the card
    /// box, if any. The caller shows it with the card reveal.
    static eng::Ref<Card> grantGiftPack(int index);

    /// The product index of the pack that covers a shortfall: the smallest coin (kind COIN) or diamond pack
    /// (kind DIAMOND) of at least `amount`, else the largest; the month card for kind MONTH_CARD.
    [[nodiscard]] static int getPayIndex(ShopPopDilogType type, int amount);

    /// Records a shortfall purchase; the caller then opens the store through the hub.
    static void setDirectPay(ShopPopDilogType type, int amount) {
        s_tDirectPayType = type;
        s_nDirectPayNum = amount;
    }

    /// Puts a card that a purchase added to the card box into the collection and shows it with the card
    /// reveal over the hub.
    static void revealGrantedCard(const eng::Ref<Card>& card);

    // ----- The screen -----

    /// Registers the screen's factory with the hub (once, at start-up).
    static void registerScreen();
    [[nodiscard]] static ShopLayer* create();
    bool init() override;
    /// Offers the pending shortfall purchase 0.1 s after the store opens.
    void onEnter() override;
    /// Takes the oldest waiting report of products 0-10 and grants it, unless the VIP screen or the gift
    /// panel is open over the store: they take the same reports through the same grant while they lie above.
    void update(float dt) override;

    /// The balances, the first-purchase markers and the VIP line.
    void refreshShopLayer();
    void setFirstPurchaseVisible(bool visible);
    void setAllTextLabel();
    /// Presses the pack that covers the pending shortfall, which asks to confirm it.
    void ShowDirectPayConfirm();
    /// Shows what a granted product changed: the balances, the VIP dialog when the level rose, the hub's
    /// bars, the card of a gift pack.
    void award4Payment(const PaidGrant& grant);
    /// The VIP dialog, when the last grant raised the VIP level.
    void checkIfGainVip();

    void shopButtonCallBack(eng::ui::Widget* sender, eng::ui::TouchEventType type);
    void shopCloseButtonCallBack(eng::ui::Widget* sender, eng::ui::TouchEventType type);

    /// The purchase confirmation (content kinds 36 and 37) and the VIP level gained (41).
    eng::Ref<eng::Node> createPopDialogContent() override;
    /// OK of the confirmation asks the host for the pack; OK of the VIP dialog clears its flag.
    void popDialogOkButtonClicked() override;

    /// The product index of the pack last pressed.
    [[nodiscard]] int getChosenIndex() const { return m_nPayIndex; }
    [[nodiscard]] eng::ui::Button* getVipButton() const { return m_pVipButton; }
    [[nodiscard]] eng::ui::ScrollView* getScrollView() const { return m_pScrollView; }
    [[nodiscard]] eng::ui::Widget* getRoot() const { return m_pRoot; }

  private:
    void initWidgets();
    void bindPacks();
    void useEnglishPictures();
    /// Asks the host for the chosen product, or first to confirm it while a shortfall purchase is pending.
    void choosePack(int index);
    /// Adds the English VIP line's pictures to the VIP button's info node, once.
    void addEnglishVipLine();

    eng::ui::Widget* m_pRoot = nullptr;
    eng::ui::ScrollView* m_pScrollView = nullptr;
    std::array<eng::ui::Button*, 4> m_crystalButtons{};
    std::array<eng::ui::Button*, 4> m_goldButtons{};
    std::vector<eng::ui::Widget*> m_firstPurchaseMarkers;
    std::vector<eng::ui::ImageView*> m_priceTags;
    std::vector<eng::ui::TextAtlas*> m_amountLabels;
    std::vector<eng::ui::Text*> m_costLabels;
    eng::ui::Button* m_pMonthCardButton = nullptr;
    eng::ui::Widget* m_pMonthDouble = nullptr;
    eng::ui::Text* m_pMonthLabel = nullptr;
    eng::ui::Text* m_pMonthCostLabel = nullptr;
    eng::ui::Button* m_pVipButton = nullptr;
    eng::ui::Text* m_pVipInfoLabel = nullptr;
    eng::ui::Text* m_pVipProgressLabel = nullptr;
    eng::ui::Text* m_pGoldLabel = nullptr;
    eng::ui::Text* m_pCrystalLabel = nullptr;
    eng::ui::Text* m_pCurrentLabel = nullptr;
    eng::ui::Button* m_pFreeButton = nullptr;
    eng::ui::Button* m_pCloseButton = nullptr;
    eng::ui::Widget* m_pFirstPurchaseBanner = nullptr;
    bool m_bEnglishVipLine = false;
    int m_nPayIndex = 0;
    bool m_bGainVip = false;
};
