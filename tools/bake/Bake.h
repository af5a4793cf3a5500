#pragma once

#include <string>
#include <vector>

#include "Common.h"

namespace bake {

/// What one run of the baker is asked to do.
struct Options {
    fs::path source;   // the art folder
    fs::path output;   // the assets folder
    fs::path contact;  // contact sheets; empty: `contact` beside the assets folder
    int jobs = 0;      // threads; 0: one per core
    /// The system files that the bake reads; tests point them elsewhere.
    fs::path englishFont = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf";
    fs::path englishLicence = "/usr/share/doc/fonts-quicksand/copyright";
    fs::path chineseFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    fs::path chineseLicence = "/usr/share/doc/fonts-wqy-microhei/copyright";
    fs::path soundFont = "/usr/share/sounds/sf3/FluidR3Mono_GM.sf3";
};

/// The outcome: every fault found (each `file:line: message`), and how many sources were baked or
/// found unchanged.
struct Result {
    std::vector<std::string> errors;
    int baked = 0;
    int unchanged = 0;
};

/// Bakes every source under `options.source` whose inputs changed since the last run, in parallel, and
/// removes what sources that are gone had written. Sources that fail leave no record, so the next run
/// tries them again.
[[nodiscard]] Result bake(const Options& options);

}  // namespace bake
