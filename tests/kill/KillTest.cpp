// The game killed at random moments of play: the driver plays the real game on a data folder and is killed
// with SIGKILL, every other time while the store writes its journal, and every relaunch must read the last
// save that completed before the kill.
//
// Each run prints the profile as it loaded, then plays: the settings screen's music and sound switches
// (each a save of the game's own) and the stage map, and between them a marked save (`set Icon N`, which
// the driver completes before it prints the `profile` that follows). A printed marked save is therefore
// on disk; the one after it may have completed unseen. So the relaunch's mark is the last one printed or
// the next, and with the last one printed the profile is that save (but for what the switches and the
// online time, saved since, change, and the stamina: see `comparable`).
//
// MARVOLT_KILLS (default 20) sets the kills, shared among four lanes that each play a data folder of
// their own; MARVOLT_KILL_SEED (default 1) seeds the moments.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kLanes = 4;
/// Marked saves a run's script holds: more than any run lives to play (a block takes some 20 ms, and a
/// setup slowed by a busy machine widens the span of the moments).
constexpr int kBlocksPerRun = 3000;

int fromEnvironment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

/// One launch of the driver with its standard output read line by line.
class DriverRun {
  public:
    DriverRun(const fs::path& data, const fs::path& script, int seed) {
        int out[2];
        if (::pipe(out) != 0)
            return;
        const std::string program = MARVOLT_DRIVE_PROGRAM;
        const std::string dataText = data.string(), scriptText = script.string(),
                          seedText = std::to_string(seed);
        const std::string errors = (data.parent_path() / (data.filename().string() + "-stderr.txt")).string();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (err >= 0)
                ::dup2(err, STDERR_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            // Under the sanitizers a killed process reports nothing; a run that ends by itself has its leaks
            // checked at its exit, and a leak is a fault of that run.
            ::execl(program.c_str(), program.c_str(), "--data", dataText.c_str(), "--seed", seedText.c_str(),
                    scriptText.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        fd_ = out[0];
        ::fcntl(fd_, F_SETFL, O_NONBLOCK);
        errorsFile_ = errors;
    }
    ~DriverRun() {
        if (pid_ > 0 && !status_)
            kill();
        if (fd_ >= 0)
            ::close(fd_);
    }
    DriverRun(const DriverRun&) = delete;
    DriverRun& operator=(const DriverRun&) = delete;

    [[nodiscard]] bool started() const { return pid_ > 0 && fd_ >= 0; }

    /// The next whole line, waiting at most until `deadline`; none when the deadline passed or the
    /// output ended.
    std::optional<std::string> line(Clock::time_point deadline) {
        for (;;) {
            if (const std::size_t end = buffer_.find('\n'); end != std::string::npos) {
                std::string whole = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return whole;
            }
            if (closed_)
                return std::nullopt;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return std::nullopt;
            pollfd waiting{fd_, POLLIN, 0};
            ::poll(&waiting, 1, static_cast<int>(std::min<long long>(left.count(), 50)));
            char chunk[65536];
            const ssize_t got = ::read(fd_, chunk, sizeof chunk);
            if (got > 0)
                buffer_.append(chunk, static_cast<std::size_t>(got));
            else if (got == 0)
                closed_ = true;
        }
    }

    /// Whether the process has ended by itself.
    bool ended() {
        if (status_)
            return true;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_)
            status_ = status;
        return status_.has_value();
    }
    /// SIGKILL, then the process reaped.
    void kill() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        status_ = status;
    }
    /// The exit status of a run that ended by itself (-1 for a signal).
    int wait() {
        if (!status_) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
            status_ = status;
        }
        return WIFEXITED(*status_) ? WEXITSTATUS(*status_) : -1;
    }
    [[nodiscard]] std::string errors() const {
        std::ifstream in(errorsFile_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

  private:
    pid_t pid_ = -1;
    int fd_ = -1;
    bool closed_ = false;
    std::string buffer_;
    std::optional<int> status_;
    std::string errorsFile_;
};

/// A run's script: the profile as loaded, then blocks of play, each with its marked save.
std::string playScript(int firstMark) {
    std::string script = "profile\nuntil Button_settings 20\nwait 1.5\n";
    for (int block = 0; block < kBlocksPerRun; ++block) {
        script +=
            "tap Button_settings\nuntil Button_music\nwait 0.3\n"
            "tap Button_music\ntap Button_sound\ntap Button_music\ntap Button_sound\n"
            "tap Button_close\nwait 0.4\n"
            "set Icon " +
            std::to_string(firstMark + block) +
            "\nprofile\n"
            "tap en_mainmenu_fight_btn.png\nuntil Panel_stage_select\nwait 0.5\nkey back\nwait 0.5\n";
    }
    return script;
}

/// The profile without what play changes between marked saves (the switches and the online time) and the
/// stamina, which is kept apart from the profile's document and saved when it is spent (`profile` shows the
/// stamina recovered since, which every launch recovers again from the time saved).
json comparable(json profile) {
    for (const char* member : {"IsMusicOn", "IsSoundOn", "ActiveTime", "Stamina", "StaminaReviveTime"})
        profile.erase(member);
    return profile;
}

int markOf(const json& profile) {
    const std::string icon = profile.value("Icon", std::string());
    return icon.empty() ? -1 : std::atoi(icon.c_str());
}

/// What the lanes counted.
struct Tally {
    std::mutex mutex;
    int kills = 0;
    int aimedAtWrites = 0;
    int duringWrites = 0;
    int beforeFirstMark = 0;
    std::vector<std::string> faults;

    void fault(const std::string& what) {
        std::lock_guard lock(mutex);
        faults.push_back(what);
    }
};

/// One lane: its own data folder, killed `kills` times, each relaunch checked.
void playLane(int lane, int kills, unsigned seed, const fs::path& folder, Tally& tally) {
    std::mt19937 random(seed * 7919u + static_cast<unsigned>(lane));
    const fs::path data = folder / ("lane" + std::to_string(lane));
    const fs::path script = folder / ("lane" + std::to_string(lane) + ".txt");
    const std::string where = "lane " + std::to_string(lane) + ": ";

    // The first run: past the tutorial, marked 0.
    std::chrono::microseconds toTheHub{};
    {
        // The day's first launch refreshes the daily offers and saves them: done before the first mark.
        std::ofstream(script)
            << "set TutorialStep 18\nuntil Button_settings 20\nwait 1.5\nset Icon 0\nprofile\n";
        const auto started = Clock::now();
        DriverRun setup(data, script, 1);
        std::optional<std::string> printed = setup.line(Clock::now() + 120s);
        if (!printed || setup.wait() != 0)
            return tally.fault(where + "the first run failed: " + setup.errors());
        // How long this build takes from its start to the hub, which sets the span of the moments.
        toTheHub = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started);
    }
    json lastSeen;  // the last marked save printed
    {
        std::ofstream(script) << "profile\n";
        DriverRun check(data, script, 1);
        const std::optional<std::string> printed = check.line(Clock::now() + 60s);
        if (!printed || check.wait() != 0)
            return tally.fault(where + "the first relaunch failed: " + check.errors());
        lastSeen = json::parse(*printed);
    }
    const std::string name = lastSeen.value("Name", std::string());
    const fs::path journal = data / "store.db-journal";

    for (int kill = 0; kill < kills; ++kill) {
        const std::string at = where + "kill " + std::to_string(kill) + ": ";
        const int seen = markOf(lastSeen);
        std::ofstream(script) << playScript(seen + 2);
        // Every other kill at any moment, the others while a save writes its journal.
        const bool inWrite = kill % 2 == 1;
        // Any moment from the launch to well into play, or (aimed at a write) the first write after one of
        // the first ten marked saves.
        const auto span = static_cast<int>(2 * toTheHub.count() + 2000000);
        const auto delay =
            std::chrono::microseconds(std::uniform_int_distribution<int>(span / 20, span)(random));
        const int marksBefore = std::uniform_int_distribution<int>(1, 10)(random);
        const auto slack = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 200)(random));

        DriverRun run(data, script, kill + 2);
        if (!run.started())
            return tally.fault(at + "the driver did not start");
        const auto launched = Clock::now();

        // The relaunch: the profile as it loaded.
        const std::optional<std::string> loaded = run.line(launched + 60s);
        if (!loaded)
            return tally.fault(at + "the relaunch printed no profile: " + run.errors());
        const json profile = json::parse(*loaded, nullptr, false);
        const int mark = markOf(profile);
        if (profile.value("Name", std::string()) != name)
            tally.fault(at + "the relaunch has another profile: " + *loaded);
        else if (mark != seen && mark != seen + 1)
            tally.fault(at + "the relaunch has mark " + std::to_string(mark) + " after " +
                        std::to_string(seen));
        else if (mark == seen && comparable(profile) != comparable(lastSeen))
            tally.fault(at + "the relaunch differs from the last save:\n" + comparable(lastSeen).dump() +
                        "\n" + comparable(profile).dump());
        for (const auto& entry : fs::directory_iterator(data)) {
            if (entry.path().filename().string().rfind("store.db.unreadable", 0) == 0)
                tally.fault(at + "the store was set aside as unreadable");
        }
        if (mark == seen + 1)
            lastSeen = profile;  // completed unseen before the last kill
        else if (mark == seen)
            lastSeen = profile;

        // Play, reading each marked save as it is printed, until the moment comes.
        bool killedInWrite = false;
        int marks = 0;
        const auto readUntil = [&](Clock::time_point until, int wantedMarks) {
            while (Clock::now() < until && marks < wantedMarks) {
                const std::optional<std::string> printed = run.line(std::min(until, Clock::now() + 5ms));
                if (printed) {
                    const json saved = json::parse(*printed, nullptr, false);
                    if (markOf(saved) >= 0) {
                        lastSeen = saved;
                        ++marks;
                    }
                }
                if (run.ended())
                    return false;
            }
            return true;
        };
        const bool alive = inWrite ? readUntil(launched + 2 * delay + 4 * toTheHub + 10s, marksBefore)
                                   : readUntil(launched + delay, kBlocksPerRun + 1);
        if (alive && inWrite) {
            // Up to three more seconds for a save to start writing; any lines printed meanwhile are kept
            // after the kill (a line printed before it describes a completed save).
            const auto giveUp = Clock::now() + 3s;
            while (Clock::now() < giveUp && !fs::exists(journal) && !run.ended())
                std::this_thread::sleep_for(20us);
            if (slack.count() > 0)
                std::this_thread::sleep_for(slack);
            killedInWrite = fs::exists(journal);
        }
        if (alive && !run.ended()) {
            run.kill();
        } else {
            tally.fault(at + "the driver ended by itself with status " + std::to_string(run.wait()) + ": " +
                        run.errors());
            continue;
        }
        // Whatever was printed before the kill is on disk.
        while (const std::optional<std::string> printed = run.line(Clock::now() + 200ms)) {
            const json saved = json::parse(*printed, nullptr, false);
            if (markOf(saved) >= 0) {
                lastSeen = saved;
                ++marks;
            }
        }
        std::lock_guard lock(tally.mutex);
        ++tally.kills;
        tally.aimedAtWrites += inWrite ? 1 : 0;
        tally.duringWrites += killedInWrite ? 1 : 0;
        tally.beforeFirstMark += marks == 0 ? 1 : 0;
    }

    // The last relaunch.
    std::ofstream(script) << "profile\n";
    DriverRun check(data, script, 1);
    const std::optional<std::string> printed = check.line(Clock::now() + 60s);
    if (!printed || check.wait() != 0)
        return tally.fault(where + "the last relaunch failed: " + check.errors());
    const json profile = json::parse(*printed, nullptr, false);
    const int mark = markOf(profile);
    const int seen = markOf(lastSeen);
    if (mark != seen && mark != seen + 1)
        tally.fault(where + "the last relaunch has mark " + std::to_string(mark) + " after " +
                    std::to_string(seen));
    else if (mark == seen && comparable(profile) != comparable(lastSeen))
        tally.fault(where + "the last relaunch differs from the last save");
}

