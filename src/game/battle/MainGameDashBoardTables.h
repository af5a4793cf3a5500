#pragma once

#include "engine/core/Math.h"

class MainGame;

/// The dashboard's fixed figures, shared by its sources: widget names, pictures, sounds, spacings and the
/// moves of its pulses and warnings; and the few facts about the battle that all its sources ask.
namespace dashboard {

// ----- The battle (defined in MainGameDashBoard.cpp) -----
/// The battle scene, null outside a battle.
[[nodiscard]] MainGame* battle();
[[nodiscard]] bool isTrial();
/// A campaign stage whose fortress holds out against the clock.
[[nodiscard]] bool isDefenseStage();
/// A visible width below the layout's, where the dashboard packs itself tighter.
[[nodiscard]] bool isNarrowScreen();

// ----- Widget names of the layout -----
inline constexpr const char* kBottomPad = "Image_bottom";
inline constexpr const char* kSlotPrefix = "Image_card_";
inline constexpr const char* kMapImage = "Image_map";
inline constexpr const char* kSpeedUp = "Button_speed_up";
inline constexpr const char* kPause = "Button_pause";
inline constexpr const char* kOvercome = "Button_overcome";
inline constexpr const char* kMyFortButton = "Button_my_fort";
inline constexpr const char* kEnemyFortButton = "Button_enemy_fort";
inline constexpr const char* kAddCastleHp = "Button_add_castle_hp";
inline constexpr const char* kAddMine = "Button_add_mine";

// ----- Pictures -----
inline constexpr const char* kMineFramePrefix = "mine_";
inline constexpr const char* kMineFirstFrame = "mine_1.png";
inline constexpr int kMineFrameCount = 10;
inline constexpr float kMineFrameDelay = 0.15f;
inline constexpr float kMinePause = 2;
inline constexpr const char* kMineIcon = "mine_icon.png";
inline constexpr const char* kMinuteTextEn = "en_minite_text.png";
inline constexpr const char* kSecondTextEn = "en_second_text.png";
inline constexpr const char* kSpeedUpOn = "speed_up_button.png";
inline constexpr const char* kSpeedUpOff = "speed_up_button_pressed.png";
inline constexpr const char* kSpeedUpOnEn = "en_game_ui_speed_up_button.png";
inline constexpr const char* kSpeedUpOffEn = "en_game_ui_speed_up_button_pressed.png";

// ----- Sounds -----
inline constexpr const char* kClickSound = "Audio/MainMenu/button_click";
inline constexpr const char* kPaidSound = "Audio/MainMenu/mission_ok_click";
inline constexpr const char* kBattleBeginSound = "Audio/BattleField/battle_begin";

// ----- Colours -----
inline constexpr eng::Color3B kTimerTint{252, 252, 178};
inline constexpr eng::Color3B kTimerWarning{0, 255, 0};
inline constexpr eng::Color3B kFortWarning{255, 0, 0};
inline constexpr eng::Color3B kWhite{255, 255, 255};
inline constexpr eng::Color3B kGrey{128, 128, 128};
inline constexpr eng::Color3B kLabelColour{251, 183, 38};

// ----- Atlas label spacings -----
inline constexpr float kMineLevelSpacing = -8;
inline constexpr float kFortSpacing = -4;
inline constexpr float kMineNumSpacing = -5;
inline constexpr float kTimerSpacing = -2;
inline constexpr float kCountSpacing = -3;

// ----- Pulses: to the peak, then to the rest, each half in this time -----
inline constexpr float kPulseHalfTime = 0.3f;
inline constexpr float kRepairPeak = 0.8f;
inline constexpr float kRepairRest = 0.9f;
inline constexpr float kTimerPeak = 0.7f;
inline constexpr float kTimerRest = 0.5f;
inline constexpr float kFortPeak = 0.5f;
inline constexpr float kFortRest = 0.45f;

// ----- Rules -----
/// The player's fortress below this share of its maximum offers the repair.
inline constexpr float kRepairShare = 0.8f;
/// Warnings: the player's fortress at a fifth of its maximum, the enemy's at a tenth.
inline constexpr int kMyFortWarnDivisor = 5;
inline constexpr int kEnemyFortWarnDivisor = 10;
/// A defence stage's timer warns from this many seconds left.
inline constexpr int kTimerWarnSeconds = 10;
/// While the battle clock is at most this in a defence stage the bonus animation owns the ore counter.
inline constexpr int kDefenseOreClock = 1;
/// The pause and speed-up buttons show once the normal progress is above this stage.
inline constexpr int kFirstStageWithButtons = 1;
/// The ore pack is offered for diamonds once the normal progress is above this stage.
inline constexpr int kFirstStageWithOrePack = 4;
/// Below this VIP level auto fight needs three stars, and trials show no speed-up button.
inline constexpr int kAutoFightVipLevel = 2;
inline constexpr int kFullStars = 3;
inline constexpr float kOrePackOre = 80;
inline constexpr float kNarrowWidth = 960;

// ----- The defence bonus -----
inline constexpr float kOreShareOfFort = 100;
inline constexpr int kEarlyDefenseLastStage = 10;
inline constexpr int kEarlyDefenseDivisor = 2;
inline constexpr int kLateDefenseDivisor = 10;
inline constexpr float kCountSeconds = 1.6f;
inline constexpr eng::Vec2 kOreFlightStart{206, 599};
inline constexpr eng::Vec2 kOreFlightEnd{65, 72};
inline constexpr float kOreFlightTime = 0.3f;
inline constexpr unsigned kOreFlights = 5;
inline constexpr int kOreFlightZ = 641;

// ----- Places and sizes -----
inline constexpr eng::Vec2 kCardViewShift{0, -2};
inline constexpr float kCardViewScale = 0.85f;
inline constexpr float kNarrowCardViewScale = 0.75f;
inline constexpr float kFireBallAreaScale = 1.2f;
inline constexpr int kCardViewZ = 1;
inline constexpr int kFightAnimationZ = 1;
inline constexpr float kFightAnimationSpeed = 1.2f;
inline constexpr int kRadarZ = -1;
inline constexpr int kToastZ = 1;
inline constexpr int kVipToastZ = 11;
inline constexpr int kTextSize = 20;
inline constexpr eng::Vec2 kModeLabelPosition{67, 12.5f};
inline constexpr eng::Vec2 kStageLabelPosition{878, 12.5f};
inline constexpr float kEnglishTimerDrop = 1;

// ----- Narrow screens (visible width below 960) -----
inline constexpr float kNarrowRadarScale = 0.8f;
inline constexpr eng::Vec2 kNarrowTimerShift{0, 10};
inline constexpr float kNarrowTimerTextScale = 0.8f;
inline constexpr eng::Vec2 kNarrowOvercomeShift{-70, 5};
inline constexpr float kNarrowPanelScale = 0.9f;
inline constexpr eng::Vec2 kNarrowMyPanelShift{40, 10};
inline constexpr eng::Vec2 kNarrowEnemyPanelShift{-40, 10};
inline constexpr eng::Vec2 kNarrowPadShift{0, -5};
inline constexpr eng::Vec2 kNarrowButtonShift{50, 5};

// ----- Items (the analytics' prices) -----
inline constexpr const char* kRepairItem = "AddFortHp";
inline constexpr const char* kOrePackItem = "AddMine";
inline constexpr double kRepairPrice = 15;
inline constexpr double kOrePackPrice = 20;
inline constexpr const char* kUseItemEvent = "USE_ITEM";
inline constexpr const char* kItemKey = "ITEMID";
inline constexpr const char* kBattlePayEvent = "BattlePay";

}  // namespace dashboard
