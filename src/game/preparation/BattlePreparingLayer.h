#pragma once

#include <array>
#include <string>
#include <vector>

#include "cloud/Networker.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "ui/common/BackkeyInterface.h"
#include "ui/common/PopDialogParent.h"

namespace eng {
class Label;
class Object;
class Sprite;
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
class BattlePreparePvEInfoLayer;
class BattlePreparePvPInfoLayer;
class Card;
class CardView;
class MainMenuScene;

/// Team preparation: the player picks up to six cards from the collection into a row of team slots, the
/// first of which is the leader, before a campaign stage, a trial or an arena match. The team lives in the
/// cards' slot numbers for the kind of battle (1 the leader, 0 not in the team); the screen shows the team's
/// gear score, a line that alternates between the leader's bonus and a tip, rotates the leader, unlocks
/// slots and hands over to the battle through its Fight button. Opened on the hub's stack, one per opening.
class BattlePreparingLayer : public BackkeyInterface, public PopDialogParent, public Networker {
  public:
    /// The kind of preparation, which is also the kind of a card's team slot.
    enum BattlePreparingType { STAGE = 0, ARENA = 1, TRIAL = 2 };

    /// The summed gear score of the team on the screen (and so of the team taken into the last battle).
    static inline int s_nTeamGS = 0;
    /// The price of unlocking slot index + 1: diamonds for slot 4, the paid products' money for 5 and 6.
    static constexpr std::array<int, 6> UNLOCK_COST{0, 0, 0, 200, 2, 5};
    /// The Chinese tip of the label cycle.
    static constexpr const wchar_t* wstrOvercomeTip = L"选择克制对方的兵种出场，可以取得很大的战场优势";

    static constexpr const char* kLayoutFile =
        "UI/BattlePreparing/BattlePreparingLayer/BattlePreparingLayer_1.ExportJson";
    static constexpr int kSlotCount = 6;
    /// The first slot image's tag; slot image j carries this + j.
    static constexpr int kSlotImageTagBase = 1999;
    /// The picture of an unlocked slot.
    static constexpr const char* kStoneFrame = "card_stone_bottom.png";

    /// Registers the screen's factory with the hub (once, at start-up).
    static void registerScreen();
    /// Registers how the back key closes the sweep result over team preparation (once, with the screen).
    static void registerSweepResult();
    [[nodiscard]] static BattlePreparingLayer* create(int kind);
    /// The team preparation that the live hub shows as open, or null.
    [[nodiscard]] static BattlePreparingLayer* openOnHub();
    ~BattlePreparingLayer() override;
    bool init() override;
    void onExit() override;
    void update(float dt) override;

    void setHub(MainMenuScene* hub) { m_pHub = hub; }
    [[nodiscard]] int getKind() const { return m_kind; }

    // ----- The team -----
    /// The card box's cards whose slot for this kind is above 0, by slot; the leader first.
    [[nodiscard]] std::vector<Card*> getCurrentChosenCards() const;
    /// Rebuilds the chosen-cards list; a non-empty team makes its leader the profile's team leader.
    void refreshChosenCards();
    [[nodiscard]] const std::vector<Card*>& getChosenCards() const { return m_chosenCards; }
    [[nodiscard]] const std::vector<CardView*>& getSlotViews() const { return m_slotViews; }
    [[nodiscard]] int getUnlockedSlots() const { return m_nUnlockedSlots; }
    /// A press on a collection widget (long: the card's detail).
    void handleCardViewPressed(CardView* widget, bool longPress);
    /// Takes the card of a slot widget out of the team, closing the gap.
    void unSelectCard(CardView* widget, bool animate);
    /// The leader goes to the last used slot; every other member moves one slot forward. Saves.
    void reselectLeader();
    /// After the card detail closes: the arena's row is rebuilt from the slots, another team's slot widgets
    /// redraw themselves.
    void refreshCardView();
    /// The tutorial pointer of the current step on this screen.
    void showTutorialInBattlePrepare();

    // ----- Closing and the Fight button -----
    void backButtonClicked(eng::Object* sender, eng::ui::TouchEventType type);
    void buttonClicked(eng::Object* sender, eng::ui::TouchEventType type);
    /// The checks of Fight and the hand-over to the battle.
    void toBattleField(int attempts, int staminaCost);
    [[nodiscard]] static bool isStaminaEnough(int cost);
    void showStaminaNotEnoughPopDialog();
    void handleBuyStamina();
    /// One attempt of the current trial kind spent (not below 0), saved.
    static void refreshTrialChance();
    /// The arena's matchmaking, once the player's cloud record exists: asks for an opponent near the
    /// team's gear score (raised for small teams of a seasoned arena player).
    void createPlayerCallback(bool ok, void* payload);
    /// The opponent has arrived: one arena attempt is spent and the arena loads.
    void getPvPEnemyCallback(bool ok, void* payload);
    /// The gear score that the opponent search aims at for a team of `teamSize` cards.
    [[nodiscard]] static int matchGearScore(int teamGearScore, std::size_t teamSize, int arenaScore);