TEST(KillTest, EveryRelaunchHasTheLastCompletedSave) {
    const int kills = std::max(fromEnvironment("MARVOLT_KILLS", 20), kLanes);
    const auto seed = static_cast<unsigned>(fromEnvironment("MARVOLT_KILL_SEED", 1));
    const fs::path folder = fs::temp_directory_path() / ("marvolt-kill-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);

    Tally tally;
    std::vector<std::thread> lanes;
    for (int lane = 0; lane < kLanes; ++lane) {
        const int share = kills / kLanes + (lane < kills % kLanes ? 1 : 0);
        lanes.emplace_back(playLane, lane, share, seed, folder, std::ref(tally));
    }
    for (std::thread& lane : lanes) lane.join();

    for (const std::string& fault : tally.faults) ADD_FAILURE() << fault;
    EXPECT_EQ(tally.kills, kills);
    // Every other kill aims at a write (one lasts about a millisecond, and the journal is watched from
    // outside): a third of them must land inside one, or the test no longer reaches the writes.
    EXPECT_GE(tally.duringWrites, tally.aimedAtWrites / 3);
    std::printf(
        "%d kills (seed %u): %d aimed at a write, %d during one, %d before the run's first marked save\n",
        tally.kills, seed, tally.aimedAtWrites, tally.duringWrites, tally.beforeFirstMark);
    if (!HasFailure())
        fs::remove_all(folder);
}

}  // namespace
