// The hub's figures. Start to hub: the built desktop host launched as a player launches it, on a profile
// past the tutorial, in real time until the hub takes input; the moment is the hub's first call of the host
// once its slide has ended (`showPromotion`), seen in the host's usage log. The hub frame: the hub at rest
// in the running game, drawn against the floor, a bare GLES 2 loop drawing the quads of the engine's last
// frame from one prepared buffer, the two alternating frame by frame.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Driver.h"
#include "Figures.h"
#include "HubAtRest.h"
#include "QuadFloor.h"
#include "cards/CardView.h"
#include "data/Player.h"
#include "engine/render/GLView.h"
#include "engine/scene/Director.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kLaunches = 5;
constexpr double kLaunchLimitSeconds = 30;
constexpr int kWarmupFrames = 30;
constexpr int kMeasuredFrames = 240;
/// Writes the profile into `folder` through the driven game, which it leaves again.
bool prepareProfile(const fs::path& folder) {
    Player::resetInstance();
    drive::Options options;
    options.dataFolder = folder.string();
    drive::Driver driver{options};
    if (!driver.start()) {
        std::fprintf(stderr, "start_to_hub: %s\n", driver.error().c_str());
        return false;
    }
    for (const char* line : bench::kHubProfile)
        if (std::string problem = bench::runLine(driver, line); !problem.empty()) {
            std::fprintf(stderr, "start_to_hub: %s: %s\n", line, problem.c_str());
            return false;
        }
    const bool saved = bench::runLine(driver, "background").empty();
    CardView::unregisterAll();
    return saved;
}

bool logHas(const fs::path& log, const std::string& text) {
    std::ifstream in(log);
    std::stringstream all;
    all << in.rdbuf();
    return all.str().find(text) != std::string::npos;
}

/// One launch of the host on the prepared folders: the seconds until the hub takes input, or a negative
/// number when it never did; `libraryLoaded` gets the seconds until the game's library was loaded.
double launchToHub(const fs::path& build, const fs::path& home, double* libraryLoaded) {
    *libraryLoaded = -1;
    const fs::path log = home / "state" / "marvolt" / "usage.log";
    fs::remove(log);
    std::vector<std::string> args = {"java",
                                     "-Xss16m",
                                     "-Dmarvolt.library=marvolt",
                                     "-Djava.library.path=" + (build / "lib").string(),
                                     "-cp",
                                     (build / "host").string(),
                                     "com.quenbrook.marvolt.AppActivity",
                                     "--size",
                                     "1136x640",
                                     "--lang",
                                     "en"};
    std::vector<std::string> env = {"XDG_STATE_HOME=" + (home / "state").string(),
                                    "XDG_DATA_HOME=" + (home / "data").string()};
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("XDG_STATE_HOME=", 0) != 0 && entry.rfind("XDG_DATA_HOME=", 0) != 0)
            env.push_back(entry);
    }
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string output = (home / "host-output.txt").string();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "java", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "start_to_hub: cannot start java\n");
        return -1;
    }
    double seconds = -1;
    for (;;) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        // The host reports the platform to the library once it is loaded, before the window opens.
        if (*libraryLoaded < 0 && logHas(log, "\tandroidLollipop"))
            *libraryLoaded = elapsed;
        if (logHas(log, "\tshowPromotion")) {
            seconds = elapsed;
            break;
        }
        int status = 0;
        if (elapsed > kLaunchLimitSeconds || waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "start_to_hub: the hub did not take input (see %s)\n", output.c_str());
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    return seconds;
}

int runStartToHub(const std::function<bool(const std::string&)>& wanted) {
    if (!wanted("start_to_hub_s"))
        return 0;
    const fs::path build = fs::read_symlink("/proc/self/exe").parent_path().parent_path();
    if (!fs::exists(build / "lib" / "libmarvolt.so") || !fs::exists(build / "host")) {
        std::fprintf(stderr, "start_to_hub: the host or the game's library was not built in %s\n",
                     build.c_str());
        return 1;
    }
    std::string pattern = (fs::temp_directory_path() / "marvolt-bench-hub-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return 1;
    const fs::path home = pattern;
    std::vector<double> samples, loaded;
    int status = 0;
    if (prepareProfile(home / "data" / "marvolt")) {
        for (int i = 0; i < kLaunches; ++i) {
            double library = 0;
            const double seconds = launchToHub(build, home, &library);
            if (seconds < 0) {
                status = 1;
                break;
            }
            samples.push_back(seconds);
            loaded.push_back(library);
        }
    } else {
        status = 1;
    }
    if (status == 0) {
        std::fprintf(stderr, "start_to_hub: median of %d launches; all:", kLaunches);
        for (double s : samples) std::fprintf(stderr, " %.3f", s);
        std::fprintf(stderr, "; the library loaded after a median %.3f s\n", bench::median(loaded));
        std::printf("start_to_hub_s %.3f\n", bench::median(samples));
    }
    std::error_code ignored;
    fs::remove_all(home, ignored);
    return status;
}

int runHubFrame(const std::function<bool(const std::string&)>& wanted) {
    if (!wanted("hub_vs_floor"))
        return 0;
    const std::unique_ptr<drive::Driver> driver = bench::startAtRestingHub("hub");
    if (!driver)
        return 1;
    const bench::FloorRace race =
        bench::raceFloor(*eng::Director::getInstance(), *driver->view(), kWarmupFrames, kMeasuredFrames);
    CardView::unregisterAll();
    const double engineMs = bench::median(race.engineMs), floorMs = bench::median(race.floorMs);
    std::fprintf(stderr, "hub: frame %.3f ms, floor %.3f ms, %zu quads in %d draw calls (medians of %d)\n",
                 engineMs, floorMs, race.quads, race.drawCalls, kMeasuredFrames);
    std::printf("hub_vs_floor %.3f\n", floorMs > 0 ? engineMs / floorMs : 0.0);
    return 0;
}

const bench::Registration startToHub{{{"start_to_hub_s"}, runStartToHub}};
const bench::Registration hubFrame{{{"hub_vs_floor"}, runHubFrame}};

}  // namespace
