#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "cloud/Networker.h"
#include "engine/core/Ref.h"
#include "ui/common/BackkeyInterface.h"

class Card;
class CardView;
namespace eng {
class Node;
class ProgressTimer;
namespace ui {
class Button;
class ImageView;
class TextAtlas;
class Widget;
}  // namespace ui
}  // namespace eng

/// The result screen of a battle, a sweep or an arena fight. At entry it works out what the result earned
/// (stars, rank experience, coins, diamonds, card experience, a dropped card, the next stage, daily missions
/// and achievements, the endless-trial record), writes it into the profile, which it saves once, uploads a
/// new endless-trial best to the player's cloud record, and shows it: a layout arranged by the kind of
/// result, with rolling figures, landing stars, the rank bar, the team's cards gaining experience and the
/// dropped card sliding in, then the win or loss sound. Its buttons leave through the loading screen with
/// the screen the hub shall reopen; it opens its own follow-ups over the finished battle (lucky draw,
/// rating, gift-pack offer, level-up notice, promotion).
///
/// The battle scene, the arena or team preparation creates it, fills the facts of the battle
/// (`setBattleFacts`) and the battle team (`setChosenCards`), adds it and pops it in. Game thread only.
class GameCompleteLayer : public BackkeyInterface, public Networker {
  public:
    enum GameCompleteType {
        GAME_COMPLETE_PVE_SUCCESS = 0,
        GAME_COMPLETE_PVE_FAILED = 1,
        GAME_COMPLETE_PVE_CLEAR = 2,
        GAME_COMPLETE_PVP_SUCCESS = 3,
        GAME_COMPLETE_PVP_FAILED = 4,
        GAME_COMPLETE_TRIAL_SUCCESS = 5,
        GAME_COMPLETE_TRIAL_FAILED = 6
    };

    /// What the battlefield tells of the battle that ended; unused by sweeps and arena fights.
    struct BattleFacts {
        /// Whole seconds of the battle clock.
        int clock = 0;
        /// The player's fortress: hit points left and maximum.
        int fortHp = 0;
        int fortMaxHp = 1;
        int kills = 0;
        int dragons = 0;
        /// Only units of that camp were raised (all three hold when none was raised).
        bool onlyFootman = false;
        bool onlyShooter = false;
        bool onlyRider = false;
    };

    // Process counters: 0 at launch, held in memory only.
    /// Consecutive campaign and trial losses.
    static inline int s_nLoseTimes = 0;
    /// Normal campaign wins and sweeps since the last card drop.
    static inline int s_noPvEDropTimes = 0;
    /// The same for hard and hell together.
    static inline int s_noPvEDropHardTimes = 0;
    /// Endless-trial results without a drop since the last drop.
    static inline int s_noTrialNoEndDropTimes = 0;
    /// Arena wins without a drop since the last drop.
    static inline int s_noPvPDropTimes = 0;

    /// Promotion chances counted, for the one-in-three rule.
    static inline int s_nShowTimes = 0;

    /// The follow-up pop-ups that other screens' classes make: they register their makers at start-up. The
    /// maker of the gift-pack offer gets its `GiftBagLayer::GiftBagLayerType`, the others 0.
    enum class Popup { LuckyDraw, Rate, GiftBag };
    using PopupFactory = std::function<eng::Layer*(GameCompleteLayer* owner, int type)>;
    static void setPopupFactory(Popup kind, PopupFactory factory);
    /// How the sweep result closes on team preparation; registered by team preparation.
    static void setSweepCloser(std::function<void()> close);

    // Layout.
    static constexpr const char* LAYOUT_FILE = "Game/GameCompleteLyer/GameCompleteLayer_1.ExportJson";
    static constexpr float kDesignWidth = 960;
    static constexpr int kCardCount = 6;
    static constexpr int kStarCount = 3;
    /// z orders on the layer.
    static constexpr int kLayoutZ = 0;
    static constexpr int kCardViewZ = 1;
    static constexpr int kRecordMarkZ = 2;
    static constexpr int kRankBarZ = 2;
    static constexpr int kLuckyDrawZ = 10;
    static constexpr int kPopupZ = 65555;

    [[nodiscard]] static GameCompleteLayer* create(GameCompleteType type);

    [[nodiscard]] static bool isInBattlePvE(int type) { return type == 0 || type == 1; }
    [[nodiscard]] static bool isPvESuccessed(int type) { return type == 0; }
    [[nodiscard]] static bool isInPvEClear(int type) { return type == 2; }
    [[nodiscard]] static bool isInBattlePvP(int type) { return type == 3 || type == 4; }

