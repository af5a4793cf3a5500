/*
 * Builds and tears down the hub layer, keeps its header in step with the player's profile, and
 * handles the exit dialog and the reply to a name change. init loads files and creates the
 * widgets, then refreshUI fills them; onEnter reopens a wanted screen and hands over to the
 * tutorial or the sign-in calendar; timers and the promotion wait until the transition has ended.
 * onExit releases sounds, sheets and animations and keeps the map's rotation in a static for the
 * next hub. The count of open screens decides whether the promotion and the back key may act.
 */
#include "menu/MainMenuScene.h"

#include <algorithm>
#include <vector>

#include "app/AppDelegate.h"
#include "data/Player.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/system/Analytics.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextAtlas.h"
#include "menu/ChooseNewCardLayer.h"
#include "menu/TessaruneLoading.h"
#include "platform/JniUtil.h"
#include "rewards/VideoLayer.h"
#include "shop/VipLayer.h"
#include "ui/common/BackkeyInterface.h"
#include "ui/common/PopDialogContentFactory.h"
#include "ui/common/PopDialogLayer.h"
#include "ui/common/ResourceDlgLayer.h"
#include "ui/common/ResourceShowLayer.h"
#include "ui/common/RotateView.h"
#include "ui/common/Tutorial.h"
#include "util/TextTable.h"
#include "util/Util.h"

namespace {

/// The menus' design size: 1136 x 640 keeping the height, or 960 x 640 shown whole when narrower.
constexpr float kDesignWidth = 1136;
constexpr float kNarrowWidth = 960;
constexpr float kDesignHeight = 640;

/// The back key on the bare hub is ignored up to this tutorial step.
constexpr int kLastStepWithoutExit = 17;
/// Map dragging comes with the finished tutorial or a normal stage past this one.
constexpr int kDragFromStage = 2;

/// The hub's sound effects, loaded while it lives.
const std::vector<std::string>& hubSounds() {
    // Built on the first call and kept for the run. Loading and unloading both use this one list,
    // so a sound added here is also released on exit.
    static const std::vector<std::string> sounds = {
        "Audio/MainMenu/button_click",     "Audio/MainMenu/back_click",
        "Audio/MainMenu/draw_card",        "Audio/MainMenu/fight",
        "Audio/MainMenu/chapter_select",   "Audio/MainMenu/mission_ok_click",
        "Audio/MainMenu/add_money",        "Audio/MainMenu/castle_upgrade",
        "Audio/MainMenu/mine_upgrade",     "Audio/MainMenu/card_select_in_slot",
        "Audio/MainMenu/all_unit_tab",     "Audio/MainMenu/footman_unit_tab",
        "Audio/MainMenu/shooter_unit_tab", "Audio/MainMenu/rider_unit_tab",
        "Audio/MainMenu/chariot_unit_tab", "Audio/MainMenu/card_upgrade",
        "Audio/MainMenu/invalid_click",    "Audio/MainMenu/dice",
        "Audio/MainMenu/team_upgrade",
    };
    return sounds;
}

/// The sheets the hub alone uses; a battle or result screen needs none of them.
constexpr std::array<const char*, 3> kHubSheets = {
    "UI/CommonBG/Stone.plist", "UI/MainMenu/mainmenu_btns.plist", "UI/MainMenu/main_menu_flash_plist.plist"};

Player& player() {
    return *Player::getInstance();
}

bool isBackKey(eng::KeyCode key) {
    return key == eng::KeyCode::Back || key == eng::KeyCode::Backspace;
}

}  // namespace

// ----- Creation -----

eng::Scene* MainMenuScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (MainMenuScene* hub = create())
        scene->addChild(hub);
    return scene;
}

MainMenuScene* MainMenuScene::create() {
    return eng::create<MainMenuScene>();
}

MainMenuScene::MainMenuScene() = default;

MainMenuScene::~MainMenuScene() {
    // A new hub may be built before the old one is destroyed; the comparison keeps the old one
    // from clearing the new one's pointer.
    if (s_ptrMainMenu == this)
        s_ptrMainMenu = nullptr;
}

