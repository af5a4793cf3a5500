#pragma once

#include <array>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "ui/common/BackkeyInterface.h"
#include "ui/common/TScrollView.h"

namespace eng {
class Event;
class Object;
class Sprite;
class Touch;
namespace ui {
class Button;
class ImageView;
class ScrollView;
class Widget;
enum class TouchEventType;
}  // namespace ui
}  // namespace eng

class Card;
class CardView;

/// The card collection: the registered card widgets of `CardView::s_lCardViews` themselves in a scrolling
/// grid, filtered by the camp tab and ordered by gear score. It serves three modes: browsing from the hub
/// (a tap opens the card detail), picking team members inside team preparation (the owner's press handler
/// hears taps and long presses) and picking upgrade material for the card upgrade screen (taps toggle a
/// numbered pick). The hub shows and hides the browse screen on its stack; team preparation and the upgrade
/// screen create, place and remove their own instances.
///
/// The widgets are shared with every other collection and with team preparation, so the grid only borrows
/// them: each layout takes a widget from its previous parent, gives it a fresh touch listener and resets
/// its tags, and `onExit` gives back the number badges and takes off the in-use tips.
class BagLayer : public BackkeyInterface {
  public:
    enum BagLayerType { BAG_TYPE_BROWSE = 0, BAG_TYPE_TEAM_PICKING = 1, BAG_TYPE_UPGRADE_MATERIAL = 2 };

    /// What the material mode asks of the card upgrade screen that owns it.
    class MaterialHost {
      public:
        /// The materials fed so far (at most `kMaxMaterials`).
        [[nodiscard]] virtual int getMaterialCount() const = 0;
        virtual void setMaterialCount(int count) = 0;
        /// The widgets of the material slots that hold a card, in slot order.
        [[nodiscard]] virtual std::vector<CardView*> getMaterialSlotViews() const = 0;

      protected:
        ~MaterialHost() = default;
    };

    /// A card changed while the card detail was open; the detail refreshes the grids when it closes.
    static inline bool s_bNeedRefresh = false;
    /// Seconds a press must be held in team preparation to open a card's detail instead of picking it.
    static constexpr float CARD_LONG_PRESS_TIME = 1.0f;
    static constexpr int kMaxMaterials = 6;

    static constexpr const char* kLayoutFile = "UI/MainMenu/BagLayer/BagLayer_1.ExportJson";
    static constexpr int kRootTag = 4321;
    static constexpr const char* kScrollViewName = "BagLayer_ScrollView";
    /// The grid that replaces the layout's scroll view.
    static constexpr const char* kGridName = "BagLayer_Grid";
    /// The card detail opened from the browse screen.
    static constexpr int kCardDisplayZ = 107;
    /// Grid geometry: columns and their pitch when widened and in team preparation; the row pitch.
    static constexpr int kWideColumns = 5;
    static constexpr float kWidePitch = 130;
    static constexpr int kNarrowColumns = 3;
    static constexpr float kNarrowPitch = 140;
    static constexpr float kRowPitch = 135;
    /// A touch counts between these heights above the background's origin (the upper one plus the grid's).
    static constexpr float kTouchBandBottom = 40;
    /// A card or the grid that moved this far during a touch is being dragged, not tapped.
    static constexpr float kDragDistance = 20;
    static constexpr const char* kInUseImage = "CardInUse.png";
    static constexpr const char* kInUseImageEnglish = "en_CardInUse.png";
    static constexpr const char* kNumberBadgePrefix = "CardUpgrade_Number";
    static constexpr int kTabCount = 5;

    using PressHandler = std::function<void(CardView* widget, bool longPress)>;

    /// Registers the browse screen's factory with the hub (once, at start-up).
    static void registerScreen();
    /// A collection laid out for its mode (`BagLayerType`); null for another mode or when the layout cannot
    /// be read.
    [[nodiscard]] static BagLayer* createBagLayer(int type);
    BagLayer();
    ~BagLayer() override;
    /// Takes a widget that goes with its card (sold, fed or evolved away) out of every grid that lists it,
    /// the grids on screens beneath the one that removed the card included.
    static void forgetCardViewEverywhere(const CardView* widget);
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // ----- The grid -----
    /// Every shown widget redrawn from its card and given a fresh listener; then the grid is sorted and laid.
    void refreshCardView();
    /// -1 shows every widget of the collection, 0..3 only that camp's; then `refreshCardView`.
    void showCardsByCamp(int camp);
    /// Takes the registered widgets anew (after cards were gained) and shows the focused tab's camp.
    void refreshView4DropCards();
    /// Removes a widget from both lists (a sold or upgraded card, the card being upgraded).
    void removeCardView(const CardView* widget);

