#pragma once

#include <array>

#include "ui/common/BackkeyInterface.h"

namespace eng {
class Node;
class Sprite;
namespace ui {
class Button;
class ImageView;
class TextAtlas;
class Widget;
enum class TouchEventType;
}  // namespace ui
}  // namespace eng

/// The prize wheel over the hub. A spin costs 20 diamonds, or five battle points (one per won battle). The
/// wheel turns while a spin button is held and slows down once it is let go; the sector under the pointer
/// where it stops is the prize, granted and saved at once. One prize is a lucky star: up to three stay in
/// the profile between visits and are exchanged at any time for a card of that many stars, shown by the
/// card reveal. The hub opens the screen from its wheel button (`MainMenuScene::showDiskLuckyDrawLayer`).
class DiskLuckyDrawLayer : public BackkeyInterface {
  public:
    static constexpr const char* kLayoutFile =
        "UI/MainMenu/DiskLuckyDrawLayer/DiskLuckyDrawLayer_1.ExportJson";
    static constexpr int kPrice = 20;
    /// Battle points that a free spin takes.
    static constexpr int kFreeSpinPoints = 5;
    static constexpr int kMaxLuckyStars = 3;
    /// Where the won prize pops up and where a won lucky star starts its flight.
    static constexpr float kPrizeX = 335, kPrizeY = 266;
    static constexpr float kStarFlightX = 330, kStarFlightY = 206;

    /// The prizes, numbered as the wheel's sectors.
    enum RewardType {
        PUMPKIN = 0,
        STAMINA = 1,
        DIAMOND_10 = 2,
        ITEM_A = 3,
        COIN_1000 = 4,
        LUCKY_STAR = 5,
        DIAMOND_100 = 6,
        ITEM_B = 7,
    };

    /// Lucky stars held (0-3), copied from the profile when the screen is built and written back on change.
    static inline int m_nLuckyStarNum = 0;
    /// Seconds the wheel has turned since the slow-down rule of the 100 diamonds last drew.
    static inline float s_checkRewardTime = 0;
    /// That rule's current decision: whether the wheel slows down over the 100 diamonds.
    static inline bool s_decreaseSpeed = true;

    /// Registers the screen's factory with the hub (once, at start-up).
    static void registerScreen();
    [[nodiscard]] static DiskLuckyDrawLayer* create();
    bool init() override;
    void update(float dt) override;

    /// The sector under the pointer at a clockwise rotation of the wheel, in degrees.
    [[nodiscard]] static RewardType getRewardType(float rotation);
    /// Adds `count` of a battle item (1 fort repair, 2 ore pack, 3 fire ball, 4 speed boost, 5 boss boost,
    /// 6 exp boost, 7 property boost) to the profile's counters.
    static void handelGetProp(int kind, int count);
    /// The picture of a battle item's prize ("en_" prefixed in English).
    [[nodiscard]] static std::string getPropImage(int kind);

    void buttonClicked(eng::ui::Widget* sender, eng::ui::TouchEventType type);
    void handelGetReward(int sector);
    void handleGetCard();
    void showRewardTypeImage(int sector);
    void refreshUI();

    [[nodiscard]] bool isSpinning() const { return m_bSpinning; }
    [[nodiscard]] bool isReleased() const { return m_bReleased; }
    [[nodiscard]] float getSpeed() const { return m_fSpeed; }
    [[nodiscard]] float getRotation() const { return m_fRotation; }
    [[nodiscard]] int getItemKindA() const { return m_nItemKindA; }
    [[nodiscard]] int getItemKindB() const { return m_nItemKindB; }
    [[nodiscard]] eng::Node* getRewardImage() const { return m_pRewardImage; }
    /// Stands the wheel at a rotation (tests and the driver aim at a sector with it).
    void setWheelRotation(float rotation);
    [[nodiscard]] eng::ui::Button* getButton(const char* name) const;

  protected:
    /// The back key is ignored while the wheel turns, and the press is left to no one else either.
    [[nodiscard]] bool takesBackKey() const override { return !m_bSpinning; }

  private:
    void initWidgets();
    void startSpin();
    void releaseSpin();
    void stopSpin();
    void slowDown();
    void exchangeStars();
    void placeStars();
    void showStarCard(int stars);
    void setPropImage(eng::ui::ImageView* image, int kind);
    void clearHubTip();

    eng::ui::Widget* m_pRoot = nullptr;
    eng::ui::ImageView* m_pDisk = nullptr;
    eng::ui::Button* m_pClose = nullptr;
    eng::ui::Button* m_pExchange = nullptr;
    eng::ui::Button* m_pDraw = nullptr;
    eng::ui::Button* m_pDrawFree = nullptr;
    std::array<eng::ui::ImageView*, 3> m_starSlots{};
    eng::ui::ImageView* m_pExchangeContent = nullptr;
    eng::ui::ImageView* m_pPropA = nullptr;
    eng::ui::ImageView* m_pPropB = nullptr;
    eng::ui::TextAtlas* m_pPrice = nullptr;
    eng::ui::TextAtlas* m_pNeedWins = nullptr;
    eng::ui::TextAtlas* m_pFreeNum = nullptr;
    eng::Node* m_pRewardImage = nullptr;
    std::array<eng::Sprite*, 3> m_stars{};

    bool m_bSpinning = false;
    bool m_bReleased = false;
    float m_fSpeed = 0;
    float m_fRotation = 0;
    int m_nItemKindA = -1;
    int m_nItemKindB = -1;
    int m_nPrice = kPrice;
};
