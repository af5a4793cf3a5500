/*
 * Asks the cloud for the player's rank and for the top rows of three boards. A rank is requested
 * as the number of records whose value is at least the player's own; the list reply then stores
 * the rows in Player and corrects the rank from the row that carries the player's id. The two
 * boards that look back seven days share s_timeStamp as the end of their window, so a rank request
 * and the list request after it read the same span.
 */
#include <cstdint>
#include <ctime>
#include <vector>

#include "cloud/Networker.h"
#include "data/Player.h"
#include "engine/system/Clock.h"

// End of the seven-day window in seconds. 0 means that nothing has set it yet, and the list
// requests then take the current time.
std::int32_t Networker::s_timeStamp = 0;

namespace {

constexpr std::int32_t kWeekSeconds = 604800;
constexpr const char* kScoreOrder = "order=-Score,-GearScore";
constexpr const char* kSurviveOrder = "order=-SurviveTime,-GearScore";

struct Board {
    const char* rankTag;
    const char* listTag;
    const char* order;
    /// The field the rank request counts by, and whether the board looks back seven days only.
    const char* field;
    bool weekly;
};

// getRank indexes this table with a RankListType, so the rows have to stand in the order of that
// enum.
constexpr Board kBoards[] = {
    {"getPvPRank", "getTotalRankList", kScoreOrder, "Score", false},
    {"getWeeklyRank", "getWeeklyRankList", kScoreOrder, "Score", true},
    {"getSurviveRank", "getSurviveRankList", kSurviveOrder, "SurviveTime", true},
};

std::int32_t currentSeconds() {
    return static_cast<std::int32_t>(eng::wallclock::seconds());
}

std::string dateText(std::int32_t seconds) {
    const std::time_t when = seconds;
    std::tm parts{};
    // Broken down as UTC, which the Z at the end of the encoded text states.
    gmtime_r(&when, &parts);
    return encodeUtcTime(parts);
}

Networker::Json dateBound(std::int32_t seconds) {
    Networker::Json date = Networker::Json::object();
    // Dates in a query go as a typed object, the same shape that cloudDate reads in replies.
    date["__type"] = "Date";
    date["iso"] = dateText(seconds);
    return date;
}

/// The seven days up to `s_timeStamp`, as a where object.
Networker::Json weekWindow() {
    Networker::Json range = Networker::Json::object();
    // Both ends are included. A stamp of 1000000 gives the range 395200 to 1000000.
    range["$lte"] = dateBound(Networker::s_timeStamp);
    range["$gte"] = dateBound(Networker::s_timeStamp - kWeekSeconds);
    Networker::Json where = Networker::Json::object();
    where["updatedAt"] = range;
    return where;
}

/// The profile's own value on a board, and its rank and rows there.
int ownValue(Networker::RankListType board) {
    const Player& me = *Player::getInstance();
    switch (board) {
        case Networker::RANK_LIST_TOTAL:
            return me.PvPScore;
        case Networker::RANK_LIST_WEEKLY:
            return me.PvPWeeklyScore;
        case Networker::RANK_LIST_SURVIVE:
            return me.NoEndTrialBestTime;
    }
    return 0;
}

int& ownRank(Networker::RankListType board) {
    Player& me = *Player::getInstance();
    switch (board) {
        case Networker::RANK_LIST_WEEKLY:
            return me.weeklyRank;
        case Networker::RANK_LIST_SURVIVE:
            return me.surviveRank;
        case Networker::RANK_LIST_TOTAL:
            break;
    }
    // Serves the total board and also any value outside the enum, since a reference has to refer
    // to something.
    return me.PvPRank;
}

std::vector<People>& ownRows(Networker::RankListType board) {
    Player& me = *Player::getInstance();
    switch (board) {
        case Networker::RANK_LIST_WEEKLY:
            return me.weeklyRankList;
        case Networker::RANK_LIST_SURVIVE:
            return me.surviveRankList;
        case Networker::RANK_LIST_TOTAL:
            break;
    }
    return me.totalRankList;
}

}  // namespace

