/*
 * Opens, closes and refreshes the hub's screens by kind. A show method packs what its screen needs
 * into `ScreenArgs` and hands it to `openScreen` with the z and pop start of the kind's table row,
 * while a hide method passes the kind's slot to `hideLayer`. Both calls ignore a request that does
 * not fit the present state, so callers need not ask first whether a screen is open. Team
 * preparation also sets the game type and the tutorial step, which later calls read back to reopen
 * the right screen or refresh the right card display.
 */
#include "battle/MainGame.h"
#include "data/Chapter.h"
#include "data/Player.h"
#include "menu/MainMenuScene.h"
#include "menu/MainMenuSceneTables.h"
#include "progress/StageSelectLayer.h"
#include "ui/common/ResourceDlgLayer.h"
#include "ui/common/ResourceShowLayer.h"
#include "ui/common/Tutorial.h"

namespace {

using Screen = MainMenuScene::Screen;

/// Team preparation's types.
constexpr int kPreparationTrial = 2;
/// Team preparation opened at these steps of the tutorial's first battle starts it again from 6.
constexpr int kFirstBattleStep = 6;
constexpr int kLastFirstBattleStep = 9;

float popOf(Screen kind) {
    return hub::row(kind).popStart;
}

// Only the wished z: `showLayer` puts the screen higher when the top screen's z is above this.
int zOf(Screen kind) {
    return hub::row(kind).z;
}

/// The player's current stage of a difficulty.
int currentStage(int difficulty) {
    const Player& player = *Player::getInstance();
    switch (difficulty) {
        case Chapter::HELL:
            return player.getHellStage();
        case Chapter::HARD:
            return player.getHardStage();
        // Any value other than the two named above counts as the normal difficulty.
        default:
            return player.getNormalStage();
    }
}

}  // namespace

// ----- Team preparation, stage map, trials, pre-battle shop -----

void MainMenuScene::showBattlePreparingLayer(int type) {
    // Checked before anything is written, so a repeated call cannot change the game type under a
    // preparation screen that is already open.
    if (isOpen(Screen::BattlePreparing))
        return;
    // Only type 2 makes a trial; 0, 1 and other values all run as a campaign.
    MainGame::s_mainGameType =
        type == kPreparationTrial ? MainGame::MAIN_GAME_TRIAL : MainGame::MAIN_GAME_CAMPAIGN;
    // Set ahead of `openScreen`, so code that runs while the screen is being built already sees
    // it. It is taken back if the opening fails, because `refreshCardDisplayLayerInMainMenu`
    // chooses its target by this flag.
    m_bPreparingOpen = true;
    updateStaminaOnUI(0);
    ScreenArgs args;
    args.type = type;
    if (!openScreen(Screen::BattlePreparing, hub::kPreparationZ, popOf(Screen::BattlePreparing), args)) {
        m_bPreparingOpen = false;
        return;
    }
    // Both ends count: opening at step 8 goes back to 6, while steps 5 and 10 stay as they are. It
    // runs only after a successful opening.
    if (Tutorial::s_tutorialStep >= kFirstBattleStep && Tutorial::s_tutorialStep <= kLastFirstBattleStep)
        Tutorial::s_tutorialStep = kFirstBattleStep;
}

// The button colours are updated even when `hideLayer` finds nothing to close.
void MainMenuScene::hideBattlePreparingLayer() {
    hideLayer(getScreenSlot(Screen::BattlePreparing));
    updateButtonColor();
}

void MainMenuScene::showStageSelectLayer(int stage, int difficulty, int type) {
    // `isOpen` holds until a screen has left the hub, so the map is also refused while one of
    // these two is still playing its close animation.
    if (isOpen(Screen::Trial) || isOpen(Screen::BattlePreparing))
        return;
    ScreenArgs args;
    args.stage = stage;
    args.difficulty = difficulty;
    args.type = type;
    openScreen(Screen::StageSelect, zOf(Screen::StageSelect), popOf(Screen::StageSelect), args);
}

void MainMenuScene::hideStageSelectLayer() {
    hideLayer(getScreenSlot(Screen::StageSelect));
}

void MainMenuScene::showTrialLayer() {
    openScreen(Screen::Trial, zOf(Screen::Trial), popOf(Screen::Trial));
}

void MainMenuScene::hideTrialLayer() {
    hideLayer(getScreenSlot(Screen::Trial));
}

