#include "data/Chapter.h"
#include "data/Player.h"
#include "engine/ui/Button.h"
#include "menu/MainMenuScene.h"
#include "platform/JniUtil.h"
#include "shop/CardShopLayer.h"
#include "shop/VipLayer.h"
#include "ui/common/ToastLayer.h"
#include "ui/common/Tutorial.h"
#include "util/Util.h"

namespace {

using eng::ui::Button;
using eng::ui::TouchEventType;

/// A tap that the map's drag handling cancels still counts when the finger moved less than this.
constexpr float kTapTravel = 50;
/// Power-up hints, gift packs and the store open only past these tutorial steps.
constexpr int kLastGuidedStep = 10;
constexpr int kFirstStoreStep = 11;
/// The tutorial steps at which a building's tap leads the tutorial on.
constexpr int kMarketStep = 10;
constexpr int kCampStep = 12;
constexpr int kMissionStep = 17;
/// Team levels that unlock the arena and the trials; above this one the gift packs change.
constexpr int kArenaRank = 3;
constexpr int kTrialRank = 6;
constexpr int kNewPlayerGiftRank = 5;
/// The gift-pack screen's types: the new player's pack, then the ordinary ones.
constexpr int kNewPlayerGiftBag = 0;
constexpr int kOrdinaryGiftBag = 1;
/// The arena's team preparation.
constexpr int kArenaPreparation = 1;

Player& player() {
    return *Player::getInstance();
}

/// A pressed building's marker glows behind it.
constexpr int kPressedMarkerZ = -3;

void setPressedMarker(eng::Node* button, bool shown) {
    eng::Node* marker = button->getChildByTag(MainMenuScene::kPressedMarkerTag);
    if (!marker)
        return;
    if (shown)
        marker->setLocalZOrder(kPressedMarkerZ);
    marker->setVisible(shown);
}

int currentStageOf(int difficulty) {
    switch (difficulty) {
        case Chapter::HELL:
            return player().getHellStage();
        case Chapter::HARD:
            return player().getHardStage();
        default:
            return player().getNormalStage();
    }
}

}  // namespace

void MainMenuScene::buttonClickedCallback(eng::Object* sender, TouchEventType type) {
    auto* button = dynamic_cast<Button*>(sender);
    if (!button)
        return;
    switch (type) {
        case TouchEventType::Began:
            setPressedMarker(button, true);
            break;
        case TouchEventType::Ended:
            setPressedMarker(button, false);
            handleButtonOnEnded(button);
            Util::playSound(kButtonSound);
            break;
        case TouchEventType::Canceled:
            setPressedMarker(button, false);
            if (button->getTouchBeganPosition().distance(button->getTouchEndPosition()) < kTapTravel)
                handleButtonOnEnded(button);
            break;
        default:
            break;
    }
}

void MainMenuScene::handleButtonOnEnded(Button* button) {
    const int step = Tutorial::s_tutorialStep;
    if (button == m_mapButtons[CASTLE]) {
        showCastleLayer();
    } else if (button == m_pLuckyDrawButton) {
        showDiskLuckyDrawLayer();
    } else if (button == m_pPlayerNameButton) {
        showPickUpNameLayer();
    } else if (button == m_pGrowStrongerButton) {
        if (step > kLastGuidedStep)
            showInhenceLayer();
    } else if (button == m_pGiftBagButton) {
        if (step > kLastGuidedStep)
            showGiftBagLayer(player().HasGetNewPlayerGiftBag || player().Rank > kNewPlayerGiftRank
                                 ? kOrdinaryGiftBag
                                 : kNewPlayerGiftBag);
    } else if (button == m_mapButtons[MISSIONS]) {
        if (step == kMissionStep) {
            Tutorial::hideClickTip(this);
            Tutorial::nextStep();
        }
        showMissionLayer(false);
    } else if (button == m_pSignInButton) {
        showSignInLayer(Util::getCurrentDay() == player().GetSignInRewardDay);
    } else if (button == m_pActiveButton) {
        showActiveStatusLayer();
    } else {
        handleBuildingOrOffer(button);
    }
    if (isFunctionIcon(button)) {
        Tutorial::hideClickTip(this);
        m_pNewIconTipTarget = nullptr;
        m_bNewIconTipUnderScreen = false;
    }
}

