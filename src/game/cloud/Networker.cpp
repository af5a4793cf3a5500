#include "cloud/Networker.h"

#include <charconv>
#include <system_error>
#include <utility>

#include "app/Settings.h"
#include "engine/scene/Node.h"
#include "engine/system/HostMain.h"
#include "ui/common/BackkeyInterface.h"

const Networker::CloudParam Networker::s_CloudParam = {10, -5, 0.15f, 0.3f, 0, ""};

std::string Networker::Cloud_Url_Player;
std::string Networker::Cloud_Url_Login;
std::string Networker::Cloud_Url_GiftCode;
std::string Networker::Application_Id;
std::string Networker::REST_API_Key;

namespace {

bool isOneOf(const std::string& tag, std::initializer_list<const char*> tags) {
    for (const char* name : tags)
        if (tag == name)
            return true;
    return false;
}

/// The leaderboard lists: they show no panel of their own.
bool isRankListTag(const std::string& tag) {
    return isOneOf(tag, {"getTotalRankList", "getSurviveRankList", "getWeeklyRankList"});
}

/// The rank requests: after a successful reply their panel stays up for the list request that follows.
bool isRankTag(const std::string& tag) {
    return isOneOf(tag, {"getPvPRank", "getWeeklyRank", "getSurviveRank"});
}

bool isLoginTag(const std::string& tag) {
    return isOneOf(tag, {"cloudLogin", "monthPay", "getMonthPay"});
}

bool isGiftCodeTag(const std::string& tag) {
    return isOneOf(tag, {"exchangeGiftCode", "deleteGiftCode"});
}

}  // namespace

/// One exchange in flight: its own callback, and its sender and node held weakly.
struct Networker::Exchange {
    Callback callback;
    int type = GET;
    /// Whether the send took the back key (it had a screen's node), so that its completion frees it.
    bool holdsBackKey = false;
    std::weak_ptr<Networker*> sender;
    eng::WeakRef<eng::Node> node;
};

Networker::Networker() : m_self(std::make_shared<Networker*>(this)) {}

Networker::Networker(const Networker& /*other*/) : m_self(std::make_shared<Networker*>(this)) {}

// It takes nothing over, so assigning it to itself is harmless.
// NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
Networker& Networker::operator=(const Networker& /*other*/) {
    // This object's exchanges stay this object's: nothing of the other's is taken over.
    return *this;
}

Networker::~Networker() {
    // An exchange may be running this object's completion right now (its callback destroyed us): it
    // holds the token and sees from it that this object is gone.
    *m_self = nullptr;
}

bool Networker::isAllowedBaseUrl(const std::string& url) {
    if (url.rfind("https://", 0) == 0)
        return url.size() > 8;
    const std::string plain = "http://";
    if (url.rfind(plain, 0) != 0)
        return false;
    std::string host = url.substr(plain.size());
    host = host.substr(0, host.find('/'));
    if (host.rfind("[::1]", 0) == 0)
        return host.size() == 5 || host[5] == ':';
    host = host.substr(0, host.find(':'));
    if (host == "localhost")
        return true;
    // 127.0.0.0/8, written as four decimal parts.
    if (host.rfind("127.", 0) != 0)
        return false;
    int parts = 2;
    bool digit = false;
    for (std::size_t i = 4; i < host.size(); ++i) {
        if (host[i] == '.') {
            if (!digit)
                return false;
            ++parts;
            digit = false;
        } else if (host[i] >= '0' && host[i] <= '9') {
            digit = true;
        } else {
            return false;
        }
    }
    return parts == 4 && digit;
}

int Networker::timeoutSetting(const char* name) {
    const std::string text = Settings::get(name);
    int seconds = 0;
    const char* end = text.data() + text.size();
    const auto [stop, problem] = std::from_chars(text.data(), end, seconds);
    if (text.empty() || problem != std::errc() || stop != end || seconds < 1 || seconds > kMaxTimeoutSeconds)
        return TIMEOUT_SECONDS;
    return seconds;
}

void Networker::loadSettings() {
    // A service named on the host's command line comes before the setting; "off" names none, and the
    // local service's address is in the setting that its starter gave.
    const std::string& mode = eng::host::cloudMode();
    std::string base;
    if (mode.empty() || mode == "local")
        base = Settings::get("cloudBaseUrl");
    else if (mode != "off")
        base = mode;
    while (!base.empty() && base.back() == '/') base.pop_back();
    if (!isAllowedBaseUrl(base)) {
        Cloud_Url_Player.clear();
        Cloud_Url_Login.clear();
        Cloud_Url_GiftCode.clear();
    } else {
        Cloud_Url_Player = base + "/1/classes/Player";
        Cloud_Url_Login = base + "/1/classes/Login";
        Cloud_Url_GiftCode = base + "/1/classes/GiftCode";
    }
    Application_Id = "X-Parse-Application-Id: " + Settings::get("cloudApplicationId");
    REST_API_Key = "X-Parse-REST-API-Key: " + Settings::get("cloudRestKey");
}