void MainMenuScene::showBuySkillLayer() {
    openScreen(Screen::BuySkill, zOf(Screen::BuySkill), popOf(Screen::BuySkill));
}

void MainMenuScene::reopenStageMap() {
    const int difficulty = Chapter::s_gameDifficulty;
    const int stage = currentStage(difficulty);
    // The stage right after the last chosen one is current when the last chosen one was just cleared.
    const bool justCleared = stage == StageSelectLayer::s_lastSelectStage + 1;
    // With stage 4 chosen last, a current stage of 5 opens the map at 5; a current stage of 9, or
    // still 4, opens it at 4.
    showStageSelectLayer(justCleared ? stage : StageSelectLayer::s_lastSelectStage, difficulty, 0);
}

// Turns the game type left by the last preparation back into a preparation type, 0 for campaign
// and 2 for trial. Any other game type opens nothing.
void MainMenuScene::reopenPreparation() {
    if (MainGame::s_mainGameType == MainGame::MAIN_GAME_CAMPAIGN)
        showBattlePreparingLayer(0);
    else if (MainGame::s_mainGameType == MainGame::MAIN_GAME_TRIAL)
        showBattlePreparingLayer(kPreparationTrial);
}

// ----- Missions, naming, settings -----

void MainMenuScene::showMissionLayer(bool onPrimeTab) {
    // `ScreenArgs` is shared by all kinds, so the meaning of a field depends on the screen: `flag`
    // is the tab here and the signed state in `showSignInLayer`.
    ScreenArgs args;
    args.flag = onPrimeTab;
    openScreen(Screen::Mission, zOf(Screen::Mission), popOf(Screen::Mission), args);
}

void MainMenuScene::hideMissionLayer() {
    hideLayer(getScreenSlot(Screen::Mission));
    updateButtonColor();
}

void MainMenuScene::showPickUpNameLayer() {
    openScreen(Screen::PickUpName, zOf(Screen::PickUpName), popOf(Screen::PickUpName));
}

void MainMenuScene::showSettingLayer() {
    openScreen(Screen::Setting, zOf(Screen::Setting), popOf(Screen::Setting));
}

void MainMenuScene::hideSettingLayer() {
    hideLayer(getScreenSlot(Screen::Setting));
}

// ----- Cards -----

void MainMenuScene::showBagLayer() {
    openScreen(Screen::Bag, zOf(Screen::Bag), popOf(Screen::Bag));
}

void MainMenuScene::hideBagLayer() {
    hideLayer(getScreenSlot(Screen::Bag));
}

void MainMenuScene::showCardDisplayLayer(int z) {
    // Nothing is created here, unlike in `openScreen`: the layer must already be in the slot. With
    // an empty slot, or a layer already on the hub, `showLayer` does nothing. The z comes from the
    // caller instead of the table.
    eng::Layer** slot = getScreenSlot(Screen::CardDisplay);
    showLayer(slot, Screen::CardDisplay, z, popOf(Screen::CardDisplay), true);
}

void MainMenuScene::showDropCardStageLayer(Card* card) {
    ScreenArgs args;
    args.card = card;
    // Over an open preparation screen the table's z gives way to one meant for that case.
    const int z = isOpen(Screen::BattlePreparing) ? hub::kDropCardOverPreparationZ : zOf(Screen::DropCard);
    openScreen(Screen::DropCard, z, popOf(Screen::DropCard), args);
}

void MainMenuScene::hideDropCardStageLayer() {
    hideLayer(getScreenSlot(Screen::DropCard));
}

void MainMenuScene::showInhenceLayer() {
    openScreen(Screen::Inhence, zOf(Screen::Inhence), popOf(Screen::Inhence));
}

void MainMenuScene::hideInhenceLayer() {
    hideLayer(getScreenSlot(Screen::Inhence));
}

void MainMenuScene::showCardUpgradeLayer(CardView* view) {
    ScreenArgs args;
    args.view = view;
    openScreen(Screen::CardUpgrade, zOf(Screen::CardUpgrade), popOf(Screen::CardUpgrade), args);
}

void MainMenuScene::hideCardUpgradeLayer() {
    hideLayer(getScreenSlot(Screen::CardUpgrade));
}

void MainMenuScene::showCardEvolveLayer(CardView* view) {
    ScreenArgs args;
    args.view = view;
    openScreen(Screen::CardEvolve, zOf(Screen::CardEvolve), popOf(Screen::CardEvolve), args);
}

