#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Ref.h"
#include "engine/net/HttpClient.h"

namespace eng {
class Node;
}

/// The client side of the cloud service: a mix-in base for every class that sends cloud requests. It
/// builds the HTTP exchange (address, headers, body), shows the waiting panel over the calling node while
/// the exchange runs, ignores the back key meanwhile, reads the JSON reply and hands it to the handler
/// of the request's tag.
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
    /// that the host's `--cloud` option names, else the setting "cloudBaseUrl".
    /// Only an https address, or plain http on the loopback interface, is used; any other leaves the
    /// addresses empty, and every exchange then fails.
    static std::string Cloud_Url_Player;
    static std::string Cloud_Url_Login;
    static std::string Cloud_Url_GiftCode;
    /// Whole header lines carrying the application id (setting "cloudApplicationId") and the REST key
    /// (setting "cloudRestKey"). Never logged.
    static std::string Application_Id;
    static std::string REST_API_Key;
    /// Builds the five texts above from the settings; the first send does it when nothing has yet.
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
    /// Connect and read time-outs of every exchange, in seconds.
    static constexpr int TIMEOUT_SECONDS = 30;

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

    /// Sets the Name of the player's cloud record (PUT on its id, tag "updateName"); the reply reports
    /// (true, null).
    void updateName(const std::string& nameText, Callback callback, eng::Node* node);

    /// The month card on the player's login record (PUT on `LoginID`, or a POST without one), body
    /// {"Counter": LoginCounter}. `buy` registers a purchase (tag "monthPay", reported (true, null)); else
    /// it asks whether today's bonus is due (tag "getMonthPay", or "monthPay" for a POST while no card is
    /// held): true on a card's first bonus or on a later calendar day than the last one paid.
    void monthPay(Callback callback, eng::Node* node, bool buy);
    /// The whole days from `since` to `now` by the calendar (UTC): day of the year, plus 365 across a
    /// year's end.
    [[nodiscard]] static int monthPayDays(std::time_t since, std::time_t now);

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
    void updateNameReply(const Json& reply);
    void monthPayReply(const Json& reply);
    void getMonthPayReply(const Json& reply);
    /// Runs the reply handler of the tag; false when the tag has none.
    bool runReplyHandler(const Json& reply, const std::string& tag);

    int m_replyType = GET;
    /// Lives as long as this object; exchanges hold it weakly to know whether their sender still exists.
    std::shared_ptr<Networker*> m_self;
};

/// The cloud date text of a broken-down UTC time: "YYYY-MM-DDTHH:MM:SS.111Z".
std::string encodeUtcTime(const std::tm& time);
