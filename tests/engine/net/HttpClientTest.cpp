/*
 * Runs HttpClient against real servers on the loopback address and checks what its callbacks
 * report. A test's callback copies the response into an Outcome; the test then runs frames by
 * hand, because a completion arrives on this thread through the MainThreadQueue drain and not
 * inside send. The servers answer on threads of their own meanwhile. The client is one shared
 * instance, so it is emptied of requests and destroyed before the server it talks to stops.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/core/Ref.h"
#include "engine/io/TestSupport.h"
#include "engine/net/HttpClient.h"
#include "engine/system/MainThreadQueue.h"

namespace eng {
namespace {

using namespace std::chrono_literals;

/// A loopback server with a few routes, on a port of its own, for the length of one test.
class LoopbackServer {
  public:
    LoopbackServer() {
        server_.Get("/echo", [](const httplib::Request& req, httplib::Response& res) { echo(req, res); });
        server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) { echo(req, res); });
        server_.Put("/echo", [](const httplib::Request& req, httplib::Response& res) { echo(req, res); });
        server_.Delete("/echo", [](const httplib::Request& req, httplib::Response& res) { echo(req, res); });
        // The digits in the path become the status, so /status/404 answers 404. The body is the
        // same for each status, which lets a test check that a failed reply still delivers it.
        server_.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("{\"error\":\"status body\"}", "application/json");
        });
        // One byte over the client's limit, the smallest body it must refuse; /exact below is the
        // largest it must accept.
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(HttpClient::kMaxReplyBytes + 1, 'x'), "text/plain");
        });
        server_.Get("/exact", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(HttpClient::kMaxReplyBytes, 'y'), "text/plain");
        });
        // Answers only once `gatherCount` requests are inside at the same time (or after a long wait).
        server_.Get("/gather", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            // The handler blocks while its request is open, so with gatherCount 4 the first three
            // wait until the fourth arrives and wakes them. A client that sent one request at a
            // time would leave the first waiting the full 20 seconds and answering "alone". The
            // count is never lowered, so one server suits one gathering.
            ++inside_;
            changed_.notify_all();
            bool all = changed_.wait_for(lock, 20s, [this] { return inside_ >= gatherCount; });
            res.set_content(all ? "together" : "alone", "text/plain");
        });
        // Binding comes before the thread, so port_ is set before url() can be called; the loop
        // below then waits until the server runs.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~LoopbackServer() {
        server_.stop();
        thread_.join();
    }
    [[nodiscard]] std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Handlers read this on server threads, so set it before the first /gather request is sent.
    int gatherCount = 1;

  private:
    // Puts the parts that matter on one line, so a single comparison checks the whole request. The
    // target is the raw path and query, with percent escapes kept.
    static void echo(const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.method + "|" + req.target + "|" + req.get_header_value("X-Token") + "|" +
                            req.get_header_value("Content-Type") + "|" + req.body,
                        "text/plain");
    }
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int inside_ = 0;
};

struct Outcome {
    // Stays false if the callback never ran; the other fields then hold only their defaults.
    bool called = false;
    bool succeeded = false;
    long code = 0;
    std::string body, tag, error;
    void* userData = nullptr;
    std::thread::id thread;
};

/// Runs frames (queue drains and release-pool drains) until `done`, for at most a long while.
template <class Done>
bool runFramesUntil(Done done) {
    // 6000 frames of at least 5 ms last 30 seconds or more, longer than /gather's 20, so a reply
    // of "alone" still arrives and is seen.
    for (int frame = 0; frame < 6000 && !done(); ++frame) {
        MainThreadQueue::instance().drain();
        ReleasePool::current().drain();
        std::this_thread::sleep_for(5ms);
    }
    return done();
}

HttpRequest* makeRequest(const std::string& url, HttpRequest::Type type, Outcome& outcome) {
    auto* request = create<HttpRequest>();
    request->setUrl(url);
    request->setRequestType(type);
    // The callback writes through a reference, so `outcome` must outlive the completion.
    request->setResponseCallback([&outcome](HttpClient*, HttpResponse* response) {
        outcome.called = true;
        outcome.succeeded = response->isSucceed();
        outcome.code = response->getResponseCode();
        outcome.body = response->getResponseDataString();
        outcome.tag = response->getHttpRequest()->getTag();
        outcome.userData = response->getHttpRequest()->getUserData();
        outcome.error = response->getErrorBuffer();
        outcome.thread = std::this_thread::get_id();
    });
    return request;
}

Outcome exchange(const std::string& url, HttpRequest::Type type = HttpRequest::Type::Get,
                 std::string body = {}) {
    Outcome outcome;
    auto* request = makeRequest(url, type, outcome);
    request->setHeaders({"Content-Type: application/json", "X-Token: secret-id"});
    if (!body.empty())
        request->setRequestData(body.data(), body.size());
    HttpClient::getInstance()->send(request);
    // Delivery must wait for a later frame, so that a caller is not called back in the middle of
    // its own work.
    EXPECT_FALSE(outcome.called) << "completed inside send";
    EXPECT_TRUE(runFramesUntil([&] { return outcome.called; }));
    return outcome;
}

class HttpClientTest : public ::testing::Test {
  protected:
    // The fixture's server member is destroyed after this, so requests still out can be answered
    // first. requestsInFlight is static and works even when the test has already destroyed the
    // client.
    void TearDown() override {
        runFramesUntil([] { return HttpClient::requestsInFlight() == 0; });
        HttpClient::destroyInstance();
    }
    LoopbackServer server;
};

TEST_F(HttpClientTest, MethodsHeadersAndBodiesReachTheServer) {
    struct Case {
        HttpRequest::Type type;
        const char* body;
        const char* expected;
    };
    const Case cases[] = {
        {HttpRequest::Type::Get, "", "GET|/echo|secret-id|application/json|"},
        {HttpRequest::Type::Post, "{\"a\":1}", "POST|/echo|secret-id|application/json|{\"a\":1}"},
        {HttpRequest::Type::Put, "{\"b\":2}", "PUT|/echo|secret-id|application/json|{\"b\":2}"},
        {HttpRequest::Type::Delete, "", "DELETE|/echo|secret-id|application/json|"},
        {HttpRequest::Type::Post, "", "POST|/echo|secret-id|application/json|"},
        {HttpRequest::Type::Put, "", "PUT|/echo|secret-id|application/json|"},
        {HttpRequest::Type::Delete, "{\"c\":3}", "DELETE|/echo|secret-id|application/json|{\"c\":3}"},
    };
    for (const auto& c : cases) {
        Outcome outcome = exchange(server.url("/echo"), c.type, c.body);
        EXPECT_TRUE(outcome.succeeded) << outcome.error;
        EXPECT_EQ(outcome.code, 200);
        EXPECT_EQ(outcome.body, c.expected);
        EXPECT_EQ(outcome.thread, std::this_thread::get_id());
    }
}

TEST_F(HttpClientTest, TheUrlIsSentAsGiven) {
    // An escape encoded twice would arrive as %253D and a decoded one as =; either would differ
    // from the echoed target.
    Outcome outcome = exchange(server.url("/echo?order%3D%2DScore%2C%2DGearScore&where%3D%7B%22a%22%7D"));
    EXPECT_EQ(outcome.body,
              "GET|/echo?order%3D%2DScore%2C%2DGearScore&where%3D%7B%22a%22%7D|secret-id|application/json|");
}

TEST_F(HttpClientTest, OnlyTwoHundredsSucceed) {
    for (int status : {201, 204, 299})
        EXPECT_TRUE(exchange(server.url("/status/" + std::to_string(status))).succeeded);
    // A redirect status counts as a failure like the rest, and keeps its code and body.
    for (int status : {301, 404, 500}) {
        Outcome outcome = exchange(server.url("/status/" + std::to_string(status)));
        EXPECT_FALSE(outcome.succeeded) << status;
        EXPECT_EQ(outcome.code, status);
        EXPECT_EQ(outcome.body, "{\"error\":\"status body\"}");
        EXPECT_NE(outcome.error.find(std::to_string(status)), std::string::npos);
    }
}

TEST_F(HttpClientTest, RepliesAreBoundedInSize) {
    Outcome big = exchange(server.url("/big"));
    EXPECT_FALSE(big.succeeded);
    EXPECT_TRUE(big.body.empty());
    EXPECT_NE(big.error.find("larger"), std::string::npos) << big.error;
    Outcome exact = exchange(server.url("/exact"));
    EXPECT_TRUE(exact.succeeded) << exact.error;
    EXPECT_EQ(exact.body.size(), HttpClient::kMaxReplyBytes);
}

TEST_F(HttpClientTest, NoServerIsAFailureNotAHang) {
    Outcome outcome = exchange("http://127.0.0.1:1/echo");  // nothing listens on port 1
    EXPECT_FALSE(outcome.succeeded);
    // Zero tells a connection that never got a reply from a server's error status.
    EXPECT_EQ(outcome.code, 0);
    EXPECT_FALSE(outcome.error.empty());
    EXPECT_FALSE(exchange("ftp://127.0.0.1:1/file").succeeded);  // only HTTP is spoken
}

TEST_F(HttpClientTest, SeveralRunAtOnceAndKeepTheirTagsAndUserData) {
    constexpr int kCount = 4;
    server.gatherCount = kCount;
    Outcome outcomes[kCount];
    // Only the addresses serve, as distinct user data; the values are never read.
    int marks[kCount];
    for (int i = 0; i < kCount; ++i) {
        auto* request = makeRequest(server.url("/gather"), HttpRequest::Type::Get, outcomes[i]);
        request->setTag("tag" + std::to_string(i));
        request->setUserData(&marks[i]);
        HttpClient::getInstance()->send(request);
    }
    // Still four: no frame has run, and a request counts until its completion is handled on this
    // thread.
    EXPECT_EQ(HttpClient::requestsInFlight(), kCount);
    ASSERT_TRUE(runFramesUntil([&] { return HttpClient::requestsInFlight() == 0; }));
    for (int i = 0; i < kCount; ++i) {
        EXPECT_TRUE(outcomes[i].called);
        EXPECT_EQ(outcomes[i].body, "together");
        EXPECT_EQ(outcomes[i].tag, "tag" + std::to_string(i));
        EXPECT_EQ(outcomes[i].userData, &marks[i]);
    }
}

TEST_F(HttpClientTest, TheRequestLivesUntilItsCompletionEvenWhenTheSenderDropsIt) {
    Outcome outcome;
    WeakRef<HttpRequest> watched;
    {
        Ref<HttpRequest> request = makeRequest(server.url("/echo"), HttpRequest::Type::Get, outcome);
        watched = request.get();
        HttpClient::getInstance()->send(request);
    }
    // Drains the release pool but not the main-thread queue, so the completion cannot have run and
    // the request must still be held for the client.
    ReleasePool::current().drain();
    EXPECT_TRUE(watched) << "the client let go of a request in flight";
    ASSERT_TRUE(runFramesUntil([&] { return outcome.called; }));
    ReleasePool::current().drain();
    EXPECT_FALSE(watched) << "the client kept a finished request";
}

TEST_F(HttpClientTest, ACompletionForAClientThatIsGoneIsDropped) {
    Outcome outcome;
    HttpClient::getInstance()->send(makeRequest(server.url("/echo"), HttpRequest::Type::Get, outcome));
    // The client goes before a frame has run, so the completion finds no one to call. The count
    // must still return to zero while `outcome` stays untouched.
    HttpClient::destroyInstance();
    ASSERT_TRUE(runFramesUntil([] { return HttpClient::requestsInFlight() == 0; }));
    EXPECT_FALSE(outcome.called);
}

/// A TLS server whose certificate no authority signed: the client must refuse to talk to it.
TEST(HttpClientTls, CertificatesAreVerified) {
    test::TempFolder folder;
    std::string cert = folder / "cert.pem", key = folder / "key.pem";
    std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext "
        "subjectAltName=IP:127.0.0.1 -keyout '" +
        key + "' -out '" + cert + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    httplib::SSLServer server(cert.c_str(), key.c_str());
    ASSERT_TRUE(server.is_valid());
    server.Get("/echo", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("hello", "text/plain");
    });
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(1ms);

    httplib::SSLClient trusting("127.0.0.1", port);  // proves the server itself answers over TLS
    trusting.enable_server_certificate_verification(false);
    auto direct = trusting.Get("/echo");
    EXPECT_TRUE(direct && direct->body == "hello");

    Outcome outcome = exchange("https://127.0.0.1:" + std::to_string(port) + "/echo");
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_TRUE(outcome.body.empty());
    EXPECT_NE(outcome.error.find("certificate"), std::string::npos) << outcome.error;
    // Without the fixture the order is kept by hand: requests finish, the client goes, then the
    // server stops and its thread is joined.
    runFramesUntil([] { return HttpClient::requestsInFlight() == 0; });
    HttpClient::destroyInstance();
    server.stop();
    thread.join();
}

}  // namespace
}  // namespace eng
