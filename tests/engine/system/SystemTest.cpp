/*
 * Checks the engine's system services: the queue that carries work to the engine thread, the wall
 * clock with its virtual mode, the random device and the analytics log. All of them keep state
 * outside the tests, so tests drain, reseed or restore what they touch. The analytics tests
 * combine several parts: reports go to a log file in a temporary folder and to a listener, stamped
 * with the virtual clock, and the file is then read back line by line.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>
#include <vector>

#include "engine/io/TestSupport.h"
#include "engine/system/Analytics.h"
#include "engine/system/Clock.h"
#include "engine/system/MainThreadQueue.h"

namespace eng {
namespace {

// ---- Engine-thread queue -------------------------------------------------------------------------

TEST(MainThreadQueue, RunsInOrderAndLeavesWhatIsQueuedWhileDrainingForTheNextFrame) {
    auto& queue = MainThreadQueue::instance();
    // The queue is shared by the whole process, so anything left by earlier code is run first;
    // otherwise the counts below would include it.
    queue.drain();
    std::vector<int> ran;
    runOnEngineThread([&] { ran.push_back(1); });
    queue.post([&] {
        ran.push_back(2);
        queue.post([&] { ran.push_back(3); });
    });
    queue.post(nullptr);  // ignored
    // The null function was not queued, and the nested one does not exist until its parent runs,
    // so two are pending.
    EXPECT_EQ(queue.pending(), 2u);
    EXPECT_EQ(queue.drain(), 2u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(MainThreadQueue, TakesFunctionsFromManyThreadsAndRunsThemOnTheDrainingThread) {
    auto& queue = MainThreadQueue::instance();
    queue.drain();
    constexpr int kThreads = 8, kEach = 500;
    // Needs no lock although eight threads post: only the queued functions write to it, and they
    // run on the thread that drains.
    std::vector<std::thread::id> where;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kEach; ++i) queue.post([&] { where.push_back(std::this_thread::get_id()); });
        });
    std::size_t ran = 0;
    // Ends after 8 x 500 = 4000 functions; a lost one would keep it looping.
    while (ran < kThreads * kEach) {
        ran += queue.drain();  // drains while the others still post
        if (ran < kThreads * kEach)
            std::this_thread::yield();
    }
    for (auto& thread : threads) thread.join();
    // Nothing should be left once the posters have finished; a function run twice would push the
    // total above 4000.
    ran += queue.drain();
    EXPECT_EQ(ran, static_cast<std::size_t>(kThreads * kEach));
    EXPECT_EQ(std::set<std::thread::id>(where.begin(), where.end()), std::set{std::this_thread::get_id()});
}

// ---- Wall clock and random device ----------------------------------------------------------------

TEST(WallClock, CalendarTimesOfKnownInstants) {
    // The last two numbers of `utc` are the weekday, counted from Sunday as 0, and the day of the
    // year, counted from 0: 1 June 2015 is a Monday, with 151 days before it.
    struct Case {
        std::int64_t seconds;
        CalendarTime utc;
    };
    const Case cases[] = {
        {0, {1970, 1, 1, 0, 0, 0, 4, 0}},           {1433162040, {2015, 6, 1, 12, 34, 0, 1, 151}},
        {951782400, {2000, 2, 29, 0, 0, 0, 2, 59}}, {1767225599, {2025, 12, 31, 23, 59, 59, 3, 364}},
        {-1, {1969, 12, 31, 23, 59, 59, 3, 364}},
    };
    // Each instant is converted both ways. The case -1 needs division that rounds down: rounding
    // toward zero would put it on day 0 instead of the last day of 1969.
    for (const auto& c : cases) {
        EXPECT_EQ(wallclock::utc(c.seconds), c.utc) << c.seconds;
        EXPECT_EQ(wallclock::fromUtc(c.utc), c.seconds) << c.seconds;
    }
    // Fields out of range carry over.
    EXPECT_EQ(wallclock::fromUtc({2015, 13, 1, 0, 0, 0}), wallclock::fromUtc({2016, 1, 1, 0, 0, 0}));
    EXPECT_EQ(wallclock::fromUtc({2015, 6, 1, 0, 0, -1}), wallclock::fromUtc({2015, 5, 31, 23, 59, 59}));
}

TEST(WallClock, VirtualTimeStandsMovesAndIsUtc) {
    wallclock::useVirtual(1767614400.25);  // 2026-01-05T12:00:00.25Z
    EXPECT_TRUE(wallclock::isVirtual());
    EXPECT_EQ(wallclock::seconds(), 1767614400);
    EXPECT_DOUBLE_EQ(wallclock::now(), 1767614400.25);
    // While time is virtual, local time equals UTC whatever zone the machine is set to, so dates
    // do not depend on it.
    EXPECT_EQ(wallclock::localNow(), wallclock::utcNow());
    EXPECT_EQ(wallclock::utcNow().hour, 12);
    wallclock::advance(86400);
    EXPECT_EQ(wallclock::localNow().day, 6);
    EXPECT_EQ(wallclock::localNow().weekday, 2);
    // The mode outlives the test unless it is switched back.
    wallclock::useSystem();
    EXPECT_FALSE(wallclock::isVirtual());
    EXPECT_GT(wallclock::seconds(), 1767614400 - 86400 * 365);  // a plausible system time
    wallclock::advance(1e9);                                    // no effect on the system clock
    EXPECT_LT(wallclock::now(), 1767614400 + 1e9);
}

TEST(WallClock, LocalTimeFollowsTheZoneWithoutChangingIt) {
    const char* before = std::getenv("TZ");
    // Copied, because the pointer from `getenv` may no longer be valid once the variable is
    // changed.
    std::string saved = before ? before : "";
    ::setenv("TZ", "Asia/Shanghai", 1);
    ::tzset();
    // Instant 0 is midnight UTC, which is 08:00 in a zone eight hours ahead.
    CalendarTime local = wallclock::local(0);
    EXPECT_EQ(local.hour, 8);
    EXPECT_STREQ(std::getenv("TZ"), "Asia/Shanghai");
    if (before)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

TEST(RandomDevice, SeededIsRepeatableAndUnseededVaries) {
    auto draw = [] {
        std::vector<std::uint32_t> values;
        for (int i = 0; i < 8; ++i) values.push_back(randomDevice());
        return values;
    };
    seedRandomDevice(42);
    auto first = draw();
    seedRandomDevice(42);
    EXPECT_EQ(draw(), first);
    seedRandomDevice(43);
    EXPECT_NE(draw(), first);
    // An empty seed returns to unseeded values. Eight 32-bit numbers per draw make an accidental
    // match practically impossible.
    seedRandomDevice(std::nullopt);
    EXPECT_NE(draw(), draw());
}

// ---- Analytics -----------------------------------------------------------------------------------

std::vector<nlohmann::json> readLines(const std::string& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    // `parse` throws on malformed text, so a broken or half-written line fails the test.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// Gives each test its own log file in a temporary folder. The listener is removed afterwards
// because it may hold references to locals of the finished test.
class AnalyticsTest : public ::testing::Test {
  protected:
    void SetUp() override { Analytics::setLogFile(folder / "analytics.log"); }
    void TearDown() override { Analytics::setListener(nullptr); }
    test::TempFolder folder;
};

TEST_F(AnalyticsTest, EachReportIsOneLineAndTheKeyNeverAppears) {
    const std::string key = "0123456789abcdef01234567";
    std::vector<std::string> heard;
    Analytics::setListener(
        [&](const std::string& report, const std::string& fields) { heard.push_back(report + fields); });
    wallclock::useVirtual(1767614400);
    Analytics::start(key, "google-play");
    Analytics::tick(0.5f);
    Analytics::tick(0.25f);
    Analytics::onBackground();
    Analytics::tick(10);  // not in the foreground
    Analytics::onForeground();
    Analytics::startLevel("1-3");
    Analytics::finishLevel("1-3");
    Analytics::failLevel("tutor2");
    Analytics::setUserLevel("7");
    Analytics::setUserInfo("abc123", 0, 20, "");
    Analytics::buy("BuyStamina", 1, 50);
    Analytics::pay(6, 5, "month-card", 1, 6);
    Analytics::event("BattlePay");
    // The byte 0xff cannot occur in UTF-8, so it is replaced by U+FFFD in the log, which keeps the
    // line valid JSON.
    Analytics::event("bad \xff name");
    Analytics::end();
    wallclock::useSystem();

    auto lines = readLines(folder / "analytics.log");
    // Thirteen calls report; the three ticks only add up time.
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0]["report"], "start");
    EXPECT_EQ(lines[0]["channel"], "google-play");
    EXPECT_EQ(lines[0]["time"], 1767614400);
    // 0.5 + 0.25; the tick of 10 came in the background and does not count, so the closing report
    // shows 0.75 as well.
    EXPECT_EQ(lines[1]["foregroundSeconds"], 0.75);
    EXPECT_EQ(lines[7]["platform"], "");
    EXPECT_EQ(lines[8]["price"], 50.0);
    EXPECT_EQ(lines[9]["source"], 5);
    EXPECT_EQ(lines[12]["foregroundSeconds"], 0.75);
    EXPECT_EQ(lines[11]["name"], "bad \ufffd name");
    std::ifstream in(folder / "analytics.log");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all.find(key), std::string::npos);
    // Half of the key must not appear either, which also rules out a shortened form.
    EXPECT_EQ(all.find(key.substr(0, 12)), std::string::npos);
    ASSERT_EQ(heard.size(), 13u);
    EXPECT_EQ(heard[3], "levelStart{\"level\":\"1-3\"}");
    // Compared as text, so field order matters: name comes before label, not alphabetically.
    EXPECT_EQ(heard[10], "event{\"name\":\"BattlePay\",\"label\":\"\"}");
}

TEST_F(AnalyticsTest, TheLogIsBoundedAndKeepsOneOlderFile) {
    const std::string label(1000, 'x');
    // Each line carries a label of 1000 characters, so the events come to more than 2.5 million
    // bytes.
    for (int i = 0; i < 2500; ++i) Analytics::event("e" + std::to_string(i), label);
    std::string current = folder / "analytics.log";
    std::string older = current + ".1";
    EXPECT_LE(std::filesystem::file_size(current), static_cast<std::uintmax_t>(Analytics::kMaxLogBytes));
    EXPECT_LE(std::filesystem::file_size(older), static_cast<std::uintmax_t>(Analytics::kMaxLogBytes));
    EXPECT_FALSE(std::filesystem::exists(current + ".2"));
    auto lines = readLines(current);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["name"], "e2499");
    auto old = readLines(older);
    ASSERT_FALSE(old.empty());
    // The numbers in the names show that nothing is lost at the switch: if the older file ends
    // with e1999, the current one must begin with e2000.
    EXPECT_EQ(std::stoi(old.back()["name"].get<std::string>().substr(1)) + 1,
              std::stoi(lines.front()["name"].get<std::string>().substr(1)));
}

}  // namespace
}  // namespace eng
