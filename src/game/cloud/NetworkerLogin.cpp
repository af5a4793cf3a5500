/*
 * Counts daily logins and redeems gift codes by sending requests through sendCloudCommand and
 * applying the replies to the shared Player profile. The reply handlers run from the tag table, so
 * each tag constant here must match its entry there, while the deletion tag has none. Login
 * progress lives in the profile's counter, time and record id. A redemption is written to the
 * profile before the caller hears of it, and the code's record is deleted last.
 */
#include <algorithm>
#include <vector>

#include "cloud/Networker.h"
#include "data/Player.h"
#include "util/Util.h"

namespace {

constexpr const char* kCloudLoginTag = "cloudLogin";
constexpr const char* kExchangeGiftCodeTag = "exchangeGiftCode";
constexpr const char* kDeleteGiftCodeTag = "deleteGiftCode";

}  // namespace

bool Networker::isRecordId(const std::string& id) {
    // The empty check is needed because all_of is true for an empty range.
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

void Networker::cloudLogin(Callback callback, eng::Node* node) {
    const Player& me = *Player::getInstance();
    Json body = Json::object();
    body["Counter"] = me.LoginCounter;
    if (me.LoginID.empty())
        sendCloudCommand(POST, "", body.dump(), kCloudLoginTag, std::move(callback), node);
    else
        sendCloudCommand(PUT, "/" + me.LoginID, body.dump(), kCloudLoginTag, std::move(callback), node);
}

void Networker::handleCloudLogin(const Json& reply) {
    Player& me = *Player::getInstance();
    // Only a reply that counts a day makes a new sign-in day: an earlier one is spent with its claim.
    me.isNewLoginDay = false;
    const std::string id = cloudText(reply, "objectId");
    // A counter of 0 marks a profile without a counted login. This branch leaves LoginTime and
    // isNewLoginDay alone, and a caller must not wait for its callback.
    if (me.LoginCounter == 0) {
        me.LoginCounter = 1;
        if (!id.empty())
            me.LoginID = id;
        return;
    }
    // Day 14 gives 15, and day 15 gives 1.
    const auto nextCounter = [&me] { return me.LoginCounter >= kLoginCycleDays ? 1 : me.LoginCounter + 1; };
    if (replyRequestType() == PUT) {
        const std::time_t updated = cloudDate(reply, "updatedAt");
        if (isLaterLocalDay(me.LoginTime, updated)) {
            me.isNewLoginDay = true;
            me.LoginTime = static_cast<std::int32_t>(updated);
            me.LoginCounter = nextCounter();
        }
    } else {
        // A new record (the old one was lost): its creation is the day's login.
        me.isNewLoginDay = true;
        me.LoginTime = static_cast<std::int32_t>(cloudDate(reply, "createdAt"));
        // Later logins then update this record with PUT instead of creating another.
        if (!id.empty())
            me.LoginID = id;
        me.LoginCounter = nextCounter();
    }
    callPendingCallback(true, nullptr);
}

void Networker::exchangeGiftCode(const std::string& code, Callback callback, eng::Node* node) {
    // Serialising through Json escapes quotes and backslashes, so the typed code stays one string
    // value.
    Json where = Json::object();
    where["Code"] = code;
    sendCloudCommand(GET, "?" + EncodeURL("where=" + where.dump()), "", kExchangeGiftCodeTag,
                     std::move(callback), node);
}

void Networker::handleExchangeGiftCode(const Json& reply) {
    ExchangeResult result;
    std::string recordId;
    const Json& results = cloudArray(reply, "results");
    if (!results.empty()) {
        const Json& record = results.front();
        // A record without a usable Sequence counts as sequence 0 and so falls under that
        // sequence's higher limit.
        const std::string sequence = std::to_string(cloudInt(record, "Sequence", 0));
        recordId = cloudText(record, "objectId");
        result.Type = cloudText(record, "Type");
        // A code whose record cannot be named in a path could never be deleted, so it is not taken.
        Player& me = *Player::getInstance();
        if (!isRecordId(recordId)) {
            result.Type.clear();
        } else if (me.ExchangedGiftCodeType.empty()) {
            me.ExchangedGiftCodeType = sequence;
            me.save2Flash();
            result.accepted = true;
        } else {
            std::vector<std::string> pieces;
            Util::SeperateString(me.ExchangedGiftCodeType, ',', pieces);
            // The list keeps one entry per redeemed code, duplicates included. With "0,3,3" and
            // sequence 3 the count is 2, below 5, so the list becomes "0,3,3,3".
            const auto redeemed = std::count(pieces.begin(), pieces.end(), sequence);
            const int most = sequence == "0" ? kMaxCodesOfSequenceZero : kMaxCodesOfASequence;
            if (redeemed < most) {
                me.ExchangedGiftCodeType += "," + sequence;
                me.save2Flash();
                result.accepted = true;
            }
        }
    }
    // Type stays filled when the limit refuses a code, so the callback must check accepted before
    // granting anything.
    callPendingCallback(true, &result);
    // Sent by the profile, which outlives the screen that asked (the callback may have closed it).
    if (result.accepted)
        Player::getInstance()->deleteGiftCode(recordId, [](bool, void*) {});
}

// The id enters the path unencoded, so callers check it with isRecordId first.
void Networker::deleteGiftCode(const std::string& recordId, Callback callback) {
    sendCloudCommand(DELETE, "/" + recordId, "", kDeleteGiftCodeTag, std::move(callback), nullptr);
}
