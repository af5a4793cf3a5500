// The cloud service over loopback HTTP, as the game speaks to it: routes, keys, records, searches, gift
// codes, concurrency and durability.

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "CloudClock.h"
#include "CloudService.h"
#include "CloudStore.h"

namespace cloud {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const Keys kKeys{"A1234567890123456789012345678901234567Bc", "R1234567890123456789012345678901234567Xy"};

struct Reply {
    int status = 0;
    json body;
};

/// A temporary data folder and a service on a free loopback port, its clock in the test's hands.
class CloudServiceTest : public testing::Test {
  protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("marvolt-cloud-test-" + std::to_string(::getpid()) + "-" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed can leave its folder behind, and a record in it would break the
        // tests that count records.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        startService();
    }
    void TearDown() override {
        m_service.reset();
        fs::remove_all(m_dir);
    }

    void startService() {
        // The service gets a function and not a time, so that a later change to m_now reaches it.
        // The last option is 16,384; the test of bad bodies sends 20,002 bytes to pass it and
        // expects 413.
        m_service = std::make_unique<CloudService>(
            CloudService::Options{m_dir, kKeys, [this] { return m_now.load(); }, 16 * 1024});
        // Port 0 lets the system choose a free port, so that test programs can run at the same
        // time; start() returns the one chosen.
        m_port = m_service->start("127.0.0.1", 0);
        // A fatal failure during SetUp also keeps gtest from running the test's body, so no test
        // runs against a port that was never opened.
        ASSERT_GT(m_port, 0);
    }

    // Sends one request on a client of its own, so threads may call it at the same time without
    // sharing a connection. A method other than GET, POST and PUT is sent as DELETE, and the body
    // goes out with POST and PUT alone.
    Reply send(const std::string& method, const std::string& target, const std::string& body = "",
               const Keys& keys = kKeys) {
        httplib::Client client("127.0.0.1", m_port);
        const httplib::Headers headers{{"X-Parse-Application-Id", keys.applicationId},
                                       {"X-Parse-REST-API-Key", keys.restKey}};
        httplib::Result result = method == "GET"    ? client.Get(target, headers)
                                 : method == "POST" ? client.Post(target, headers, body, "application/json")
                                 : method == "PUT"  ? client.Put(target, headers, body, "application/json")
                                                    : client.Delete(target, headers);
        // The minus keeps a failed connection apart from the HTTP statuses, so that an expectation
        // of 200 or 404 prints the cause when it fails.
        if (!result)
            return {-static_cast<int>(result.error()), {}};
        // With exceptions off, a body that is not JSON becomes a discarded value, and the test can
        // still report the status.
        return {result->status, json::parse(result->body, nullptr, false)};
    }

    std::string createPlayer(int gearScore, int score = 0, int surviveTime = 0) {
        const Reply reply = send("POST", "/1/classes/Player",
                                 json{{"Name", "UmlzayBNb25rAA=="},
                                      {"Team", "2637833"},
                                      {"LV", 1},
                                      {"Score", score},
                                      {"SurviveTime", surviveTime},
                                      {"GearScore", gearScore},
                                      {"OS", 1},
                                      {"Version", 1}}
                                     .dump());
        EXPECT_EQ(reply.status, 201) << reply.body;
        return reply.body.value("objectId", "");
    }

    /// The game's encoding: letters, digits, '.' and '/' stay, every other byte becomes %XX.
    static std::string encode(const std::string& text) {
        std::string encoded;
        // Unsigned, because a byte above 0x7F as a negative char is not a valid argument for
        // isalpha and would print as more than two hex digits.
        for (unsigned char c : text) {
            // The range 0x2E to 0x39 is '.', '/' and the ten digits. The '-' at 0x2D lies just
            // below it, so "order=-Score" becomes "order%3D%2DScore".
            if (std::isalpha(c) || (c >= 0x2E && c <= 0x39)) {
                encoded.push_back(static_cast<char>(c));
            } else {
                char escape[4];
                std::snprintf(escape, sizeof escape, "%%%02X", c);
                encoded += escape;
            }
        }
        return encoded;
    }
    /// A query as the game builds it: each part encoded whole.
    static std::string query(std::initializer_list<std::string> parts) {
        std::string text;
        // The separators stay bare and the '=' inside a part does not: {"count=1", "limit=0"}
        // gives "?count%3D1&limit%3D0".
        for (const std::string& part : parts) text += (text.empty() ? "?" : "&") + encode(part);
        return text;
    }

