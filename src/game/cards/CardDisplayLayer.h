#pragma once

#include <array>

#include "engine/core/Ref.h"
#include "ui/common/BackkeyInterface.h"
#include "ui/common/PopDialogParent.h"

namespace eng {
class Armature;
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

class BagLayer;
class Card;
class CardView;

/// The pop-up that shows one card in detail: name, stats, gear score, level and experience, both skills, the
/// stars and the card's animated figure, with the way on to upgrading, evolving and selling it and to the
/// previous or next card of the collection it was opened from. The collection's browse screen and team
/// preparation open it (each its own instance); the hub shows and hides it on its stack. The figure is
/// borrowed from the hub's figure cache and moves between detail layers; it is never owned.
class CardDisplayLayer : public BackkeyInterface, public PopDialogParent {
  public:
    static constexpr const char* kLayoutFile = "UI/MainMenu/CardDisplayLayer/CardDisplayLayer_1.ExportJson";
    /// The figure's actions for the figure button, in order.
    static constexpr std::array<const char*, 4> DISPLAY_ARMATURE_NAMES = {"walk", "normal_attack",
                                                                          "skill_attack", "celebrate"};
    /// The figure's scale by camp x 7 + kind.
    static const std::array<float, 28> ARMATURE_IN_DISPLAY_SCALE;
    static constexpr float kFigureX = 398;
    static constexpr float kFigureY = 326;
    /// The experience bar's width when full.
    static constexpr int kExpBarWidth = 175;
    static constexpr int kStarCount = 5;
    /// The sale dialog's tag and z-order.
    static constexpr int kSellDialogZ = 25;
    /// The upgrade and evolution screens open at this z-order.
    static constexpr int kCardScreenZ = 123;

    /// Registers the hub's own detail and team preparation's with the hub (once, at start-up).
    static void registerScreen();
    [[nodiscard]] static CardDisplayLayer* create();
    /// A detail whose previous and next walk that collection's grid.
    [[nodiscard]] static CardDisplayLayer* createCardDisplayLayer(BagLayer* collection);
    ~CardDisplayLayer() override;
    bool init() override;
    void onExit() override;

    /// The card widget shown; the opener sets it before the first refresh. The detail holds it while it
    /// shows it, since a team card's widget can leave its slot and go while the detail is open.
    void setShownCardView(CardView* widget);
    [[nodiscard]] CardView* getShownCardView() const { return m_pShownView.get(); }
    /// An enemy's card or a preview: no upgrade, evolution, sale or paging.
    void setOwnCard(bool own) { m_bOwnCard = own; }
    /// The detail lets go of the shown widget when it goes, not only when it is destroyed (the recruit
    /// shop's preview, which nothing else holds).
    void setReleaseShownViewOnExit(bool release) { m_bReleaseShownView = release; }
    /// Holds a reference to a card that no profile owns (a preview's, which its widget only borrows) for as
    /// long as the detail lives.
    void keepCard(Card* card);

    /// Fills the layer from the shown widget's card; `attachFigure` brings the figure into this layer.
    void refreshCardDisplayLayer(bool navigation, bool attachFigure);
    /// Asks the hub to hide whichever of its detail slots holds this layer.
    void hide();
    /// Puts a figure back at the figure's place, idle.
    void addArmatureBack(eng::Armature* figure);
    [[nodiscard]] eng::Armature* getFigure() const { return m_pFigure; }

    eng::Ref<eng::Node> createPopDialogContent() override;
    void popDialogOkButtonClicked() override;

    // ----- Callbacks (on touch ended; the back key calls the close one with no sender) -----
    void closeCardDisplayLayerButtonCallBack(eng::Object* sender, eng::ui::TouchEventType type);
    void upgradeButtonCallback(eng::Object* sender, eng::ui::TouchEventType type);
    void evolveButtonCallback(eng::Object* sender, eng::ui::TouchEventType type);
    void sellButtonCallback(eng::Object* sender, eng::ui::TouchEventType type);
    void armatureButtonCallback(eng::Object* sender, eng::ui::TouchEventType type);
    void NavagateCardButtonCallBack(eng::Object* sender, eng::ui::TouchEventType type);

  private:
    [[nodiscard]] bool bindWidgets(eng::ui::Widget* root);
    void styleWidgets();
    void addBackdrops(eng::ui::Widget* root);
    void useEnglishImages();
    void disableCardActions();
    void blink(eng::ui::Button* button);
    void fillStats(const Card& card);
    void fillSkills(const Card& card);
    void attachFigureOf(const Card& card, bool attach);
    void showNavigation(bool navigation);
    void showNotice(const char* key, float dx, float heightFraction, float dy);
    [[nodiscard]] static bool isRevealOpen();
    [[nodiscard]] bool isPreparationDetail() const;
    void sell();

    BagLayer* m_pCollection = nullptr;
    eng::Ref<CardView> m_pShownView;
    Card* m_pKeptCard = nullptr;
    eng::Armature* m_pFigure = nullptr;
    bool m_bFigureShared = false;
    bool m_bReleaseShownView = false;
    bool m_bOwnCard = true;
    /// The opener took the card actions away (a reveal, an enemy's card); refreshes keep them off.
    bool m_bActionsDisabled = false;
    bool m_bSold = false;
    eng::Label* m_pEnglishLeaderLabel = nullptr;

    eng::ui::Widget* m_pRoot = nullptr;
    eng::ui::Text* m_pName = nullptr;
    eng::ui::Text* m_pNormalSkill = nullptr;
    eng::ui::Text* m_pLeaderSkill = nullptr;
    eng::ui::TextAtlas* m_pHp = nullptr;
    eng::ui::TextAtlas* m_pAttack = nullptr;
    eng::ui::TextAtlas* m_pDefence = nullptr;
    eng::ui::TextAtlas* m_pSpeed = nullptr;
    eng::ui::TextAtlas* m_pRange = nullptr;
    eng::ui::TextAtlas* m_pGearScore = nullptr;
    eng::ui::TextAtlas* m_pLevel = nullptr;
    eng::ui::TextAtlas* m_pCurrentExp = nullptr;
    eng::ui::TextAtlas* m_pNextExp = nullptr;
    eng::ui::ImageView* m_pExpBar = nullptr;
    eng::ui::Button* m_pClose = nullptr;
    eng::ui::Button* m_pUpgrade = nullptr;
    eng::ui::Button* m_pEvolve = nullptr;
    eng::ui::Button* m_pSell = nullptr;
    eng::ui::Button* m_pFigureButton = nullptr;
    eng::ui::Button* m_pPrevious = nullptr;
    eng::ui::Button* m_pNext = nullptr;
    std::array<eng::ui::ImageView*, kStarCount> m_stars{};
    std::array<eng::ui::ImageView*, kStarCount> m_starSlots{};

  public:
    // ----- Read by tests -----
    [[nodiscard]] eng::ui::Button* getPreviousButton() const { return m_pPrevious; }
    [[nodiscard]] eng::ui::Button* getNextButton() const { return m_pNext; }
    [[nodiscard]] eng::ui::Button* getUpgradeButton() const { return m_pUpgrade; }
    [[nodiscard]] eng::ui::TextAtlas* getAtlas(const char* name) const;
    [[nodiscard]] eng::ui::ImageView* getExpBar() const { return m_pExpBar; }
    [[nodiscard]] const std::array<eng::ui::ImageView*, kStarCount>& getStars() const { return m_stars; }
};
