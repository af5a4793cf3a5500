/*
 * Runs the hub's recurring work and decides which red spots, first-time markers and tutorial
 * pointers it shows. Each frame, update turns the sky with the map, takes a pending offer wall
 * reward and refreshes the online-time label and the video bubble; tick drives the stamina
 * countdown on both bars. createSpots makes the red spots, which small setters then show or hide.
 * showUnlockTip can be called repeatedly, since a flag for each marker remembers what was shown.
 * The tutorial part turns the current step into a widget on the hub or on an open screen, and its
 * pointer replaces that of a function icon.
 */
#include <algorithm>
#include <cmath>

#include "battle/Mine.h"
#include "data/Card.h"
#include "data/DailyMission.h"
#include "data/Player.h"
#include "data/PrimeMission.h"
#include "engine/actions/ActionInterval.h"
#include "engine/render/Sprite.h"
#include "engine/system/Analytics.h"
#include "engine/system/Clock.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/TextAtlas.h"
#include "menu/MainMenuScene.h"
#include "rewards/ActiveStatusLayer.h"
#include "rewards/SignInLayer.h"
#include "rewards/VideoLayer.h"
#include "shop/CardShopLayer.h"
#include "ui/common/ResourceDlgLayer.h"
#include "ui/common/ResourceShowLayer.h"
#include "ui/common/RotateView.h"
#include "ui/common/Tutorial.h"
#include "util/ClockText.h"
#include "util/GameConstants.h"
#include "util/Util.h"

namespace {

using eng::ui::Button;

Player& player() {
    return *Player::getInstance();
}

constexpr const char* kSpotFrame = "CompleteSpot.png";
constexpr float kBuildingSpotScale = 1.2f;
constexpr float kActiveSpotScale = 0.9f;
using ClockText::kSecondsPerMinute;

/// The daily mission kind that the offer wall's currency counts for.
constexpr int kOfferwallMissionKind = 10;

/// The sky turns more slowly than the map: the clouds by 1/8, the mountains by 1/4.
constexpr float kCloudTurn = 1.0f / 8;
constexpr float kMountainTurn = 1.0f / 4;

/// The free-resources bubble: shown at most once a window, growing in, waiting, fading out.
constexpr float kVideoTipWindow = 60;
// In the video button's own space: the point lies left of and below the button's origin.
constexpr eng::Vec2 kVideoTipAt{-12, -50};
// One above the layout root, which MainMenuSceneWidgets.cpp adds at 5, so the bubble draws over
// the buttons.
constexpr int kVideoTipZ = 6;
constexpr int kVideoTipFontSize = 22;
constexpr eng::Size kVideoTipTextBox{140, 80};
constexpr eng::Vec2 kVideoTipTextEnglish{80, 45};
constexpr eng::Vec2 kVideoTipTextChinese{80, 35};
constexpr float kVideoTipStartScale = 0.1f;
constexpr float kVideoTipGrow = 1;
// With the growth and the fade, a bubble lasts 1 + 5 + 1 = 7 seconds.
constexpr float kVideoTipWait = 5;
constexpr float kVideoTipFade = 1;
constexpr eng::Vec2 kVideoTipMarkerInset{13, 17};

/// First-time tips: team levels, the wheel points, and the markers' insets from the buttons' top right.
constexpr int kArenaTipRank = 3;
constexpr int kTrialTipRank = 20;
constexpr int kWheelTipPoints = 4;
constexpr eng::Vec2 kArenaTipInset{74, 10};
constexpr eng::Vec2 kTrialTipInset{8, 61};
constexpr eng::Vec2 kMarketTipInset{5, 22};
constexpr eng::Vec2 kSignInTipInset{13, 11};
constexpr eng::Vec2 kWheelTipInset{13, 4};

/// The tutorial's steps on the hub.
constexpr int kTeamFightStep = 6;
constexpr int kMarketStep = 10;
constexpr int kRecruitStep = 11;
constexpr int kCampStep = 12;
constexpr int kCardBoxStep = 13;
constexpr int kCardDetailStep = 14;
constexpr int kOneKeyUpgradeStep = 15;
constexpr int kUpgradeOkStep = 16;
constexpr int kMissionsStep = 17;
constexpr int kMissionRowStep = 18;
// Steps 12 and 18 set their pointer this much later.
constexpr float kPointerDelay = 0.05f;
/// The pointer of an entry at steps 10, 12 and 17 waits for the map's kept turn to settle.
constexpr float kEntryDelayPerTurn = 0.4f / 100;
constexpr int kFunctionIconCount = 8;
// One key serves the entry delay and the late pointers of steps 12 and 18, which all end in
// setting a tutorial pointer.
constexpr const char* kPointerKey = "hub_pointer";
constexpr const char* kStaminaKey = "hub_stamina";

/// The marker's place on a button: its size less the inset from the top right.
eng::Vec2 insetFromTopRight(const eng::Node* button, eng::Vec2 inset) {
    // The button's space starts at its bottom left, so a 100 by 80 button with an inset of {13,
    // 11} gives {87, 69}.
    const eng::Size size = button->getContentSize();
    return {size.width - inset.x, size.height - inset.y};
}

}  // namespace

