/*
 * Takes a tap on a claim button through to the payment, the save and the reward dialog. The tap
 * handlers set one of the two selected missions and clear the other, and getMissionReword pays the
 * one that is set, looking at the daily one first. A daily claim is marked and its list rebuilt
 * before the payment, while an achievement line is paid first and then refreshed. The dialog
 * content comes from m_nDialogKind and m_nDialogNumber, set before showRewardDialog, or from
 * m_bVipLevelRose for the VIP level dialog that follows.
 */
#include <array>

#include "data/DailyMission.h"
#include "data/Player.h"
#include "data/PrimeMission.h"
#include "engine/ui/Button.h"
#include "menu/MainMenuScene.h"
#include "menu/MissionLayer.h"
#include "menu/RankLevelUpLayer.h"
#include "platform/JniUtil.h"
#include "shop/VipLayer.h"
#include "ui/common/PopDialogContentFactory.h"
#include "ui/common/PopDialogLayer.h"
#include "ui/common/ToastLayer.h"
#include "ui/common/Tutorial.h"
#include "util/Util.h"

namespace {

using eng::ui::TouchEventType;

constexpr const char* kClickSound = "Audio/MainMenu/button_click";
constexpr const char* kClaimSound = "Audio/MainMenu/draw_card";
constexpr int kMissionRowStep = 18;
constexpr int kLastMonthCardCounter = 29;

/// Reward dialog kinds of the achievement lines, by type.
constexpr std::array<int, PrimeMission::kTypeCount> kPrimeDialogKinds = {19, 20, 21, 25, 22, 23, 24, 31,
                                                                         32, 33, 26, 30, 27, 28, 29};
/// Reward dialog kinds of daily missions 7 to 11; missions 0 to 6 take 6 + type.
constexpr int kDailyDialogBase = 6;
constexpr std::array<int, 5> kLateDailyDialogKinds = {13, 15, 16, 17, 14};

Player& player() {
    return *Player::getInstance();
}

void refreshHub() {
    if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu) {
        hub->refreshUI();
        hub->setMissionButtonCompleteSpot();
    }
}

// Type 3 gives 6 + 3 = 9. Type 9 is the third late mission, so it reads entry 2 and gives 16. A
// type past the table gives 0.
int dailyDialogKind(int type) {
    if (type < DailyMission::NEW_STAGE)
        return kDailyDialogBase + type;
    const int late = type - DailyMission::NEW_STAGE;
    return late < static_cast<int>(kLateDailyDialogKinds.size())
               ? kLateDailyDialogKinds[static_cast<std::size_t>(late)]
               : 0;
}

}  // namespace

void MissionLayer::missionButtonCallBack(eng::Object* sender, TouchEventType type) {
    if (type != TouchEventType::Ended)
        return;
    // A button's place among the claim buttons is also its mission's place in m_dailyMissions, so
    // the two lists must be filled in the same order.
    const int index = indexOf(m_dailyClaimButtons, sender);
    if (index < 0 || index >= static_cast<int>(m_dailyMissions.size()))
        return;
    m_pSelectedPrimeMission = nullptr;
    m_pSelectedDailyMission = m_dailyMissions[static_cast<std::size_t>(index)];
    // A mission already paid (a second tap before the list was rebuilt) pays nothing again.
    if (m_pSelectedDailyMission->claimed)
        return;
    if (!m_pSelectedDailyMission->checkIfMissionDone()) {
        Util::playSound(kClickSound);
        showNotice(ToastLayer::MISSION_UNDONE);
    } else if (m_pSelectedDailyMission->type == DailyMission::MONTH_CARD) {
        // The claim is left to onMonthPayResult, so nothing is marked or paid until the query
        // answers.
        monthPay([this](bool ok, void* payload) { onMonthPayResult(ok, payload); }, this, false);
        Util::playSound(kClaimSound);
    } else {
        claimDailyMission();
        Util::playSound(kClaimSound);
    }
    if (Tutorial::s_tutorialStep == kMissionRowStep)
        MainMenuScene::showNextStepTutorialInMainMenu();
}

void MissionLayer::claimDailyMission() {
    DailyMission* mission = m_pSelectedDailyMission;
    // Checked again because a month card's answer comes through here some time after the tap, when
    // the mission may already be claimed.
    if (!mission || mission->claimed)
        return;
    // Marked before the rebuild, so that the new rows are made from the claimed state.
    mission->claimed = true;
    refreshDailyMissionInScrollView();
    getMissionReword(0, 0);
    m_nDialogKind = dailyDialogKind(mission->type);
    m_nDialogNumber = 0;
    showRewardDialog();
}