void MainMenuScene::hideCardEvolveLayer() {
    eng::Layer** slot = getScreenSlot(Screen::CardEvolve);
    const ScreenFactory& factory = getScreenFactory(Screen::CardEvolve);
    // The release step needs the layer still in place, so it comes before `hideLayer`. The
    // conditions keep it to a screen that is open and not yet closing, so a second call during the
    // close animation does not release twice.
    if (*slot && factory.release && isOpen(Screen::CardEvolve) && !isClosingScreen(*slot))
        factory.release(*slot);
    hideLayer(slot);
}

// ----- Shops and rewards -----

void MainMenuScene::showShopLayer() {
    openScreen(Screen::Shop, zOf(Screen::Shop), popOf(Screen::Shop));
}

void MainMenuScene::hideShopLayer() {
    // This only starts the close: `checkVip` runs while the shop is still animating out, and also
    // when there was no shop to close.
    hideLayer(getScreenSlot(Screen::Shop));
    checkVip();
}

void MainMenuScene::showGiftBagLayer(int type) {
    ScreenArgs args;
    args.type = type;
    openScreen(Screen::GiftBag, zOf(Screen::GiftBag), popOf(Screen::GiftBag), args);
}

void MainMenuScene::hideGiftBagLayer() {
    hideLayer(getScreenSlot(Screen::GiftBag));
}

void MainMenuScene::showVipLayer() {
    openScreen(Screen::Vip, zOf(Screen::Vip), popOf(Screen::Vip));
}

void MainMenuScene::hideVipLayer() {
    hideLayer(getScreenSlot(Screen::Vip));
}

void MainMenuScene::showDrawCardLayer() {
    openScreen(Screen::CardShop, zOf(Screen::CardShop), popOf(Screen::CardShop));
}

void MainMenuScene::showDiskLuckyDrawLayer() {
    openScreen(Screen::DiskLuckyDraw, zOf(Screen::DiskLuckyDraw), popOf(Screen::DiskLuckyDraw));
}

void MainMenuScene::hideDiskLuckyDrawLayer() {
    hideLayer(getScreenSlot(Screen::DiskLuckyDraw));
}

void MainMenuScene::showSignInLayer(bool signedToday) {
    ScreenArgs args;
    args.flag = signedToday;
    openScreen(Screen::SignIn, zOf(Screen::SignIn), popOf(Screen::SignIn), args);
}

void MainMenuScene::hideSignInLayer() {
    hideLayer(getScreenSlot(Screen::SignIn));
}

void MainMenuScene::showVideoLayer() {
    openScreen(Screen::Video, zOf(Screen::Video), popOf(Screen::Video));
}

void MainMenuScene::hideVideoLayer() {
    hideLayer(getScreenSlot(Screen::Video));
}

void MainMenuScene::showActiveStatusLayer() {
    openScreen(Screen::ActiveStatus, zOf(Screen::ActiveStatus), popOf(Screen::ActiveStatus));
}

void MainMenuScene::hideActiveStatusLayer() {
    hideLayer(getScreenSlot(Screen::ActiveStatus));
}

void MainMenuScene::showCastleLayer() {
    openScreen(Screen::Castle, zOf(Screen::Castle), popOf(Screen::Castle));
}

void MainMenuScene::hideCastleLayer() {
    hideLayer(getScreenSlot(Screen::Castle));
}

// ----- Refreshing open screens -----

void MainMenuScene::refreshScreen(Screen kind, eng::Layer* layer) {
    const ScreenFactory& factory = getScreenFactory(kind);
    // A kind without a registered factory yields an empty one, so it is passed over here just like
    // an empty slot.
    if (layer && factory.refresh)
        factory.refresh(layer);
}

void MainMenuScene::refreshBagLayerInMainMenu() {
    refreshScreen(Screen::Bag, *getScreenSlot(Screen::Bag));
}

void MainMenuScene::refreshCardDisplayLayerInMainMenu() {
    if (!m_bPreparingOpen) {
        refreshScreen(Screen::CardDisplay, *getScreenSlot(Screen::CardDisplay));
        return;
    }
    // During preparation the card display is a kind of its own, found through its stack entry
    // instead of a hub slot. When it is not on the stack, nothing is refreshed.
    for (const StackEntry& entry : m_stack) {
        if (entry.kind == Screen::PreparationCardDisplay)
            refreshScreen(entry.kind, *entry.slot);
    }
}
