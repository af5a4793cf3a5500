#include <array>

#include "cloud/Networker.h"

namespace {

/// One reply handler: the request's tag and the member that reads its reply. Each handler ends with one
/// call of `callPendingCallback`, with the result its request reports.
struct ReplyHandler {
    const char* tag;
    void (Networker::*handle)(const Networker::Json& reply);
};

}  // namespace

bool Networker::runReplyHandler(const Json& reply, const std::string& tag) {
    // The record requests (player records and their boards, logins and gift codes) list their handlers
    // here. A tag that is not listed ends its exchange without a call of the callback: a deletion's
    // success has nothing to report.
    static constexpr std::array<ReplyHandler, 15> kReplyHandlers{{
        {"createPlayer", &Networker::handleCreatePlayer},
        {"sendSurviveTime", &Networker::recordUpdateReply},
        {"sendPvPResult", &Networker::recordUpdateReply},
        {"getPvPEnemyFromCloud", &Networker::handleGetPvPEnemyFromCloud},
        {"getPvPRank", &Networker::rankReply},
        {"getWeeklyRank", &Networker::rankReply},
        {"getSurviveRank", &Networker::rankReply},
        {"getTotalRankList", &Networker::handleGetTotalRankList},
        {"getWeeklyRankList", &Networker::handleGetWeeklyRankList},
        {"getSurviveRankList", &Networker::handleGetSurviveRankList},
        {"cloudLogin", &Networker::handleCloudLogin},
        {"exchangeGiftCode", &Networker::handleExchangeGiftCode},
        {"updateName", &Networker::updateNameReply},
        {"monthPay", &Networker::handleMonthPay},
        {"getMonthPay", &Networker::handleGetMonthPay},
    }};
    for (const ReplyHandler& handler : kReplyHandlers) {
        if (tag == handler.tag) {
            (this->*handler.handle)(reply);
            return true;
        }
    }
    return false;
}
