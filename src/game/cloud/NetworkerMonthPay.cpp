#include <ctime>

#include "cloud/Networker.h"
#include "data/Player.h"

namespace {

constexpr const char* kMonthPayTag = "monthPay";
constexpr const char* kGetMonthPayTag = "getMonthPay";
constexpr int kDaysPerYear = 365;

std::tm utc(std::time_t when) {
    std::tm parts{};
    gmtime_r(&when, &parts);
    return parts;
}

}  // namespace

void Networker::monthPay(Callback callback, eng::Node* node, bool buy) {
    const Player& me = *Player::getInstance();
    Json body = Json::object();
    body["Counter"] = me.LoginCounter;
    if (me.LoginID.empty()) {
        const char* tag = me.MonthPay && !buy ? kGetMonthPayTag : kMonthPayTag;
        sendCloudCommand(POST, "", body.dump(), tag, std::move(callback), node);
        return;
    }
    sendCloudCommand(PUT, "/" + me.LoginID, body.dump(), buy ? kMonthPayTag : kGetMonthPayTag,
                     std::move(callback), node);
}

int Networker::monthPayDays(std::time_t since, std::time_t now) {
    const std::tm from = utc(since);
    const std::tm to = utc(now);
    return to.tm_yday + (to.tm_year > from.tm_year ? kDaysPerYear : 0) - from.tm_yday;
}

void Networker::monthPayReply(const Json& /*reply*/) {
    callPendingCallback(true, nullptr);
}

void Networker::getMonthPayReply(const Json& reply) {
    // The service's clock dates the reply: an update by "updatedAt", a creation by "createdAt".
    const std::time_t now =
        replyRequestType() == POST ? cloudDate(reply, "createdAt") : cloudDate(reply, "updatedAt");
    Player& me = *Player::getInstance();
    if (me.MonthPayTime == 0)
        me.MonthPayTime = static_cast<std::int32_t>(now);
    const int days = monthPayDays(me.MonthPayTime, now);
    if (!me.FirstDayMonthReward && me.MonthPayCounter == 0) {
        me.FirstDayMonthReward = true;
        callPendingCallback(true, nullptr);
    } else if (days > me.MonthPayCounter) {
        me.MonthPayCounter = days;
        callPendingCallback(true, nullptr);
    } else {
        callPendingCallback(false, nullptr);
    }
}
