/*
 * Settles a finished battle or sweep: it works out stars, experience, coins, diamonds and a card
 * drop, puts them into the profile and shows them if there is a screen. Building the layer only
 * prepares widgets and counts losses; the rewards are given when it first enters the scene,
 * guarded by a flag so that they are given once. The order inside that evaluation matters, because
 * old stars, stage and best time must be read before the new ones replace them, and the profile is
 * saved after those changes. A new endless-trial record is also uploaded.
 */
#include "battle/GameCompleteLayer.h"

#include <algorithm>
#include <new>
#include <string>

#include "battle/MainGame.h"
#include "battle/Skill.h"
#include "cards/CardView.h"
#include "data/Card.h"
#include "data/Chapter.h"
#include "data/DailyMission.h"
#include "data/Player.h"
#include "data/PrimeMission.h"
#include "engine/audio/AudioEngine.h"
#include "engine/system/Analytics.h"
#include "menu/MainMenuScene.h"
#include "menu/RankLevelUpLayer.h"
#include "menu/TheTrialLayer.h"
#include "preparation/BattlePreparingLayer.h"
#include "ui/common/ToastLayer.h"
#include "util/Util.h"

namespace {

constexpr int kMaxFreeDiskDrawWins = 100;
/// The stage whose first win ends the first battle's lessons.
constexpr int kFirstStage = 1;
constexpr float kRankBarBaseDelay = 0.5f;
constexpr float kRankBarDelayPerStar = 0.3f;
/// Beyond this many seconds a lost trial still gives card experience.
constexpr int kLongLostTrialSeconds = 180;
constexpr int kLastChapter = Chapter::kChapterCount;
constexpr int kStagesPerChapter = Chapter::kStagesPerChapter;
/// Rank levels that open the stages after the ends of chapters 2 and 4 in normal.
constexpr int kChapter2EndStage = 30, kChapter2EndRank = 10;
constexpr int kChapter4EndStage = 60, kChapter4EndRank = 20;
/// What the clear-chance list of hard and hell is padded with.
constexpr int kClearChancePadding = 3;
/// The z orders of the notices of a failed time upload and of a failed record creation before it.
constexpr int kUploadNoticeZ = 1;
constexpr int kCreateNoticeZ = 201;

std::string levelName() {
    return std::to_string(Chapter::s_nCurChapter) + "-" + std::to_string(Chapter::s_nCurMission);
}

}  // namespace

