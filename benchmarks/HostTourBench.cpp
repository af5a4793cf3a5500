// The host's figures. Peak memory: the built desktop host, the JVM with the game's library loaded, played by
// real clicks under Xvfb through the tour of `tour.drive` (every hub screen, a card's screens, a pack's
// reveal, the stage map, team preparation and a won battle); its peak resident set (VmHWM) once the tour is
// over. The tour is first played in the driver, which finds where each tap lands and how long each step runs.
// Background processor time: the same host right after the tour, its window hidden, over 10 s.
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "Driver.h"
#include "Figures.h"
#include "HubAtRest.h"
#include "Script.h"
#include "cards/CardView.h"
#include "data/Player.h"
#include "engine/scene/Director.h"
#include "menu/TessaruneLoading.h"

namespace {

namespace fs = std::filesystem;

constexpr float kViewHeight = 640;
/// The host runs on the wall clock and loads while it runs: each step gets this much more time than the
/// driver's virtual clock gave it, and each wait for a screen a second more.
constexpr double kSlack = 1.5;
constexpr double kScreenWaitExtra = 1;
/// The tour ends with a won battle, which lifts the team from level 20 to 21.
constexpr int kRankAfterTour = 21;
/// Tours of the host before the figure is given up: another run's failure is not the game's.
constexpr int kHostAttempts = 2;

struct Tour {
    std::vector<std::string> profile;  // `set` and `card` lines, applied before the first frame
    std::vector<drive::Command> steps;
};

bool isProfileLine(const drive::Command& c) {
    return c.name == "set" || c.name == "card";
}

bool readTour(Tour& tour) {
    std::ifstream in(MARVOLT_BENCH_TOUR);
    drive::Script script = drive::parseScript(in);
    if (!script.errors.empty() || script.commands.empty()) {
        std::fprintf(stderr, "peak_rss: %s does not read\n", MARVOLT_BENCH_TOUR);
        return false;
    }
    for (drive::Command& c : script.commands) {
        if (isProfileLine(c)) {
            std::string line = c.name;
            for (const std::string& a : c.args) line += " " + a;
            tour.profile.push_back(line);
        } else {
            tour.steps.push_back(std::move(c));
        }
    }
    return true;
}

std::unique_ptr<drive::Driver> startDriver(const fs::path& folder) {
    Player::resetInstance();
    TessaruneLoading::s_LoadedArmatureFiles.clear();
    drive::Options options;
    options.dataFolder = folder.string();
    auto driver = std::make_unique<drive::Driver>(options);
    if (!driver->start()) {
        std::fprintf(stderr, "peak_rss: %s\n", driver->error().c_str());
        return nullptr;
    }
    return driver;
}

void stopDriver(std::unique_ptr<drive::Driver>& driver) {
    CardView::unregisterAll();
    driver.reset();
}

/// The centre of the topmost visible node that the driver's `tap NAME` would touch, in points.
bool centreOf(const drive::Driver& driver, const std::string& name, float& x, float& y) {
    const nlohmann::json nodes = nlohmann::json::parse(driver.treeJson());
    for (auto node = nodes.rbegin(); node != nodes.rend(); ++node)
        if (node->value("name", "") == name || node->value("image", "") == name ||
            node->value("class", "") == name) {
            const auto& r = (*node)["rect"];
            x = r[0].get<float>() + r[2].get<float>() / 2;
            y = r[1].get<float>() + r[3].get<float>() / 2;
            return true;
        }
    return false;
}

/// Window pixels from the top left, for points from the lower left of a 1136 x 640 view.
std::string pixels(float x, float y) {
    return std::to_string(std::lround(x)) + " " + std::to_string(std::lround(kViewHeight - y));
}

/// Plays the tour in the driver and writes what the host is to be given: the clicks and keys, each followed
/// by the time the step took.
bool recordActions(const Tour& tour, const fs::path& folder, const fs::path& actions) {
    std::unique_ptr<drive::Driver> driver = startDriver(folder);
    if (!driver)
        return false;
    for (const std::string& line : tour.profile) (void)bench::runLine(*driver, line);
    std::ofstream out(actions);
    eng::Director* director = eng::Director::getInstance();
    bool ok = true;
    for (const drive::Command& c : tour.steps) {
        const auto& a = c.args;
        // Names the tour's step in the host's log of steps, beside its memory.
        out << "step " << c.line << " " << c.name << (a.empty() ? "" : " " + a[0]) << "\n";
        if (c.name == "tap" && a.size() == 1) {
            float x = 0, y = 0;
            if (!centreOf(*driver, a[0], x, y)) {
                std::fprintf(stderr, "peak_rss: line %d: no visible %s\n", c.line, a[0].c_str());
                ok = false;
                break;
            }
            out << "tap " << pixels(x, y) << "\n";
        } else if (c.name == "tap") {
            out << "tap " << pixels(std::stof(a[0]), std::stof(a[1])) << "\n";
        } else if (c.name == "drag") {
            out << "drag " << pixels(std::stof(a[0]), std::stof(a[1])) << " "
                << pixels(std::stof(a[2]), std::stof(a[3])) << " " << (a.size() > 4 ? a[4] : "0.25") << "\n";
        } else if (c.name == "key") {
            out << "key Escape\n";
        }
        const auto before = director->getTotalFrames();
        std::ostringstream ignored;
        if (std::string problem = driver->execute(c, ignored); !problem.empty()) {
            std::fprintf(stderr, "peak_rss: line %d: %s\n", c.line, problem.c_str());
            ok = false;
            break;
        }
        const double seconds =
            static_cast<double>(director->getTotalFrames() - before) * drive::Driver::kFrameStep;
        out << "wait " << seconds * kSlack + (c.name == "until" ? kScreenWaitExtra : 0) << "\n";
    }
    stopDriver(driver);
    return ok;
}

/// Writes the tour's profile into the host's save folder.
bool prepareProfile(const Tour& tour, const fs::path& folder) {
    std::unique_ptr<drive::Driver> driver = startDriver(folder);
    if (!driver)
        return false;
    for (const std::string& line : tour.profile) (void)bench::runLine(*driver, line);
    const bool saved = bench::runLine(*driver, "background").empty();
    stopDriver(driver);
    return saved;
}

/// The team's level in the host's save, once the host has gone.
int savedRank(const fs::path& folder) {
    std::unique_ptr<drive::Driver> driver = startDriver(folder);
    if (!driver)
        return 0;
    driver->runFor(1);
    const int rank = Player::getInstance()->Rank;
    stopDriver(driver);
    return rank;
}

std::string runHost(const fs::path& build, const fs::path& home, const fs::path& actions) {
    const std::string command = std::string("bash ") + MARVOLT_BENCH_HOST_TOUR + " '" + build.string() +
                                "' '" + home.string() + "' '" + actions.string() + "'";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
        if (pclose(pipe) != 0)
            return {};
    }
    return output;
}

