// marvolt-bake: bakes the art sources into the game's assets.
//   marvolt-bake [-j N] [--contact DIR] SOURCE OUTPUT
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Bake.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: marvolt-bake [-j N] [--contact DIR] SOURCE OUTPUT\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bake::Options options;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option that comes last has no value and fails this test: a bare "-j" or "--contact"
        // then falls through to the dash branch below, which prints the usage.
        if ((arg == "-j" || arg == "--contact") && i + 1 < argc) {
            std::string value = argv[++i];
            if (arg == "-j") {
                char* end = nullptr;
                long jobs = std::strtol(value.c_str(), &end, 10);
                // strtol leaves `end` at the first character it could not use, so "8x" stops at
                // the 'x' and is refused.
                if (*end || jobs < 0 || jobs > 1024)
                    return usage();
                options.jobs = static_cast<int>(jobs);
            } else {
                options.contact = value;
            }
        } else if (arg.rfind("-j", 0) == 0 && arg.size() > 2) {
            options.jobs = std::atoi(arg.c_str() + 2);
        } else if (!arg.empty() && arg[0] == '-') {
            return usage();
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.size() != 2)
        return usage();
    options.source = paths[0];
    options.output = paths[1];
    // The steady clock does not jump when the system time is set, so the duration printed below
    // cannot come out negative.
    auto start = std::chrono::steady_clock::now();
    bake::Result result = bake::bake(options);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const auto& error : result.errors) std::fprintf(stderr, "%s\n", error.c_str());
    std::printf("baked %d sources, %d unchanged, %zu failed, in %.2f s\n", result.baked, result.unchanged,
                result.errors.size(), seconds);
    // A source that failed gives 1, while usage() gives 2, so a caller can tell bad art from a bad
    // command line.
    return result.errors.empty() ? 0 : 1;
}
