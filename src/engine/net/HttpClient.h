#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace eng {

class HttpClient;
class HttpResponse;

/// One HTTP exchange to send: address, method, header lines ("Name: value"), body, and whom to tell.
/// Reference-counted; the client holds it from `send` until its completion has been delivered.
class HttpRequest : public Object {
  public:
    enum class Type { Get = 0, Post = 1, Put = 2, Delete = 3 };
    using Callback = std::function<void(HttpClient* client, HttpResponse* response)>;

    bool init() { return true; }

    /// Sent exactly as given: nothing is encoded again.
    void setUrl(std::string url) { url_ = std::move(url); }
    [[nodiscard]] const std::string& getUrl() const { return url_; }
    void setRequestType(Type type) { type_ = type; }
    [[nodiscard]] Type getRequestType() const { return type_; }
    void setHeaders(std::vector<std::string> headers) { headers_ = std::move(headers); }
    [[nodiscard]] const std::vector<std::string>& getHeaders() const { return headers_; }
    void setRequestData(const char* data, std::size_t size) { body_.assign(data, data + size); }
    [[nodiscard]] const std::vector<char>& getRequestData() const { return body_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    [[nodiscard]] const std::string& getTag() const { return tag_; }
    /// Borrowed, never touched by the client.
    void setUserData(void* data) { userData_ = data; }
    [[nodiscard]] void* getUserData() const { return userData_; }
    void setResponseCallback(Callback callback) { callback_ = std::move(callback); }
    [[nodiscard]] const Callback& getResponseCallback() const { return callback_; }

  private:
    std::string url_;
    Type type_ = Type::Get;
    std::vector<std::string> headers_;
    std::vector<char> body_;
    std::string tag_;
    void* userData_ = nullptr;
    Callback callback_;
};

/// The outcome of one exchange, handed to the request's callback on the engine's thread. Only a transfer
/// that completed with a 2xx status succeeds; the body is kept for any status that arrived.
class HttpResponse : public Object {
  public:
    bool init(HttpRequest* request);

    [[nodiscard]] HttpRequest* getHttpRequest() const { return request_.get(); }
    [[nodiscard]] bool isSucceed() const { return succeeded_; }
    /// The HTTP status, or 0 when no reply arrived.
    [[nodiscard]] long getResponseCode() const { return code_; }
    [[nodiscard]] std::string getResponseDataString() const { return {body_.begin(), body_.end()}; }
    /// Why the exchange failed; empty on success.
    [[nodiscard]] const std::string& getErrorBuffer() const { return error_; }

  private:
    friend class HttpClient;
    Ref<HttpRequest> request_;
    bool succeeded_ = false;
    long code_ = 0;
    std::vector<char> body_;
    std::string error_;
};

/// Runs HTTP exchanges on worker threads, several at once, and delivers each completion on the engine's
/// thread on a later frame (through the engine-thread queue). Certificates are verified. Replies are cut
/// off, as a failure, beyond `kMaxReplyBytes`. Requests may be sent before any scene exists. The process
/// does not wait for transfers at exit; a completion that arrives after `destroyInstance` is dropped.
class HttpClient {
  public:
    static constexpr std::size_t kMaxReplyBytes = 4 * 1024 * 1024;

    static HttpClient* getInstance();
    static void destroyInstance();

    /// Seconds; apply to the requests sent afterwards. Read covers the whole transfer after connecting.
    void setTimeoutForConnect(int seconds) { connectTimeout_ = seconds; }
    [[nodiscard]] int getTimeoutForConnect() const { return connectTimeout_; }
    void setTimeoutForRead(int seconds) { readTimeout_ = seconds; }
    [[nodiscard]] int getTimeoutForRead() const { return readTimeout_; }

    /// Starts the exchange at once on a worker thread. Engine thread only.
    void send(HttpRequest* request);

    /// Exchanges sent and not yet delivered (or dropped), across all clients. The driver's virtual time
    /// waits while this is above zero. Thread-safe.
    [[nodiscard]] static int requestsInFlight();
    /// Of those, the exchanges whose worker has not yet queued the completion for the engine's thread.
    /// Thread-safe.
    [[nodiscard]] static int transfersRunning();

    ~HttpClient();

    /// One exchange as its worker thread sees it (defined with the client).
    struct Transfer;

  private:
    HttpClient();
    void deliver(std::uint64_t id, const Transfer& transfer);

    int connectTimeout_ = 30;
    int readTimeout_ = 60;
    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, Ref<HttpRequest>> pending_;
    std::shared_ptr<std::atomic<bool>> alive_;
};

}  // namespace eng