// ----- Building the spots -----

void MainMenuScene::createSpots() {
    // Needs the map buttons and the bound header widgets, because it reads each button's size and
    // adds the spot to it. A place is a share of that size plus a fixed offset: on a missions
    // button of 120 by 90, x is 120 * 5/6 + 32 = 132 and y is 90 * 2/3 + 17 = 77.
    struct Place {
        Spot which;
        Button* button;
        float xShare, yShare;
        eng::Vec2 offset;
        float scale;
        // The starting state only; the spot setters and updateActiveTime decide it afterwards.
        bool shown;
    };
    constexpr float kFiveSixths = 5.0f / 6, kFourFifths = 4.0f / 5, kTwoThirds = 2.0f / 3;
    const eng::Vec2 castleOffset = Util::sUseEnglish ? eng::Vec2{15, 0} : eng::Vec2{-20, -15};
    for (const Place& p :
         {Place{MISSIONS_SPOT,
                m_mapButtons[MISSIONS],
                kFiveSixths,
                kTwoThirds,
                {32, 17},
                kBuildingSpotScale,
                true},
          Place{CAMP_SPOT, m_mapButtons[CAMP], kFourFifths, kTwoThirds, {5, 74}, kBuildingSpotScale, true},
          Place{CASTLE_SPOT, m_mapButtons[CASTLE], kFourFifths, kTwoThirds, castleOffset, kBuildingSpotScale,
                false},
          Place{ACTIVE_SPOT, m_pActiveButton, kFourFifths, kTwoThirds, {0, 7}, kActiveSpotScale, false}}) {
        eng::Sprite* spot = eng::Sprite::createWithSpriteFrameName(kSpotFrame);
        // A missing frame leaves this spot out, which is why code that shows a spot tests m_spots
        // first.
        if (!spot)
            continue;
        const eng::Size size = p.button->getContentSize();
        spot->setScale(p.scale);
        spot->setPosition(eng::Vec2{size.width * p.xShare, size.height * p.yShare} + p.offset);
        spot->setVisible(p.shown);
        p.button->addChild(spot);
        m_spots[p.which] = spot;
    }
}

// ----- Stamina -----

void MainMenuScene::tick(float dt) {
    // A call takes one off the countdown however long dt is, so this has to run once a second for
    // the shown time to be true.
    updateStaminaOnUI(dt);
}

void MainMenuScene::updateStaminaTimeCountDown() {
    if (player().Stamina >= player().getFullStamina())
        return;
    // Lines the countdown up with whole multiples of the interval on the wall clock, not with the
    // moment of entry. Were the interval 300, a clock of 1000 would give 300 - 1000 % 300 = 200.
    // The remainder is always below the interval, so the result runs from 1 to the full interval
    // and does not start at 0.
    const std::int64_t interval = Player::STAMINA_RECOVER_INTERVAL;
    m_nStaminaCountDown = static_cast<int>(interval - eng::wallclock::seconds() % interval);
}