void Networker::sendCloudCommand(int type, const std::string& path, const std::string& body,
                                 const std::string& tag, Callback callback, eng::Node* node) {
    // Read afresh for every exchange: a driver run may start another service with other keys.
    loadSettings();
    // The back key waits for the reply of a screen's request. A request without a screen (the start-up
    // login, a gift code's deletion) keeps nobody waiting: the hub and the campaign keep their back key.
    const bool holdsBackKey = node != nullptr;
    if (holdsBackKey)
        BackkeyInterface::s_bBackkeyHandled = true;

    const std::string* classUrl = &Cloud_Url_Player;
    if (isLoginTag(tag))
        classUrl = &Cloud_Url_Login;
    else if (isGiftCodeTag(tag))
        classUrl = &Cloud_Url_GiftCode;
    // Without an address the exchange is still sent, and fails like one that finds no service.
    std::string url = classUrl->empty() ? std::string() : *classUrl + path;

    auto exchange = std::make_shared<Exchange>();
    exchange->callback = std::move(callback);
    exchange->type = type;
    exchange->holdsBackKey = holdsBackKey;
    exchange->sender = m_self;
    exchange->node = node;

    eng::Ref<eng::HttpRequest> request = eng::create<eng::HttpRequest>();
    request->setUrl(std::move(url));
    request->setRequestType(static_cast<eng::HttpRequest::Type>(type));
    request->setHeaders({"Content-Type: application/json", Application_Id, REST_API_Key});
    request->setTag(tag);
    // Borrowed by the client and never read back: the completion uses the weak reference above.
    request->setUserData(node);
    if (!body.empty())
        request->setRequestData(body.data(), body.size());
    request->setResponseCallback([exchange](eng::HttpClient* client, eng::HttpResponse* response) {
        if (auto sender = exchange->sender.lock(); sender && *sender) {
            (*sender)->onHttpRequestCompleted(client, response, *exchange);
            return;
        }
        // The sender is gone: nothing reaches it; only the back key and the node's panel are freed.
        if (exchange->holdsBackKey)
            BackkeyInterface::s_bBackkeyHandled = false;
        removeWaittingPan(exchange->node.get());
    });

    auto* client = eng::HttpClient::getInstance();
    client->setTimeoutForConnect(timeoutSetting(CONNECT_TIMEOUT_SETTING));
    client->setTimeoutForRead(timeoutSetting(READ_TIMEOUT_SETTING));
    client->send(request);
    request = nullptr;

    if (!isRankListTag(tag))
        createWaittingPan(node);
}

void Networker::onHttpRequestCompleted(eng::HttpClient* /*client*/, eng::HttpResponse* response,
                                       Exchange& exchange) {
    // The node may have been destroyed meanwhile; the panel operations then do nothing. Held for the
    // length of the completion, so that a handler that closes the screen does not free it under us.
    eng::Ref<eng::Node> node = exchange.node.lock();
    if (exchange.holdsBackKey)
        BackkeyInterface::s_bBackkeyHandled = false;

    std::shared_ptr<Networker*> alive = m_self;
    Callback previous = std::exchange(m_pendingCallback, std::move(exchange.callback));
    int previousType = std::exchange(m_replyType, exchange.type);

    bool keepPanel = false;
    if (response && response->isSucceed()) {
        const std::string& tag = response->getHttpRequest()->getTag();
        bool usable = decodeResponseData(response->getResponseDataString(), tag);
        keepPanel = usable && isRankTag(tag);
    } else {
        callPendingCallback(false, nullptr);
    }
    // The callback may have destroyed this object.
    if (*alive) {
        m_pendingCallback = std::move(previous);
        m_replyType = previousType;
    }
    if (!keepPanel)
        removeWaittingPan(node.get());
}

bool Networker::decodeResponseData(const std::string& body, const std::string& tag) {
    Json reply = Json::parse(body, nullptr, false);
    if (!isUsableReply(reply, m_replyType, tag)) {
        callPendingCallback(false, nullptr);
        return false;
    }
    runReplyHandler(reply, tag);
    return true;
}

bool Networker::isUsableReply(const Json& reply, int type, const std::string& tag) {
    // Every answer of the service is one JSON object; anything else (a page, a number, an array, a
    // reply cut off) cannot be trusted.
    if (!reply.is_object())
        return false;
    // The service's error object, whatever status it came with.
    if (reply.contains("error"))
        return false;
    // A creation names the new record; a reply without its id created nothing usable. An id goes into
    // later paths, so it must be letters and digits alone.
    if (type == POST && cloudText(reply, "objectId").empty())
        return false;
    if (reply.contains("objectId") && !isRecordId(cloudText(reply, "objectId")))
        return false;
    // A query answers with its list; a count request also with the whole number of matches. Without
    // them the service did not answer the question, and an empty board or a mirrored opponent would
    // pass rubbish off as an answer.
    if (type == GET && !reply.contains("results"))
        return false;
    if (type == GET && !reply["results"].is_array())
        return false;
    if (isRankTag(tag) && cloudInt(reply, "count", -1) < 0)
        return false;
    // The service dates what it stores: a creation by "createdAt", an update by "updatedAt".
    if (isLoginTag(tag) && type == POST && cloudDate(reply, "createdAt") == 0)
        return false;
    if (type == PUT && cloudDate(reply, "updatedAt") == 0)
        return false;
    return true;
}

void Networker::callPendingCallback(bool success, void* payload) {
    // Moved out first: the callback may send again or destroy this object.
    Callback callback = std::move(m_pendingCallback);
    m_pendingCallback = nullptr;
    if (callback)
        callback(success, payload);
}
