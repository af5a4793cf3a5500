/*
 * Measures achievement lines in the profile against the goals of their current levels. An event
 * enters through checkPrimeMission, which finds or creates the line, updates its progress by a
 * rule that depends on the type, and has checkIfMissionDone compare it with getMissionGoal.
 * Depending on the type, progress is recomputed from the player, added up, or set only when a
 * single event meets the goal. Counting leaves the level alone; refresh raises it.
 */
#include "data/PrimeMission.h"

#include <memory>

#include "data/Card.h"
#include "data/Chapter.h"
#include "data/Player.h"
#include "util/Util.h"

namespace {

/// A chapter whose stars on a difficulty exceed this has full stars (15 stages of 3).
constexpr int kFullStarThreshold = 44;
constexpr int kStagesPerLevel = 5;
constexpr int kRankLevelsPerLevel = 10;
/// The levels of the star-card line at which it moves on to 4-star and to 5-star cards.
constexpr int kFourStarLevel = 3;
constexpr int kFiveStarLevel = 7;

bool isType(int type) {
    return type >= 0 && type < PrimeMission::kTypeCount;
}

int chaptersWithFullStars(Chapter::GameDifficulty difficulty) {
    int chapters = 0;
    for (int chapter = 1; chapter <= Chapter::kChapterCount; ++chapter)
        if (Util::getChapterStarNumber(difficulty, chapter) > kFullStarThreshold)
            ++chapters;
    return chapters;
}

int cardsWithStars(int stars) {
    int count = 0;
    for (const auto& card : Player::getInstance()->CardInBox)
        if (card && card->stars == stars)
            ++count;
    return count;
}

/// The profile's line of `type`, appending the missing lines before it.
PrimeMission& profileLine(int type) {
    auto& lines = Player::getInstance()->PrimeMission;
    // A new line takes the current size as its type, which keeps element i at type i: with three
    // lines stored, asking for type 5 appends types 3, 4 and 5.
    while (static_cast<int>(lines.size()) <= type)
        lines.push_back(std::make_shared<PrimeMission>(static_cast<int>(lines.size())));
    auto& line = lines[static_cast<std::size_t>(type)];
    if (!line)
        line = std::make_shared<PrimeMission>(type);
    return *line;
}

}  // namespace

int PrimeMission::getMissionGoal() const {
    if (!isType(type))
        return kNoGoal;
    const int max = PRIME_MISSION_MAX_LV[static_cast<std::size_t>(type)];
    // The level count, not the table size, is the limit: the purchase line stops after eight
    // levels though its table has ten goals. This check also keeps the table lookups below in
    // range.
    if (level < 0 || level >= max)
        return kNoGoal;
    const auto l = static_cast<std::size_t>(level);
    switch (type) {
        case NORMAL_STAGES:
        case HARD_STAGES:
            // Level 0 asks for 5 stages and level 17, the last, for 90.
            return kStagesPerLevel * (level + 1);
        case STAR_CARDS:
            return PRIME_CARD_NUMBER[l];
        case KILL_ENEMIES:
            return PRIME_KILL_NUMBER[l];
        case FORT_LEVEL:
            return PRIME_CITY_LV[l];
        case MINE_LEVEL:
            return PRIME_MINE_LV[l];
        case RANK_LEVEL:
            return kRankLevelsPerLevel * (level + 1);
        case NORMAL_FULL_STAR_CHAPTERS:
        case HARD_FULL_STAR_CHAPTERS:
            return level + 1;
        case TOTAL_PURCHASE:
            return PRIME_PURCHASE_LV[l];
        case KILLS_IN_ONE_BATTLE:
            return PRIME_KILL_ENEMIES[l];
        case DRAGONS:
            return PRIME_DRAGON[l];
        case USE_SHOOTER:
            return PRIME_USE_SHOOTER[l];
        case USE_RIDER:
            return PRIME_USE_RIDER[l];
        default:
            return PRIME_USE_FOOTMAN[l];
    }
}

bool PrimeMission::checkIfMissionDone() const {
    // Once every level is claimed there is nothing left to claim, whatever the progress.
    if (finished || !isType(type) || level >= PRIME_MISSION_MAX_LV[static_cast<std::size_t>(type)])
        return false;
    return progress >= getMissionGoal();
}

void PrimeMission::refresh() {
    // The caller must know that the level was done, as nothing here checks it. Progress normally
    // carries over: a kill line paid at 100 still holds 100 toward the next goal of 400.
    level += 1;
    if (!isType(type) || level >= PRIME_MISSION_MAX_LV[static_cast<std::size_t>(type)]) {
        finished = true;
        return;
    }
    if (type != STAR_CARDS)
        return;
    // Here the line moves to another star class, so its old count is replaced by the matching
    // cards already in the box. Between these levels the count carries over.
    if (level == kFourStarLevel)
        progress = cardsWithStars(4);
    if (level == kFiveStarLevel)
        progress = cardsWithStars(5);
}

bool PrimeMission::checkPrimeMission(int type, int n) {
    if (!isType(type))
        return false;
    PrimeMission& line = profileLine(type);
    const Player* player = Player::getInstance();
    switch (type) {
        case NORMAL_STAGES:
            // Taken afresh from the profile, so `n` is ignored and repeated calls cannot count a
            // stage twice.
            line.progress = static_cast<int>(player->NormalStar.size());
            break;
        case HARD_STAGES:
            line.progress = static_cast<int>(player->HardStar.size());
            break;
        case STAR_CARDS:
        case KILL_ENEMIES:
        case TOTAL_PURCHASE:
            // No star class is checked here, so for star cards the caller must count only the
            // class that the current level asks for.
            line.progress += n;
            break;
        case FORT_LEVEL:
            // The first goal of 5 is therefore met at a FortLevel of 6.
            line.progress = player->FortLevel - 1;
            break;
        case MINE_LEVEL:
            line.progress = player->MineLevel - 1;
            break;
        case RANK_LEVEL:
            line.progress = player->Rank;
            break;
        case NORMAL_FULL_STAR_CHAPTERS:
            line.progress = chaptersWithFullStars(Chapter::NORMAL);
            break;
        case HARD_FULL_STAR_CHAPTERS:
            line.progress = chaptersWithFullStars(Chapter::HARD);
            break;
        case KILLS_IN_ONE_BATTLE:
        case DRAGONS:
            // Counts of one battle: they reach the goal or leave the line alone, and never add up.
            if (n >= line.getMissionGoal())
                line.progress = line.getMissionGoal();
            break;
        default:
            // The camp-only chapter finals: the stage number of the final just won.
            if (n == line.getMissionGoal())
                line.progress = n;
            break;
    }
    // This is also true for a line that was already done and not yet advanced, so it does not
    // signal a new completion.
    return line.checkIfMissionDone();
}

bool PrimeMission::checkHasCompleteMission(int type) {
    for (const auto& line : Player::getInstance()->PrimeMission) {
        // Matches the line's own type, not its position. Progress is read as last counted, without
        // recomputing it.
        if (!line || (type != -1 && line->type != type))
            continue;
        if (line->checkIfMissionDone())
            return true;
    }
    return false;
}
