// The monkey's runs. CI plays a short seeded slice; the full run (tests/game/monkey/run-full.sh) is the same
// test with more inputs: MARVOLT_MONKEY_INPUTS=M MARVOLT_MONKEY_SEED=N game_monkey_tests
// --gtest_filter=Monkey.Plays*
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "Driver.h"
#include "cards/CardView.h"
#include "data/Card.h"
#include "data/Player.h"
#include "game/monkey/Monkey.h"

namespace {

/// The slice that CI plays in each build; the sanitized build plays about ten times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kSliceInputs = 600;
#else
constexpr long kSliceInputs = 3000;
#endif
constexpr std::uint64_t kSliceSeed = 20261230;

long long fromEnvironment(const char* name, long long fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoll(value) : fallback;
}

std::string temporaryFile(const std::string& name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Episodes that something outside may kill (the system short of memory) before the run gives up.
constexpr int kMostKilledEpisodes = 5;

/// The variable that hands a child process its episode: "SEED INPUTS SCRIPT_FILE REPORT_FILE".
constexpr const char* kEpisodeVariable = "MARVOLT_MONKEY_EPISODE";

/// Plays each episode in a process of its own, so that it starts as `marvolt-drive` does when it plays the
/// printed script, and a crash or a sanitizer's report ends only that process. The child writes its counts
/// and findings to a report file; a child that does not end well is a finding of its own, with its script.
monkey::EpisodeRunner inChildProcesses(const monkey::Config& config) {
    return [config](std::uint64_t seed, long inputs, monkey::Report& report) {
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        const std::string stem = temporaryFile("marvolt-monkey-episode-" + std::to_string(::getpid()));
        const std::string reportFile = stem + ".report", logFile = stem + ".log";
        std::filesystem::remove(reportFile);
        const std::string command = std::string(kEpisodeVariable) + "='" + std::to_string(seed) + " " +
                                    std::to_string(inputs) + " " + config.scriptFile + " " + reportFile +
                                    "' '" + self + "' --gtest_filter=Monkey.PlaysWithoutBreakingTheGame > '" +
                                    logFile + "' 2>&1";
        const int status = std::system(command.c_str());
        std::istringstream counts(readFile(reportFile));
        monkey::Report child;
        counts >> child.inputs >> child.episodes >> child.quits >> child.escapes >> child.escaped >>
            child.frames;
        report.inputs += child.inputs;
        report.episodes += std::max(child.episodes, 1);
        report.quits += child.quits;
        report.escapes += child.escapes;
        report.escaped += child.escaped;
        report.frames += child.frames;
        std::string kind, message;
        counts >> std::ws;
        // Killed from outside (the system short of memory): the episode neither counts nor finds anything.
        const bool killed = WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGKILL;
        if (killed && ++report.killed <= kMostKilledEpisodes) {
            std::cout << "monkey: episode " << report.episodes
                      << " was killed from outside; it does not count" << std::endl;
        } else if (std::getline(counts, kind) && std::getline(counts, message)) {
            report.findings.push_back({kind, message, readFile(config.scriptFile)});
        } else if (status != 0) {
            // The sanitizer's report from its first line, with its summary, or else the log's end.
            const std::string log = readFile(logFile);
            std::size_t from = std::min(log.find("==ERROR"), log.find("runtime error"));
            if (from == std::string::npos)
                from = log.size() > 6000 ? log.size() - 6000 : 0;
            std::string shown = log.substr(from, 6000);
            if (const auto summary = log.rfind("SUMMARY");
                summary != std::string::npos && summary > from + 6000)
                shown += "...\n" + log.substr(summary);
            report.findings.push_back(
                {"crash", "the episode's process ended with status " + std::to_string(status) + ":\n" + shown,
                 readFile(config.scriptFile)});
        }
        std::filesystem::remove(reportFile);
        std::filesystem::remove(logFile);
        std::cout << "monkey: episode " << report.episodes << " done, " << report.inputs << " inputs so far"
                  << std::endl;
    };
}

/// In a child process: plays the one episode that the variable names and writes its counts and findings to
/// the report file.
void playChildEpisode(const char* episode) {
    std::istringstream fields(episode);
    std::uint64_t seed = 0;
    long inputs = 0;
    std::string reportFile;
    monkey::Config config;
    fields >> seed >> inputs >> config.scriptFile >> reportFile;
    monkey::Report report;
    monkey::playEpisode(seed, inputs, config, report);
    std::ofstream out(reportFile);
    out << report.inputs << ' ' << report.episodes << ' ' << report.quits << ' ' << report.escapes << ' '
        << report.escaped << ' ' << report.frames << '\n';
    for (const monkey::Finding& finding : report.findings) {
        std::string message = finding.message;
        std::ranges::replace(message, '\n', ' ');
        out << finding.kind << '\n' << message << '\n';
        std::ofstream(config.scriptFile) << finding.script;
    }
}

}  // namespace

TEST(Monkey, PlaysWithoutBreakingTheGame) {
    if (const char* episode = std::getenv(kEpisodeVariable)) {
        playChildEpisode(episode);
        return;
    }
    monkey::Config config;
    config.seed = static_cast<std::uint64_t>(fromEnvironment("MARVOLT_MONKEY_SEED", kSliceSeed));
    config.inputs = fromEnvironment("MARVOLT_MONKEY_INPUTS", kSliceInputs);
    config.scriptFile = temporaryFile("marvolt-monkey-seed-" + std::to_string(config.seed) + ".txt");
    std::cout << "monkey: seed " << config.seed << "; the running episode's script is " << config.scriptFile
              << std::endl;
    const auto start = std::chrono::steady_clock::now();
    const monkey::Report report = monkey::run(config, inChildProcesses(config));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "monkey: " << report.inputs << " inputs in " << report.episodes << " episodes ("
              << report.quits << " quit by the exit dialog), " << report.frames << " frames, "
              << report.escaped << " of " << report.escapes << " tries got back to the hub, " << seconds
              << " s" << std::endl;
    for (const monkey::Finding& finding : report.findings) {
        const std::string again =
            finding.kind == "crash" ? "(not replayed here)" : monkey::replay(finding.script);
        ADD_FAILURE() << finding.kind << ": " << finding.message << "\nThe script that repeats it is "
                      << config.scriptFile
                      << "; replayed in a fresh game it gives: " << (again.empty() ? "nothing" : again)
                      << "\n"
                      << finding.script;
    }
    EXPECT_EQ(report.inputs, config.inputs);
    EXPECT_GT(report.escapes, 0) << "no try at getting back to the hub outside the tutorial";
}

// What a finished episode printed, played again by the driver program in a process of its own, ends in the
// same profile: the script alone repeats the run.
TEST(Monkey, PrintedScriptRepeatsInTheDriverProgram) {
    monkey::Config config;
    config.seed = 4;
    config.inputs = config.episodeInputs = 200;
    config.escapeEvery = 100;
    config.scriptFile = temporaryFile("marvolt-monkey-in-process.txt");
    const monkey::Report report = monkey::run(config);
    ASSERT_TRUE(report.findings.empty()) << report.findings.front().message;
    ASSERT_FALSE(report.lastProfile.empty());

    const std::string script = temporaryFile("marvolt-monkey-repeat.txt");
    const std::string output = temporaryFile("marvolt-monkey-repeat.out");
    std::ofstream(script) << report.lastScript << "profile\n";
    const std::string seed = report.lastScript.substr(report.lastScript.find("--seed ") + 7);
    // Under the sanitizers the program's own leak check runs at its exit: a leak fails the run too.
    const std::string command = std::string("'") + MARVOLT_DRIVE_PROGRAM + "' --seed " +
                                seed.substr(0, seed.find(' ')) + " '" + script + "' > '" + output + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(readFile(output), report.lastProfile);
    std::filesystem::remove(script);
    std::filesystem::remove(output);
}

// The checks see each kind of fault that the monkey looks for, planted in a running game.
TEST(Monkey, ChecksSeePlantedFaults) {
    monkey::forgetProcessState();
    auto driver = std::make_unique<drive::Driver>(drive::Options{});
    ASSERT_TRUE(driver->start()) << driver->error();
    for (const char* line : {"set TutorialStep 18", "card 0 3 20 3", "card 1 2 25 4"}) {
        std::istringstream text(line);
        ASSERT_EQ(driver->execute(drive::parseScript(text).commands.front(), std::cout), "") << line;
    }
    driver->runFor(5);
    ASSERT_TRUE(monkey::atHub());
    ASSERT_EQ(monkey::checkInvariants(), "");

    Player* player = Player::getInstance();
    auto& box = player->CardInBox;
    ASSERT_GE(box.size(), 3u);
    const eng::Ref<Card> stranger = Card::createCard4Newbie(0, 1);
    const eng::Ref<Card> last = box.back();
    const struct {
        const char* fault;
        std::function<void()> plant, undo;
        const char* seen;
    } cases[] = {
        {"stamina below 0", [&] { player->Stamina = -1; }, [&] { player->Stamina = 10; },
         "balance: stamina at -1"},
        {"two arena cards in slot 2",
         [&] { box[0]->setSlotIndexByType(1, 2), box[1]->setSlotIndexByType(1, 2); },
         [&] { box[0]->setSlotIndexByType(1, 0), box[1]->setSlotIndexByType(1, 0); },
         "team: two cards in slot 2 of the arena team"},
        {"a card in the box without its widget", [&] { box.push_back(stranger); }, [&] { box.pop_back(); },
         "widget: 1 of the"},
        {"a widget left for a card gone from the box", [&] { box.pop_back(); }, [&] { box.push_back(last); },
         "widget: "},
        {"widgets out of the box's order", [&] { std::swap(box[0], box[1]); },
         [&] { std::swap(box[0], box[1]); }, "widget: the card widget at place 0"},
    };
    for (const auto& c : cases) {
        c.plant();
        EXPECT_EQ(monkey::checkInvariants().rfind(c.seen, 0), 0u)
            << c.fault << ": " << monkey::checkInvariants();
        c.undo();
        EXPECT_EQ(monkey::checkInvariants(), "") << c.fault;
    }
    CardView::unregisterAll();
    driver.reset();
    monkey::forgetProcessState();
}

// A replay plays the script in a fresh game and stops at the first line after which a check fails.
TEST(Monkey, ReplayRepeatsWhatTheScriptShows) {
    const std::string header =
        "# Repeat with: marvolt-drive --seed 3 --time 2026-01-05T12:00:00Z THIS_FILE\n";
    EXPECT_EQ(monkey::replay(header + "set TutorialStep 18\nwait 2\nkey back\nwait 1\n"), "");
    EXPECT_EQ(monkey::replay(header + "set TutorialStep 18\nwait 2\nset PvPChanceNum -2\nwait 1\n"),
              "balance: arena attempts at -2");
    EXPECT_EQ(monkey::replay(header + "tap Button_nowhere\n").rfind("command: tap Button_nowhere", 0), 0u);
}
