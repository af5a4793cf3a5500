/*
 * Exercises Networker in two halves: its text, date and settings helpers, checked against tables
 * of inputs and results, and its request cycle, run over real HTTP against a server on the
 * loopback. An exchange test scripts a reply by method and target, sends a command, then pumps
 * frames by hand until no request is in flight. The outcome is read from the callback's record,
 * from the waiting panel among the node's children and from the static back key flag. Settings,
 * flag and environment are shared by the whole program, so the fixture sets them up before a test
 * and takes its variables away after it.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cloud/Networker.h"
#include "engine/core/Ref.h"
#include "engine/net/HttpClient.h"
#include "engine/render/GLView.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/system/MainThreadQueue.h"
#include "engine/text/Label.h"
#include "game/cloud/LoopbackServer.h"
#include "ui/common/BackkeyInterface.h"
#include "util/Util.h"

namespace {

using namespace std::chrono_literals;

// ----- Texts: URL encoding and cloud dates -----

TEST(NetworkerText, EncodesAllButLettersDigitsDotAndSlash) {
    struct Case {
        std::string text, encoded;
    };
    // The unit is the byte: '-' is 0x2D and becomes %2D, and the bytes E4 and FF are escaped one
    // by one without being read as characters. The length 3 keeps the zero byte in the text, where
    // a plain literal would end.
    const Case cases[] = {
        {"limit=1", "limit%3D1"},
        {"order=-Score,-GearScore", "order%3D%2DScore%2C%2DGearScore"},
        {"where={\"Code\":\"a b\"}", "where%3D%7B%22Code%22%3A%22a%20b%22%7D"},
        {"AZaz./09", "AZaz./09"},
        {"\xE4\xFF-_~", "%E4%FF%2D%5F%7E"},
        {std::string("a\0b", 3), "a%00b"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Networker::EncodeURL(c.text), c.encoded) << c.text;
}

TEST(NetworkerText, HexDigitsOfZeroToFifteenOnly) {
    EXPECT_EQ(Networker::Dec2HexChar(0), '0');
    EXPECT_EQ(Networker::Dec2HexChar(9), '9');
    EXPECT_EQ(Networker::Dec2HexChar(10), 'A');
    EXPECT_EQ(Networker::Dec2HexChar(15), 'F');
    // Out of range on either side gives the character of value 0, which is not the digit '0'
    // expected above.
    EXPECT_EQ(Networker::Dec2HexChar(16), 0);
    EXPECT_EQ(Networker::Dec2HexChar(-1), 0);
}

TEST(NetworkerText, ReadsCloudDatesToTheMinute) {
    // tm_mon counts from 0, so 5 is June. tm_sec stays 0 because decoding drops the seconds:
    // 12:34:56.789 and 12:34:00.000 must give the same time.
    std::tm expected{};
    expected.tm_year = 2015 - 1900;
    expected.tm_mon = 5;
    expected.tm_mday = 1;
    expected.tm_hour = 12;
    expected.tm_min = 34;
    const std::time_t twelveThirtyFour = Util::timegm(&expected);
    // Pins Util::timegm to a known number before the other expectations lean on it: midnight of
    // that day is 1433116800, and 12 h 34 min add 45240 s.
    EXPECT_EQ(twelveThirtyFour, 1433162040);
    EXPECT_EQ(Networker::decodeUtcTime("2015-06-01T12:34:56.789Z"), twelveThirtyFour);
    EXPECT_EQ(Networker::decodeUtcTime("2015-06-01T12:34:00.000Z"), twelveThirtyFour);
    // The texts break the form in different places: nothing at all, a blank for the T, no day,
    // nothing after the minutes, letters in the month, a letter in the hour. The result 0 stands
    // for "no date".
    for (const char* malformed : {"", "2015-06-01 12:34:56.789Z", "2015-06T12:34:56.789Z", "2015-06-01T12:34",
                                  "2015-xx-01T12:34:56.789Z", "2015-06-01T1a:34:56.789Z"})
        EXPECT_EQ(Networker::decodeUtcTime(malformed), 0) << malformed;
}

TEST(NetworkerText, WritesCloudDatesWithTwoDigitFieldsAndTheFixedEnding) {
    // The first date has one-digit fields to show the zero padding, the second has the upper end
    // of its fields, where tm_mon 11 is written as month 12.
    std::tm time{};
    time.tm_year = 2015 - 1900;
    time.tm_mon = 5;
    time.tm_mday = 1;
    time.tm_hour = 0;
    time.tm_min = 5;
    time.tm_sec = 9;
    EXPECT_EQ(encodeUtcTime(time), "2015-06-01T00:05:09.111Z");
    time.tm_mon = 11;
    time.tm_mday = 31;
    time.tm_hour = 23;
    time.tm_min = 59;
    time.tm_sec = 59;
    EXPECT_EQ(encodeUtcTime(time), "2015-12-31T23:59:59.111Z");
    // What is written reads back to the same minute.
    EXPECT_EQ(Networker::decodeUtcTime(encodeUtcTime(time)), Util::timegm(&time) - 59);
}

TEST(NetworkerText, AFieldOfTheWrongTypeReadsAsAbsent) {
    const auto reply = Networker::Json::parse(R"({"id":"abc","n":5,"f":5.0,"h":5.5,"big":9999999999,
        "ns":"5","list":[1],"obj":{"a":1},"date":"2015-06-01T12:34:56.789Z",
        "typed":{"__type":"Date","iso":"2015-06-01T12:34:56.789Z"},"other":{"__type":"Pointer","iso":"x"}})");
    EXPECT_EQ(Networker::cloudText(reply, "id"), "abc");
    EXPECT_EQ(Networker::cloudText(reply, "n"), "");
    EXPECT_EQ(Networker::cloudText(reply, "missing"), "");
    // The fallback -1 differs from the values in the reply, so a refused field cannot be mistaken
    // for one that was read.
    EXPECT_EQ(Networker::cloudInt(reply, "n", -1), 5);
    // What counts is the value, not the spelling: 5.0 is whole and reads as 5, while 5.5 has a
    // fraction and 9999999999 exceeds the largest 32-bit int, 2147483647, so both give the
    // fallback.
    EXPECT_EQ(Networker::cloudInt(reply, "f", -1), 5);
    EXPECT_EQ(Networker::cloudInt(reply, "h", -1), -1);
    EXPECT_EQ(Networker::cloudInt(reply, "big", -1), -1);
    EXPECT_EQ(Networker::cloudInt(reply, "ns", -1), -1);
    EXPECT_EQ(Networker::cloudInt(reply, "list", -1), -1);
    EXPECT_EQ(Networker::cloudArray(reply, "list").size(), 1u);
    EXPECT_TRUE(Networker::cloudArray(reply, "obj").empty());
    // A reply whose root is itself a list has no named fields, and asking it for one must give an
    // empty list instead of an error.
    EXPECT_TRUE(Networker::cloudArray(Networker::Json::array(), "list").empty());
    EXPECT_EQ(Networker::cloudDate(reply, "date"), 1433162040);
    // A date comes either as bare text or as an object with its text under "iso". The object must
    // also say it is a Date: the one marked Pointer gives 0.
    EXPECT_EQ(Networker::cloudDate(reply, "typed"), 1433162040);
    EXPECT_EQ(Networker::cloudDate(reply, "other"), 0);
    EXPECT_EQ(Networker::cloudDate(reply, "n"), 0);
}

TEST(NetworkerSettings, KeysTravelOnlyOverHttpsOrToTheLoopback) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://cloud.example.com", true},
        {"http://127.0.0.1:8080", true},
        {"http://127.1.2.3/base", true},
        {"http://localhost:99", true},
        {"http://[::1]:99", true},
        {"http://cloud.example.com", false},
        {"http://127.0.0.1.evil.com", false},
        {"http://127.0.0.1@evil.com", false},
        {"ftp://127.0.0.1", false},
        {"", false},
        {"https://", false},
        {"http://localhost.evil.com", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Networker::isAllowedBaseUrl(c.url), c.allowed) << c.url;
}

TEST(NetworkerNames, NoRefusedWordIsEmptyOrStandsInsideAGeneratedName) {
    // An empty word would be found at position 0 of any name and so refuse them all. The list
    // itself must not be empty either, or the loops below would pass without comparing anything.
    ASSERT_FALSE(Networker::CANNOT_USE_NAME.empty());
    for (const std::wstring& word : Networker::CANNOT_USE_NAME) EXPECT_FALSE(word.empty());
    // Prefixes are joined only with suffixes of their own language. The pairs hold pointers, so
    // the lists are not copied.
    const std::pair<const std::vector<std::wstring>*, const std::vector<std::wstring>*> languages[] = {
        {&Networker::PREFIX_NAME, &Networker::SUFFIX_NAME},
        {&Networker::PREFIX_NAME_EN, &Networker::SUFFIX_NAME_EN},
    };
    // The search runs over the joined name because a refused word may span the seam, with its
    // start in the prefix and its end in the suffix.
    for (const auto& [prefixes, suffixes] : languages)
        for (const std::wstring& prefix : *prefixes)
            for (const std::wstring& suffix : *suffixes)
                for (const std::wstring& word : Networker::CANNOT_USE_NAME)
                    EXPECT_EQ((prefix + suffix).find(word), std::wstring::npos)
                        << Util::ws2Utf8(prefix + suffix) << " holds " << Util::ws2Utf8(word);
}

// The values are repeated here, so changing one of these constants means changing this test with
// it.
TEST(NetworkerSettings, CloudParametersAreTheTunedConstants) {
    EXPECT_EQ(Networker::s_CloudParam.PvPWinCounter, 10);
    EXPECT_EQ(Networker::s_CloudParam.PvPLoseCounter, -5);
    EXPECT_FLOAT_EQ(Networker::s_CloudParam.LowDiscount4GS, 0.15f);
    EXPECT_FLOAT_EQ(Networker::s_CloudParam.UpDiscount4GS, 0.3f);
    EXPECT_EQ(Networker::s_CloudParam.DrawCardEvent, 0);
    EXPECT_TRUE(Networker::s_CloudParam.GiftCode.empty());
}

// ----- Exchanges against a loopback service -----

/// A reply body that the stand-in cuts off after a few bytes.
const std::string kCutOff = "<cut off>";

/// What the service saw of one request.
struct Seen {
    // `target` holds path and query as they arrived, still percent-encoded, so it shows what the
    // client really sent.
    std::string method, target, body;
    // A list of pairs keeps a header that was sent twice, which a plain map would merge.
    std::vector<std::pair<std::string, std::string>> headers;
};

/// A loopback stand-in for the cloud service: every request is recorded and answered from a table keyed by
/// method and target ("GET /1/classes/Player?x"), or with 404 when the table has no row.
class LoopbackCloud {
  public:
    struct Reply {
        int status = 200;
        std::string body;
    };

    LoopbackCloud() {
        auto handler = [this](const httplib::Request& req, httplib::Response& res) {
            // The handler runs on the server's threads while the test fills `replies_` and copies
            // `seen_`, so the lock is held for all of it.
            std::lock_guard lock(mutex_);
            Seen seen{req.method, req.target, req.body, {}};
            for (const auto& [name, value] : req.headers) seen.headers.emplace_back(name, value);
            // Recorded before the lookup, so a request that ends in the 404 below is seen as well.
            seen_.push_back(seen);
            // The key must match exactly, query included: "?first" and "?third" on the same class
            // have separate rows.
            auto it = replies_.find(req.method + " " + req.target);
            if (it == replies_.end()) {
                res.status = 404;
                res.set_content(R"({"code":101,"error":"no such route"})", "application/json");
                return;
            }
            res.status = it->second.status;
            // The status is already set here, so the head of a cut-off reply looks like a success
            // when the row says 200. The failure then shows only in the body, which ends long
            // before its promised 4096 bytes.
            if (it->second.body == kCutOff) {
                cloudtest::cutOff(res);
                return;
            }
            res.set_content(it->second.body, "application/json");
        };
        // Comes last, because requests can arrive as soon as the server runs, and the port is
        // known only once it is bound.
        port_ = cloudtest::serveOnLoopback(server_, thread_, handler);
    }
    ~LoopbackCloud() {
        // Stopping must come before joining: the thread ends when the server stops listening, and
        // a join before that would wait forever.
        server_.stop();
        thread_.join();
    }
    [[nodiscard]] std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void reply(const std::string& key, int status, const std::string& body) {
        std::lock_guard lock(mutex_);
        // A second reply for the same key replaces the first. The creation cases below rely on
        // this, since they all post to the same target.
        replies_[key] = {status, body};
    }
    std::vector<Seen> seen() {
        std::lock_guard lock(mutex_);
        // Returns a copy, so a test can keep pointers into its own list without holding the lock.
        return seen_;
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::vector<Seen> seen_;
};

/// One callback's record of its calls.
struct Calls {
    int count = 0;
    // Success and a non-null payload are the starting values, so a callback that never ran cannot
    // pass for the expected failure of (false, null).
    bool success = true;
    void* payload = reinterpret_cast<void*>(1);
    Networker::Callback callback() {
        // The closure points back at this record, which must therefore stay in place and outlive
        // the request. Tests with a local record settle before they return.
        return [this](bool ok, void* data) {
            ++count;
            success = ok;
            payload = data;
        };
    }
};

// gtest builds a new fixture for each test, so a test has its own server, port and reply table and
// sees no requests of another.
class NetworkerExchange : public ::testing::Test {
  protected:
    // The static local makes the surface once even when the suite is set up again in a repeated
    // run, and release() keeps it from being destroyed with a smart pointer.
    static void SetUpTestSuite() {
        // Labels need a drawing surface; one for the whole program.
        static eng::GLView* const surface = eng::GLView::createOffscreen(64, 64).release();
        (void)surface;
    }
    void SetUp() override {
        // The slash added at the end checks the joining of the address: the recorded targets still
        // begin with a single slash, as in /1/classes/Player.
        setenv("MARVOLT_CLOUD_BASE_URL", (cloud_.base() + "/").c_str(), 1);
        setenv("MARVOLT_CLOUD_APPLICATION_ID", "AppId0123456789012345678901234567890123", 1);
        setenv("MARVOLT_CLOUD_REST_KEY", "RestKey012345678901234567890123456789012", 1);
        // Has to follow the setenv calls, since this is where the environment is read into
        // Networker's static settings.
        Networker::loadSettings();
        // The flag is static, so an earlier test that failed half-way could have left it set.
        BackkeyInterface::s_bBackkeyHandled = false;
        node_ = eng::Node::create();
    }
    void TearDown() override {
        // Nothing of this test may still be on its way.
        EXPECT_TRUE(runFramesUntil([] { return eng::HttpClient::requestsInFlight() == 0; }));
        // The node is let go first and the pool drained second, so that nothing of this test waits
        // in the pool for the next one.
        node_ = nullptr;
        eng::ReleasePool::current().drain();
        unsetenv("MARVOLT_CLOUD_BASE_URL");
        unsetenv("MARVOLT_CLOUD_APPLICATION_ID");
        unsetenv("MARVOLT_CLOUD_REST_KEY");
        // Loads once more with the variables gone, so the static settings do not keep the address
        // of a server that is about to stop.
        Networker::loadSettings();
    }

    /// Runs frames until `done`, for at most a long while.
    template <class Done>
    static bool runFramesUntil(Done done) {
        // 6000 rounds of 2 ms give a limit of at least 12 seconds. The condition is tested before
        // a round, so one that already holds costs no wait.
        for (int frame = 0; frame < 6000 && !done(); ++frame) {
            // A round stands in for one frame of the game: first the work queued for the main
            // thread, then the release of objects that were left in the pool.
            eng::MainThreadQueue::instance().drain();
            eng::ReleasePool::current().drain();
            std::this_thread::sleep_for(2ms);
        }
        return done();
    }
    // Tests read their callback counts right after this returns, so they depend on a request
    // staying in flight until its completion has been handled.
    static bool settle() {
        return runFramesUntil([] { return eng::HttpClient::requestsInFlight() == 0; });
    }
    [[nodiscard]] bool hasPanel() const {
        // Looks at direct children only, which is where the panel is put.
        return node_->getChildByTag(Networker::WAITING_PANEL_TAG) != nullptr;
    }

    // Members are destroyed in reverse order, so the node and the sender go before the server.
    LoopbackCloud cloud_;
    Networker sender_;
    eng::Ref<eng::Node> node_;
};

TEST_F(NetworkerExchange, SendsTheAddressHeadersAndBodyOfItsTag) {
    struct Case {
        int type;
        std::string path, body, tag, method, target;
    };
    // The tag picks the record class, not the method: PUT goes to Player for updateName and to
    // Login for cloudLogin. The path is appended as given, so the caller supplies the slash before
    // an id and a query that is already encoded.
    const Case cases[] = {
        {Networker::POST, "", R"({"Name":"x"})", "createPlayer", "POST", "/1/classes/Player"},
        {Networker::PUT, "/abc", R"({"LV":3})", "updateName", "PUT", "/1/classes/Player/abc"},
        {Networker::GET, "?limit%3D1", "", "getTotalRankList", "GET", "/1/classes/Player?limit%3D1"},
        {Networker::PUT, "/L1", R"({"Counter":2})", "cloudLogin", "PUT", "/1/classes/Login/L1"},
        {Networker::POST, "", R"({"Counter":0})", "monthPay", "POST", "/1/classes/Login"},
        {Networker::PUT, "/L1", R"({"Counter":2})", "getMonthPay", "PUT", "/1/classes/Login/L1"},
        {Networker::GET, "?where%3D", "", "exchangeGiftCode", "GET", "/1/classes/GiftCode?where%3D"},
        {Networker::DELETE, "/G9", "", "deleteGiftCode", "DELETE", "/1/classes/GiftCode/G9"},
    };
    Calls calls;
    // All eight go out before a reply is handled, and they may arrive in any order, hence the
    // search by method and target below.
    for (const auto& c : cases)
        sender_.sendCloudCommand(c.type, c.path, c.body, c.tag, calls.callback(), nullptr);
    // The defaults, which hold as long as the environment of the run sets no time-outs of its own.
    EXPECT_EQ(eng::HttpClient::getInstance()->getTimeoutForConnect(), 30);
    EXPECT_EQ(eng::HttpClient::getInstance()->getTimeoutForRead(), 30);
    ASSERT_TRUE(settle());

    const auto seen = cloud_.seen();
    ASSERT_EQ(seen.size(), std::size(cases));
    for (const auto& c : cases) {
        const Seen* match = nullptr;
        // The rows for cloudLogin and getMonthPay produce the same request. The search may find
        // either one for both, which does no harm because their bodies are equal.
        for (const auto& s : seen)
            if (s.method == c.method && s.target == c.target)
                match = &s;
        ASSERT_NE(match, nullptr) << c.tag;
        EXPECT_EQ(match->body, c.body) << c.tag;
        // The comparison is case-sensitive, so a name has to arrive spelled as it is here. A
        // missing header gives "(none)", which shows up in the failure message.
        auto header = [&](const std::string& name) {
            for (const auto& [key, value] : match->headers)
                if (key == name)
                    return value;
            return std::string("(none)");
        };
        EXPECT_EQ(header("Content-Type"), "application/json") << c.tag;
        EXPECT_EQ(header("X-Parse-Application-Id"), "AppId0123456789012345678901234567890123") << c.tag;
        EXPECT_EQ(header("X-Parse-REST-API-Key"), "RestKey012345678901234567890123456789012") << c.tag;
    }
    // Every reply was a 404 error: each request's own callback heard (false, null) once.
    EXPECT_EQ(calls.count, static_cast<int>(std::size(cases)));
    // The record keeps the values of the last call only. The count includes the gift deletion:
    // when that fails the callback is told, although a deletion that succeeds makes no call.
    EXPECT_FALSE(calls.success);
    EXPECT_EQ(calls.payload, nullptr);
}

TEST_F(NetworkerExchange, UnusableRepliesReachTheCallerAsFailures) {
    struct Case {
        const char* name;
        int type;
        std::string tag, path;
        int status;
        std::string body;
    };
    // The status and the body must both be right: well-formed results under a 500 fail, and so
    // does a 200 with a poor body. What a body needs depends on the request: a creation an id that
    // is text, not empty and no path; a login a readable date; a query a list of results; a rank
    // also a count that is a number.
    const Case cases[] = {
        {"status 500", Networker::GET, "getPvPEnemyFromCloud", "?a", 500, R"({"results":[]})"},
        {"status 404", Networker::PUT, "updateName", "/x", 404, "{}"},
        {"not JSON", Networker::GET, "getPvPEnemyFromCloud", "?b", 200, "<html>busy</html>"},
        {"a bare number", Networker::GET, "getPvPEnemyFromCloud", "?c", 200, "17"},
        {"empty body", Networker::PUT, "sendSurviveTime", "/y", 200, ""},
        {"error object", Networker::GET, "exchangeGiftCode", "?d", 200, R"({"code":141,"error":"denied"})"},
        {"creation without id", Networker::POST, "createPlayer", "", 201,
         R"({"createdAt":"2015-06-01T12:34:56.789Z"})"},
        {"creation with a numeric id", Networker::POST, "createPlayer", "", 201, R"({"objectId":42})"},
        {"creation with an empty id", Networker::POST, "createPlayer", "", 201, R"({"objectId":""})"},
        {"array to a creation", Networker::POST, "createPlayer", "", 201, R"([{"objectId":"a"}])"},
        {"login update without date", Networker::PUT, "cloudLogin", "/L1", 200, R"({"objectId":"L1"})"},
        {"login update with a numeric date", Networker::PUT, "cloudLogin", "/L2", 200,
         R"({"updatedAt":1433162040})"},
        {"login update with a bad date", Networker::PUT, "getMonthPay", "/L3", 200,
         R"({"updatedAt":"yesterday"})"},
        {"login creation without date", Networker::POST, "monthPay", "", 201, R"({"objectId":"L9"})"},
        {"gift deletion refused", Networker::DELETE, "deleteGiftCode", "/G1", 200, R"({"error":"gone"})"},
        {"creation whose id is a path", Networker::POST, "createPlayer", "", 201,
         R"({"objectId":"../Login/L1","createdAt":"2015-06-01T12:34:56.789Z"})"},
        {"login update whose id is a path", Networker::PUT, "cloudLogin", "/L5", 200,
         R"({"objectId":"L5/x","updatedAt":"2015-06-01T12:34:56.789Z"})"},
        {"cut off mid-reply", Networker::GET, "getPvPEnemyFromCloud", "?cut", 200, kCutOff},
        {"rank cut off mid-reply", Networker::GET, "getWeeklyRank", "?cut", 200, kCutOff},
        {"gift code cut off mid-reply", Networker::GET, "exchangeGiftCode", "?cut", 200, kCutOff},
        {"array to a query", Networker::GET, "getPvPEnemyFromCloud", "?e", 200, R"([{"objectId":"a"}])"},
        {"query without results", Networker::GET, "getPvPEnemyFromCloud", "?f", 200, R"({"count":3})"},
        {"query whose results are no list", Networker::GET, "exchangeGiftCode", "?g", 200,
         R"({"results":{"objectId":"a"}})"},
        {"rank counted as text", Networker::GET, "getPvPRank", "?h", 200, R"({"results":[],"count":"3"})"},
        {"rank without a count", Networker::GET, "getSurviveRank", "?i", 200, R"({"results":[]})"},
        {"record update without date", Networker::PUT, "sendPvPResult", "/z", 200, R"({"updatedAt":true})"},
    };
    for (const auto& c : cases) {
        const char* method = c.type == Networker::GET    ? "GET"
                             : c.type == Networker::POST ? "POST"
                             : c.type == Networker::PUT  ? "PUT"
                                                         : "DELETE";
        // Mirrors the client's choice of record class by tag. It has to agree with it: a reply
        // stored under the wrong class would never be found, and the case would pass on the 404
        // without testing its body.
        const char* recordClass = c.tag == "cloudLogin" || c.tag == "monthPay" || c.tag == "getMonthPay"
                                      ? "Login"
                                  : c.tag == "deleteGiftCode" || c.tag == "exchangeGiftCode" ? "GiftCode"
                                                                                             : "Player";
        cloud_.reply(std::string(method) + " /1/classes/" + recordClass + c.path, c.status, c.body);
        Networker sender;
        Calls calls;
        sender.sendCloudCommand(c.type, c.path, "{}", c.tag, calls.callback(), node_);
        // The panel is up as soon as the send returns, before a frame has run.
        EXPECT_TRUE(hasPanel()) << c.name;
        ASSERT_TRUE(settle()) << c.name;
        // Exactly one call matters: none would leave the caller waiting, and two would handle the
        // same failure twice.
        EXPECT_EQ(calls.count, 1) << c.name;
        EXPECT_FALSE(calls.success) << c.name;
        EXPECT_EQ(calls.payload, nullptr) << c.name;
        // This holds for the rank requests too, which keep their panel only after a success.
        EXPECT_FALSE(hasPanel()) << c.name;
    }
    EXPECT_FALSE(BackkeyInterface::s_bBackkeyHandled);
}

TEST_F(NetworkerExchange, OverlappingRequestsEachHearTheirOwnReply) {
    cloud_.reply("GET /1/classes/Player?first", 500, "{}");
    cloud_.reply("DELETE /1/classes/GiftCode/second", 200, "{}");
    cloud_.reply("GET /1/classes/Player?third", 503, "{}");
    // One record per request, because a shared one would show the right total even if a reply went
    // to the wrong callback.
    Calls first, second, third;
    sender_.sendCloudCommand(Networker::GET, "?first", "", "getPvPEnemyFromCloud", first.callback(), node_);
    sender_.sendCloudCommand(Networker::DELETE, "/second", "", "deleteGiftCode", second.callback(), nullptr);
    sender_.sendCloudCommand(Networker::GET, "?third", "", "getPvPEnemyFromCloud", third.callback(), node_);
    EXPECT_TRUE(BackkeyInterface::s_bBackkeyHandled);
    ASSERT_TRUE(settle());
    EXPECT_EQ(first.count, 1);
    EXPECT_FALSE(first.success);
    // A gift code deleted: no handler, so no call.
    EXPECT_EQ(second.count, 0);
    EXPECT_EQ(third.count, 1);
    EXPECT_FALSE(third.success);
    // Two of the requests were sent with this node, so the check covers both: no panel may be left
    // once the later one completes.
    EXPECT_FALSE(hasPanel());
    EXPECT_FALSE(BackkeyInterface::s_bBackkeyHandled);
}

TEST_F(NetworkerExchange, ARankPanelStaysUpUntilItsListCompletes) {
    cloud_.reply("GET /1/classes/Player?rank", 200, R"({"results":[],"count":4})");
    cloud_.reply("GET /1/classes/Player?list", 200, R"({"results":[]})");
    cloud_.reply("GET /1/classes/Player?badrank", 500, "{}");
    Calls calls;
    // Each tag runs a rank request and then a list request, so the loop makes six calls in all.
    for (const char* tag : {"getPvPRank", "getWeeklyRank", "getSurviveRank"}) {
        sender_.sendCloudCommand(Networker::GET, "?rank", "", tag, calls.callback(), node_);
        EXPECT_TRUE(hasPanel()) << tag;
        ASSERT_TRUE(settle());
        // The successful rank is over, yet its panel stays to cover the wait for the list. The
        // back key does not wait that long and is already free.
        EXPECT_TRUE(hasPanel()) << tag;
        EXPECT_FALSE(BackkeyInterface::s_bBackkeyHandled) << tag;
        EXPECT_EQ(node_->getChildrenCount(), 1u) << tag;

        // The node is passed although no second panel appears: it is where the finished list finds
        // the panel to remove.
        sender_.sendCloudCommand(Networker::GET, "?list", "", "getTotalRankList", calls.callback(), node_);
        EXPECT_EQ(node_->getChildrenCount(), 1u) << "a list request shows no panel of its own";
        ASSERT_TRUE(settle());
        EXPECT_FALSE(hasPanel()) << tag;
    }
    // A failed rank takes its panel down at once, and a failed list still removes the node's panel.
    sender_.sendCloudCommand(Networker::GET, "?badrank", "", "getSurviveRank", calls.callback(), node_);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(hasPanel());
    EXPECT_EQ(calls.count, 7) << "three ranks and three lists, then the failure";
    Networker::createWaittingPan(node_);
    sender_.sendCloudCommand(Networker::GET, "?badlist", "", "getSurviveRankList", calls.callback(), node_);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(hasPanel());
    EXPECT_EQ(calls.count, 8);
}

TEST_F(NetworkerExchange, AReplyToADestroyedSenderOnlyFreesTheBackKeyAndThePanel) {
    cloud_.reply("GET /1/classes/Player?gone", 500, "{}");
    Calls calls;
    auto sender = std::make_unique<Networker>();
    sender->sendCloudCommand(Networker::GET, "?gone", "", "getPvPEnemyFromCloud", calls.callback(), node_);
    EXPECT_TRUE(hasPanel());
    // The sender goes before a frame has run, while its request is still in flight.
    sender.reset();
    ASSERT_TRUE(settle());
    // The callback is dropped with its sender, so whatever it captured need not outlive the
    // sender.
    EXPECT_EQ(calls.count, 0);
    EXPECT_FALSE(hasPanel());
    EXPECT_FALSE(BackkeyInterface::s_bBackkeyHandled);

    // A copy is a sender of its own: the original's exchanges do not reach it.
    auto original = std::make_unique<Networker>();
    original->sendCloudCommand(Networker::GET, "?gone", "", "getPvPEnemyFromCloud", calls.callback(),
                               nullptr);
    // Copied while the request is in flight, then kept alive past the reply. If the copy shared
    // the original's mark of being alive, the callback would still run and the count would be 1.
    Networker copy(*original);
    original.reset();
    ASSERT_TRUE(settle());
    EXPECT_EQ(calls.count, 0);
}

TEST_F(NetworkerExchange, AReplyAfterItsNodeIsGoneStillReachesTheSender) {
    cloud_.reply("GET /1/classes/Player?late", 500, "{}");
    Calls calls;
    // A node of its own, because the fixture holds a reference to `node_` that would keep that one
    // alive.
    eng::Ref<eng::Node> screen = eng::Node::create();
    sender_.sendCloudCommand(Networker::GET, "?late", "", "getPvPEnemyFromCloud", calls.callback(), screen);
    eng::WeakRef<eng::Node> watch(screen.get());
    screen = nullptr;
    eng::ReleasePool::current().drain();
    // An empty weak reference proves that the request does not keep the screen alive. Without this
    // check the rest could pass with the node still there.
    ASSERT_FALSE(watch);
    ASSERT_TRUE(settle());
    EXPECT_EQ(calls.count, 1);
    EXPECT_FALSE(calls.success);
    // The key was taken on behalf of a node that no longer exists, and it must be given back all
    // the same, or the next screen could not be closed with it.
    EXPECT_FALSE(BackkeyInterface::s_bBackkeyHandled);
}

TEST_F(NetworkerExchange, ACallbackMayDestroyItsSender) {
    cloud_.reply("GET /1/classes/Player?close", 500, "{}");
    auto sender = std::make_unique<Networker>();
    int heard = 0;
    sender->sendCloudCommand(
        Networker::GET, "?close", "", "getPvPEnemyFromCloud",
        [&](bool, void*) {
            // Counts first and resets last: once the sender is gone, its stored callback may be
            // gone too, and with it the captures this lambda reads.
            ++heard;
            sender.reset();
        },
        node_);
    ASSERT_TRUE(settle());
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(sender, nullptr);
    // The panel is taken down although the sender was destroyed during its own callback.
    EXPECT_FALSE(hasPanel());
}

TEST_F(NetworkerExchange, WithoutANodeNothingIsShownAndTheBackKeyStaysFree) {
    cloud_.reply("DELETE /1/classes/GiftCode/z", 200, "{}");
    Calls calls;
    sender_.sendCloudCommand(Networker::DELETE, "/z", "", "deleteGiftCode", calls.callback(), nullptr);
    EXPECT_FALSE(BackkeyInterface::s_bBackkeyHandled) << "no screen waits for a request without a node";
    ASSERT_TRUE(settle());
    // A deletion that succeeds makes no call, so 0 is the expected count here and not a lost
    // reply.
    EXPECT_EQ(calls.count, 0);

    // Nor does its completion free the back key that a screen's request holds meanwhile.
    BackkeyInterface::s_bBackkeyHandled = true;
    sender_.sendCloudCommand(Networker::DELETE, "/z", "", "deleteGiftCode", calls.callback(), nullptr);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(BackkeyInterface::s_bBackkeyHandled);
    // Cleared by hand, since the test set the flag itself and no request will free it.
    BackkeyInterface::s_bBackkeyHandled = false;
    // There is nothing to compare here: both functions must accept a missing node and simply
    // return.
    Networker::createWaittingPan(nullptr);
    Networker::removeWaittingPan(nullptr);
}

TEST_F(NetworkerExchange, TheTimeOutsAreThirtySecondsUnlessTheSettingsGiveWholeSeconds) {
    struct Case {
        const char* connect;
        const char* read;
        int connectSeconds, readSeconds;
    };
    // A value counts only if it is a whole number above 0 and at most 300, with nothing around it.
    // The two time-outs are judged separately: "300" with "301" gives 300 to connect and falls
    // back to 30 to read, and "" and " 4" both fall back.
    const Case cases[] = {
        {nullptr, nullptr, 30, 30}, {"2", "5", 2, 5},        {"0", "-3", 30, 30},
        {"1.5", "abc", 30, 30},     {"300", "301", 300, 30}, {"", " 4", 30, 30},
    };
    cloud_.reply("DELETE /1/classes/GiftCode/t", 200, "{}");
    for (const Case& c : cases) {
        for (const auto& [name, value] : {std::pair{"MARVOLT_CLOUD_CONNECT_TIMEOUT", c.connect},
                                          std::pair{"MARVOLT_CLOUD_READ_TIMEOUT", c.read}}) {
            // Null means that the variable is not set at all, which differs from the row that sets
            // it to an empty text.
            if (value)
                setenv(name, value, 1);
            else
                unsetenv(name);
        }
        Calls calls;
        // The settings take effect when a request is sent: the loop never calls loadSettings, and
        // the time-outs are read from the shared client right after this call.
        sender_.sendCloudCommand(Networker::DELETE, "/t", "", "deleteGiftCode", calls.callback(), nullptr);
        EXPECT_EQ(eng::HttpClient::getInstance()->getTimeoutForConnect(), c.connectSeconds) << c.connect;
        EXPECT_EQ(eng::HttpClient::getInstance()->getTimeoutForRead(), c.readSeconds) << c.read;
        ASSERT_TRUE(settle());
    }
    // TearDown does not know these two variables, so without this the tests that follow would run
    // with the values of the last row.
    unsetenv("MARVOLT_CLOUD_CONNECT_TIMEOUT");
    unsetenv("MARVOLT_CLOUD_READ_TIMEOUT");
}

TEST_F(NetworkerExchange, AnAddressThatWouldSendTheKeysInTheClearIsNotUsed) {
    setenv("MARVOLT_CLOUD_BASE_URL", "http://cloud.example.com", 1);
    Networker::loadSettings();
    EXPECT_TRUE(Networker::Cloud_Url_Player.empty());
    Calls calls;
    sender_.sendCloudCommand(Networker::GET, "?x", "", "getPvPEnemyFromCloud", calls.callback(), node_);
    ASSERT_TRUE(settle());
    // A request without an address still ends like any other failure, with one call and no panel
    // left behind, so screens need no special case for it.
    EXPECT_EQ(calls.count, 1);
    EXPECT_FALSE(calls.success);
    EXPECT_FALSE(hasPanel());
    EXPECT_TRUE(cloud_.seen().empty());
}

TEST_F(NetworkerExchange, TheWaitingPanelShadesTheScreenAndSpinsItsBar) {
    // 128 x 128 pixels of four bytes, all 255: a plain white texture, so the test needs no image
    // files.
    std::vector<std::uint8_t> pixels(128 * 128 * 4, 255);
    eng::Ref<eng::Texture2D> texture = eng::create<eng::Texture2D>(pixels.data(), 128, 128, 1.0f);
    ASSERT_TRUE(texture);
    auto& cache = eng::SpriteFrameCache::getInstance();
    // Registered under the names the panel looks up. The rectangles are cut from the one texture,
    // 90 x 90 for the background and 50 x 50 for the bar.
    cache.addSpriteFrame(eng::SpriteFrame::createWithTexture(texture, eng::Rect(0, 0, 90, 90)),
                         "toast_layer_bg.png");
    cache.addSpriteFrame(eng::SpriteFrame::createWithTexture(texture, eng::Rect(0, 0, 50, 50)),
                         "net_connection_bar.png");

    // A node away from the origin, since at (0, 0) a panel that ignored the node's position would
    // pass as well.
    node_->setPosition(100, 40);
    Networker::createWaittingPan(node_);
    auto* shade = node_->getChildByTag(Networker::WAITING_PANEL_TAG);
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->getLocalZOrder(), Networker::WAITING_PANEL_Z);
    // Child positions are relative to the node, so -100 and -40 cancel its (100, 40) and bring the
    // shade back to the corner of the screen.
    EXPECT_EQ(shade->getPosition().x, -100);
    EXPECT_EQ(shade->getPosition().y, -40);
    EXPECT_EQ(shade->getOpacity(), 120);
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    EXPECT_EQ(shade->getContentSize().width, visible.width * 2);
    EXPECT_EQ(shade->getContentSize().height, visible.height * 2);
    // The panel is nested as shade, blocker, panel. The counts are asserted before children are
    // taken by index, as index 0 of an empty list would be out of bounds.
    ASSERT_EQ(shade->getChildrenCount(), 1u);
    auto* blocker = shade->getChildren()[0].get();
    ASSERT_EQ(blocker->getChildrenCount(), 1u);
    auto* panel = blocker->getChildren()[0].get();
    EXPECT_EQ(panel->getContentSize().width, 300);
    EXPECT_EQ(panel->getContentSize().height, 88);

    eng::Node* spinner = nullptr;
    eng::Label* label = nullptr;
    // The children are told apart by what they are, not by their order: the label by its type, the
    // spinner as another child with exactly one running action.
    for (const auto& child : panel->getChildren()) {
        if (auto* asLabel = dynamic_cast<eng::Label*>(child.get()))
            label = asLabel;
        else if (child->getNumberOfRunningActions() == 1)
            spinner = child.get();
    }
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->getPosition().x, 50);
    // Half of the panel's height of 88, so the bar turns about the middle line.
    EXPECT_EQ(spinner->getPosition().y, 44);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), Util::sUseEnglish ? "Connecting..." : "正在连接网络...");
    EXPECT_EQ(label->getPosition().x, 80);
    // With the anchor at the left edge, the text starts at x 80 in both languages and its length
    // only moves the right end.
    EXPECT_EQ(label->getAnchorPoint().x, 0);
    EXPECT_EQ(label->getAnchorPoint().y, 0.5f);

    Networker::removeWaittingPan(node_);
    EXPECT_FALSE(hasPanel());
    cache.removeSpriteFrameByName("toast_layer_bg.png");
    cache.removeSpriteFrameByName("net_connection_bar.png");
}

}  // namespace