void MainMenuScene::handleBuildingOrOffer(Button* button) {
    if (button == m_mapButtons[ARENA])
        openArena(button);
    else if (button == m_mapButtons[TRIALS])
        openTrials(button);
    else if (button == m_mapButtons[FIGHT])
        showStageSelectLayer(currentStageOf(Chapter::s_gameDifficulty), Chapter::s_gameDifficulty, 0);
    else if (button == m_mapButtons[CAMP])
        openCamp();
    else if (button == m_mapButtons[MARKET])
        openMarket(button);
    else if (button == m_pVipButton)
        showVipLayer();
    else if (button == m_pVideoButton)
        openVideos();
    else if (button == m_pFreeButton)
        openOfferWall();
}

void MainMenuScene::openArena(Button* button) {
    if (player().Rank < kArenaRank) {
        showLockedNotice(button, ToastLayer::NEED_RANK_3);
        return;
    }
    showBattlePreparingLayer(kArenaPreparation);
    markFirstTimeTip(player().ShowPvPTip, m_bArenaTipShown, button);
}

void MainMenuScene::openTrials(Button* button) {
    if (player().Rank < kTrialRank && VipLayer::getCurVipLv() <= 0) {
        showLockedNotice(button, ToastLayer::NEED_RANK_6);
        return;
    }
    showTrialLayer();
    markFirstTimeTip(player().ShowTrialTip, m_bTrialTipShown, button);
}

void MainMenuScene::openCamp() {
    showBagLayer();
    if (Tutorial::s_tutorialStep == kCampStep)
        showNextStepTutorialInMainMenu();
}

void MainMenuScene::openMarket(Button* button) {
    showDrawCardLayer();
    if (Tutorial::s_tutorialStep == kMarketStep)
        showNextStepTutorialInMainMenu();
    markFirstTimeTip(player().DrawCardTip, m_bDrawCardTipShown, button);
    if (CardShopLayer::willRefreshCards())
        Tutorial::hideUnlockClickTip(button);
}

void MainMenuScene::openVideos() {
    constexpr float kVideoScale = 1.1f;
    showVideoLayer();
    Tutorial::hideUnlockClickTip(m_pVideoButton);
    m_pVideoButton->setScale(kVideoScale);
}

void MainMenuScene::openOfferWall() {
    JniUtil::showOfferwall();
    Util::showToastLayer(this, kNoticeZ, m_pFreeButton->getTouchEndPosition(), ToastLayer::WAIT_FOR_NETWORK);
    Tutorial::hideUnlockClickTip(m_pFreeButton);
}

void MainMenuScene::markFirstTimeTip(bool& seen, bool shownThisVisit, Button* button) {
    if (seen || !shownThisVisit)
        return;
    seen = true;
    player().save2Flash();
    Tutorial::hideUnlockClickTip(button);
}

void MainMenuScene::showLockedNotice(Button* button, const std::string& key) {
    Util::showToastLayer(this, kNoticeZ, button->getTouchEndPosition(), key);
}

void MainMenuScene::headIconClickedCallback(eng::Object* /*sender*/, TouchEventType type) {
    if (type == TouchEventType::Ended)
        showSettingLayer();
}

void MainMenuScene::chargeButtonCallback(eng::Object* /*sender*/, TouchEventType type) {
    if (type != TouchEventType::Ended || Tutorial::s_tutorialStep < kFirstStoreStep)
        return;
    showShopLayer();
    Util::playSound(kButtonSound);
}