void MainMenuScene::updateStaminaOnUI(float dt) {
    // A dt of 0 asks for a redraw without taking a second off; any other value counts as one
    // second. Both bars get the same figures, since either may be the one on show.
    auto refreshBars = [this] {
        m_pResourceShowLayer->refreshUI();
        m_pResourceDlgLayer->refreshUI();
    };
    if (dt == 0)
        refreshBars();
    else
        --m_nStaminaCountDown;
    // The stamina changes before the bars are redrawn, so they show the new amount along with the
    // restarted countdown.
    if (m_nStaminaCountDown <= 0) {
        player().updateStamina(1, false);
        m_nStaminaCountDown = Player::STAMINA_RECOVER_INTERVAL;
        refreshBars();
    }
    // A countdown of 125 is shown as 2 minutes and 5 seconds.
    const int minutes = m_nStaminaCountDown / kSecondsPerMinute;
    const int seconds = m_nStaminaCountDown % kSecondsPerMinute;
    m_pResourceShowLayer->updateStaminaRecoverTime(minutes, seconds);
    m_pResourceDlgLayer->updateStaminaRecoverTime(minutes, seconds);
}

// ----- Every frame -----

void MainMenuScene::update(float dt) {
    player().onUpdate(dt);
    const float turn = m_pMap->getRotation();
    // Both angles are set from the map's whole turn, not added to, so they cannot drift from it:
    // at 16 degrees the clouds stand at 2 and the mountains at 4.
    m_pCloudNode->setRotation(turn * kCloudTurn);
    m_pMountainNode->setRotation(turn * kMountainTurn);
    if (s_bGotOfferwallReward)
        takeOfferwallReward();
    checkVideoTip(dt);
    updateActiveTime();
    fillArmatureCache();
}

void MainMenuScene::takeOfferwallReward() {
    // Cleared before the work, so the frames that follow do not take the same reward again.
    s_bGotOfferwallReward = false;
    refreshUI();
    if (isOpen(Screen::Shop))
        refreshScreen(Screen::Shop, *getScreenSlot(Screen::Shop));
    player().save2Flash();
    DailyMission::checkDailyMission(kOfferwallMissionKind, 1);
}

void MainMenuScene::updateActiveTime() {
    const float online = player().ActiveTime;
    // The first unclaimed row decides, so the order of kRows matters. With 540 seconds online and
    // that row at 600, the label shows the remaining 60 seconds. Once the time is reached, or no
    // row is left to claim, the label is hidden.
    const auto next = std::ranges::find_if(
        ActiveStatusLayer::kRows, [](const ActiveStatusLayer::Row& r) { return !(player().*r.claimed); });
    eng::Sprite* spot = m_spots[ACTIVE_SPOT];
    // The comparison with the end comes first, because an end iterator must not be read.
    if (next != ActiveStatusLayer::kRows.end() && online < next->seconds) {
        m_pActiveTimeLabel->setVisible(true);
        // The cast drops the fraction: 59.9 seconds left are shown as 59.
        m_pActiveTimeLabel->setString(ClockText::minutesAndSeconds(static_cast<int>(next->seconds - online)));
        if (spot)
            spot->setVisible(false);
        return;
    }
    m_pActiveTimeLabel->setVisible(false);
    if (spot)
        spot->setVisible(!player().ActiveDiamond30Get);
}

// ----- The video bubble -----

void MainMenuScene::checkVideoTip(float dt) {
    // The window runs on whether or not a bubble was shown, so one shown at second 58 can be
    // followed by another soon after 60. Until the video is ready and its button visible, the flag
    // stays false and the check repeats every frame. A dt of 0, as from showUnlockTip, checks
    // without moving the window on.
    s_videoTipWindow += dt;
    if (s_videoTipWindow > kVideoTipWindow) {
        s_videoTipWindow = 0;
        s_bVideoTipShown = false;
    }
    if (s_bVideoTipShown || !VideoLayer::s_bVideoReady || !m_pVideoButton->isVisible())
        return;
    s_bVideoTipShown = true;
    showVideoTip();
}

