/*
 * Sends the monthly pay requests and books their replies in the Player singleton. monthPay creates
 * the login record when no LoginID is held and updates it otherwise, and the handlers ask
 * replyRequestType() which of the two happened. The time of an event comes from the reply, not
 * from the device clock, while days are counted by local calendar dates.
 */
#include <ctime>

#include "cloud/Networker.h"
#include "data/Player.h"
#include "engine/system/Clock.h"

namespace {

constexpr const char* kMonthPayTag = "monthPay";
constexpr const char* kGetMonthPayTag = "getMonthPay";
constexpr std::int64_t kDaySeconds = 86400;

/// The number of the local calendar date of a time: days since 1970-01-01.
std::int64_t localDayNumber(std::time_t when) {
    // The local date at midnight is read back as if it were UTC, so the zone offset and daylight
    // saving drop out of the division. 23:59 and 00:01 of the next day thus differ by one, though
    // only two minutes apart.
    eng::CalendarTime date = eng::wallclock::local(when);
    date.hour = 0;
    date.minute = 0;
    date.second = 0;
    return eng::wallclock::fromUtc(date) / kDaySeconds;
}

/// A creation of the login record made it: its date and id are the record's.
void takeNewLoginRecord(const Networker::Json& reply) {
    Player& me = *Player::getInstance();
    me.LoginTime = static_cast<std::int32_t>(Networker::cloudDate(reply, "createdAt"));
    const std::string id = Networker::cloudText(reply, "objectId");
    // A reply without an id leaves the one already held.
    if (!id.empty())
        me.LoginID = id;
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
    return static_cast<int>(localDayNumber(now) - localDayNumber(since));
}

bool Networker::isLaterLocalDay(std::time_t since, std::time_t now) {
    return localDayNumber(now) > localDayNumber(since);
}

void Networker::handleMonthPay(const Json& reply) {
    Player& me = *Player::getInstance();
    // The service's clock dates the purchase: an update by "updatedAt", a creation by "createdAt".
    std::time_t bought = cloudDate(reply, "updatedAt");
    if (replyRequestType() == POST) {
        takeNewLoginRecord(reply);
        bought = cloudDate(reply, "createdAt");
    }
    me.MonthPayTime = static_cast<std::int32_t>(bought);
    me.MonthPay = true;
    // Restarts along with MonthPayTime, because handleGetMonthPay compares the counter with the
    // days since that time.
    me.MonthPayCounter = 0;
    callPendingCallback(true, nullptr);
}

void Networker::handleGetMonthPay(const Json& reply) {
    Player& me = *Player::getInstance();
    std::time_t now = cloudDate(reply, "updatedAt");
    if (replyRequestType() == POST) {
        takeNewLoginRecord(reply);
        now = cloudDate(reply, "createdAt");
    }
    if (me.MonthPayTime == 0)
        me.MonthPayTime = static_cast<std::int32_t>(now);
    const int days = monthPayDays(me.MonthPayTime, now);
    // Taken once, with the counter left at 0, so a call on a later day still reaches the next
    // branch.
    if (!me.FirstDayMonthReward && me.MonthPayCounter == 0) {
        me.FirstDayMonthReward = true;
        callPendingCallback(true, nullptr);
    } else if (days > me.MonthPayCounter) {
        // Takes the day number instead of adding one, so days without a call are skipped. Three
        // days after the purchase a counter of 1 becomes 3, and a second call that day reports
        // false.
        me.MonthPayCounter = days;
        callPendingCallback(true, nullptr);
    } else {
        callPendingCallback(false, nullptr);
    }
}