bool MainMenuScene::init() {
    if (!eng::Layer::init())
        return false;
    TextTable::load();
    // The daily refresh runs before the widgets are built, so the header is first filled from the
    // refreshed profile.
    if (Util::needRefreshDaily())
        Util::refreshDaily();
    // Set before the widgets are built, so code reached from the steps below already finds the
    // live hub.
    s_ptrMainMenu = this;
    applyDesignResolution();
    eng::ArmatureDataManager::getInstance().addArmatureFileInfo(kCloudArmatureFile);
    eng::ArmatureDataManager::getInstance().addArmatureFileInfo(kLightArmatureFile);
    m_nStaminaCountDown = Player::STAMINA_RECOVER_INTERVAL;
    initWidgets();
    createRankBar();
    resetInboxCards();
    createResourceShowLayer();
    createResourceDlgLayer();
    loadSound();
    // refreshUI writes to the rank labels, the bar and the VIP badge without null checks, so it
    // has to follow the steps that create them.
    refreshUI();
    registerKeyListener();
    createBackground();
    return true;
}

void MainMenuScene::applyDesignResolution() {
    eng::Director* director = eng::Director::getInstance();
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight, eng::ResolutionPolicy::FixedHeight);
    if (director->getVisibleSize().width < kNarrowWidth)
        director->setDesignResolutionSize(kNarrowWidth, kDesignHeight, eng::ResolutionPolicy::ShowAll);
}

void MainMenuScene::loadSound() {
    Util::loadSound(hubSounds());
}