void MainMenuScene::showVideoTip() {
    // Built on first use and kept for later windows. If its frame is missing nothing is made, and
    // the next window tries again.
    if (!m_pVideoTip) {
        m_pVideoTip = eng::Sprite::createWithSpriteFrameName("mainmenu_video_tip.png");
        if (!m_pVideoTip)
            return;
        // The button lies in the layout and the bubble in the scene, so the point goes through
        // world space. It is worked out once; a button moved later does not carry the bubble
        // along.
        m_pVideoTip->setPosition(convertToNodeSpace(m_pVideoButton->convertToWorldSpace(kVideoTipAt)));
        addChild(m_pVideoTip, kVideoTipZ);
        eng::TTFConfig config = GameConstants::s_ttfConifg;
        config.fontSize = kVideoTipFontSize;
        m_pVideoTipLabel = eng::Label::createWithTTF(
            config, Util::sUseEnglish ? "Free resources\nare ready!" : "有免费资源\n可以领取！",
            eng::TextHAlignment::Center);
        m_pVideoTipLabel->setDimensions(kVideoTipTextBox.width, kVideoTipTextBox.height);
        m_pVideoTipLabel->setAlignment(eng::TextHAlignment::Center, eng::TextVAlignment::Center);
        m_pVideoTipLabel->setColor(eng::Color3B::WHITE);
        m_pVideoTipLabel->setPosition(Util::sUseEnglish ? kVideoTipTextEnglish : kVideoTipTextChinese);
        m_pVideoTip->addChild(m_pVideoTipLabel);
    }
    // The label is a child of the bubble yet runs the same actions, so their scales multiply
    // during the growth: 0.1 * 0.1 = 0.01 at the start, 1 at the end.
    for (eng::Node* node :
         {static_cast<eng::Node*>(m_pVideoTip), static_cast<eng::Node*>(m_pVideoTipLabel)}) {
        // The last run may still be going, or may have left both nodes at opacity 0, so everything
        // is put back to the start first.
        node->stopAllActions();
        node->setScale(kVideoTipStartScale);
        node->setOpacity(255);
        node->setVisible(true);
        node->runAction(eng::Sequence::create(eng::ScaleTo::create(kVideoTipGrow, 1),
                                              eng::DelayTime::create(kVideoTipWait),
                                              eng::FadeOut::create(kVideoTipFade)));
    }
    Tutorial::showUnlockClickTip(this, m_pVideoButton,
                                 insetFromTopRight(m_pVideoButton, kVideoTipMarkerInset));
}

// ----- Red spots -----

void MainMenuScene::setMissionButtonCompleteSpot() {
    constexpr int kAnyKind = -1;
    if (m_spots[MISSIONS_SPOT])
        m_spots[MISSIONS_SPOT]->setVisible(DailyMission::checkHasCompleteMission(kAnyKind) ||
                                           PrimeMission::checkHasCompleteMission(kAnyKind));
}

void MainMenuScene::setCampHasCardCanEvolveSpot() {
    // An empty box hides the spot. Null entries are passed over, and the search ends at the first
    // card that can evolve.
    const auto& cards = player().CardInBox;
    const bool any =
        std::ranges::any_of(cards, [](const eng::Ref<Card>& c) { return c && c->canCardEvovle(); });
    if (m_spots[CAMP_SPOT])
        m_spots[CAMP_SPOT]->setVisible(any);
}

void MainMenuScene::setDiamondEnough4MineUpgradeSpot() {
    // Diamonds equal to the cost are enough, but at the highest mine level the spot stays off
    // however many there are.
    const bool affordable =
        player().getDiamond() >= Mine::getMineLvUpCost() && player().MineLevel < Mine::getMaxLv();
    if (m_spots[CASTLE_SPOT])
        m_spots[CASTLE_SPOT]->setVisible(affordable);
}