    /// The layout arranged for the type, the rank bar, the loss streak and the analytics of the stage.
    bool init() override;
    /// Works out, records and shows the result the first time the layer enters.
    void onEnter() override;
    /// Lowers the tutorial shield and releases the dropped card.
    void onExit() override;

    /// The pop-in to `scale`: the creator calls it with 1, or for the sweep with min(width / 960, 1).
    void showPopAction(float scale);

    // Buttons: each acts when a touch on it ends.
    void continueButtonClicked();
    void upgradeCastleButtonClicked();
    void drawCardButtonClicked();
    void giftButtonClicked();

    // Follow-up pop-ups; none is opened twice.
    void showLuckyDrawLayer();
    /// Called by the lucky draw as it closes: the rating dialog or the promotion follows.
    void hideLuckyDrawLayer();
    void showRateLayer();
    void hideRateLayer();
    void showGiftBagLayer(int type);
    void hideGiftBagLayer();
    void showLevelUpAction();
    void showPromotion();

    // Layout steps.
    bool initWidgets();
    void setWidgetsByType();
    void hideAllWidgets();
    void setFailTitlesAndButtons();
    void createRankBar();
    void showNoEndRecords();

    // Animations.
    void showReward(int stars, int experience, int coins, int diamonds);
    /// Rolls the label from 0 to `amount` in steps of at least 0.05 s over `duration`.
    void showNumberAddAction(eng::ui::TextAtlas* label, int amount, float duration);
    /// The label's running value after adding `step`.
    float getCurrentLabelNum(eng::ui::TextAtlas* label, float step);
    void resetCurrentLabelNum(eng::ui::TextAtlas* label);
    void showStar(int stars);
    void showCardViews(int cardExperience);
    void showNoEndTrialNewRewordTip();
    void shakeLayer();

    /// A widget of the layout by name (null when the layout lacks it).
    [[nodiscard]] eng::ui::Widget* getWidget(std::string_view name) const;
    [[nodiscard]] eng::ProgressTimer* getRankBar() const { return m_pRankBar; }
    [[nodiscard]] const std::vector<eng::ui::ImageView*>& getStarImages() const { return m_starImages; }
    [[nodiscard]] const std::vector<CardView*>& getResultCardViews() const { return m_resultCardViews; }
    [[nodiscard]] CardView* getDropCardView() const { return m_pDropCardView; }
    [[nodiscard]] eng::Node* getLuckyDrawLayer() const { return m_pLuckyDrawLayer.get(); }
    [[nodiscard]] eng::Node* getRateLayer() const { return m_pRateLayer.get(); }
    [[nodiscard]] eng::Node* getGiftBagLayer() const { return m_pGiftBagLayer.get(); }

    void setBattleFacts(const BattleFacts& facts) { m_facts = facts; }
    void setChosenCards(std::vector<Card*> cards) { m_chosenCards = std::move(cards); }

    /// Works out and records everything the result earned, in order, and saves the profile once. Runs once;
    /// later calls do nothing.
    void evaluateResult();

    // The rules, each on the profile singleton; `evaluateResult` calls them in order.
    [[nodiscard]] int calculateStarReward();
    [[nodiscard]] int calculateXPReward(int stars) const;
    /// Also reports the kill-based achievements.
    [[nodiscard]] int calculateCoinReward(int stars);
    /// Also writes the usage-log events of the result.
    [[nodiscard]] int calculateDiamondReward(int stars);
    [[nodiscard]] int calculateCardXPReward() const;
    /// Rolls this result's drop; a dropped card joins the collection and becomes `getDropCard`.
    void getDroppedCard();
    /// The three rolls: a new player card (one extra reference for the caller), or null.
    [[nodiscard]] Card* getDropCardInPvE();
    [[nodiscard]] Card* getDropCardInTrial();
    [[nodiscard]] Card* getDropCardInPvP();
    void unlockNewStage();
    void saveMission();
    /// A new endless-trial best: recorded in the profile and uploaded (`uploadNoEndTrialTime`).
    void saveNoEndTrialBestTime();
    /// Sends the best time to the player's cloud record, creating the record first when there is none.
    void uploadNoEndTrialTime();
    /// The upload's answer: a failure shows the connection notice; the local record stands.
    void sendNoEndTrialTimeCallback(bool ok, void* payload);
    void saveData(int coins, int diamonds, int stars);
    void updateRankXP(float experience, float delay);
    [[nodiscard]] std::vector<Card*>* getChosenCards() { return &m_chosenCards; }