void MainMenuScene::registerKeyListener() {
    auto* listener = eng::EventListenerKeyboard::create();
    listener->onKeyReleased = [this](eng::KeyCode key, eng::Event* event) { onKeyReleased(key, event); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

// ----- Entry and exit -----

void MainMenuScene::onEnter() {
    eng::Layer::onEnter();
    if (!m_pRoot)
        return;
    refreshUI();
    setMissionButtonCompleteSpot();
    setCampHasCardCanEvolveSpot();
    // A wanted screen opens before the tutorial and sign-in handling, and it counts as open by the
    // time the promotion check runs.
    showTheLayerWanted();
    // The time scale belongs to the director's scheduler, not to a scene, so a speed set elsewhere
    // would otherwise carry over into the hub's timers.
    eng::Director::getInstance()->getScheduler()->setTimeScale(1);
    enterByTutorialStep();
    // With the tutorial unfinished, normal stage 2 keeps the map fixed and stage 3 frees it.
    setMapDragging(Tutorial::isFinished() || player().getNormalStage() > kDragFromStage);
    if (!VideoLayer::s_bVideoReady)
        JniUtil::checkVideo();
}

// Picks up the tutorial where the profile left it. Steps without a case open nothing on entry; a
// finished tutorial leads to the sign-in calendar's own check instead.
void MainMenuScene::enterByTutorialStep() {
    constexpr int kNamingStep = 1;
    constexpr int kFirstTeamStep = 2;
    constexpr int kFirstBattleStep = 6;
    constexpr int kMarketStep = 10;
    constexpr int kCampStep = 12;
    constexpr int kMissionsStep = 17;
    if (Tutorial::isFinished()) {
        openSignInByItself();
        return;
    }
    switch (Tutorial::s_tutorialStep) {
        case Tutorial::kFirstStep:
            // This call also advances the tutorial and opens the naming screen, so the naming case
            // below serves a player who comes back before having chosen a name.
            ChooseNewCardLayer::applyNewbieLeader(ChooseNewCardLayer::kGrantedOffer);
            break;
        case kNamingStep:
            showPickUpNameLayer();
            break;
        case kFirstTeamStep:
            showBattlePreparingLayer(0);
            break;
        case kFirstBattleStep:
            // Team preparation opens before the pointer is requested, because a pointer is shown
            // only when its target exists.
            showBattlePreparingLayer(0);
            showTutorialInMainMenu();
            break;
        case kMarketStep:
        case kCampStep:
        case kMissionsStep:
            showTutorialAfterEntryDelay();
            break;
        default:
            break;
    }
}

// Rotation and the scroll view's inertia are switched together, so a locked map does not keep
// gliding either.
void MainMenuScene::setMapDragging(bool enabled) {
    m_pMap->setRotateEnabled(enabled);
    m_pScrollView->setInertiaScrollEnabled(enabled);
}

void MainMenuScene::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    if (!m_pRoot)
        return;
    constexpr float kTickSeconds = 1;
    showUnlockTip();
    // tick runs once a second for the stamina countdown, while scheduleUpdate below starts the
    // per-frame work. Neither is started before the slide-in is over.
    schedule([this](float dt) { tick(dt); }, kTickSeconds, "hub_tick");
    scheduleUpdate();
    // The promotion shows at most once per run, since the flag is static. When a screen is open,
    // for example one reopened after a battle, the flag stays false and a later entry can still
    // show it.
    if (s_bHasShowPromotion || !Tutorial::isFinished() || !player().ShouldShowAD() || m_nLayerCount > 0)
        return;
    JniUtil::showPromotion();
    s_bHasShowPromotion = true;
}

void MainMenuScene::onExit() {
    // Cleared on exit already, not just on destruction, so that code running after the hub has
    // left the screen does not reach it through the pointer.
    if (s_ptrMainMenu == this)
        s_ptrMainMenu = nullptr;
    if (!m_pRoot) {
        eng::Layer::onExit();
        return;
    }
    Util::unLoadSound(hubSounds());
    releaseArmatureCache();
    // Read while the map still exists. A rotation of 9 is stored as 6.5 and one of -8 as -6.5.
    s_lastScrollPercent = std::clamp(m_pMap->getRotation(), -kScrollPercentLimit, kScrollPercentLimit);
    for (const char* sheet : kHubSheets)
        eng::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(sheet);
    eng::ArmatureDataManager::getInstance().removeArmatureFileInfo(kCloudArmatureFile);
    eng::ArmatureDataManager::getInstance().removeArmatureFileInfo(kLightArmatureFile);
    eng::Layer::onExit();
}

// ----- Header -----

void MainMenuScene::refreshUI() {
    // The argument 0 redraws the bars without taking a second off the countdown.
    updateStaminaOnUI(0);
    refreshRankBar();
    checkVip();
    setDiamondEnough4MineUpgradeSpot();
    // The VIP screen shows profile values of its own, so an open one is refreshed along with the
    // header.
    if (isOpen(Screen::Vip))
        refreshScreen(Screen::Vip, *getScreenSlot(Screen::Vip));
    // A grant made by a panel over the store changes the balances and markers the store shows beneath it.
    if (isOpen(Screen::Shop))
        refreshScreen(Screen::Shop, *getScreenSlot(Screen::Shop));
}

void MainMenuScene::refreshRankBar() {
    constexpr float kFull = 100;
    const Player& me = player();
    const int next = me.getNextLevelExp();
    m_pRankLabel->setString(Util::TtoS(me.Rank));
    m_pCurrentXpLabel->setString(Util::TtoS(me.CurrentLvExp));
    m_pTotalXpLabel->setString(Util::TtoS(next));
    // 30 of 120 points fill the bar to 25. A next-level requirement of 0 gives an empty bar and
    // avoids the division.
    m_pRankBar->setPercent(next > 0 ? static_cast<float>(me.CurrentLvExp) / static_cast<float>(next) * kFull
                                    : 0);
}

void MainMenuScene::checkVip() {
    const int level = VipLayer::getCurVipLv();
    m_pVipLight->setVisible(level > 0);
    m_pVipLight->setLocalZOrder(-1);
    m_pVipLevelLabel->setString(Util::TtoS(level));
}

// Colours the arena and trials buttons by access; it does not block taps. At rank 4 the arena is
// white and the trials are grey, unless the player has a VIP level, which lights the trials at any
// rank. The 6 equals the first trial unlock level in TrialConfig but is a separate number, so a
// change there does not reach this method.
void MainMenuScene::updateButtonColor() {
    constexpr int kArenaRank = 3;
    constexpr int kTrialRank = 6;
    const int rank = player().Rank;
    const bool vip = VipLayer::getCurVipLv() > 0;
    m_mapButtons[ARENA]->setColor(rank >= kArenaRank ? eng::Color3B::WHITE : eng::Color3B::GRAY);
    m_mapButtons[TRIALS]->setColor(rank >= kTrialRank || vip ? eng::Color3B::WHITE : eng::Color3B::GRAY);
}

bool MainMenuScene::isFunctionIcon(const eng::Node* node) const {
    // Compares pointers, so a child of an icon does not count as the icon.
    return std::ranges::find(m_funcIcons, node) != m_funcIcons.end();
}

bool MainMenuScene::isSmallMarkerButton(const eng::Node* node) const {
    // The six smaller icons of the row: all but settings and gift packs.
    return node && isFunctionIcon(node) && node != m_pSettingsButton && node != m_pGiftBagButton;
}

bool MainMenuScene::isShowingCardRevealAlone() const {
    // With the card detail open over the reveal, the answer is false and the back key can close
    // the detail.
    return m_pDrawCardEffectLayer && !isOpen(Screen::CardDisplay);
}

// ----- Exit dialog -----

void MainMenuScene::onKeyReleased(eng::KeyCode key, eng::Event* /*event*/) {
    // Under a tutorial pointer the key does nothing here either: the exit dialog would open beneath its
    // dimmed screen, out of reach of every tap.
    if (!isBackKey(key) || TessaruneLoading::s_ptrLoading ||
        Tutorial::s_tutorialStep <= kLastStepWithoutExit || BackkeyInterface::s_bBackkeyHandled ||
        BackkeyInterface::s_bTutorialShield || m_nLayerCount > 0)
        return;
    // The key toggles the dialog: the first press opens it and the next one closes it. The flag
    // remembers which is due, and the dialog is found again by its tag.
    if (!m_bShowingExitDialog) {
        Util::showPopDialog(this, this, kExitDialogTag, PopDialogLayer::OK_AND_CANCEL);
        m_bShowingExitDialog = true;
        return;
    }
    if (auto* dialog = dynamic_cast<PopDialogLayer*>(getChildByTag(kExitDialogTag)))
        Util::hidePopDialog(dialog, this);
    // Closing by key ends in the same handler as the cancel button, which resets the flag even if
    // no dialog was found under the tag.
    popDialogCancelButtonClicked();
}

eng::Ref<eng::Node> MainMenuScene::createPopDialogContent() {
    return PopDialogContentFactory::createContent(PopDialogContentFactory::EXIT_GAME, 0);
}

void MainMenuScene::popDialogCancelButtonClicked() {
    m_bShowingExitDialog = false;
}

void MainMenuScene::popDialogOkButtonClicked() {
    m_bShowingExitDialog = false;
    // The online time and whatever else changed since the last save would be lost with the process.
    player().save2Flash();
    eng::Analytics::end();
    // The notice delay is the number of missing points times the time per point. Stamina at or
    // above full, say 25 of 20, gives 0 or less and sends no broadcast.
    const int missing = player().getFullStamina() - player().Stamina;
    if (missing > 0)
        JniUtil::broadcastStamina(missing * AppDelegate::STAMINA_NOTICE_MS_PER_POINT);
    eng::AudioEngine::getInstance().stopBackgroundMusic();
    eng::Director::getInstance()->end();
}

// ----- Naming -----

void MainMenuScene::updateNameCallback(bool success, void* /*payload*/) {
    // A failed request leaves the old name in the profile. On success the name stored earlier by
    // setPendingName is applied and saved, since the reply's payload is not used.
    if (!success)
        return;
    player().Name = m_pendingName;
    player().save2Flash();
}
