#pragma once

#include <array>
#include <string>

#include "util/Util.h"

/// Fixed figures of the battle scene: its sounds, pictures, tips and timings.
namespace main_game {

/// The sounds every battle preloads besides those of its units' kinds.
inline constexpr std::array<const char*, 9> kBattleSounds{
    "Audio/MainMenu/team_upgrade",    "Audio/MainMenu/fight",
    "Audio/BattleField/stage_start",  "Audio/BattleField/battle_begin",
    "Audio/BattleField/battle_win",   "Audio/BattleField/battle_lose",
    "Audio/BattleField/battle_cheer", "Audio/BattleField/attack_notification",
    "Audio/BattleField/fort_blast"};
inline constexpr const char* kStageStartSound = "Audio/BattleField/stage_start";
inline constexpr const char* kCheerSound = "Audio/BattleField/battle_cheer";
inline constexpr const char* kAttackNotificationSound = "Audio/BattleField/attack_notification";
/// The battle music, played with this extension through the music player.
inline constexpr const char* kBattleMusic = "Audio/BattleField/battle_pvp";
inline constexpr const char* kMusicExtension = ".ogg";

/// Mode names by `MainGame::PvEType`, up to dragons; UTF-8.
inline constexpr std::array<const char*, 7> kPveNamesEn{"3 Lanes",   "5 Lanes",   "Defense", "Rush Mode",
                                                        "Boss Mode", "Warp Gate", "Dragons"};
inline constexpr std::array<const char*, 7> kPveNamesCn{"三通道", "五通道", "防守关", "速推关",
                                                        "Boss关", "传送门", "屠龙"};

// ----- The opening, in the battlefield's scaled time -----
inline constexpr float kOpeningWait = 0.25f;
inline constexpr float kOpeningMoveTime = 1.0f;
inline constexpr float kOpeningBeforeFight = 0.1f;
inline constexpr float kFightAnimationTime = 1.7f;

// ----- Scenery -----
/// Dashboard and pad are laid out for this width and shrink on narrower screens.
inline constexpr float kDashBoardWidth = 960;
/// The pause dialog's dimmer.
inline constexpr std::uint8_t kDimmerOpacity = 128;
inline constexpr int kDimmerZ = -1;

// ----- Tips -----
inline constexpr const char* kAutoFightTip = "tutorial_auto_fight_tip.png";
inline constexpr float kAutoFightTipShiftX = 24;
inline constexpr float kAutoFightTipY = 446;
inline constexpr const char* kDefenseTip = "tutorial_defense.png";
inline constexpr const char* kBossTip = "tutorial_boss.png";
inline constexpr const char* kWarpGateTip = "tutorial_wrapgate.png";
inline constexpr float kModeTipRaise = 30;
inline constexpr float kDefenseTipShiftX = 330;
inline constexpr float kDefenseTipBelowTop = 150;
/// On screens at most this wide the defence tip moves by (44, 14).
inline constexpr float kNarrowTipWidth = 854;
inline constexpr float kNarrowDefenseTipShiftX = 44;
inline constexpr float kNarrowDefenseTipShiftY = 14;
/// Stages whose number mod 10 is one of these repeat their mode tip while they have at most 2 stars.
inline constexpr std::array<int, 3> kRepeatTipStages{0, 4, 7};
inline constexpr int kRepeatTipLastStage = 30;
inline constexpr int kRepeatTipMaxStars = 2;
inline constexpr int kFullStars = 3;

// ----- The tutorial's first battle -----
inline constexpr int kTutorialOreStep = 6;
inline constexpr int kTutorialSkillStep = 7;
inline constexpr int kTutorialDragStep = 8;
inline constexpr int kTutorialDragAgainStep = 9;
/// The step the first battle's end leads to; below it the pause and speed buttons stay hidden.
inline constexpr int kTutorialBattleDoneStep = 10;
inline constexpr const char* kTutorialAnalyticsLevel = "tutor3";
inline constexpr const char* kOreTip = "tutorial_mine_need_tip.png";
inline constexpr const char* kSkillTip = "tutorial_skill_tip.png";
inline constexpr const char* kDragTip = "tutorial_drag_card_tip.png";
inline constexpr const char* kDragAgainTip = "tutorial_drag_card_tip2.png";
/// Tips move to the corners on screens narrower than this.
inline constexpr float kNarrowTutorialWidth = 960;
inline constexpr float kOreTipShiftX = 264;
inline constexpr float kOreTipY = 180;
inline constexpr float kSkillTipShiftX = 208;
inline constexpr float kSkillTipY = 190;
inline constexpr float kNarrowTipMargin = 20;
inline constexpr float kNarrowTipY = 140;
inline constexpr float kDragTipShiftX = 200;
inline constexpr float kDragTipY = 230;
/// The finger drags from the first card slot by this much.
inline constexpr float kDragFingerX = -50;
inline constexpr float kDragFingerY = 190;

// ----- The end -----
inline constexpr float kEndCameraTime = 0.3f;
inline constexpr float kCheerDelay = 0.1f;
inline constexpr float kCelebrateDelay = 0.3f;
inline constexpr float kResultDelay = 4.0f;
inline constexpr float kDefenseResultDelay = 2.0f;
/// The grey layer under the result screen.
inline constexpr int kGreyLayerTag = 4;
inline constexpr std::uint8_t kGreyLayerOpacity = 128;
inline constexpr float kResultPopScale = 1.0f;
/// The endless trial counts as won past the record or past this many seconds.
inline constexpr int kNoEndWinSeconds = 89;
/// A winner starts cheering after one of these delays, drawn uniformly.
inline constexpr std::array<float, 3> kCelebrateStarts{0, 0.2f, 0.4f};
inline constexpr const char* kCelebrateMovement = "celebrate";
inline constexpr const char* kDieMovement = "die";
inline constexpr float kLoserWait = 1.0f;
inline constexpr float kLoserFade = 1.0f;
inline constexpr int kDeathFrames = 7;
inline constexpr const char* kDeathFramePrefix = "death effect_";
inline constexpr float kDeathFrameDelay = 0.1f;
inline constexpr const char* kBloodImage = "blood.png";
inline constexpr float kBloodDelay = 0.4f;
inline constexpr float kBloodHold = 1.5f;
inline constexpr float kBloodFade = 1.5f;
inline constexpr const char* kGhostImage = "ghost.png";
inline constexpr float kGhostScale = 1.2f;
inline constexpr float kGhostWait = 0.5f;
inline constexpr float kGhostRiseTime = 0.4f;
inline constexpr float kGhostFadeTime = 0.6f;

// ----- Ore for a kill -----
inline constexpr const char* kMineIcon = "mine_icon.png";
inline constexpr int kMineIconZ = 641;
inline constexpr float kMineIconRaise = 40;
inline constexpr float kMineIconRise = 80;
inline constexpr float kMineIconTime = 0.9f;
/// min(stage / kKillOreStages + kKillOreBase, kKillOreMax), a whole-number division.
inline constexpr int kKillOreStages = 30;
inline constexpr int kKillOreBase = 4;
inline constexpr int kKillOreMax = 8;

// ----- Warnings -----
inline constexpr const char* kFortWarning = "fort_be_attacted_warning.png";
inline constexpr float kFortWarningY = 320;
inline constexpr float kWarningSoundBlock = 3.0f;
inline constexpr float kWarningPulseHigh = 1.1f;
inline constexpr float kWarningPulseLow = 0.9f;
inline constexpr float kWarningPulseTime = 0.5f;
inline constexpr float kWarningHiddenScale = 0.5f;
inline constexpr const char* kBossWarning = "boss_coming_tip.png";
inline constexpr const char* kWarpGateWarning = "warp_gate_coming_tip.png";
inline constexpr float kComingWarningStartScale = 2.0f;
inline constexpr float kComingWarningShrinkTime = 0.5f;
inline constexpr float kComingWarningHold = 2.0f;

/// The picture of that name in the game's language: English ones carry the prefix "en_".
[[nodiscard]] inline std::string localisedImage(const char* name) {
    return Util::sUseEnglish ? std::string("en_") + name : std::string(name);
}

}  // namespace main_game
