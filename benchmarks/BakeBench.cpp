// The asset bake: a cold bake of art/ into an empty folder, a bake with nothing changed, and the size of
// what it writes. Runs the real marvolt-bake beside this program, with one thread per core.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "Figures.h"

namespace {

namespace fs = std::filesystem;

// Climbs from `from` towards the root and takes the nearest folder that holds both art/ and
// tools/bake/, so a folder with only an art/ of its own is passed over. Gives an empty path when
// none matches; the root itself is not tried.
fs::path sourceRoot(const fs::path& from) {
    for (fs::path dir = from; !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
        if (fs::is_directory(dir / "art") && fs::is_directory(dir / "tools" / "bake"))
            return dir;
    return {};
}

/// Seconds that one bake took, or a negative number when it failed.
double timeBake(const fs::path& baker, const fs::path& art, const fs::path& out) {
    // hardware_concurrency() may return 0 when the count is unknown, hence the floor of one job.
    std::string jobs = std::to_string(std::max(1u, std::thread::hardware_concurrency()));
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        // Standard output carries the `name value` figures, so the baker's own output must not mix
        // with them; its errors still show.
        std::freopen("/dev/null", "w", stdout);
        execl(baker.c_str(), baker.c_str(), "-j", jobs.c_str(), "--contact", (out / "contact").c_str(),
              art.c_str(), (out / "assets").c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the exit handlers inherited from the parent,
        // and the nonzero code makes the parent return -1.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// Counts in units of 1,000,000 bytes and leaves out the baker's manifest, which is not an asset.
double megabytes(const fs::path& folder) {
    std::uintmax_t bytes = 0;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file() && e.path().filename() != ".bake-manifest.json")
            bytes += e.file_size();
    return bytes / 1e6;
}

int runBake(const std::function<bool(const std::string&)>& wanted) {
    fs::path self = fs::canonical("/proc/self/exe");
    fs::path baker = self.parent_path() / "marvolt-bake";
    fs::path root = sourceRoot(self.parent_path());
    if (!fs::exists(baker) || root.empty()) {
        std::fprintf(stderr, "bench: marvolt-bake or the art folder was not found\n");
        return 1;
    }
    fs::path scratch = fs::temp_directory_path() / ("marvolt-bake-bench-" + std::to_string(getpid()));
    std::vector<double> cold, unchanged;
    double size = 0;
    for (int run = 0; run < 3; ++run) {
        // Clearing the folder makes the next bake cold; the one after it must follow at once,
        // since it needs that output in place to find nothing changed.
        fs::remove_all(scratch);
        cold.push_back(timeBake(baker, root / "art", scratch));
        unchanged.push_back(timeBake(baker, root / "art", scratch));
        size = megabytes(scratch / "assets");
    }
    fs::remove_all(scratch);
    // Checked before the median, which can hide one failure: -1, 2.0 and 2.1 have the median 2.0.
    for (double s : cold)
        if (s < 0) {
            std::fprintf(stderr, "bench: the bake failed\n");
            return 1;
        }
    if (wanted("bake_cold_s"))
        std::printf("bake_cold_s %.3f\n", bench::median(cold));
    if (wanted("bake_unchanged_s"))
        std::printf("bake_unchanged_s %.3f\n", bench::median(unchanged));
    if (wanted("assets_mb"))
        std::printf("assets_mb %.1f\n", size);
    return 0;
}

const bench::Registration bake{{{"bake_cold_s", "bake_unchanged_s", "assets_mb"}, runBake}};

}  // namespace
