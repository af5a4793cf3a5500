#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Ref.h"
#include "engine/net/HttpClient.h"

class Card;

namespace eng {
class Node;
}

/// The client side of the cloud service: a mix-in base for every class that sends cloud requests. It
/// builds the HTTP exchange (address, headers, body), shows the waiting panel over the calling node while
/// the exchange runs, ignores the back key meanwhile when there is a calling node, reads the JSON reply and
/// hands it to the handler of the request's tag.
///
/// Every exchange owns the callback it was sent with and holds its sender and its node weakly: a reply
/// always reaches the callback of its own request, and a reply whose sender is gone only frees the back
/// key and removes the panel from the node (when that still exists).
class Networker {
  public:
    using Json = nlohmann::ordered_json;
    /// (success, payload): the payload, when there is one, is valid only during the call.
    using Callback = std::function<void(bool, void*)>;

    /// The request types, as the HTTP client numbers them.
    enum RequestType { GET = 0, POST = 1, PUT = 2, DELETE = 3 };

    /// Cloud-tuned constants, fixed at start-up.
    struct CloudParam {
        int PvPWinCounter;     ///< arena score gained by an arena win
        int PvPLoseCounter;    ///< arena score gained (negative) by an arena loss
        float LowDiscount4GS;  ///< upper fraction of the downward gear-score offset of the opponent search
        float UpDiscount4GS;   ///< upper fraction of the upward gear-score offset of the opponent search
        int DrawCardEvent;
        std::string GiftCode;
    };
    static const CloudParam s_CloudParam;

    /// Class addresses: the service's base address and "/1/classes/<Class>". The base address is the URL
    /// that the host's `--cloud` option names, none for `--cloud off`, else the setting "cloudBaseUrl".
    /// Only an https address, or plain http on the loopback interface, is used; any other leaves the
    /// addresses empty, and every exchange then fails.
    static std::string Cloud_Url_Player;
    static std::string Cloud_Url_Login;
    static std::string Cloud_Url_GiftCode;
    /// Whole header lines carrying the application id (setting "cloudApplicationId") and the REST key
    /// (setting "cloudRestKey"). Never logged.
    static std::string Application_Id;
    static std::string REST_API_Key;
    /// Builds the five texts above from the settings; every send does it first.
    static void loadSettings();
    /// Whether a base address may carry the keys: https, or http to the loopback interface.
    [[nodiscard]] static bool isAllowedBaseUrl(const std::string& url);

    /// The random-name tables: a new player's name joins one prefix and one suffix of one language.
    static const std::vector<std::wstring> PREFIX_NAME;
    static const std::vector<std::wstring> SUFFIX_NAME;
    static const std::vector<std::wstring> PREFIX_NAME_EN;
    static const std::vector<std::wstring> SUFFIX_NAME_EN;
    /// Words that a player name must not contain (a case-sensitive match anywhere in the name).
    static const std::vector<std::wstring> CANNOT_USE_NAME;

    /// Tag and z-order of the waiting panel under the calling node.
    static constexpr int WAITING_PANEL_TAG = 41627;
    static constexpr int WAITING_PANEL_Z = 268435455;
    /// Connect and read time-outs of every exchange, in seconds, unless the settings below give others.
    static constexpr int TIMEOUT_SECONDS = 30;
    /// The settings that replace the time-outs: whole seconds from 1 to `kMaxTimeoutSeconds`; any other
    /// value leaves `TIMEOUT_SECONDS`.
    static constexpr const char* CONNECT_TIMEOUT_SETTING = "cloudConnectTimeout";
    static constexpr const char* READ_TIMEOUT_SETTING = "cloudReadTimeout";
    static constexpr int kMaxTimeoutSeconds = 300;
    /// The time-out that the setting gives.
    [[nodiscard]] static int timeoutSetting(const char* name);

