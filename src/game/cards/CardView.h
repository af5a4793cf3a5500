#pragma once

#include <list>
#include <string>
#include <vector>

#include "battle/Unit.h"
#include "engine/core/Math.h"
#include "engine/scene/Node.h"

class Card;
namespace eng {
class Label;
class LabelAtlas;
class ProgressTimer;
class Sprite;
}  // namespace eng

/// The widget that draws a card anywhere in the game: its board, portrait, star frame, camp badge, level,
/// stars and ore cost, and on demand a selection tick, a dimming overlay, the battle cool-down overlay, a
/// can-evolve spot and the result screen's experience bar. A screen picks the look through the display kind.
///
/// The widget borrows its card: the profile's card box owns owned cards, the caller owns enemy and preview
/// cards. The process keeps one registered widget per owned card in `s_lCardViews`, in the order the cards
/// were gained, each kept alive by the extra reference that `create(card, true)` gave it; the collection and
/// team preparation show those widgets themselves, so a card's tick, flags and grid place travel with it.
/// Other screens make throw-away widgets. All parts are children of the widget. Engine thread only.
class CardView : public eng::Node {
  public:
    /// How a screen shows the widget. Every kind hides the tick and the dimming overlay.
    enum CardViewType {
        /// Team-preparation slots and the battle dashboard: scale 0.878, ore cost shown.
        CARD_VIEW_TYPE_SLOT = 0,
        /// The collection grid, card sources, reveals, shops and registered drops.
        CARD_VIEW_TYPE_BAG = 1,
        /// The result screen's team cards: with the experience bar.
        CARD_VIEW_TYPE_XP = 2,
        /// The result screen's dropped card and the stage panel's enemy cards.
        CARD_VIEW_TYPE_DROP = 3,
        /// Upgrade material slots: scale 0.78.
        CARD_VIEW_TYPE_UPGRADE_MATERIAL = 4,
        /// Evolution material cards: scale 0.68.
        CARD_VIEW_TYPE_EVOLVE_MATERIAL = 5,
        /// Evolution's before and after cards: scale 1.08.
        CARD_VIEW_TYPE_EVOLVE = 6,
        /// The endless trial's hidden enemies: an unknown portrait and no level.
        CARD_VIEW_TYPE_UNKNOWN_ENEMY = 7,
    };
    static constexpr int kCardViewTypeCount = 8;

    /// The registered widgets, one per card in the profile's card box, in box order. Each holds the extra
    /// reference of `create(card, true)`; `registerNextCardInBox` adds and `unregisterCard` removes them.
    static std::list<CardView*> s_lCardViews;

    // ----- Making widgets -----
    /// The widget of the card; with `retain` it carries one extra reference (so it outlives screens until
    /// released). Always handed to the release pool; null when a part's picture is missing.
    [[nodiscard]] static CardView* create(Card* card, bool retain);
    /// Makes and appends the registered widget (kind 1) of the card-box card at the list's length, so that
    /// widgets follow the box's order. Null when every card has its widget, or when the widget failed.
    static CardView* registerNextCardInBox();
    /// The registered widget of a card of the card box, registering the widgets of the box's cards that have
    /// none yet, in order, up to it; null when the card is not in the box.
    static CardView* registeredViewOf(const Card* card);
    /// Unlinks every registered widget of the card and releases its extra reference. The widget stays in
    /// whatever grid holds it; taking it out is the grid's business.
    static void unregisterCard(const Card* card);
    /// Unregisters every widget: the profile whose cards they show is going.
    static void unregisterAll();
    /// The portrait image of a kind, "" for a pair that names no kind.
    [[nodiscard]] static std::string getHeadResource(Unit::UnitCamp camp, int kind);

    ~CardView() override;
    bool init() override;

    // ----- Looks -----
    void setCardViewType(CardViewType kind);
    [[nodiscard]] CardViewType getCardViewType() const { return viewType; }
    /// Redraws ore cost, level and stars from the card after it changed.
    void refreshCardViewProperty();
    /// Tick and dimming together: a chosen or picked card.
    void showCardViewTick(bool show);
    /// The dimming overlay alone.
    void showCardCanUseTip(bool show);
    [[nodiscard]] bool isShowingCantUseTip() const;
    /// The ore-cost number (the dashboard passes the unit's current cost).
    void showMineCost(int cost);
    /// The battle cool-down: the overlay shrinks upwards over `seconds`, with `m_bCoolingDown` set meanwhile.
    void showCardCdTip(float seconds);
    /// Shows or hides the can-evolve spot; showing refreshes it first.
    void showCardCanEvolve(bool show);
    /// Fades the card's visible parts out (`fadeOut`) or in over `seconds`.
    void runFadeAction(float seconds, bool fadeOut);
    /// Result screen only: grants the experience to the card and animates the bar and any level-up. The
    /// caller saves the profile.
    void updateXP(float gained);

