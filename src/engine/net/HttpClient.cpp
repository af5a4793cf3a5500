#include "engine/net/HttpClient.h"

#include <curl/curl.h>
#include <openssl/crypto.h>

#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/system/MainThreadQueue.h"

namespace eng {
namespace {

std::atomic<int>& inFlightCounter() {
    static std::atomic<int> count{0};
    return count;
}

// Exchanges whose worker is still at work (the completion not yet queued).
std::atomic<int>& runningCounter() {
    static std::atomic<int> count{0};
    return count;
}

HttpClient*& instanceSlot() {
    static HttpClient* instance = nullptr;
    return instance;
}

/// Transfers may still run while the process exits, so the TLS library must not tear itself down under
/// them from an exit handler. It registers that handler when it first starts, which this asks it not to
/// do; run when the library loads, before anything else can start it.
bool startTlsWithoutExitHandler() {
    return OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;
}
[[maybe_unused]] const bool kTlsStarted = startTlsWithoutExitHandler();

void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        startTlsWithoutExitHandler();
        curl_global_init(CURL_GLOBAL_DEFAULT);
    });
}

}  // namespace

/// What a worker needs for one exchange, and what it brings back. Shared by the worker and the queued
/// completion, so that neither depends on the client still existing.
struct HttpClient::Transfer {
    std::string url;
    HttpRequest::Type type = HttpRequest::Type::Get;
    std::vector<std::string> headers;
    std::vector<char> body;
    /// Seconds, as the client had them when the request was sent.
    long connectTimeout = 0;
    long readTimeout = 0;

    bool succeeded = false;
    bool tooLarge = false;
    long code = 0;
    std::vector<char> reply;
    std::string error;

    void run();
};

namespace {

std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<HttpClient::Transfer*>(user);
    std::size_t bytes = size * count;
    if (transfer->reply.size() + bytes > HttpClient::kMaxReplyBytes) {
        transfer->tooLarge = true;
        return 0;  // makes the library abandon the transfer
    }
    transfer->reply.insert(transfer->reply.end(), data, data + bytes);
    return bytes;
}

void setMethod(CURL* curl, const HttpClient::Transfer& t) {
    using Type = HttpRequest::Type;
    if (t.type == Type::Get) {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        return;
    }
    if (t.type == Type::Put)
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
    if (t.type == Type::Delete)
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELETE");
    if (t.type == Type::Delete && t.body.empty())
        return;
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, t.body.data());
}

}  // namespace

void HttpClient::Transfer::run() {
    CURL* curl = curl_easy_init();
    if (!curl) {
        error = "cannot start a transfer";
        return;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_slist* headerList = nullptr;
    for (const auto& line : headers) headerList = curl_slist_append(headerList, line.c_str());
    headerList = curl_slist_append(headerList, "Expect:");  // no pause waiting for "100 Continue"

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // signals and threads do not mix
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, connectTimeout);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, connectTimeout + readTimeout);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxReplyBytes));
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    setMethod(curl, *this);

    CURLcode result = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    if (tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        error = "the reply is larger than " + std::to_string(kMaxReplyBytes) + " bytes";
        reply.clear();
    } else if (result != CURLE_OK) {
        error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(result);
    } else if (code < 200 || code > 299) {
        error = "HTTP status " + std::to_string(code);
    } else {
        succeeded = true;
    }
    curl_slist_free_all(headerList);
    curl_easy_cleanup(curl);
}

// ---- Responses -----------------------------------------------------------------------------------

bool HttpResponse::init(HttpRequest* request) {
    request_ = request;
    return true;
}

// ---- The client ----------------------------------------------------------------------------------

HttpClient::HttpClient() : alive_(std::make_shared<std::atomic<bool>>(true)) {
    initialiseCurlOnce();
}

HttpClient::~HttpClient() {
    *alive_ = false;
}

HttpClient* HttpClient::getInstance() {
    if (!instanceSlot())
        instanceSlot() = new HttpClient();
    return instanceSlot();
}

void HttpClient::destroyInstance() {
    delete std::exchange(instanceSlot(), nullptr);
}

int HttpClient::requestsInFlight() {
    return inFlightCounter().load();
}

int HttpClient::transfersRunning() {
    return runningCounter().load();
}

void HttpClient::send(HttpRequest* request) {
    if (!request)
        return;
    std::uint64_t id = nextId_++;
    pending_[id] = request;
    auto transfer = std::make_shared<Transfer>();
    transfer->url = request->getUrl();
    transfer->type = request->getRequestType();
    transfer->headers = request->getHeaders();
    transfer->body = request->getRequestData();
    transfer->connectTimeout = connectTimeout_;
    transfer->readTimeout = readTimeout_;

    ++inFlightCounter();
    ++runningCounter();
    auto complete = [transfer, id, alive = alive_, client = this] {
        --inFlightCounter();
        if (*alive)
            client->deliver(id, *transfer);  // a client that is gone hears nothing
    };
    try {
        // Detached: the process never waits for a transfer, and the worker holds only its own data.
        std::thread([transfer, complete] {
            transfer->run();
            runOnEngineThread(complete);
            --runningCounter();
        }).detach();
    } catch (const std::system_error& e) {
        transfer->error = std::string("cannot start a worker: ") + e.what();
        runOnEngineThread(complete);
        --runningCounter();
    }
}

void HttpClient::deliver(std::uint64_t id, const Transfer& transfer) {
    auto found = pending_.find(id);
    if (found == pending_.end())
        return;
    Ref<HttpRequest> request = std::move(found->second);
    pending_.erase(found);
    HttpResponse* response = create<HttpResponse>(request.get());
    if (!response)
        return;
    response->succeeded_ = transfer.succeeded;
    response->code_ = transfer.code;
    response->body_ = transfer.reply;
    response->error_ = transfer.error;
    if (const auto& callback = request->getResponseCallback())
        callback(this, response);
}

}  // namespace eng