    Networker();
    /// A copy is a new sender: it holds no exchange of the original.
    Networker(const Networker& other);
    Networker& operator=(const Networker& other);
    ~Networker();

    /// Sends one exchange. `path` is appended to the class address that `tag` chooses (empty, "/" and a
    /// record id, or "?" and a query); `body` is JSON text or empty; `callback` is never empty; `node`
    /// shows the waiting panel, or null for none.
    void sendCloudCommand(int type, const std::string& path, const std::string& body, const std::string& tag,
                          Callback callback, eng::Node* node);

    // ----- The player's own record, and the arena opponent -----

    /// The outcome of an arena fight, as the opponent search predicts it and the result upload reports it.
    enum PvPResult { PVP_WIN = 0, PVP_LOSE = 1 };
    /// The most cards an arena team holds; an opponent's record gives no more.
    static constexpr int kMaxArenaCards = 6;
    /// The highest gear score a record may carry.
    static constexpr int kMaxRecordGearScore = 4240000;

    /// The cloud codes of the cards in order, joined by ","; empty for no cards.
    [[nodiscard]] static std::string getTeamFieldString(const std::vector<Card*>& cards);
    /// The sum of the gear scores of the cards' prototype units.
    [[nodiscard]] static int getTeamGearScore(const std::vector<Card*>& cards);
    /// The version number of a version text: "a.b.c" gives a × 100 + b × 10 + c; -1 for any other text.
    [[nodiscard]] static int versionNumber(const std::string& versionText);
    /// A name as the records carry it: its UTF-8 bytes and a zero byte, in Base64.
    [[nodiscard]] static std::string nameText(const std::string& name);
    /// Whether a record request may be sent: rank at most 220 and the gear score at most rank × 20000
    /// and at most 4,240,000.
    [[nodiscard]] static bool recordGuard(int gearScore);

    /// Creates the player's record (POST, tag "createPlayer") with the profile's name, rank, scores and
    /// best endless time, `gearScore` and the team of `cards`. The reply's id becomes the profile's `ID`
    /// and is saved; reports (true, null). Sends nothing, and never calls back, when the guard refuses.
    void createPlayer(const std::vector<Card*>& cards, int gearScore, Callback callback, eng::Node* node);
    /// Uploads a best endless-trial time (PUT on `ID`, tag "sendSurviveTime"); reports (true, null).
    /// Guarded by the profile's `GearScore`.
    void sendSurviveTime(int seconds, Callback callback, eng::Node* node);
    /// Sets the Name of the player's cloud record (PUT on its id, tag "updateName"); the reply reports
    /// (true, null).
    void updateName(const std::string& nameText, Callback callback, eng::Node* node);
    /// Finds an arena opponent near `gearScore` (GET, tag "getPvPEnemyFromCloud"): after a predicted win
    /// (`PVP_WIN`) the strongest record at or below a lower target, else the weakest at or above a higher
    /// one. The reply appends the opponent's cards (at most six, enemy cards) to the profile's
    /// `opponentCards` and sets `opponentLevel` and `opponentName`; with no record found the opponent
    /// mirrors the team preparation's chosen cards on shuffled field positions. Reports (cards found, null).
    /// The arena scene empties `opponentCards` when it exits.
    void getPvPEnemyFromCloud(int result, int gearScore, Callback callback, eng::Node* node);
    /// Uploads an arena result (PUT on `ID`, tag "sendPvPResult"): the score changes by +10 for `PVP_WIN`
    /// or -5 otherwise, atomically on the service, with the team, rank, VIP level and the team's gear
    /// score. Guarded by the profile's `GearScore`; a loss is sent only while the profile's `PvPScore`
    /// and `PvPWeeklyScore` are both at least 5. Reports (true, null); a refused upload never calls back.
    void sendPvPResult(const std::vector<Card*>& cards, int result, Callback callback, eng::Node* node);

    // ----- Leaderboards -----

