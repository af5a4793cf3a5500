// The cloud service's slowest kind of request that the game sends, with 100,000 player records: each kind
// of arena, leaderboard and gift-code request over loopback HTTP, the median of its samples, the largest
// median printed as cloud_query_ms.
#include <httplib.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "CloudClock.h"
#include "CloudService.h"
#include "Figures.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPlayers = 100'000;
// An odd count, so the median is a real sample, the 16th of the 31 in order.
constexpr int kSamples = 31;
const cloud::Keys kKeys{std::string(40, 'a'), std::string(40, 'b')};

/// The game's encoding of one query part: letters, digits, '.' and '/' stay, the rest becomes %XX.
std::string encode(const std::string& text) {
    std::string encoded;
    for (unsigned char c : text) {
        if (std::isalpha(c) || (c >= 0x2E && c <= 0x39)) {
            encoded.push_back(static_cast<char>(c));
        } else {
            // Room for '%', two hex digits and the terminator. The unsigned char in the loop keeps
            // bytes above 0x7F from turning negative, which would print more digits and be invalid
            // for isalpha.
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            encoded += escape;
        }
    }
    return encoded;
}

// Each part is encoded whole, its '=' included: "limit=1" and "count=1" give
// "?limit%3D1&count%3D1". Only the '?' and '&' added here stay bare.
std::string query(std::initializer_list<std::string> parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "?" : "&") + encode(part);
    return text;
}

/// Fills the store's player table in one transaction, spread over the last two weeks.
bool fill(const fs::path& file, std::int64_t now) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK)
        return false;
    // The fixed seed gives the same rows on every run, so figures from different runs compare like
    // with like.
    std::mt19937 random(7);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO Player (objectId, createdAt, updatedAt, Name, Team, LV, Score, SurviveTime, "
        "GearScore, OS, Version) VALUES (?, ?, ?, 'UmlzayBNb25rAA==', '2637833', ?, ?, ?, ?, 1, 1)",
        -1, &insert, nullptr);
    // A statement that did not prepare stays null: the loop is skipped, sqlite3_finalize does
    // nothing with it, and the transaction is rolled back.
    bool ok = insert != nullptr;
    for (int i = 0; ok && i < kPlayers; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "P%09d", i);
        // A whole number of seconds back from `now`, from 0 to just under 14 days, in
        // milliseconds. About half of the rows therefore fall within the one-week window that
        // runCloud() asks for.
        const std::int64_t updated = now - static_cast<std::int64_t>(random() % (14u * 24 * 3600)) * 1000;
        sqlite3_bind_text(insert, 1, id, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 2, updated - 3600'000);
        sqlite3_bind_int64(insert, 3, updated);
        sqlite3_bind_int(insert, 4, 1 + static_cast<int>(random() % 60));
        // Scores run from 0 to 2999 and survival times from 0 to 599, so the requests' bounds of
        // 1500 and 300 each match about half of the players, or a quarter (some 25,000) together
        // with the week's window.
        sqlite3_bind_int(insert, 5, static_cast<int>(random() % 3000));
        sqlite3_bind_int(insert, 6, static_cast<int>(random() % 600));
        sqlite3_bind_int(insert, 7, 300 + static_cast<int>(random() % 20000));
        ok = sqlite3_step(insert) == SQLITE_DONE;
        // A stepped statement must be reset before the next row's values can be bound to it.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    // The final `&& ok` keeps an earlier failure: a ROLLBACK that succeeds also returns SQLITE_OK.
    ok = sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
    sqlite3_close(db);
    return ok;
}

int runCloud(const std::function<bool(const std::string&)>& wanted) {
    const fs::path scratch = fs::temp_directory_path() / ("marvolt-cloud-bench-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    // The service's clock is pinned to this moment, the one the rows are dated from and the window
    // below is written for. Moving it means moving the window's dates too.
    const std::int64_t now = *cloud::parseTime("2026-01-05T12:00:00.000Z");
    // Stays 1 unless the service starts, so a failed fill or start is reported as a failure.
    int status = 1;
    {
        // The inner block ends the client and the service before the scratch folder that holds
        // their store is removed.
        cloud::CloudService service({scratch, kKeys, [now] { return now; }});
        // fill() creates no table, so it runs after the service is constructed, and before start()
        // so that requests meet the full table. Port 0 lets the system choose a free one; start()
        // gives back the port to connect to.
        const int port = fill(cloud::storeFile(scratch), now) ? service.start("127.0.0.1", 0) : -1;
        if (port > 0) {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);  // as the game's HTTP client
            const httplib::Headers headers{{"X-Parse-Application-Id", kKeys.applicationId},
                                           {"X-Parse-REST-API-Key", kKeys.restKey}};
            // Seven days up to 111 ms past the pinned clock, so a row updated exactly at `now` is
            // still inside.
            const std::string window =
                R"("updatedAt":{"$gte":{"__type":"Date","iso":"2025-12-29T12:00:00.111Z"},)"
                R"("$lte":{"__type":"Date","iso":"2026-01-05T12:00:00.111Z"}})";
            const std::string player = "/1/classes/Player";
            const std::vector<std::string> kinds = {
                player + query({R"(where={"GearScore":{"$lte":5000}})", "order=-GearScore", "limit=1"}),
                player + query({R"(where={"GearScore":{"$gte":5000}})", "order=GearScore", "limit=1"}),
                player + query({R"(where={"Score":{"$gte":1500}})", "order=-Score,-GearScore", "count=1",
                                "limit=0"}),
                player + query({"order=-Score,-GearScore", "where={" + window + R"(,"Score":{"$gte":1500}})",
                                "count=1", "limit=0"}),
                player +
                    query({"order=-SurviveTime,-GearScore",
                           "where={" + window + R"(,"SurviveTime":{"$gte":300}})", "count=1", "limit=0"}),
                player + query({"order=-Score,-GearScore", "limit=100"}),
                player + query({"where={" + window + "}", "order=-Score,-GearScore", "limit=100"}),
                player + query({"where={" + window + "}", "order=-SurviveTime,-GearScore", "limit=100"}),
                "/1/classes/GiftCode" + query({R"(where={"Code":"SPRING2026"})"}),
            };
            double slowest = 0;
            status = 0;
            for (const std::string& kind : kinds) {
                std::vector<double> samples;
                for (int i = 0; i < kSamples; ++i) {
                    const auto start = std::chrono::steady_clock::now();
                    auto result = client.Get(kind, headers);
                    // A failed request does not stop the sampling, but it withholds the figure and
                    // fails the run, as its time says nothing about a real answer.
                    if (!result || result->status != 200)
                        status = 1;
                    samples.push_back(
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                            .count());
                }
                // The median drops stray slow samples within a kind; the maximum then picks the
                // slowest kind, so speeding up another kind leaves the figure as it is.
                slowest = std::max(slowest, bench::median(samples));
            }
            if (wanted("cloud_query_ms") && status == 0)
                std::printf("cloud_query_ms %.3f\n", slowest);
        }
    }
    fs::remove_all(scratch);
    return status;
}

const bench::Registration registration{{{"cloud_query_ms"}, runCloud}};

}  // namespace