void MissionLayer::onMonthPayResult(bool ok, void* /*payload*/) {
    Player& me = player();
    // A failed query leaves the mission unclaimed, so its button can be tapped again.
    if (!ok) {
        showNotice(ToastLayer::GET_MONTH_CARD_ERROR);
        return;
    }
    // Counters up to 29 still pay; at 30 the card ends below.
    if (me.MonthPayCounter <= kLastMonthCardCounter) {
        claimDailyMission();
        return;
    }
    // The card's thirty bonuses are spent: it ends here, paying nothing.
    me.MonthPay = false;
    me.MonthPayCounter = 0;
    me.save2Flash();
    refreshDailyMissionInScrollView();
    refreshHub();
}

void MissionLayer::getMissionReword(int diamonds, int vipPoints) {
    Player& me = player();
    if (DailyMission* mission = m_pSelectedDailyMission) {
        mission->claimed = true;
        RankLevelUpLayer::getPreStatus();
        // Read before applyMissionReward: a value taken afterwards would already hold the new
        // Rank, and the level-up notice would never show.
        const int rankBefore = me.Rank;
        mission->applyMissionReward();
        refreshHub();
        me.save2Flash();
        JniUtil::eventLog("GOAL_DAILYEVENTS", "EVENTID", Util::TtoS(mission->type));
        // The level-up notice stands over this screen, above the reward dialog.
        if (me.Rank > rankBefore) {
            RankLevelUpLayer::showRankLvUpLayer(this);
            if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu)
                hub->showUnlockTip();
        }
        return;
    }
    if (PrimeMission* line = m_pSelectedPrimeMission) {
        me.updateDiamond(diamonds);
        me.VIPPoint += vipPoints;
        refreshHub();
        me.save2Flash();
        JniUtil::eventLog("GOAL_QUESTS", "ID", Util::TtoS(line->type));
    }
}

void MissionLayer::primeDetailButtonCallBack(eng::Object* sender, TouchEventType type) {
    if (type != TouchEventType::Ended)
        return;
    const int index = indexOf(m_primeClaimButtons, sender);
    if (index < 0 || index >= static_cast<int>(m_primeMissions.size()))
        return;
    m_pSelectedDailyMission = nullptr;
    PrimeMission* line = m_primeMissions[static_cast<std::size_t>(index)];
    m_pSelectedPrimeMission = line;
    // Done is read afresh: a second tap before the rebuild finds the line at its next level.
    if (!line->checkIfMissionDone()) {
        Util::playSound(kClickSound);
        showNotice(ToastLayer::MISSION_UNDONE);
        return;
    }
    // Both figures are read while the line still stands at the level being paid, since
    // line->refresh() below moves it on.
    const int diamonds = GetDiamond(line);
    const int points = GetVipPoint(line);
    const int vipBefore = VipLayer::getCurVipLv();
    getMissionReword(diamonds, points);
    // The type is the index into the table, so it must lie below kTypeCount: type 0 gives kind 19,
    // type 7 gives 31.
    m_nDialogKind = kPrimeDialogKinds[static_cast<std::size_t>(line->type)];
    m_nDialogNumber = line->type == PrimeMission::TOTAL_PURCHASE ? line->level : points;
    showRewardDialog();
    const int vipAfter = VipLayer::getCurVipLv();
    if (vipAfter > vipBefore) {
        // Raised only after the reward dialog is opened: with the flag up, createPopDialogContent
        // gives the GAIN_VIP content instead of the line's reward.
        m_bVipLevelRose = true;
        JniUtil::eventLog("GOAL_VIP_" + Util::TtoS(vipAfter), "LEVEL", Util::TtoS(vipAfter));
    }
    line->refresh();
    refreshPrimeMissionInScrollView();
    if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu)
        hub->setMissionButtonCompleteSpot();
    // getMissionReword saved before the line was refreshed, so the profile is written again with
    // the line as it now stands.
    player().save2Flash();
    Util::playSound(kClaimSound);
}

void MissionLayer::showRewardDialog() {
    Util::showPopDialog(this, this, kDialogZ, PopDialogLayer::OK_ONLY);
}

eng::Ref<eng::Node> MissionLayer::createPopDialogContent() {
    if (m_bVipLevelRose)
        return PopDialogContentFactory::createContent(PopDialogContentFactory::GAIN_VIP, 0);
    return PopDialogContentFactory::createContent(
        static_cast<PopDialogContentFactory::PopDialogType>(m_nDialogKind), m_nDialogNumber);
}

void MissionLayer::popDialogOkButtonClicked() {
    if (!m_bVipLevelRose)
        return;
    // The flag must still be up while the second dialog is opened, as it selects the GAIN_VIP
    // content. It is lowered afterwards, so that this dialog's own OK returns at once.
    showRewardDialog();
    m_bVipLevelRose = false;
}

void MissionLayer::popDialogCancelButtonClicked() {
    popDialogOkButtonClicked();
}