std::string figureLine(const std::string& output, const std::string& figure) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(figure + " ", 0) == 0)
            return line;
    return {};
}

int runHostTour(const std::function<bool(const std::string&)>& wanted) {
    if (!wanted("peak_rss_mb") && !wanted("background_cpu_percent"))
        return 0;
    const fs::path build = fs::read_symlink("/proc/self/exe").parent_path().parent_path();
    if (!fs::exists(build / "lib" / "libmarvolt.so") || !fs::exists(build / "host")) {
        std::fprintf(stderr, "peak_rss: the host or the game's library was not built in %s\n", build.c_str());
        return 1;
    }
    Tour tour;
    if (!readTour(tour))
        return 1;
    std::string pattern = (fs::temp_directory_path() / "marvolt-bench-tour-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return 1;
    const fs::path root = pattern, actions = root / "actions.txt";
    int status = 1;
    if (recordActions(tour, root / "driven", actions)) {
        // A run that fails (its display went away, say) leaves its folder behind: the next one starts
        // afresh, with a save and a display of its own.
        for (int attempt = 1; attempt <= kHostAttempts && status != 0; ++attempt) {
            const fs::path home = root / ("run" + std::to_string(attempt)), save = home / "data" / "marvolt";
            std::error_code made;
            fs::create_directories(save, made);
            if (made || !prepareProfile(tour, save))
                break;
            const std::string output = runHost(build, home, actions);
            const std::string peak = figureLine(output, "peak_rss_mb");
            const std::string cpu = figureLine(output, "background_cpu_percent");
            if (peak.empty() || cpu.empty()) {
                std::fprintf(stderr, "peak_rss: the host's tour failed in %s (see above)\n", home.c_str());
                continue;
            }
            const int rank = savedRank(save);
            if (rank != kRankAfterTour) {
                std::fprintf(
                    stderr, "peak_rss: the tour did not reach its won battle in the host (level %d)\n", rank);
                break;
            }
            std::fprintf(stderr, "peak_rss: the host toured %zu steps and won the battle (level %d)\n",
                         tour.steps.size(), rank);
            if (wanted("peak_rss_mb"))
                std::printf("%s\n", peak.c_str());
            if (wanted("background_cpu_percent"))
                std::printf("%s\n", cpu.c_str());
            status = 0;
        }
    }
    if (const char* keep = std::getenv("MARVOLT_BENCH_KEEP"); keep && *keep) {
        std::fprintf(stderr, "peak_rss: kept %s\n", root.c_str());
    } else {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    return status;
}

const bench::Registration hostTour{{{"peak_rss_mb", "background_cpu_percent"}, runHostTour}};

}  // namespace