    [[nodiscard]] int getType() const { return m_type; }
    /// The widgets in grid order.
    [[nodiscard]] const std::vector<CardView*>& getCardViews() const { return m_shownViews; }
    [[nodiscard]] const std::vector<CardView*>& getAllCardViews() const { return m_allViews; }
    void setAllCardViews(std::vector<CardView*> views);
    void setShownCardViews(std::vector<CardView*> views) { m_shownViews = std::move(views); }
    [[nodiscard]] TScrollView* getScrollView() const { return m_pGrid; }
    [[nodiscard]] eng::ui::Button* getTab(int index) const { return m_tabs[static_cast<std::size_t>(index)]; }
    /// The camp of the focused tab, -1 for all.
    [[nodiscard]] int getFocusedCamp() const { return m_focusedCamp; }
    [[nodiscard]] eng::ui::Widget* getBackground() const { return m_pBackground; }

    /// Team preparation hears every press here; without a handler the press does nothing.
    void setPressHandler(PressHandler handler) { m_onPress = std::move(handler); }

    // ----- Material mode -----
    void setMaterialHost(MaterialHost* host) { m_pMaterialHost = host; }
    /// The cards picked as material, kept up to date by taps.
    [[nodiscard]] std::vector<Card*>& getPreselectedMaterials() { return m_preselected; }
    [[nodiscard]] const std::array<eng::Sprite*, kMaxMaterials>& getNumberBadges() const { return m_badges; }
    [[nodiscard]] const std::vector<eng::Sprite*>& getInUseTips() const { return m_inUseTips; }

    // ----- Callbacks -----
    void allCardsButtonCallback(eng::Object* sender, eng::ui::TouchEventType type);
    void footmanButtonCallback(eng::Object* sender, eng::ui::TouchEventType type);
    void shooterButtonCallback(eng::Object* sender, eng::ui::TouchEventType type);
    void riderButtonCallback(eng::Object* sender, eng::ui::TouchEventType type);
    void chariotButtonCallback(eng::Object* sender, eng::ui::TouchEventType type);
    void buttonCallback(int camp, eng::Object* sender, eng::ui::TouchEventType type);
    void drawCardButtonCallback(eng::Object* sender, eng::ui::TouchEventType type);
    /// Also the hub's back action, with no sender.
    void bagLayerCloseCallback(eng::Object* sender, eng::ui::TouchEventType type);
    /// A tap (or, in team preparation, a long press) on a widget, handled for the mode.
    void handleCardViewPressed(CardView* widget, bool longPress);

  private:
    [[nodiscard]] bool bindWidgets();
    void bindTabs();
    void useEnglishImages();
    void createGrid();
    void layOutForMode();
    void widenForBrowsing();
    void fitIntoPreparation();
    void pressTrialTab();
    void focusTab(int camp);
    void sortShownViews();
    void setCardViewPositionInScrollPanel();
    void setTags4CardViewInBag();
    void makeMaterialMarks();
    void markMaterial(CardView* widget);
    void toggleMaterial(CardView* widget);
    [[nodiscard]] eng::Sprite* freeBadge() const;
    [[nodiscard]] bool hasBadge(const CardView* widget) const;
    void putBadge(CardView* widget);
    void takeBadge(CardView* widget);

    // Touches on a card widget (BagLayerTouch.cpp).
    void attachTouch(CardView* widget);
    bool cardTouchBegan(CardView* widget, eng::Touch* touch);
    void cardTouchMoved(CardView* widget, eng::Touch* touch);
    void cardTouchEnded(CardView* widget, eng::Touch* touch);
    void longPressCheck(float dt);
    [[nodiscard]] bool isMuted() const;
    [[nodiscard]] bool gridMoved() const;
    [[nodiscard]] static eng::Vec2 worldPositionOf(const CardView* widget);

    int m_type = BAG_TYPE_BROWSE;
    static inline std::vector<BagLayer*> s_liveGrids;
    std::vector<CardView*> m_allViews;
    std::vector<CardView*> m_shownViews;
    std::array<eng::ui::Button*, kTabCount> m_tabs{};
    std::array<eng::ui::ImageView*, kTabCount> m_tabCaptions{};
    int m_focusedCamp = -1;

    eng::ui::Widget* m_pRoot = nullptr;
    eng::ui::Widget* m_pBackground = nullptr;
    eng::ui::ScrollView* m_pLayoutScrollView = nullptr;
    eng::ui::Widget* m_pPanel = nullptr;
    eng::ui::Widget* m_pShader = nullptr;
    eng::ui::Widget* m_pBanner = nullptr;
    eng::ui::Widget* m_pScrollBack = nullptr;
    eng::ui::Widget* m_pStick = nullptr;
    eng::ui::Button* m_pDrawCardButton = nullptr;
    eng::ui::ImageView* m_pDrawCardText = nullptr;
    TScrollView* m_pGrid = nullptr;
    eng::Vec2 m_gridOrigin;
    eng::Size m_gridSize;

    CardView* m_pPressed = nullptr;
    eng::Vec2 m_startPosition;
    eng::Vec2 m_currentPosition;
    bool m_bLongPressed = false;
    bool m_bMoved = false;
    /// The grid's last scroll event since the touch began; -1 for none.
    int m_nScrollEvent = -1;
    PressHandler m_onPress;

    MaterialHost* m_pMaterialHost = nullptr;
    std::array<eng::Sprite*, kMaxMaterials> m_badges{};
    std::vector<eng::Sprite*> m_inUseTips;
    std::vector<Card*> m_preselected;
};