// The type is set before init because the widgets and the loss count depend on it. Until
// autorelease is reached the layer belongs to this function, so a failed init deletes it directly.
GameCompleteLayer* GameCompleteLayer::create(GameCompleteType type) {
    auto* layer = new (std::nothrow) GameCompleteLayer();
    if (!layer)
        return nullptr;
    layer->m_type = type;
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Prepares the screen and updates the row of losses: a won campaign or trial battle clears it, a
// lost one adds to it, and arena results and sweeps leave it unchanged. No rewards are given here.
bool GameCompleteLayer::init() {
    if (!BackkeyInterface::init())
        return false;
    m_labelValues.clear();
    if (!initWidgets())
        return false;
    setWidgetsByType();
    createRankBar();
    switch (m_type) {
        case GAME_COMPLETE_PVE_SUCCESS:
        case GAME_COMPLETE_TRIAL_SUCCESS:
            s_nLoseTimes = 0;
            break;
        case GAME_COMPLETE_PVE_FAILED:
        case GAME_COMPLETE_TRIAL_FAILED:
            ++s_nLoseTimes;
            break;
        default:
            break;
    }
    if (m_type == GAME_COMPLETE_PVE_SUCCESS)
        eng::Analytics::finishLevel(levelName());
    else if (m_type == GAME_COMPLETE_PVE_FAILED)
        eng::Analytics::failLevel(levelName());
    return true;
}

void GameCompleteLayer::onEnter() {
    BackkeyInterface::onEnter();
    // The layer can enter a scene again, and a second pass must not repeat the sound, the pointers
    // or the lucky draw.
    if (m_bEvaluated)
        return;
    // Read now because evaluateResult clears the flag on a lost campaign battle, and the pointers
    // below need the earlier value. The furthest stage is noted here for the same reason, as a win
    // can move it on.
    const bool firstTimeLost = Player::getInstance()->FirstTimeLost;
    m_nFurthestStageBefore = Player::getInstance()->getNormalStage();
    // The battle's clock is known from now on; the best time is read before this result can beat it.
    if (hasScreen() && isEndlessTrialResult())
        showNoEndRecords();
    evaluateResult();
    showTutorialPointers(firstTimeLost);
    playResultSound();
    scheduleLuckyDraw();
}

void GameCompleteLayer::onExit() {
    BackkeyInterface::s_bTutorialShield = false;
    m_pDropCard = nullptr;
    BackkeyInterface::onExit();
}

bool GameCompleteLayer::hasBattlefield() const {
    return m_type == GAME_COMPLETE_PVE_SUCCESS || m_type == GAME_COMPLETE_PVE_FAILED ||
           m_type == GAME_COMPLETE_TRIAL_SUCCESS || m_type == GAME_COMPLETE_TRIAL_FAILED;
}

bool GameCompleteLayer::isEndlessTrialResult() const {
    return (m_type == GAME_COMPLETE_TRIAL_SUCCESS || m_type == GAME_COMPLETE_TRIAL_FAILED) &&
           TheTrialLayer::isNoEndTrial();
}

// An endless trial has no stars to show even when it counts as a success.
bool GameCompleteLayer::showsStars() const {
    return m_type == GAME_COMPLETE_PVE_SUCCESS ||
           (m_type == GAME_COMPLETE_TRIAL_SUCCESS && !TheTrialLayer::isNoEndTrial());
}

// Gives the whole result once. Rewards are worked out first, then the stage, missions and records
// are updated, and saveData stores the profile; the later steps work with a profile that already
// includes this result.
void GameCompleteLayer::evaluateResult() {
    if (m_bEvaluated)
        return;
    m_bEvaluated = true;
    Player* player = Player::getInstance();
    const int type = m_type;

    if (type == GAME_COMPLETE_PVE_SUCCESS || type == GAME_COMPLETE_PVE_CLEAR ||
        type == GAME_COMPLETE_PVP_SUCCESS)
        player->FreeDiskDrawNeedWinTimes =
            std::min(player->FreeDiskDrawNeedWinTimes + 1, kMaxFreeDiskDrawWins);
    // A sweep involves no battle music, so whatever is playing goes on.
    if (type != GAME_COMPLETE_PVE_CLEAR)
        eng::AudioEngine::getInstance().stopBackgroundMusic();
    // Winning the first stage ends the first battle's lessons.
    if (type == GAME_COMPLETE_PVE_SUCCESS && Chapter::getCurStage() == kFirstStage)
        if (MainGame* game = MainGame::getInstance())
            game->updateTutorialStep();

    // Must be read before saveData writes the new stars, or the bonus test below would compare the
    // result with itself.
    const int recordedStars = Util::getStageStarNumber(Chapter::s_gameDifficulty, Chapter::getCurStage());
    m_stars = calculateStarReward();
    m_experience = calculateXPReward(m_stars);
    m_coins = calculateCoinReward(m_stars);
    m_diamonds = calculateDiamondReward(m_stars);
    // The bonus is for the first three-star win of a stage at this difficulty; sweeps never get
    // it. It doubles the experience and gives half as many coins again, rounded down: 101 becomes
    // 151.
    if (type == GAME_COMPLETE_PVE_SUCCESS && recordedStars <= 2 && m_stars == 3) {
        m_bDoubleBonus = true;
        m_experience *= 2;
        m_coins = static_cast<int>(static_cast<float>(m_coins) * 1.5f);
    }
    if (hasScreen()) {
        showReward(m_stars, m_experience, m_coins, m_diamonds);
        show("Image_double_bonus", m_bDoubleBonus);
    }

    getDroppedCard();
    if (showsStars() && hasScreen())
        showStar(m_stars);
    // Holds the rank bar back longer the more stars there are: three give 0.5 + 0.9 = 1.4 s.
    m_rankBarDelay = kRankBarBaseDelay + kRankBarDelayPerStar * static_cast<float>(m_stars);
    if (!isInBattlePvP(type))
        updateRankXP(static_cast<float>(m_experience), m_rankBarDelay);

    // Each win and sweep gives card experience. A lost trial does so only from 181 seconds on, as
    // the comparison is strict.
    const bool givesCardExperience =
        type == GAME_COMPLETE_PVE_SUCCESS || type == GAME_COMPLETE_PVE_CLEAR ||
        type == GAME_COMPLETE_PVP_SUCCESS || type == GAME_COMPLETE_TRIAL_SUCCESS ||
        (type == GAME_COMPLETE_TRIAL_FAILED && m_facts.clock > kLongLostTrialSeconds);
    m_cardExperience = givesCardExperience ? calculateCardXPReward() : 0;
    // With a screen the card views receive the amount, even when it is 0; without one it goes
    // straight to the cards.
    if (hasScreen())
        showCardViews(m_cardExperience);
    else if (m_cardExperience > 0)
        giveCardExperience(m_cardExperience);

    // The stage, the best time and the first-loss flag are all changed before saveData, whose
    // write to storage then covers them together.
    unlockNewStage();
    saveMission();
    saveNoEndTrialBestTime();
    if (type == GAME_COMPLETE_PVE_FAILED && player->FirstTimeLost)
        player->FirstTimeLost = false;
    saveData(m_coins, m_diamonds, m_stars);

    if (type == GAME_COMPLETE_PVE_CLEAR && MainMenuScene::s_ptrMainMenu) {
        MainMenuScene::s_ptrMainMenu->refreshUI();
        // The sweep's experience can reach a new level: the hub points at what it unlocked.
        MainMenuScene::s_ptrMainMenu->showUnlockTip();
    }
    if (type == GAME_COMPLETE_PVE_SUCCESS || type == GAME_COMPLETE_PVP_SUCCESS ||
        type == GAME_COMPLETE_TRIAL_SUCCESS) {
        // Checked after the new stage and stars have been recorded, so the stage and full-star
        // goals can count this win.
        for (int line : {PrimeMission::NORMAL_STAGES, PrimeMission::HARD_STAGES,
                         PrimeMission::NORMAL_FULL_STAR_CHAPTERS, PrimeMission::HARD_FULL_STAR_CHAPTERS})
            PrimeMission::checkPrimeMission(line, 1);
    }
}

// Uses the card views when there are any, and otherwise the chosen cards themselves. Only one path
// runs, so no card gains twice.
void GameCompleteLayer::giveCardExperience(int amount) {
    if (!m_resultCardViews.empty()) {
        for (CardView* view : m_resultCardViews)
            if (view)
                view->updateXP(static_cast<float>(amount));
        return;
    }
    // As the widget's own gain does, the experience stops at the card's level cap.
    for (Card* card : m_chosenCards)
        if (card)
            card->updateExp(std::min(amount, card->getMaxExpNeed2MaxLv()));
}

// Moves the furthest stage of the current difficulty one step on, but only when the stage just won
// is that furthest one; repeating an older stage changes nothing.
void GameCompleteLayer::unlockNewStage() {
    if (m_type != GAME_COMPLETE_PVE_SUCCESS && m_type != GAME_COMPLETE_PVE_CLEAR)
        return;
    Player* player = Player::getInstance();
    const int stage = Chapter::getCurStage();
    int* chapter = nullptr;
    int* mission = nullptr;
    switch (Chapter::s_gameDifficulty) {
        case Chapter::NORMAL:
            if (stage != player->getNormalStage())
                return;
            // Below rank 10 a win at stage 30 leaves the player there, and likewise at stage 60
            // below rank 20. The stage has to be won again once the rank is reached.
            if ((stage == kChapter2EndStage && player->Rank < kChapter2EndRank) ||
                (stage == kChapter4EndStage && player->Rank < kChapter4EndRank))
                return;
            chapter = &player->normalChapter;
            mission = &player->normalMission;
            break;
        case Chapter::HARD:
            if (stage != player->getHardStage())
                return;
            // The end of a hard chapter opens the next one only when normal is far enough ahead.
            // With 15 stages to a chapter, hard stage 15 needs 29 to be less than the normal
            // stage, so normal must have reached 30.
            if (stage % kStagesPerChapter == 0 && !(stage + kStagesPerChapter - 1 < player->getNormalStage()))
                return;
            chapter = &player->hardChapter;
            mission = &player->hardMission;
            break;
        default:
            if (stage != player->getHellStage())
                return;
            chapter = &player->hellChapter;
            mission = &player->hellMission;
            break;
    }
    bool advanced = true;
    // Inside a chapter the mission goes up by one; past its end it returns to 1 in the next
    // chapter. After the last chapter it stays on the final mission and does not count as an
    // advance.
    if (*mission + 1 <= kStagesPerChapter) {
        ++*mission;
    } else if (*chapter < kLastChapter) {
        *mission = 1;
        ++*chapter;
    } else {
        *mission = kStagesPerChapter;
        advanced = false;
    }
    // A sweep may move the stage on as well, but only a fought battle counts for the daily
    // mission.
    if (advanced && m_type == GAME_COMPLETE_PVE_SUCCESS)
        DailyMission::checkDailyMission(DailyMission::NEW_STAGE, 1);
}

void GameCompleteLayer::saveMission() {
    switch (m_type) {
        case GAME_COMPLETE_PVE_SUCCESS:
        case GAME_COMPLETE_PVE_CLEAR:
            DailyMission::checkDailyMission(DailyMission::NORMAL_STAGE_WIN, 1);
            // A hard or hell win counts for two daily missions, since the general one above is
            // credited at any difficulty.
            if (Chapter::s_gameDifficulty != Chapter::NORMAL)
                DailyMission::checkDailyMission(DailyMission::HARD_STAGE_WIN, 1);
            break;
        case GAME_COMPLETE_PVP_SUCCESS:
            DailyMission::checkDailyMission(DailyMission::ARENA_WIN, 1);
            break;
        case GAME_COMPLETE_TRIAL_SUCCESS:
            DailyMission::checkDailyMission(DailyMission::TRIAL_WIN, 1);
            break;
        default:
            break;
    }
}

void GameCompleteLayer::saveNoEndTrialBestTime() {
    if (!isEndlessTrialResult())
        return;
    Player* player = Player::getInstance();
    // Equalling the best time is no record, so neither the profile nor the upload is touched.
    if (m_facts.clock <= player->NoEndTrialBestTime)
        return;
    m_bNewRecord = true;
    if (hasScreen())
        showNoEndTrialNewRewordTip();
    player->NoEndTrialBestTime = m_facts.clock;
    // Stored together with the time, so the score is that of the team which set the record.
    player->GearScore = BattlePreparingLayer::s_nTeamGS;
    uploadNoEndTrialTime();
}

void GameCompleteLayer::uploadNoEndTrialTime() {
    // No waiting panel for the upload itself: the result screen stays usable, and the local record stands
    // whatever the answer.
    const int seconds = m_facts.clock;
    // The seconds are captured by value because this may run later, after the player record has
    // been created.
    auto upload = [this, seconds] {
        sendSurviveTime(
            seconds, [this](bool ok, void* payload) { sendNoEndTrialTimeCallback(ok, payload); }, nullptr);
    };
    if (!Player::getInstance()->ID.empty()) {
        upload();
        return;
    }
    // A player without a cloud record gets one first, with the team of this battle.
    createPlayer(
        m_chosenCards, BattlePreparingLayer::s_nTeamGS,
        [this, upload](bool ok, void* /*payload*/) {
            // The time is sent only once the record exists. On failure the notice gets the much
            // higher z order 201, against 1 for a failed upload.
            if (ok)
                upload();
            else
                showConnectFailed(kCreateNoticeZ);
        },
        this);
}

void GameCompleteLayer::sendNoEndTrialTimeCallback(bool ok, void* /*payload*/) {
    if (!ok)
        showConnectFailed(kUploadNoticeZ);
}

void GameCompleteLayer::showConnectFailed(int zOrder) {
    const eng::Size size = getContentSize();
    Util::showToastLayer(this, zOrder, eng::Vec2(size.width / 2, size.height / 2),
                         ToastLayer::CONNECT_TO_NET_FAILED);
}

// Adds the currency, records better stars, pads the attempt list where needed and writes the
// profile to storage.
void GameCompleteLayer::saveData(int coins, int diamonds, int stars) {
    Player* player = Player::getInstance();
    if (coins != 0)
        player->updateCoin(coins);
    if (diamonds != 0)
        player->updateDiamond(diamonds);

    const int stage = Chapter::getCurStage();
    const auto difficulty = Chapter::s_gameDifficulty;
    // Stars are only ever raised: a two-star win leaves a recorded three alone.
    if ((m_type == GAME_COMPLETE_PVE_SUCCESS || m_type == GAME_COMPLETE_PVE_CLEAR) && stage >= 1 &&
        stars > Util::getStageStarNumber(difficulty, stage)) {
        std::vector<int>& list = difficulty == Chapter::NORMAL ? player->NormalStar
                                 : difficulty == Chapter::HARD ? player->HardStar
                                                               : player->HellStar;
        while (static_cast<int>(list.size()) < stage) list.push_back(stars);
        // The loop above has made the list long enough for this index: with 4 entries and stage 5
        // it adds one. The write itself matters when the entry already existed with fewer stars.
        list[static_cast<std::size_t>(stage - 1)] = stars;
    }
    if (m_type == GAME_COMPLETE_PVE_SUCCESS && difficulty != Chapter::NORMAL) {
        // Two attempts share a byte in the stored form, so an odd list takes one padding entry.
        std::vector<int>& chances =
            difficulty == Chapter::HARD ? player->ClearChance : player->HellClearChance;
        const int length = static_cast<int>(chances.size());
        // A list of 5 entries with stage 6 grows to 6, while one of 7 already reaches past the
        // stage and stays. The final stage adds no padding.
        if (stage < Chapter::kStageCount && length <= stage && length % 2 == 1)
            chances.push_back(kClearChancePadding);
    }
    // Runs for each result, even one without coins or stars, because evaluateResult has changed
    // other profile fields by now.
    player->save2Flash();
}

// Adds the experience to the rank and starts the bar from the old state. Any fraction of the
// amount is cut off.
void GameCompleteLayer::updateRankXP(float experience, float delay) {
    Player* player = Player::getInstance();
    RankLevelUpLayer::getPreStatus();
    // Both old values must be taken before updateRankExp, which can raise the level and so change
    // the experience and the need. The bar uses them with the number of levels gained to fill from
    // where it stood.
    const int oldExperience = player->CurrentLvExp;
    const int oldNeed = player->getNextLevelExp();
    const int levels = player->updateRankExp(static_cast<int>(experience));
    if (levels > 0)
        m_bLevelsGained = true;
    m_rankBarDelay = delay;
    runRankBar(levels, oldExperience, oldNeed);
}
