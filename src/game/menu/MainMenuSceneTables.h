#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Math.h"
#include "menu/MainMenuScene.h"

/// The hub's fixed figures: its screens on the stack and the buildings of its map.
namespace hub {

using Screen = MainMenuScene::Screen;

/// Which bars a screen wants while it is the top screen.
enum class Bars : std::uint8_t {
    /// The dialog bar, raised above the screen when asked.
    Dialog,
    /// The dialog bar, whose z is left alone (the card recruit shop).
    DialogKeepZ,
    /// Neither bar.
    None,
    /// The bars as the screen below left them; the player icon when it is the only screen.
    Unchanged,
    /// The full bar and the player icon; none while the tutorial is at its naming steps.
    Naming,
    /// The dialog bar when it is the only screen; otherwise unchanged.
    CardDetail,
};

struct ScreenRow {
    Screen kind;
    int z;
    float popStart;
    Bars bars;
    /// The dialog bar pops in with the screen and stands just above it.
    bool raisesDialogBar;
    const char* name;
};

constexpr float kPopFar = 0.1f;
constexpr float kPopNear = 0.8f;
constexpr int kTopZ = 9999;
constexpr int kOverlayZ = 10099;

/// In the order of `Screen`; the rows after the hub's own are screens that their owners push.
constexpr std::array<ScreenRow, static_cast<int>(Screen::Other) + 1> kScreens = {{
    {Screen::BattlePreparing, 16, kPopFar, Bars::Dialog, true, "team preparation"},
    {Screen::StageSelect, 15, kPopFar, Bars::None, true, "stage map"},
    {Screen::Trial, 10, kPopFar, Bars::Dialog, true, "trials"},
    {Screen::BuySkill, 107, kPopFar, Bars::Dialog, true, "pre-battle shop"},
    {Screen::Mission, 15, kPopNear, Bars::None, false, "missions"},
    {Screen::PickUpName, kTopZ, kPopFar, Bars::Naming, false, "naming"},
    {Screen::Setting, kTopZ, kPopFar, Bars::Unchanged, false, "settings"},
    {Screen::Bag, 10, kPopFar, Bars::Dialog, true, "card box"},
    {Screen::CardDisplay, 0, kPopFar, Bars::CardDetail, false, "card detail"},
    {Screen::DropCard, 125, kPopFar, Bars::Dialog, false, "card sources"},
    {Screen::Inhence, 15, kPopNear, Bars::None, false, "power-up hints"},
    {Screen::CardUpgrade, 123, kPopFar, Bars::Dialog, false, "card upgrade"},
    {Screen::CardEvolve, 123, kPopFar, Bars::Dialog, false, "card evolution"},
    {Screen::Shop, kTopZ, kPopFar, Bars::Unchanged, false, "store"},
    {Screen::GiftBag, kOverlayZ, kPopFar, Bars::Unchanged, false, "gift packs"},
    {Screen::Vip, kOverlayZ, kPopFar, Bars::Unchanged, false, "VIP"},
    {Screen::CardShop, 105, kPopFar, Bars::DialogKeepZ, true, "card recruit shop"},
    {Screen::DiskLuckyDraw, kTopZ, kPopFar, Bars::Unchanged, false, "prize wheel"},
    {Screen::SignIn, 99, kPopFar, Bars::None, false, "sign-in"},
    {Screen::Video, kOverlayZ, kPopFar, Bars::Unchanged, false, "videos"},
    {Screen::ActiveStatus, kOverlayZ, kPopFar, Bars::Unchanged, false, "online-time rewards"},
    {Screen::Castle, 10, kPopFar, Bars::Dialog, true, "castle"},
    {Screen::PreparationCardDisplay, 107, kPopFar, Bars::CardDetail, false, "team preparation's card detail"},
    {Screen::SweepResult, 0, kPopFar, Bars::Dialog, false, "sweep result"},
    {Screen::CardShopSubLayer, 107, kPopFar, Bars::Dialog, false, "recruit shop's sub-screen"},
    {Screen::UpgradeMaterialBag, 0, kPopFar, Bars::Dialog, true, "material card box"},
    {Screen::Other, 0, kPopFar, Bars::Dialog, false, "screen"},
}};

[[nodiscard]] constexpr const ScreenRow& row(Screen kind) {
    return kScreens[static_cast<int>(kind)];
}

/// The card sources screen's z while team preparation is open.
constexpr int kDropCardOverPreparationZ = 127;
/// Team preparation opens at this z.
constexpr int kPreparationZ = 16;
/// The dialog bar's z over a screen that raises it, other than team preparation and the trials.
constexpr int kRaisedDialogBarZ = 100;

/// One building of the map, in map coordinates; its image is used for both states, "en_" in English.
struct MapButtonRow {
    MainMenuScene::MapButton which;
    const char* image;
    eng::Vec2 position;
    float scale;
};

constexpr std::array<MapButtonRow, MainMenuScene::MAP_BUTTON_COUNT> kMapButtons = {{
    {MainMenuScene::CASTLE, "mainmenu_castle_btn.png", {787, 364}, 1},
    {MainMenuScene::MISSIONS, "mainmenu_mission_btn.png", {1095, 252}, 0.95f},
    {MainMenuScene::ARENA, "mainmenu_jjc_btn.png", {285, 123}, 1},
    {MainMenuScene::TRIALS, "mainmenu_trial_btn.png", {1250, 98}, 1},
    {MainMenuScene::FIGHT, "mainmenu_fight_btn.png", {968, 70}, 1},
    {MainMenuScene::CAMP, "mainmenu_camp_btn.png", {609, 78}, 0.95f},
    {MainMenuScene::MARKET, "mainmenu_market_btn.png", {462, 297}, 1},
}};

/// A looping frame animation on a building: frame prefix, count and place in the button's space.
struct DecorationRow {
    MainMenuScene::MapButton on;
    const char* prefix;
    int frames;
    eng::Vec2 position;
    int z;
};

constexpr float kDecorationFrameSeconds = 0.08f;
constexpr std::array<DecorationRow, 5> kDecorations = {{
    {MainMenuScene::CASTLE, "castle_flag_", 8, {85, 315}, -1},
    {MainMenuScene::CAMP, "red_flag_", 8, {151, 227}, -1},
    {MainMenuScene::CAMP, "red_flag_", 8, {69, 170}, 1},
    {MainMenuScene::MARKET, "smoke_", 12, {56, 178}, -2},
    {MainMenuScene::MARKET, "smoke_stack_", 8, {59, 139}, -1},
}};

}  // namespace hub
