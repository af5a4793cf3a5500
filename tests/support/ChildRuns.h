#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

/// Runs of one test in processes of their own, for what a process fixes once, such as the seed of the
/// game's random numbers.
namespace childruns {

/// The file a child run writes its log to, or null in the parent: the variable `variable` names it.
inline const char* logFile(const char* variable) {
    const char* file = std::getenv(variable);
    return file && *file ? file : nullptr;
}

/// Runs this test program's test `test` (suite.name) `runs` times, each in a process of its own with
/// `variable` naming the file for its log, and returns the logs in order. A run that fails adds a failure
/// and an empty log.
inline std::vector<std::string> logsOfRuns(const char* variable, const std::string& test, int runs = 2) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    std::vector<std::string> logs;
    for (int run = 0; run < runs; ++run) {
        const std::filesystem::path file =
            folder / ("marvolt-child-run-" + std::to_string(::getpid()) + "-" + std::to_string(run));
        const std::string command = std::string(variable) + "='" + file.string() + "' '" + self +
                                    "' --gtest_filter=" + test + " > /dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << test << ", run " << run;
        std::ifstream in(file);
        logs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::filesystem::remove(file);
    }
    return logs;
}

}  // namespace childruns