    // ----- The stage panel and the sweep result -----
    /// The stage panel's enemy team, leader first (empty without the panel).
    [[nodiscard]] std::vector<Card*> getPvEEnemyCards() const;
    [[nodiscard]] BattlePreparePvEInfoLayer* getInfoLayer() const { return m_pInfoLayer; }
    /// The arena panel, shown instead of the stage panel for an arena match.
    [[nodiscard]] BattlePreparePvPInfoLayer* getPvPInfoLayer() const { return m_pPvPInfoLayer; }
    /// Whether a sweep result can open now: not while the last one is still closing.
    [[nodiscard]] bool canShowGameCompleteLayer() const;
    /// The sweep result over this screen, on the hub's stack; it grants the swept stage's rewards.
    void showGameCompleteLayer();
    /// Closes the sweep result; closing one that is closing already does nothing.
    void hideGameCompleteLayer();
    [[nodiscard]] eng::Layer* getGameCompleteLayer() const { return m_pGameCompleteLayer; }
    /// The card detail that team preparation opened on the hub's stack, or null.
    [[nodiscard]] eng::Layer* getCardDisplayLayer() const { return m_pCardDisplayLayer; }

    // ----- Slots -----
    void unlockCardSlotButtonTouchEvent(eng::Object* sender, eng::ui::TouchEventType type);
    void handleBuyCardSlot();
    void unlockCardSlotPaid();

    eng::Ref<eng::Node> createPopDialogContent() override;
    void popDialogOkButtonClicked() override;

    // ----- Parts (read by tests) -----
    [[nodiscard]] BagLayer* getBagLayer() const { return m_pBagLayer; }
    [[nodiscard]] eng::ui::Button* getFightButton() const { return m_pFightButton; }
    [[nodiscard]] eng::ui::Button* getLeaderButton() const { return m_pLeaderButton; }
    [[nodiscard]] eng::ui::Button* getUnlockButton() const { return m_pUnlockButton; }
    [[nodiscard]] eng::ui::ImageView* getSlotImage(int index) const { return m_slotImages[index]; }
    [[nodiscard]] eng::Label* getSkillLine() const { return m_pSkillLine; }
    [[nodiscard]] int getLabelCycle() const { return m_nLabelCycle; }

  private:
    [[nodiscard]] bool initWidgets();
    [[nodiscard]] bool bindWidgets(eng::ui::Widget* root);
    void useLanguageImages();
    void initSlotImages(eng::ui::Widget* root);
    void createSkillLine();
    void createBagLayer();
    static void clearTrialCards();
    void initCardView();
    void createUnlockButton();
    void placeUnlockButton();
    void createLeaderBase();
    void initBattleInfoLayer();
    void attachEnemyTouch(CardView* view);
    void addCardImage(CardView* collectionWidget, Card* card, bool animate);
    void attachSlotTouch(CardView* view);
    void longPressCheck(float dt);
    void showCardDisplayLayerInBattlePrepare(CardView* widget, bool ownCard);
    void takeCard(CardView* widget);
    [[nodiscard]] bool refusedByTrial(const Card* card) const;
    void slideForward(std::size_t from, eng::Vec2 target, bool animate);
    void finishLeaving(CardView* widget);
    void setGSLabel();
    void setLeaderSkillLabel();
    void runLabelAction();
    void showNotice(eng::Node* parent, int z, const std::string& key);
    [[nodiscard]] eng::Vec2 slotPosition(std::size_t index) const;
    [[nodiscard]] int slotOf(const Card* card) const;
    void setSlotOf(Card* card, int slot) const;
    void fight();
    /// The hub that the arena's cloud requests cover and the arena loads from.
    [[nodiscard]] MainMenuScene* arenaHub() const;

    int m_kind = STAGE;
    MainMenuScene* m_pHub = nullptr;
    std::vector<Card*> m_chosenCards;
    /// The team when the screen opened, by card and slot: leaving saves when the team differs.
    std::vector<std::pair<Card*, int>> m_teamAtOpening;
    std::vector<CardView*> m_slotViews;
    int m_nUnlockedSlots = 3;
    std::array<eng::ui::ImageView*, kSlotCount> m_slotImages{};
    int m_nDialogKind = 0;
    int m_nLabelCycle = 0;
    bool m_bLongPressed = false;
    /// The team card last pressed; gone when its widget went meanwhile (a long press then opens nothing).
    eng::WeakRef<CardView> m_pPressedView;
    /// The card detail opened from this screen, on the hub's stack; the hub clears it when it has closed.
    eng::Layer* m_pCardDisplayLayer = nullptr;
    BagLayer* m_pBagLayer = nullptr;
    BattlePreparePvEInfoLayer* m_pInfoLayer = nullptr;
    BattlePreparePvPInfoLayer* m_pPvPInfoLayer = nullptr;
    /// The sweep result on the hub's stack; the hub clears it when it has closed.
    eng::Layer* m_pGameCompleteLayer = nullptr;

    eng::ui::Widget* m_pRoot = nullptr;
    eng::ui::Button* m_pFightButton = nullptr;
    eng::ui::Button* m_pLeaderButton = nullptr;
    eng::ui::Button* m_pUnlockButton = nullptr;
    eng::ui::TextAtlas* m_pGsNumber = nullptr;
    eng::ui::Text* m_pGsCaption = nullptr;
    eng::ui::Text* m_pSkillCaption = nullptr;
    eng::Label* m_pSkillLine = nullptr;
    eng::Vec2 m_skillLineHome;
    eng::Vec2 m_skillCaptionHome;
    eng::Sprite* m_pLeaderBase = nullptr;
};