// ----- First-time tips -----

void MainMenuScene::showUnlockTip() {
    // The first chain handles one thing per call: the arena marker, then the trials marker, then
    // the function icons. At rank 20 with neither marker seen, the first call marks the arena, the
    // second the trials, and the third reaches showFuncIcons. Below rank 3 the icons come at once.
    // The checks after the chain stand on their own and run on every call.
    Player& me = player();
    if (me.Rank >= kArenaTipRank && !me.ShowPvPTip && !m_bArenaTipShown) {
        m_bArenaTipShown = true;
        Tutorial::showUnlockClickTip(this, m_mapButtons[ARENA],
                                     insetFromTopRight(m_mapButtons[ARENA], kArenaTipInset));
    } else if (me.Rank < kTrialTipRank || me.ShowTrialTip || m_bTrialTipShown) {
        showFuncIcons(true);
    } else {
        m_bTrialTipShown = true;
        Tutorial::showUnlockClickTip(this, m_mapButtons[TRIALS],
                                     insetFromTopRight(m_mapButtons[TRIALS], kTrialTipInset));
    }
    if (CardShopLayer::willRefreshCards() && !m_bDrawCardTipShown) {
        m_bDrawCardTipShown = true;
        Tutorial::showUnlockClickTip(this, m_mapButtons[MARKET],
                                     insetFromTopRight(m_mapButtons[MARKET], kMarketTipInset));
    }
    if (!SignInLayer::LoggedInToday() && !m_bSignInTipShown) {
        m_bSignInTipShown = true;
        Tutorial::showUnlockClickTip(this, m_pSignInButton,
                                     insetFromTopRight(m_pSignInButton, kSignInTipInset));
    }
    // Exactly 4 does not mark the wheel; it takes 5 or more.
    if (!m_bLuckyDrawTipShown && me.FreeDiskDrawNeedWinTimes > kWheelTipPoints) {
        m_bLuckyDrawTipShown = true;
        Tutorial::showUnlockClickTip(this, m_pLuckyDrawButton,
                                     insetFromTopRight(m_pLuckyDrawButton, kWheelTipInset));
    }
    checkVideoTip(0);
}

// Dropping the flag together with the marker lets showUnlockTip mark the wheel again when its
// condition holds.
void MainMenuScene::clearLuckyDrawTip() {
    Tutorial::hideUnlockClickTip(m_pLuckyDrawButton);
    m_bLuckyDrawTipShown = false;
}

void MainMenuScene::clearSignInTip() {
    Tutorial::hideUnlockClickTip(m_pSignInButton);
    m_bSignInTipShown = false;
}

void MainMenuScene::openSignInByItself() {
    if (player().FuncIcon <= kFunctionIconCount || s_bHasShowSignInLayer ||
        player().GetSignInRewardDay == Util::getCurrentDay())
        return;
    showSignInLayer(false);
    s_bHasShowSignInLayer = true;
}

// ----- Tutorial pointers -----

void MainMenuScene::showTutorialAfterEntryDelay() {
    // A kept scroll of 50 gives 50 * 0.4 / 100 = 0.2 seconds. The step and its target are read
    // when the timer fires, not when it is set.
    scheduleOnce([this](float) { showTutorialInMainMenu(); }, s_lastScrollPercent * kEntryDelayPerTurn,
                 kPointerKey);
}

// The old pointer goes first, then the step moves on, and only then is the new target chosen from
// it. Without a hub nothing happens, and the step does not advance either.
void MainMenuScene::showNextStepTutorialInMainMenu() {
    MainMenuScene* hub = s_ptrMainMenu;
    if (!hub)
        return;
    Tutorial::hideClickTip(hub);
    Tutorial::nextStep();
    hub->showTutorialInMainMenu();
}

