#pragma once

#include <array>

#include "data/Player.h"
#include "ui/common/BackkeyInterface.h"

namespace eng::ui {
class Button;
class ImageView;
class LoadingBar;
class Widget;
enum class TouchEventType;
}  // namespace eng::ui

/// The online-time rewards over the hub: four rewards a day for the seconds played today (`ActiveTime`, which
/// the hub and the battle advance): 500 coins at 5 minutes, a pumpkin card at 15, 20 diamonds at 30 and 30 at
/// 60. A reward is claimed once a day by its button; the bar shows the time in four equal quarters, one for
/// each reward. Opened on the hub's stack (`MainMenuScene::showActiveStatusLayer`), closed by its button or
/// the back key. The flags of claimed rewards live in the profile and fall with the daily reset.
class ActiveStatusLayer : public BackkeyInterface {
  public:
    static constexpr const char* kLayoutFile = "UI/MainMenu/ActiveStatusLayer/ActiveStatusLayer_1.ExportJson";

    enum class Reward { Coins, PumpkinCard, Diamonds };
    /// One online-time reward: the seconds it needs, its flag in the profile, what it gives and how the
    /// claim is told.
    struct Row {
        float seconds;
        bool Player::*claimed;
        Reward reward;
        int amount;
        const char* button;
        const char* noticeEnglish;
        const char* noticeChinese;
        /// Null: the claim plays no sound.
        const char* sound;
    };
    static constexpr const char* kClaimSound = "Audio/MainMenu/draw_card";
    static constexpr std::array<Row, 4> kRows = {{
        {300, &Player::ActiveCoinGet, Reward::Coins, 500, "Button_coin", "Got 500 coins!", "获得500金币!",
         kClaimSound},
        {900, &Player::ActivePumpkinCardGet, Reward::PumpkinCard, 1, "Button_pumpkin",
         "Got one pumpkin card!", "获得2星南瓜卡", kClaimSound},
        {1800, &Player::ActiveDiamond20Get, Reward::Diamonds, 20, "Button_diamond_20", "Got 20 diamonds!",
         "获得20钻石!", kClaimSound},
        {3600, &Player::ActiveDiamond30Get, Reward::Diamonds, 30, "Button_diamond_30", "Got 30 diamonds!",
         "获得30钻石!", nullptr},
    }};
    /// The pumpkin card: the chariot camp's kind 4, level 1, 2 stars.
    static constexpr int kPumpkinKind = 4;
    static constexpr int kPumpkinStars = 2;

    /// The bar's percentage at `seconds` online: each reward's band fills one quarter.
    [[nodiscard]] static float progressPercent(float seconds);

    /// Registers the screen's factory with the hub (once, at start-up).
    static void registerScreen();
    [[nodiscard]] static ActiveStatusLayer* create();
    bool init() override;
    void update(float dt) override;

    void buttonCallBack(eng::ui::Widget* sender, eng::ui::TouchEventType type);

    [[nodiscard]] eng::ui::Button* getRewardButton(std::size_t row) const { return m_buttons.at(row); }
    [[nodiscard]] eng::ui::LoadingBar* getBar() const { return m_pBar; }

  private:
    void initWedgets();
    void useEnglishImages();
    void addBackdrops();
    void claim(std::size_t row);

    eng::ui::Widget* m_pRoot = nullptr;
    std::array<eng::ui::Button*, kRows.size()> m_buttons{};
    std::array<eng::ui::ImageView*, kRows.size()> m_claimed{};
    eng::ui::Button* m_pClose = nullptr;
    eng::ui::LoadingBar* m_pBar = nullptr;
};