void Networker::getRank(RankListType board, Callback callback, eng::Node* node) {
    const Board& kind = kBoards[board];
    Json bound = Json::object();
    // "At least" counts the player's own record too, so the count is already the rank: among 90,
    // 80 and 70 an own 80 gives 2. Another record with 80 would make it 3, which handleGetRankList
    // can put right.
    bound["$gte"] = ownValue(board);
    std::string query = "?";
    if (kind.weekly) {
        // The window ends now; the list request that follows reads the same window.
        s_timeStamp = currentSeconds();
        Json where = weekWindow();
        where[kind.field] = bound;
        query += EncodeURL(kind.order) + "&" + EncodeURL("where=" + where.dump());
    } else {
        Json where = Json::object();
        where[kind.field] = bound;
        query += EncodeURL("where=" + where.dump()) + "&" + EncodeURL(kind.order);
    }
    // A limit of 0 with the count switched on brings back the number of matches without any rows.
    query += "&" + EncodeURL("count=1") + "&" + EncodeURL("limit=0");
    sendCloudCommand(GET, query, "", kind.rankTag, std::move(callback), node);
}

void Networker::getPvPRank(Callback callback, eng::Node* node) {
    getRank(RANK_LIST_TOTAL, std::move(callback), node);
}

void Networker::getWeeklyRank(Callback callback, eng::Node* node) {
    getRank(RANK_LIST_WEEKLY, std::move(callback), node);
}

void Networker::getSurviveRank(Callback callback, eng::Node* node) {
    getRank(RANK_LIST_SURVIVE, std::move(callback), node);
}

void Networker::getTotalRankList(Callback callback, eng::Node* node) {
    sendCloudCommand(GET, "?" + EncodeURL(kScoreOrder) + "&" + EncodeURL("limit=100"), "", "getTotalRankList",
                     std::move(callback), node);
}

void Networker::getWeeklyRankList(Callback callback, eng::Node* node) {
    // Covers a list asked for before any rank request. Otherwise the stamp is kept, so the rows
    // fit the rank counted earlier.
    if (s_timeStamp == 0)
        s_timeStamp = currentSeconds();
    sendCloudCommand(GET,
                     "?" + EncodeURL("where=" + weekWindow().dump()) + "&" + EncodeURL(kScoreOrder) + "&" +
                         EncodeURL("limit=100"),
                     "", "getWeeklyRankList", std::move(callback), node);
}

void Networker::getSurviveRankList(Callback callback, eng::Node* node) {
    if (s_timeStamp == 0)
        s_timeStamp = currentSeconds();
    sendCloudCommand(GET,
                     "?" + EncodeURL("where=" + weekWindow().dump()) + "&" + EncodeURL(kSurviveOrder) + "&" +
                         EncodeURL("limit=100"),
                     "", "getSurviveRankList", std::move(callback), node);
}

void Networker::rankReply(const Json& reply) {
    // The callback gets the address of this local, so it has to read the count before it returns.
    std::int32_t count = cloudInt(reply, "count", 0);
    callPendingCallback(true, &count);
}

void Networker::handleGetTotalRankList(const Json& reply) {
    // This moves the end of the weekly window too: a weekly or survive list requested next,
    // without a new rank request, reads up to this moment.
    s_timeStamp = currentSeconds();
    handleGetRankList(reply, RANK_LIST_TOTAL);
}

void Networker::handleGetWeeklyRankList(const Json& reply) {
    handleGetRankList(reply, RANK_LIST_WEEKLY);
}

void Networker::handleGetSurviveRankList(const Json& reply) {
    handleGetRankList(reply, RANK_LIST_SURVIVE);
}

void Networker::handleGetRankList(const Json& reply, RankListType board) {
    const Json& results = cloudArray(reply, "results");
    std::vector<std::string> ids;
    // An empty result keeps the rows of the last reply instead of clearing the board.
    if (!results.empty()) {
        std::vector<People>& rows = ownRows(board);
        rows.clear();
        for (const Json& record : results) {
            People row;
            row.DeserializeFromCloud(record);
            row.ID = cloudText(record, "objectId");
            rows.push_back(row);
            ids.push_back(row.ID);
        }
    }
    // A rank counted from the scores may be off among equal scores: within the listed rows the player's
    // own row tells. The first place is taken as counted.
    int& rank = ownRank(board);
    const std::string& me = Player::getInstance()->ID;
    // Runs only for a rank that falls within the rows received; the size test comes before the
    // index, so rank - 1 is in range.
    if (rank >= 2 && rank <= kRankListRows && static_cast<int>(ids.size()) >= rank &&
        ids[static_cast<std::size_t>(rank - 1)] != me) {
        // With a counted rank of 4 and the player's id at index 2, the rank becomes 3. If the id
        // is in none of the rows, the search ends at their number and the rank is one past the
        // last: 101 for 100 rows.
        int position = 0;
        while (position < static_cast<int>(ids.size()) && ids[static_cast<std::size_t>(position)] != me)
            ++position;
        rank = position + 1;
    }
    callPendingCallback(true, nullptr);
}
