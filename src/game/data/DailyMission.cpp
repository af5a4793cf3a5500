/*
 * Counts game events toward the profile's daily missions, tells when one is done and pays its
 * reward. checkDailyMission raises the progress, checkIfMissionDone compares it with the goal, and
 * applyMissionReward adds the reward to the same Player. Sharing and the month card bypass the
 * counter and follow flags of the Player. Nothing here sets claimed, so the caller must mark a
 * mission before paying it.
 */
#include "data/DailyMission.h"

#include "data/Player.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "menu/MainMenuScene.h"

namespace {

// The payout uses these constants, but the pop-up reads types 8 to 10 from the reward tables.
// Change both together, or the amount shown differs from the amount paid.
constexpr int kNewStageStamina = 30;
constexpr int kShareDiamonds = 10;
constexpr int kVideoDiamonds = 10;
constexpr int kMonthCardDiamonds = 100;

bool isType(int type) {
    return type >= 0 && type < DailyMission::kTypeCount;
}

/// The profile's mission of `type`: element `type` of its list, or null when the list has none.
DailyMission* profileMission(int type) {
    auto& missions = Player::getInstance()->Mission;
    // The range test comes first, so a negative type never reaches the cast to an unsigned index.
    if (!isType(type) || type >= static_cast<int>(missions.size()))
        return nullptr;
    return missions[static_cast<std::size_t>(type)].get();
}

}  // namespace

int DailyMission::getMissionGoal() const {
    return isType(type) ? DAILY_MISSION_GOAL[static_cast<std::size_t>(type)] : 0;
}

std::pair<int, int> DailyMission::getMissionDoneReward() const {
    if (!isType(type))
        return {0, 0};
    const auto i = static_cast<std::size_t>(type);
    return {MISSION_EXP_REWARD[i], MISSION_GOLD_REWARD[i]};
}

bool DailyMission::checkIfMissionDone() {
    const Player* player = Player::getInstance();
    if (type == MONTH_CARD)
        return player->MonthPay;
    if (type == SHARE)
        return player->Recommend;
    // A mission that names no type can never be done.
    if (!isType(type))
        return false;
    const int goal = getMissionGoal();
    // The cut is written back to the member, so 12 of 10 is kept as 10 and the equality test below
    // suffices.
    if (progress > goal)
        progress = goal;
    return progress == goal;
}

void DailyMission::applyMissionReward() {
    Player* player = Player::getInstance();
    switch (type) {
        case NORMAL_STAGE_WIN:
        case HARD_STAGE_WIN:
        case ARENA_WIN:
        case TRIAL_WIN:
        case EVOLVE:
        case BUY_CARD:
        case UPGRADE_CASTLE_OR_MINE: {
            const auto [experience, coins] = getMissionDoneReward();
            player->updateRankExp(experience);
            player->updateCoin(coins);
            break;
        }
        case NEW_STAGE:
            // Forced, so the stamina is added even when the player is already at the full value.
            player->updateStamina(kNewStageStamina, true);
            break;
        case SHARE:
            player->updateDiamond(kShareDiamonds);
            break;
        case WATCH_VIDEO:
        case FREE_DIAMOND:
            player->updateDiamond(kVideoDiamonds);
            player->VIPPoint += 1;
            break;
        case MONTH_CARD:
            player->updateDiamond(kMonthCardDiamonds);
            player->VIPPoint += 1;
            break;
        default:
            break;
    }
}

void DailyMission::refresh() {
    progress = 0;
    // The sharing reward is paid once for the life of the profile.
    if (type != SHARE)
        claimed = false;
}

bool DailyMission::checkDailyMission(int type, int n) {
    DailyMission* mission = profileMission(type);
    // Leaving early on a done mission makes true mark only the step that completes it: with goal
    // 3, going from 2 to 3 returns true and the next call false. For the two flag-driven types the
    // count changes nothing, so they never return true.
    if (mission == nullptr || mission->checkIfMissionDone())
        return false;
    mission->progress += n;
    if (!mission->checkIfMissionDone())
        return false;
    // The hub on display shows at once that there is something to claim.
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    // The parent is tested for null first, since a detached hub would otherwise match when no
    // scene is running.
    if (hub && hub->getParent() && hub->getParent() == eng::Director::getInstance()->getRunningScene())
        hub->setMissionButtonCompleteSpot();
    return true;
}

int DailyMission::getMissionReward4PopLayer(int type, int kind) {
    if (type == NEW_STAGE)
        return kNewStageStamina;
    if (type == MONTH_CARD)
        return kMonthCardDiamonds;
    if (!isType(type))
        return 0;
    const auto i = static_cast<std::size_t>(type);
    // A kind other than REWARD_EXP falls through to the coin table.
    return kind == REWARD_EXP ? MISSION_EXP_REWARD[i] : MISSION_GOLD_REWARD[i];
}

bool DailyMission::checkHasCompleteMission(int type) {
    for (const auto& mission : Player::getInstance()->Mission) {
        if (!mission || (type != -1 && mission->type != type))
            continue;
        if (!mission->claimed && mission->checkIfMissionDone())
            return true;
    }
    return false;
}
