#pragma once

// The fixed figures of the dialog contents: where each label and icon stands, in points from the content's
// origin (x to the right, y up), the icons' frames and scales, the text keys and the amounts that no table
// elsewhere holds. Read only by `PopDialogContentFactory`.

#include <array>
#include <cstdint>

namespace dialog_content {

struct Point {
    float x;
    float y;
};

/// A sprite frame at a scale, standing at one point in English and another in Chinese.
struct Icon {
    const char* frame;
    float scale;
    Point english;
    Point chinese;
};

/// A content made of one text: a wrapping box label or a plain one.
struct TextRow {
    int kind;
    const char* key;
    bool box;
    Point at;
};

// ----- Labels -----
inline constexpr int kFontSize = 26;
inline constexpr std::uint8_t kTextRed = 126, kTextGreen = 81, kTextBlue = 22;
/// The box that wrapping labels fill from the top, centred.
inline constexpr float kBoxWidth = 350, kBoxHeight = 110;
/// A title line and the reward line beneath it.
inline constexpr float kTitleY = 60;
inline constexpr float kRewardY = 5;

// ----- Reward line A: a daily mission's experience and coins -----
inline constexpr Point kExpLabelAt{-60, 5};
inline constexpr Point kCoinLabelAt{130, 5};
inline constexpr Icon kExpIcon{"mission_xp.png", 1.0f, {-21, 5}, {-21, 5}};
inline constexpr Icon kCoinIconA{"coin.png", 0.8f, {80, 4}, {80, 4}};

// ----- Reward line B: diamonds and VIP points -----
inline constexpr Icon kDiamondIconB{"diamond.png", 0.88f, {-16, 5}, {-45, 5}};
inline constexpr Icon kVipIconB{"mission_vp.png", 1.0f, {98, 5}, {65, 5}};
/// The room that the diamond icon and then the VIP icon take between the two amounts.
inline constexpr const char* kRewardBGap = "          +";
inline constexpr int kRewardDiamonds = 10;
inline constexpr int kMonthCardDiamonds = 100;
/// Kind 33: per level of the purchase achievement.
inline constexpr int kPurchaseDiamondsPerLevel = 20;
inline constexpr int kPurchaseVipPointsPerLevel = 10;

// ----- Titles of the daily missions (kinds 6-12, mission type = kind - 6) and achievements (19-33) -----
inline constexpr int kFirstDailyKind = 6;
inline constexpr std::array<const char*, 7> kDailyTitleKeys = {
    "pop_dialog_mission_normal_stage", "pop_dialog_mission_hard_stage", "pop_dialog_mission_pvp",
    "pop_dialog_mission_shilian",      "pop_dialog_mission_evolve",     "pop_dialog_mission_draw_card",
    "pop_dialog_mission_city_or_mine",
};
inline constexpr int kFirstPrimeKind = 19;
inline constexpr std::array<const char*, 15> kPrimeTitleKeys = {
    "pop_dialog_prime_normal_stage", "pop_dialog_prime_hard_stage",   "pop_dialog_prime_star_card",
    "pop_dialog_prime_city",         "pop_dialog_prime_mine",         "pop_dialog_prime_upgrade_team_lv",
    "pop_dialog_prime_kill_enemy",   "pop_dialog_prime_kill_enemies", "pop_dialog_prime_use_shooter",
    "pop_dialog_prime_use_rider",    "pop_dialog_prime_use_footman",  "pop_dialog_prime_dragon",
    "pop_dialog_prime_perfect_pass", "pop_dialog_prime_perfect_pass", "pop_dialog_prime_total_purchase",
};

// ----- Kind 3: buying stamina -----
inline constexpr int kNoStaminaFontSizeEnglish = 24;
inline constexpr Point kNoStaminaAt{0, 10};
inline constexpr std::array<Icon, 3> kNoStaminaIcons = {{
    {"physical_power.png", 0.8f, {-31, 53}, {-31, 53}},
    {"physical_power.png", 0.8f, {20, 21}, {-20, 17}},
    {"diamond.png", 0.8f, {97, 53}, {97, 53}},
}};

// ----- Kind 5: buying a card slot -----
inline constexpr Icon kCardSlotPicture{"card_slot_on_sale.png", 1.0f, {-130, 30}, {-130, 30}};
inline constexpr Point kCardSlotTextAt{30, 0};
/// Prices below this are dollars, the others diamonds.
inline constexpr int kFirstDiamondPrice = 100;
inline constexpr Icon kCardSlotDiamond{"diamond.png", 0.8f, {82, 8}, {96, 8}};

// ----- Kinds 13, 15 and 18: one amount after its text -----
inline constexpr Icon kStaminaRewardIcon{"physical_power.png", 1.0f, {37, 5}, {20, 5}};
inline constexpr const char* kRecommendDiamonds = "10";
inline constexpr Icon kRecommendDiamond{"diamond.png", 0.88f, {39, 5}, {20, 5}};
inline constexpr Icon kSellPriceCoin{"coin.png", 0.8f, {62, 9}, {62, 9}};

// ----- Kinds 34 and 35: a sign-in reward received -----
inline constexpr Point kReceivedAt{0, 10};
inline constexpr Icon kReceivedCoin{"coin.png", 0.8f, {35, -12}, {35, 12}};
inline constexpr Icon kReceivedDiamond{"diamond.png", 0.8f, {35, -12}, {35, 12}};

// ----- Kinds 36 and 37: confirming a pack for a shortfall -----
inline constexpr Point kBuyConfirmAt{0, 10};
inline constexpr int kPackCount = 4;
inline constexpr Icon kBuyDiamondIcon{"diamond.png", 0.8f, {57, 50}, {65, 50}};
inline constexpr Icon kBuyCoinIcon{"coin.png", 0.8f, {62, 50}, {80, 50}};

// ----- Kinds 40 and 41: a gift code's reward, a VIP level gained -----
inline constexpr Point kGiftAt{0, -10};
inline constexpr Point kGainVipAt{0, 10};
inline constexpr Point kVipUnlockAt{-15, -8};
inline constexpr int kVipLevelAutoFight = 2;
inline constexpr int kVipLevelSweep = 3;

// ----- Kind 46: the counter chart; kind 47: a video for a card -----
inline constexpr float kCounterWidth = 380, kCounterHeight = 125;
inline constexpr int kCounterFontSizeEnglish = 22;
inline constexpr int kCounterFontSizeChinese = 24;
inline constexpr Point kCounterAtEnglish{0, 10};
inline constexpr Point kCounterAtChinese{0, -10};
inline constexpr const char* kCounterTextEnglish =
    "Footman overcomes Shooter,\nShooter overcomes Rider,\nRider overcomes Footman,\nChariot is fatal to "
    "Castle!";
inline constexpr const wchar_t* kCounterTextChinese =
    L"步兵克制射手,射手克制骑兵,\n骑兵克制步兵,战车克制建筑!";
inline constexpr float kVideoForCardY = 40;
inline constexpr const char* kVideoForCardEnglish = "Watch a video to get card?";
inline constexpr const wchar_t* kVideoForCardChinese = L"观看视频来获得一次翻卡机会？";

// ----- Contents of one text -----
inline constexpr std::array<TextRow, 3> kTextRows = {{
    {17, "pop_dialog_mission_offerwall", false, {0, 50}},
    {44, "pop_dialog_exit_game", true, {0, 15}},
    {45, "pop_dialog_card_upgrade", true, {0, 10}},
}};

}  // namespace dialog_content
