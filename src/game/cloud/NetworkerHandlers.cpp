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
    // here. A tag that is not listed ends its exchange without a call of the callback.
    static constexpr std::array<ReplyHandler, 3> kReplyHandlers{{
        {"updateName", &Networker::updateNameReply},
        {"monthPay", &Networker::monthPayReply},
        {"getMonthPay", &Networker::getMonthPayReply},
    }};
    for (const ReplyHandler& handler : kReplyHandlers) {
        if (tag == handler.tag) {
            (this->*handler.handle)(reply);
            return true;
        }
    }
    return false;
}
