#pragma once

#include <array>
#include <string>
#include <vector>

#include "data/Card.h"
#include "engine/core/Math.h"
#include "ui/common/BackkeyInterface.h"
#include "ui/common/PopDialogParent.h"

namespace eng::ui {
class Button;
class ImageView;
class TextAtlas;
class Widget;
enum class TouchEventType;
}  // namespace eng::ui

class GameCompleteLayer;

/// The flip-a-card draw that the result screen of a won campaign stage opens over the finished battle. Six
/// rewards show face up, turn face down, gather into a pile and are dealt out again as face-down cards; each
/// tap on one wins a reward. The first pick is free, every further pick costs diamonds (10, or 30 on the last
/// stage of a chapter) or, once a run of the program, a rewarded video. Which reward a tap reveals is rolled
/// at the tap, not by where the cards were dealt. The rewards live only in the layer: closing forfeits what
/// was not picked. A child of its result screen (`GameCompleteLayer::showLuckyDrawLayer`), which closes it;
/// made only by the result screen's pop-up factory.
class LuckyDrawLayer : public BackkeyInterface, public PopDialogParent {
  public:
    static constexpr const char* kLayoutFile = "Game/LuckyDrawLayer/LuckyDrawLayer_1.ExportJson";
    /// A video pick has been granted by a draw in this run of the program.
    static inline bool s_bVideoShowed = false;

    static constexpr int kRewardCount = 6;
    /// The rewards, numbered as the tags of their card buttons.
    enum Reward { ONE_STAR_CARD = 1, TWO_STAR_CARD = 2, COINS = 3, DIAMONDS = 4, ITEM_A = 5, ITEM_B = 6 };
    static constexpr float kFlipTime = 0.4f;
    /// Where the cards gather, and how fast cards move (points a second).
    static constexpr eng::Vec2 kPileAt{480, 320};
    static constexpr float kMoveSpeed = 1500;
    static constexpr int kPrice = 10;
    static constexpr int kChapterEndPrice = 30;
    /// The result screen's dialog z for the video offer.
    static constexpr int kDialogZ = 101;
    /// The figure on a card reward's face.
    static constexpr eng::Vec2 kFigureAt{52, 40};
    static constexpr eng::Vec2 kDragonAt{55, 95};
    static constexpr float kFigureScale = 0.6f;

    /// Registers the draw's maker with the result screen (once, at start-up).
    static void registerPopup();
    [[nodiscard]] static LuckyDrawLayer* create();
    bool init() override;
    void onEnter() override;
    void update(float dt) override;

    /// Whether the stage is the last of its chapter, which triples coins, diamonds and the price.
    [[nodiscard]] static bool isChapterEnd(int stage);
    /// The reward of the free first pick for a roll of 1-1000: never the 2-star card nor the diamonds.
    [[nodiscard]] static Reward firstPickReward(int roll, bool chapterEnd);
    /// Adds `count` of a draw item kind (1-7) to the profile's counters and saves.
    static void handelGetProp(int kind, int count);

    void getRandomRewards();
    void initWidgets();
    void setButtonContent(eng::ui::Button* button, int reward);
    void setPropImage(eng::ui::TextAtlas* label, eng::ui::ImageView* text, eng::ui::ImageView* type,
                      eng::ui::ImageView* bottom, int kind);
    void runShuffleAction();
    void buttonClicked(eng::ui::Widget* sender, eng::ui::TouchEventType type);
    /// A tap on a face-down card once picking is enabled: charges and reveals a pick, or offers the video.
    void tapPick(eng::ui::Button* pick);
    /// Chooses the reward card that the current pick reveals and takes it from the remaining ones.
    [[nodiscard]] eng::ui::Button* getClickedBtn();
    void getNextReward();
    void handleLuckyDraw(int reward);
    void setButtonFlip(eng::ui::Button* button, bool faceUp);
    static void setButtonChildrenVisible(eng::ui::Button* button, bool visible);

    eng::Ref<eng::Node> createPopDialogContent() override;
    void popDialogOkButtonClicked() override;

    void setOwner(GameCompleteLayer* owner) { m_pOwner = owner; }
    [[nodiscard]] bool isPickingEnabled() const { return m_bPickingEnabled; }
    [[nodiscard]] int getPicksMade() const { return m_nPicks; }
    /// The price of the next pick: nothing for the first.
    [[nodiscard]] int getPickCost() const;
    [[nodiscard]] int getCoins() const { return m_nCoins; }
    [[nodiscard]] int getDiamonds() const { return m_nDiamonds; }
    [[nodiscard]] int getItemKindA() const { return m_nItemKindA; }
    [[nodiscard]] int getItemKindB() const { return m_nItemKindB; }
    [[nodiscard]] Card* getRewardCard(int stars) const { return m_cards.at(stars - 1).get(); }
    /// A video for a pick was started here and waits to be paid.
    [[nodiscard]] bool isVideoPending() const { return m_bVideoPending; }
    [[nodiscard]] const std::vector<eng::ui::Button*>& getRemainingRewards() const { return m_remaining; }
    [[nodiscard]] eng::ui::Button* getPickButton(int i) const { return m_picks.at(i - 1); }
    [[nodiscard]] eng::ui::Button* getRewardButton(int reward) const {
        return m_rewardButtons.at(reward - 1);
    }
    [[nodiscard]] eng::ui::Button* getCloseButton() const { return m_pClose; }
    /// The seconds from entering until picking is enabled.
    [[nodiscard]] float getDealEnd() const { return m_dealEnd; }

  private:
    [[nodiscard]] bool bindWidgets(eng::ui::Widget* root);
    void useEnglishImages(eng::ui::Widget* root);
    void addFigure(eng::ui::Button* button, const Card& card);
    void offerVideo();
    void payVideo();
    void pollPurchase();

    GameCompleteLayer* m_pOwner = nullptr;
    int m_nStage = 0;
    std::array<eng::Vec2, kRewardCount> m_cardPositions{};
    std::array<eng::ui::Button*, kRewardCount> m_rewardButtons{};
    std::vector<eng::ui::Button*> m_remaining;
    std::vector<eng::ui::Button*> m_picks;
    std::array<eng::Ref<Card>, 2> m_cards;
    std::array<eng::ui::ImageView*, kRewardCount> m_priceTags{};
    eng::ui::Button* m_pClose = nullptr;
    eng::ui::TextAtlas* m_pCostLabel = nullptr;
    int m_nCoins = 0;
    int m_nDiamonds = 0;
    bool m_bPickingEnabled = false;
    int m_nItemKindA = -1;
    int m_nItemKindB = -1;
    int m_nItemCountA = 1;
    int m_nItemCountB = 1;
    int m_nCost = 0;
    int m_nPicks = 0;
    eng::ui::Button* m_pLastTapped = nullptr;
    bool m_bVideoPending = false;
    float m_dealEnd = 0;
};