eng::Node* MainMenuScene::widgetOfScreen(Screen kind, const char* name) {
    // The slot is read only for an open screen. Callers must expect null, as the arrow loop in
    // showTutorialInMainMenu does.
    if (!isOpen(kind))
        return nullptr;
    return eng::ui::Helper::seekWidgetByName(*getScreenSlot(kind), name);
}

eng::Node* MainMenuScene::pointedOnScreen(Screen kind) {
    const ScreenFactory& factory = getScreenFactory(kind);
    // The target is found by an optional function in the screen's factory; a closed screen or a
    // factory without that function gives null.
    return isOpen(kind) && factory.pointed ? factory.pointed(*getScreenSlot(kind)) : nullptr;
}

// Gives null when the step's screen is closed or the step has no case here. The buildings stay in
// m_mapButtons once createButtons has run, while widgets of screens are looked up on each call,
// because screens come and go.
eng::Node* MainMenuScene::tutorialTarget(int step) {
    switch (step) {
        case kTeamFightStep:
            return widgetOfScreen(Screen::BattlePreparing, "Button_fight");
        case kMarketStep:
            return m_mapButtons[MARKET];
        case kRecruitStep:
            return pointedOnScreen(Screen::CardShop);
        case kCampStep:
            return m_mapButtons[CAMP];
        case kCardBoxStep:
            return pointedOnScreen(Screen::Bag);
        case kCardDetailStep:
            return widgetOfScreen(Screen::CardDisplay, "CardDisplay_UpgradeButton");
        case kOneKeyUpgradeStep:
            return widgetOfScreen(Screen::CardUpgrade, "CardUpgrade_OneKeyUpgradeButton");
        case kUpgradeOkStep:
            return widgetOfScreen(Screen::CardUpgrade, "CardUpgrade_OKButton");
        case kMissionsStep:
            return m_mapButtons[MISSIONS];
        default:
            return nullptr;
    }
}

void MainMenuScene::showTutorialInMainMenu() {
    Tutorial::hideClickTip(this);
    // A function icon's pointer went with the one just hidden. Forgetting its target and its mark
    // keeps restoreNewFunctionIconTip from putting it back over the tutorial's.
    m_pNewIconTipTarget = nullptr;
    m_bNewIconTipUnderScreen = false;
    const int step = Tutorial::s_tutorialStep;
    if (step == kMissionRowStep) {
        // The screen and its row are looked up when the timer fires, so a screen closed in the
        // meantime gives null and not a stale pointer. This pointer is shown on the missions
        // screen, not on the hub, so the step is finished here.
        scheduleOnce(
            [this](float) {
                eng::Layer* missions = isOpen(Screen::Mission) ? *getScreenSlot(Screen::Mission) : nullptr;
                Tutorial::showClickTip(missions, pointedOnScreen(Screen::Mission), true, true,
                                       Tutorial::ARROW_ABOVE);
            },
            kPointerDelay, kPointerKey);
        return;
    }
    if (step == kMarketStep)
        eng::Analytics::startLevel("tutor4");
    else if (step == kCampStep)
        eng::Analytics::startLevel("tutor5");
    else if (step == kMissionsStep)
        eng::Analytics::finishLevel("tutor5");
    // Without the paging arrows the player stays on the card whose upgrade button is pointed at.
    if (step == kCardDetailStep) {
        for (const char* name : {"CardDisplay_PreCardButton", "CardDisplay_NextCardButton"})
            if (eng::Node* arrow = widgetOfScreen(Screen::CardDisplay, name))
                arrow->setVisible(false);
    }
    if (step == kCampStep) {
        scheduleOnce(
            [this](float) {
                Tutorial::showClickTip(this, m_mapButtons[CAMP], false, true, Tutorial::ARROW_ABOVE);
            },
            kPointerDelay, kPointerKey);
        return;
    }
    Tutorial::showClickTip(this, tutorialTarget(step), false, true, Tutorial::ARROW_ABOVE);
}