    /// Which board a list reply fills: total (`totalRankList`, `PvPRank`), weekly (`weeklyRankList`,
    /// `weeklyRank`) or endless trial (`surviveRankList`, `surviveRank`).
    enum RankListType { RANK_LIST_TOTAL = 0, RANK_LIST_WEEKLY = 1, RANK_LIST_SURVIVE = 2 };
    /// What a rank request counts by.
    enum RankType { RANK_BY_SCORE = 0 };
    /// The rows a list request fetches.
    static constexpr int kRankListRows = 100;

    /// The end of the seven-day window of the weekly and endless boards, in seconds since the epoch.
    /// Each rank request sets it to the current time; the list request that follows reuses it.
    static std::int32_t s_timeStamp;

    /// The rank requests: each counts the records at or above the player (GET, count only) and reports
    /// (true, pointer to the count as an int32, valid during the call). Their waiting panel stays up after
    /// success: the caller stores the count as the board's rank and sends the board's list request on
    /// the same node, which removes it.
    void getPvPRank(Callback callback, eng::Node* node);
    void getWeeklyRank(Callback callback, eng::Node* node);
    void getSurviveRank(Callback callback, eng::Node* node);
    /// The list requests: the top 100 rows of the board into the profile's list (kept when the reply has
    /// none), then the board's rank is corrected from the rows; report (true, null).
    void getTotalRankList(Callback callback, eng::Node* node);
    void getWeeklyRankList(Callback callback, eng::Node* node);
    void getSurviveRankList(Callback callback, eng::Node* node);

    // ----- Daily login and gift codes -----

    /// The days of the sign-in cycle.
    static constexpr int kLoginCycleDays = 15;

    /// Counts the day's login on the player's login record (PUT on `LoginID`, or a POST without one; tag
    /// "cloudLogin"), body {"Counter": LoginCounter}. The first reply of a profile only sets `LoginCounter`
    /// 1 and `LoginID`, and does not call back; after that a reply on a later local calendar day than
    /// `LoginTime` advances `LoginCounter` (15 wraps to 1) and sets `isNewLoginDay`, and any other reply
    /// clears it. Reports (true, null).
    void cloudLogin(Callback callback, eng::Node* node);

    /// What a gift-code request reports: whether the code was accepted, and its reward text
    /// "coins,diamonds,card[,slot]" (empty when no code matched).
    struct ExchangeResult {
        bool accepted = false;
        std::string Type;
    };
    /// The most codes one profile redeems: of sequence 0, and of any other sequence.
    static constexpr int kMaxCodesOfSequenceZero = 35;
    static constexpr int kMaxCodesOfASequence = 5;
    /// Looks a typed code up (GET, tag "exchangeGiftCode") and reports (true, pointer to an
    /// `ExchangeResult`, valid during the call). An accepted code's sequence is added to the profile's
    /// `ExchangedGiftCodeType` and saved, and its record is deleted from the service.
    void exchangeGiftCode(const std::string& code, Callback callback, eng::Node* node);
    /// Deletes a gift-code record (DELETE, tag "deleteGiftCode", no panel): a success calls nothing back, a
    /// failure reports (false, null).
    void deleteGiftCode(const std::string& recordId, Callback callback);
    /// Whether a record id can go into a path: one or more letters and digits.
    [[nodiscard]] static bool isRecordId(const std::string& id);

    /// The month card on the player's login record (PUT on `LoginID`, or a POST without one), body
    /// {"Counter": LoginCounter}. `buy` registers a purchase (tag "monthPay", reported (true, null)); else
    /// it asks whether today's bonus is due (tag "getMonthPay", or "monthPay" for a POST while no card is
    /// held): true on a card's first bonus or on a later calendar day than the last one paid.
    void monthPay(Callback callback, eng::Node* node, bool buy);
    /// The whole days from `since` to `now` as the difference of their local calendar dates.
    [[nodiscard]] static int monthPayDays(std::time_t since, std::time_t now);
    /// Whether `now` falls on a later local calendar date than `since`.
    [[nodiscard]] static bool isLaterLocalDay(std::time_t since, std::time_t now);