    json players(const std::string& queryText) {
        const Reply reply = send("GET", "/1/classes/Player" + queryText);
        EXPECT_EQ(reply.status, 200) << queryText << " " << reply.body;
        return reply.body;
    }

    fs::path m_dir;
    // In milliseconds, and atomic because the server's threads can read it while a test moves it.
    // The quarter second shows whether times are cut to whole seconds.
    std::atomic<std::int64_t> m_now{*parseTime("2026-01-05T12:00:00.250Z")};
    std::unique_ptr<CloudService> m_service;
    int m_port = 0;
};

TEST_F(CloudServiceTest, APlayerRecordIsCreatedChangedAndRead) {
    const Reply created =
        send("POST", "/1/classes/Player", R"({"Name":"TmFtZQ==","GearScore":664,"Score":0})");
    ASSERT_EQ(created.status, 201);
    EXPECT_EQ(created.body["createdAt"], "2026-01-05T12:00:00.000Z");  // whole seconds
    EXPECT_FALSE(created.body.contains("updatedAt"));                  // its absence marks a creation
    const std::string id = created.body["objectId"];
    EXPECT_EQ(id.size(), 10u);
    EXPECT_TRUE(std::all_of(id.begin(), id.end(),
                            [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }));

    // 12:00:00.250 and 61 seconds make 12:01:01.250, which the replies show as 12:01:01.000.
    m_now += 61'000;
    // An empty change is allowed and still moves updatedAt.
    const Reply renewed = send("PUT", "/1/classes/Player/" + id, "{}");
    ASSERT_EQ(renewed.status, 200);
    EXPECT_EQ(renewed.body, json({{"updatedAt", "2026-01-05T12:01:01.000Z"}}));
    // One body may mix an increment with plain values and may bring in fields the record did not
    // have, here Team and VipLV. The score goes 0 + 10 = 10, then 10 - 5 = 5.
    ASSERT_EQ(send("PUT", "/1/classes/Player/" + id,
                   R"({"Score":{"__op":"Increment","amount":10},"Team":"7","VipLV":2})")
                  .status,
              200);
    ASSERT_EQ(send("PUT", "/1/classes/Player/" + id, R"({"Score":{"__op":"Increment","amount":-5}})").status,
              200);

    const json record = players(query({"limit=1"}))["results"][0];
    EXPECT_EQ(record["objectId"], id);
    EXPECT_EQ(record["Name"], "TmFtZQ==");
    EXPECT_EQ(record["Score"], 5);
    EXPECT_EQ(record["Team"], "7");
    EXPECT_EQ(record["VipLV"], 2);
    EXPECT_EQ(record["createdAt"], "2026-01-05T12:00:00.000Z");
    EXPECT_EQ(record["updatedAt"], "2026-01-05T12:01:01.000Z");
    EXPECT_FALSE(record.contains("SurviveTime"));  // never given
}

TEST_F(CloudServiceTest, LoginRecordsCountDays) {
    const Reply created = send("POST", "/1/classes/Login", R"({"Counter":1})");
    ASSERT_EQ(created.status, 201);
    const std::string id = created.body["objectId"];
    EXPECT_EQ(send("PUT", "/1/classes/Login/" + id, R"({"Counter":2})").status, 200);
    EXPECT_EQ(send("GET", "/1/classes/Login").status, 404);  // no route reads logins back
}

TEST_F(CloudServiceTest, WrongKeysAreRefused) {
    // Both missing, one missing, swapped, and right but for the last character. The last pair has
    // the full length, so a check of the length or of a prefix would let it through.
    const Keys wrong[] = {{"", ""},
                          {kKeys.applicationId, ""},
                          {"", kKeys.restKey},
                          {kKeys.restKey, kKeys.applicationId},
                          {kKeys.applicationId, kKeys.restKey.substr(0, 39) + "z"}};
    for (const Keys& keys : wrong) {
        EXPECT_EQ(send("POST", "/1/classes/Player", R"({"LV":1})", keys).status, 401);
        EXPECT_EQ(send("GET", "/1/classes/Player", "", keys).status, 401);
    }
    EXPECT_TRUE(players("")["results"].empty());  // nothing was created
}

TEST_F(CloudServiceTest, UnknownRoutesAndIdsAre404) {
    const std::string id = createPlayer(100);
    // The list mixes unknown classes, known ones with a method they do not offer, and ids that are
    // empty, unknown or followed by more path. One id is real, so a 404 there comes from the route
    // and not from a missing record.
    const std::pair<const char*, std::string> missing[] = {
        {"GET", "/1/classes/Nothing"},         {"GET", "/1/classes/Player/" + id},
        {"PUT", "/1/classes/Player/"},         {"PUT", "/1/classes/Player/0000000000"},
        {"PUT", "/1/classes/Player/../Login"}, {"PUT", "/1/classes/Player/" + id + "/x"},
        {"POST", "/1/classes/GiftCode"},       {"POST", "/1/classes/Player/" + id},
        {"DELETE", "/1/classes/Player/" + id}, {"DELETE", "/1/classes/GiftCode/"},
        {"GET", "/2/classes/Player"},          {"PUT", "/1/classes/GiftCode/" + id},
    };
    for (const auto& [method, target] : missing) {
        const Reply reply = send(method, target, "{}");
        EXPECT_EQ(reply.status, 404) << method << " " << target;
    }
    EXPECT_EQ(players("")["results"].size(), 1u);
}

TEST_F(CloudServiceTest, BadBodiesAreRefusedAndChangeNothing) {
    const std::string id = createPlayer(100);
    // Covers bodies that are no JSON object, fields that are unknown or not the client's to set,
    // values of the wrong type, and increments with a wrong amount, operation or field. The last
    // number is above 18,446,744,073,709,551,615, the largest that 64 bits hold, so it cannot be
    // read as an integer.
    const char* bad[] = {
        "",
        "not json",
        "[1]",
        R"({"Unknown":1})",
        R"({"objectId":"abc"})",
        R"({"updatedAt":"2026-01-05T12:00:00.000Z"})",
        R"({"GearScore":"100"})",
        R"({"GearScore":1.5})",
        R"({"Name":7})",
        R"({"Score":{"__op":"Increment","amount":"5"}})",
        R"({"Score":{"__op":"Delete"}})",
        R"({"Name":{"__op":"Increment","amount":1}})",
        R"({"GearScore":99999999999999999999})",
    };
    for (const char* body : bad) {
        EXPECT_EQ(send("POST", "/1/classes/Player", body).status, 400) << body;
        EXPECT_EQ(send("PUT", "/1/classes/Player/" + id, body).status, 400) << body;
    }
    // Spaces before "{}" leave the JSON valid, so it is the size alone that is refused.
    EXPECT_EQ(send("PUT", "/1/classes/Player/" + id, std::string(20'000, ' ') + "{}").status, 413);
    const json all = players("");
    ASSERT_EQ(all["results"].size(), 1u);
    EXPECT_EQ(all["results"][0]["GearScore"], 100);
    EXPECT_EQ(all["results"][0]["updatedAt"], all["results"][0]["createdAt"]);
}

TEST_F(CloudServiceTest, SearchesFindOrderAndCountAsTheGameAsks) {
    // Gear and score become 500/5, 900/9, 700/7 and 1300/13, created out of order so that a search
    // that did not sort would show it.
    for (int gear : {500, 900, 700, 1300}) createPlayer(gear, gear / 100);
    // The arena's opponent: the strongest at or below a target, or the weakest at or above it.
    EXPECT_EQ(players(query({R"(where={"GearScore":{"$lte":800}})", "order=-GearScore",
                             "limit=1"}))["results"][0]["GearScore"],
              700);
    EXPECT_EQ(players(query({R"(where={"GearScore":{"$gte":800}})", "order=GearScore",
                             "limit=1"}))["results"][0]["GearScore"],
              900);
    // A rank: how many stand at or above a score, whatever the limit.
    for (const char* limit : {"limit=0", "limit=1", "limit=100"}) {
        const json rank =
            players(query({R"(where={"Score":{"$gte":7}})", "order=-Score,-GearScore", "count=1", limit}));
        // Scores 7, 9 and 13 reach the bound of 7, which itself counts, so the answer is 3 even
        // when limit=0 returns no record.
        EXPECT_EQ(rank["count"], 3) << limit;
    }
    EXPECT_TRUE(players(query({"count=1", "limit=0"}))["results"].empty());
    // Parts in any order.
    const json board = players(query({"limit=100", "order=-Score,-GearScore"}));
    ASSERT_EQ(board["results"].size(), 4u);
    EXPECT_FALSE(board.contains("count"));
    EXPECT_EQ(board["results"][0]["GearScore"], 1300);
    EXPECT_EQ(board["results"][3]["GearScore"], 500);
    // A parameter parser that splits before decoding would see one part named "limit%3D1".
    EXPECT_EQ(send("GET", "/1/classes/Player?limit%3D1%26count%3D1").status, 400);
    EXPECT_EQ(send("GET", "/1/classes/Player?" + encode("order=Name")).status, 400);
}

TEST_F(CloudServiceTest, ARefusalQuotingBytesThatAreNoTextIsStillA400WithAJsonBody) {
    // Each refusal names the part it refuses; these decode to bytes that are not UTF-8.
    for (const char* query :
         {"order%3D-Sco%86%9A", "w%E8%00%00=1", "limit%3D%FF", "order%3D-Score&order%3D%C3"}) {
        const Reply reply = send("GET", std::string("/1/classes/Player?") + query);
        EXPECT_EQ(reply.status, 400) << query;
        // nlohmann's dump throws by default on a string that is not UTF-8, so a message that
        // quotes the raw bytes has to be made valid before it is written.
        EXPECT_TRUE(reply.body.is_object() && reply.body.contains("error")) << query;
    }
}

TEST_F(CloudServiceTest, TheWeeklyWindowSelectsByTheLastChange) {
    const std::string old = createPlayer(100, 50);
    // Eight days on, the clock stands at 2026-01-13T12:00:00.250. A change then counts as
    // 12:00:00.000, inside the window's end at .111; the uncut time would fall outside. The first
    // record, of 5 January, lies before the window's start.
    m_now += 8LL * 24 * 3600 * 1000;
    const std::string recent = createPlayer(200, 10);
    ASSERT_EQ(send("PUT", "/1/classes/Player/" + recent, "{}").status, 200);
    const std::string window =
        R"(where={"updatedAt":{"$gte":{"__type":"Date","iso":"2026-01-06T12:00:00.111Z"},)"
        R"("$lte":{"__type":"Date","iso":"2026-01-13T12:00:00.111Z"}}})";
    const json week = players(query({window, "order=-Score,-GearScore", "limit=100"}));
    ASSERT_EQ(week["results"].size(), 1u);
    EXPECT_EQ(week["results"][0]["objectId"], recent);
    EXPECT_NE(old, recent);
}

TEST_F(CloudServiceTest, GiftCodesAreFoundByCodeDeletedOnceAndNeverListed) {
    // No route creates a gift code, as the 404 test shows for POST, so the record goes straight
    // into the service's own store.
    const std::string id =
        m_service->store()
            .create(giftCodeClass(),
                    std::get<0>(
                        readChanges(giftCodeClass(), R"({"Code":"SPRING","Sequence":7,"Type":"500,20,0"})")),
                    m_now)
            .objectId;
    const Reply found = send("GET", "/1/classes/GiftCode" + query({R"(where={"Code":"SPRING"})"}));
    ASSERT_EQ(found.status, 200);
    ASSERT_EQ(found.body["results"].size(), 1u);
    EXPECT_EQ(found.body["results"][0]["Type"], "500,20,0");
    EXPECT_EQ(found.body["results"][0]["Sequence"], 7);
    EXPECT_EQ(found.body["results"][0]["objectId"], id);
    // A hostile code is a value, not a query.
    const Reply hostile = send("GET", "/1/classes/GiftCode" + query({R"(where={"Code":"' OR '1'='1"})"}));
    ASSERT_EQ(hostile.status, 200);
    EXPECT_TRUE(hostile.body["results"].empty());
    // A search without a code to match is refused, with no where at all and with an empty one, so
    // that codes cannot be listed.
    EXPECT_EQ(send("GET", "/1/classes/GiftCode").status, 400);
    EXPECT_EQ(send("GET", "/1/classes/GiftCode" + query({"where={}"})).status, 400);

    const Reply removed = send("DELETE", "/1/classes/GiftCode/" + id);
    EXPECT_EQ(removed.status, 200);
    EXPECT_EQ(removed.body, json::object());
    EXPECT_EQ(send("DELETE", "/1/classes/GiftCode/" + id).status, 404);
    EXPECT_TRUE(
        send("GET", "/1/classes/GiftCode" + query({R"(where={"Code":"SPRING"})"})).body["results"].empty());
}

TEST_F(CloudServiceTest, ConcurrentIncrementsAreAllCounted) {
    const std::string id = createPlayer(100);
    constexpr int kClients = 64;
    constexpr int kEach = 5;
    std::atomic<int> refused{0};
    std::atomic<int> lastStatus{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&] {
            for (int i = 0; i < kEach; ++i)
                if (const int status = send("PUT", "/1/classes/Player/" + id,
                                            R"({"Score":{"__op":"Increment","amount":10}})")
                                           .status;
                    status != 200) {
                    ++refused;
                    lastStatus = status;
                }
        });
    for (std::thread& client : clients) client.join();
    EXPECT_EQ(refused, 0) << "last status " << lastStatus;
    // 64 clients times 5 requests times 10 points make 3,200; an update lost between a read and a
    // write would leave the score short.
    EXPECT_EQ(players("")["results"][0]["Score"], kClients * kEach * 10);
}

TEST_F(CloudServiceTest, KeysAreMadeOnceAndReadableByTheOwnerAlone) {
    const fs::path file = keysFile(m_dir);
    const Keys made = loadOrMakeKeys(file);
    EXPECT_TRUE(isKey(made.applicationId));
    EXPECT_TRUE(isKey(made.restKey));
    EXPECT_NE(made.applicationId, made.restKey);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const Keys again = loadOrMakeKeys(file);
    EXPECT_EQ(again.applicationId, made.applicationId);
    EXPECT_EQ(again.restKey, made.restKey);
    // The stream is a temporary, closed at the end of this statement, so the file is complete when
    // it is read next. Keys of the wrong form must then be an error and not be replaced by new
    // ones.
    std::ofstream(file) << R"({"applicationId":"short","restKey":"x"})";
    EXPECT_THROW((void)loadOrMakeKeys(file), std::runtime_error);
}

#ifdef MARVOLT_CLOUD_PROGRAM
/// The program itself, killed without warning right after its answer: the acknowledged record is there
/// when it starts again.
TEST_F(CloudServiceTest, WhatTheProgramAcknowledgedSurvivesAKill) {
    // The program takes over the folder and the port, so the service inside this test has to let
    // go of both first.
    m_service.reset();
    const auto launch = [this](int port) {
        const pid_t child = ::fork();
        // In the child, execl does not return when it works. If it fails, _exit leaves without
        // running the test program's own exit handlers, and the wait below gets no answer.
        if (child == 0) {
            const std::string portText = std::to_string(port);
            ::execl(MARVOLT_CLOUD_PROGRAM, MARVOLT_CLOUD_PROGRAM, "--data", m_dir.c_str(), "--port",
                    portText.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return child;
    };
    const int port = m_port;  // free a moment ago
    // Makes the keys file before the program starts, so that both sides use the same keys.
    const Keys keys = loadOrMakeKeys(keysFile(m_dir));
    httplib::Client client("127.0.0.1", port);
    const httplib::Headers headers{{"X-Parse-Application-Id", keys.applicationId},
                                   {"X-Parse-REST-API-Key", keys.restKey}};
    const auto waitForService = [&] {
        // At most 200 waits of 25 ms, about 5 seconds. A refused connection gives an empty result
        // and another try; the first answer ends the loop, and a status other than 200 makes it
        // false.
        for (int i = 0; i < 200; ++i) {
            if (auto result = client.Get("/1/classes/Player", headers))
                return result->status == 200;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    };
    pid_t child = launch(port);
    ASSERT_TRUE(waitForService());
    auto created = client.Post("/1/classes/Player", headers, R"({"GearScore":4242})", "application/json");
    ASSERT_TRUE(created);
    ASSERT_EQ(created->status, 201);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    child = launch(port);
    ASSERT_TRUE(waitForService());
    auto listed = client.Get("/1/classes/Player", headers);
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Checked after the program has been ended and waited for, so that a failure here leaves no
    // process behind.
    ASSERT_TRUE(listed);
    const json results = json::parse(listed->body)["results"];
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]["GearScore"], 4242);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);  // SIGTERM ends it cleanly
}
#endif

}  // namespace
}  // namespace cloud
