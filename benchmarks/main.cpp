// marvolt-bench [NAME...]: measures the named figures, or all, and prints "name value" lines.
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "Figures.h"

namespace bench {

// A function-local static is built on the first call, so code that runs before main may use the
// list whatever order the files initialise in.
std::vector<Measurement>& measurements() {
    static std::vector<Measurement> all;
    return all;
}

// Takes a copy, so sorting leaves the caller's samples in their order. An even count averages the
// middle pair: 4, 1, 3, 2 gives 2.5.
double median(std::vector<double> samples) {
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    std::size_t n = samples.size();
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

}  // namespace bench

int main(int argc, char** argv) {
    std::set<std::string> known;
    for (const auto& m : bench::measurements()) known.insert(m.figures.begin(), m.figures.end());
    std::set<std::string> asked;
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        bool help = name == "--help" || name == "-h";
        // The names are checked before a measurement starts, so a mistyped one exits with 2 at
        // once.
        if (help || !known.count(name)) {
            std::FILE* out = help ? stdout : stderr;
            if (!help)
                std::fprintf(out, "marvolt-bench: unknown figure '%s'\n", name.c_str());
            std::fprintf(out, "usage: marvolt-bench [NAME...]\nfigures:");
            for (const auto& k : known) std::fprintf(out, " %s", k.c_str());
            std::fprintf(out, "\n");
            return help ? 0 : 2;
        }
        asked.insert(name);
    }
    auto wanted = [&](const std::string& figure) { return asked.empty() || asked.count(figure) > 0; };
    // Statuses are ORed: one failure does not stop later measurements but still reaches the exit
    // code.
    int status = 0;
    for (const auto& m : bench::measurements()) {
        bool any = std::any_of(m.figures.begin(), m.figures.end(), wanted);
        if (any)
            status |= m.run(wanted);
    }
    return status;
}