    /// Adds the waiting panel to the node (nothing for null).
    static void createWaittingPan(eng::Node* node);
    /// Removes the node's waiting panel (nothing for null or when it has none).
    static void removeWaittingPan(eng::Node* node);

    /// Percent-encodes every byte but A-Z, a-z and '.', '/', '0'-'9'.
    static std::string EncodeURL(const std::string& text);
    /// The upper-case hexadecimal digit of 0..15, or 0 for any other value.
    static char Dec2HexChar(short value);

    /// Seconds since the epoch of a cloud date text "YYYY-MM-DDTHH:MM:SS.sssZ", read to the minute; 0 when
    /// the text is malformed.
    static std::time_t decodeUtcTime(const std::string& text);

    /// Strict readers of a reply: a member that is absent or of another type reads as absent.
    /// The text member, or empty.
    static std::string cloudText(const Json& node, const std::string& name);
    /// The integer member (a whole number in range), or `def`.
    static int cloudInt(const Json& node, const std::string& name, int def);
    /// The array member, or an empty array.
    static const Json& cloudArray(const Json& node, const std::string& name);
    /// The time of a date member (a text, or an object {"__type":"Date","iso":text}), or 0.
    static std::time_t cloudDate(const Json& node, const std::string& name);

  protected:
    /// Reads the reply text as JSON and runs the handler of the tag. A reply that is unfit for its handler
    /// (see `isUsableReply`) calls the pending callback with (false, null) instead and changes nothing;
    /// returns false then. A tag without a handler ends the exchange without calling the callback.
    bool decodeResponseData(const std::string& body, const std::string& tag);

    /// Calls the pending callback of the reply being handled, once; later calls do nothing.
    void callPendingCallback(bool success, void* payload);
    /// The request type of the reply being handled.
    [[nodiscard]] int replyRequestType() const { return m_replyType; }

    /// The callback of the reply being handled (set only while a reply runs its handler).
    Callback m_pendingCallback;

  private:
    struct Exchange;
    /// The completion of one exchange, on the game thread; reached only while the sender exists.
    void onHttpRequestCompleted(eng::HttpClient* client, eng::HttpResponse* response, Exchange& exchange);
    /// Whether a successful reply is fit for its handler: a JSON object or array that is no error object
    /// and carries what the request type and the tag's handler read (see the source for the rules).
    static bool isUsableReply(const Json& reply, int type, const std::string& tag);
    void handleCreatePlayer(const Json& reply);
    void recordUpdateReply(const Json& reply);
    void handleGetPvPEnemyFromCloud(const Json& reply);
    void rankReply(const Json& reply);
    void handleGetRankList(const Json& reply, RankListType board);
    void handleGetTotalRankList(const Json& reply);
    void handleGetWeeklyRankList(const Json& reply);
    void handleGetSurviveRankList(const Json& reply);
    void handleCloudLogin(const Json& reply);
    void handleExchangeGiftCode(const Json& reply);
    /// A rank request of the board, counting records whose `field` is at least `value`.
    void getRank(RankListType board, Callback callback, eng::Node* node);
    void updateNameReply(const Json& reply);
    void handleMonthPay(const Json& reply);
    void handleGetMonthPay(const Json& reply);
    /// Runs the reply handler of the tag; false when the tag has none.
    bool runReplyHandler(const Json& reply, const std::string& tag);

    int m_replyType = GET;
    /// Lives as long as this object; exchanges hold it weakly to know whether their sender still exists.
    std::shared_ptr<Networker*> m_self;
};

/// The cloud date text of a broken-down UTC time: "YYYY-MM-DDTHH:MM:SS.111Z".
std::string encodeUtcTime(const std::tm& time);