    /// The registered widget of this widget's card, or null when the card is not in the box.
    [[nodiscard]] CardView* getCardViewInBag() const;
    [[nodiscard]] Card* getCard() const { return card; }

    // ----- Parts (read by screens and tests; null until made) -----
    [[nodiscard]] eng::Sprite* getBoard() const { return board; }
    [[nodiscard]] eng::Sprite* getPortrait() const { return portrait; }
    [[nodiscard]] eng::Sprite* getFrontBoard() const { return frontBoard; }
    [[nodiscard]] eng::Sprite* getCampBoard() const { return campBoard; }
    [[nodiscard]] eng::Sprite* getLevelBoard() const { return levelBoard; }
    [[nodiscard]] eng::LabelAtlas* getLevelNumber() const { return levelNumber; }
    [[nodiscard]] eng::Sprite* getMineCostBoard() const { return mineCostBoard; }
    [[nodiscard]] eng::LabelAtlas* getMineCostNumber() const { return mineCostNumber; }
    [[nodiscard]] eng::Sprite* getTick() const { return tick; }
    [[nodiscard]] eng::Sprite* getCantUseTip() const { return cantUseTip; }
    [[nodiscard]] eng::Sprite* getCdTip() const { return cdTip; }
    [[nodiscard]] eng::Sprite* getXpBarBg() const { return xpBarBg; }
    [[nodiscard]] eng::ProgressTimer* getXpBar() const { return xpBar; }
    [[nodiscard]] eng::Sprite* getXpIcon() const { return xpIcon; }
    [[nodiscard]] eng::LabelAtlas* getXpNumber() const { return xpNumber; }
    [[nodiscard]] eng::Sprite* getUnknownHead() const { return unknownHead; }
    [[nodiscard]] eng::Sprite* getCanEvolveSpot() const { return canEvolveSpot; }
    [[nodiscard]] const std::vector<eng::Sprite*>& getLitStars() const { return litStars; }
    [[nodiscard]] const std::vector<eng::Sprite*>& getDarkStars() const { return darkStars; }
    [[nodiscard]] int getStarsDrawn() const { return starsDrawn; }

    // ----- Screen state carried with the widget -----
    /// World position of the collection widget a team slot was made from (team preparation's).
    eng::Vec2 m_originPosition;
    /// A team-slot widget is sliding; its slot ignores touches meanwhile.
    bool m_bMoving = false;
    /// Picked as upgrade material in the collection's material mode.
    bool m_bPickedAsMaterial = false;
    /// In the battle team being prepared.
    bool m_bChosen = false;
    /// The cool-down overlay runs.
    bool m_bCoolingDown = false;

  private:
    /// Loads a resident sheet the first time one of its frames is wanted.
    static void ensureSheet(const std::string& probe, const char* plist);
    bool initWidgets();
    bool createBasicCardView();
    bool createPortrait();
    bool createFrontBoard();
    bool createCampBoard();
    bool createLevel();
    bool createMineCost();
    bool createOverlays();
    bool createXpBar();
    void createStars();
    void refreshStars();
    void refreshCanEvolveSpot();
    void showLevelUpAction();
    void showMaxLevelLabel();
    /// Lays the stars out for a row of n; those of index below `s` are shown when `showBelow`, the others
    /// otherwise.
    void layStars(const std::vector<eng::Sprite*>& stars, int n, int s, bool showBelow);
    void setLevelNumber(int level);
    [[nodiscard]] static std::string getFrontBoardResource(int stars);
    [[nodiscard]] static std::string getCampResource(int camp);
    [[nodiscard]] eng::Vec2 getStarPosition(int i, int n) const;
    [[nodiscard]] Unit* unit() const;

    Card* card = nullptr;
    CardViewType viewType = CARD_VIEW_TYPE_BAG;
    int starsDrawn = 0;
    std::vector<eng::Sprite*> litStars;
    std::vector<eng::Sprite*> darkStars;

    eng::Sprite* board = nullptr;
    eng::Sprite* portrait = nullptr;
    eng::Sprite* frontBoard = nullptr;
    eng::Sprite* campBoard = nullptr;
    eng::Sprite* levelBoard = nullptr;
    eng::LabelAtlas* levelNumber = nullptr;
    eng::Vec2 levelNumberHome;
    eng::Sprite* mineCostBoard = nullptr;
    eng::LabelAtlas* mineCostNumber = nullptr;
    eng::Sprite* tick = nullptr;
    eng::Sprite* cantUseTip = nullptr;
    eng::Sprite* cdTip = nullptr;
    eng::Sprite* xpBarBg = nullptr;
    eng::ProgressTimer* xpBar = nullptr;
    eng::Sprite* xpIcon = nullptr;
    eng::LabelAtlas* xpNumber = nullptr;
    eng::Sprite* unknownHead = nullptr;
    eng::Sprite* canEvolveSpot = nullptr;
};