    // What the screen shows.
    [[nodiscard]] GameCompleteType getType() const { return m_type; }
    [[nodiscard]] int getStars() const { return m_stars; }
    [[nodiscard]] int getExperience() const { return m_experience; }
    [[nodiscard]] int getCoins() const { return m_coins; }
    [[nodiscard]] int getDiamonds() const { return m_diamonds; }
    [[nodiscard]] int getCardExperience() const { return m_cardExperience; }
    [[nodiscard]] Card* getDropCard() const { return m_pDropCard.get(); }
    [[nodiscard]] bool hasGainedLevels() const { return m_bLevelsGained; }
    /// First three stars on a stage: doubled experience and half as many coins again.
    [[nodiscard]] bool hasDoubleBonus() const { return m_bDoubleBonus; }
    /// A new endless-trial record.
    [[nodiscard]] bool hasNewRecord() const { return m_bNewRecord; }
    /// The lost marks of the third and second stars ("Image_small_dark_star_3", "..._2").
    [[nodiscard]] bool isThirdStarLost() const { return m_bThirdStarLost; }
    [[nodiscard]] bool isSecondStarLost() const { return m_bSecondStarLost; }
    /// Whether the stars are shown: a campaign win, or a won trial other than the endless one.
    [[nodiscard]] bool showsStars() const;

    static constexpr const char* LOST_THIRD_STAR_IMAGE = "Image_small_dark_star_3";
    static constexpr const char* LOST_SECOND_STAR_IMAGE = "Image_small_dark_star_2";

  protected:
    /// Over the hub the back key closes the sweep result as Continue does.
    void closeByBackKey() override;

  private:
    /// The types that read a battlefield: 0, 1, 5 and 6.
    [[nodiscard]] bool hasBattlefield() const;
    [[nodiscard]] bool isEndlessTrialResult() const;
    void giveCardExperience(int amount);
    void addDroppedCard(Card* card);
    void showConnectFailed(int zOrder);

    // Screen steps (GameCompleteScreen*.cpp).
    [[nodiscard]] bool hasScreen() const { return m_pRoot != nullptr; }
    [[nodiscard]] eng::ui::Button* button(std::string_view name) const;
    [[nodiscard]] eng::ui::ImageView* image(std::string_view name) const;
    [[nodiscard]] eng::ui::TextAtlas* atlas(std::string_view name) const;
    void show(std::string_view name, bool visible = true) const;
    void moveBy(std::string_view name, float dx, float dy) const;
    void addListeners();
    void addDecorations();
    void useEnglishImages();
    void findCardsAndStars();
    void showLossTints();
    void runRankBar(int levels, int oldExperience, int oldNeed);
    void playResultSound();
    void showTutorialPointers(bool firstTimeLost);
    void scheduleLuckyDraw();
    [[nodiscard]] CardView* placeCardView(Card* card, int kind, eng::Node* at, float dx);
    /// Sets the screen the hub reopens and leaves through the loading screen of that
    /// `TessaruneLoading::LoadingLayer` type, over the battle scene or the layer beneath the result.
    void leave(int reopen, int loading);
    [[nodiscard]] bool isOpen(const eng::Node* popup) const;
    eng::Layer* openPopup(Popup kind, int type, int z);
    void closePopupLater(eng::WeakRef<eng::Node>& slot);
    [[nodiscard]] bool ownsPopup(const eng::Node* popup) const;

    GameCompleteType m_type = GAME_COMPLETE_PVE_SUCCESS;
    BattleFacts m_facts;
    std::vector<Card*> m_chosenCards;
    std::vector<CardView*> m_resultCardViews;
    eng::Ref<Card> m_pDropCard;
    bool m_bEvaluated = false;
    bool m_bLevelsGained = false;
    bool m_bDoubleBonus = false;
    bool m_bNewRecord = false;
    bool m_bThirdStarLost = false;
    bool m_bSecondStarLost = false;
    int m_stars = 0;
    int m_experience = 0;
    int m_coins = 0;
    int m_diamonds = 0;
    int m_cardExperience = 0;
    float m_rankBarDelay = 0;

    // The screen.
    std::map<std::string, eng::ui::Widget*, std::less<>> m_widgets;
    eng::ui::Widget* m_pRoot = nullptr;
    eng::ProgressTimer* m_pRankBar = nullptr;
    std::map<const eng::ui::TextAtlas*, float> m_labelValues;
    std::vector<eng::ui::ImageView*> m_cardImages;
    std::vector<eng::ui::ImageView*> m_starImages;
    CardView* m_pDropCardView = nullptr;
    /// The open pop-ups; each may close itself.
    eng::WeakRef<eng::Node> m_pLuckyDrawLayer;
    eng::WeakRef<eng::Node> m_pRateLayer;
    eng::WeakRef<eng::Node> m_pGiftBagLayer;
    /// The furthest normal stage before this result unlocked the next one.
    int m_nFurthestStageBefore = 0;
};
