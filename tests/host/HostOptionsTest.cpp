#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "engine/system/HostDialog.h"
#include "engine/system/HostMain.h"
#include "engine/system/HostOptions.h"

namespace fs = std::filesystem;
using eng::host::Options;

namespace {

struct ParseCase {
    std::vector<std::string> args;
    bool ok;
    std::string language, data;
    int width, height;
    std::string cloud, error;
};

class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "host-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    [[nodiscard]] const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

/// Runs `check` in a child process with a tmpfs of its own mounted on `where`; the child's exit code is
/// the check's verdict. Empty optional when the system allows no private mount here.
std::optional<bool> withPrivateMount(const fs::path& where, const std::string& mountOptions, bool readOnly,
                                     const std::function<bool()>& check) {
    pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            ::_exit(77);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(77);
        unsigned long flags = readOnly ? MS_RDONLY : 0;
        if (::mount("tmpfs", where.c_str(), "tmpfs", flags, mountOptions.c_str()) != 0)
            ::_exit(77);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 77)
        return std::nullopt;
    return WEXITSTATUS(status) == 0;
}

bool says(const std::string& message, const std::string& word) {
    return message.find(word) != std::string::npos;
}

}  // namespace

TEST(HostOptions, ParsesTheCommandLine) {
    const std::vector<ParseCase> cases = {
        {{}, true, "", "", 1136, 640, "off", ""},
        {{"--lang", "zh", "--data", "/tmp/d", "--size", "960x640", "--cloud", "local"},
         true,
         "zh",
         "/tmp/d",
         960,
         640,
         "local",
         ""},
        {{"--size=1920x1080", "--cloud=https://example.org/api", "--lang=en"},
         true,
         "en",
         "",
         1920,
         1080,
         "https://example.org/api",
         ""},
        {{"--data", "--size"}, true, "", "--size", 1136, 640, "off", ""},
        {{"--bogus"}, false, "", "", 0, 0, "", "unknown option '--bogus'"},
        {{"-x"}, false, "", "", 0, 0, "", "unknown option"},
        {{"--lang", "fr"}, false, "", "", 0, 0, "", "'fr' for --lang"},
        {{"--size", "960"}, false, "", "", 0, 0, "", "for --size"},
        {{"--size", "960x"}, false, "", "", 0, 0, "", "for --size"},
        {{"--size", "10x640"}, false, "", "", 0, 0, "", "for --size"},
        {{"--size", "99999x640"}, false, "", "", 0, 0, "", "for --size"},
        {{"--size", "960x640x3"}, false, "", "", 0, 0, "", "for --size"},
        {{"--cloud", "ftp://x"}, false, "", "", 0, 0, "", "for --cloud"},
        {{"--data", ""}, false, "", "", 0, 0, "", "for --data"},
        {{"--data"}, false, "", "", 0, 0, "", "needs a value"},
    };
    for (const ParseCase& c : cases) {
        Options options;
        std::string error;
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        ASSERT_EQ(eng::host::parseOptions(c.args, options, &error), c.ok) << error;
        if (!c.ok) {
            EXPECT_TRUE(says(error, c.error)) << error;
            continue;
        }
        EXPECT_EQ(options.language, c.language);
        EXPECT_EQ(options.dataFolder, c.data);
        EXPECT_EQ(options.width, c.width);
        EXPECT_EQ(options.height, c.height);
        EXPECT_EQ(options.cloud, c.cloud);
    }
}

TEST(HostDataFolder, MakesAMissingFolderAndLeavesNothingBehind) {
    TempFolder temp;
    fs::path folder = temp.path() / "a" / "b";
    EXPECT_EQ(eng::host::checkDataFolder(folder.string()), "");
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST(HostDataFolder, RefusesAFolderThatCannotBeMade) {
    TempFolder temp;
    std::ofstream(temp.path() / "file") << "x";
    std::string message = eng::host::checkDataFolder((temp.path() / "file" / "saves").string());
    EXPECT_TRUE(says(message, "cannot make the data folder")) << message;
    EXPECT_TRUE(says(message, "--data")) << message;
}

TEST(HostDataFolder, RefusesReadOnlyAndFullFolders) {
    TempFolder temp;
    fs::path mountPoint = temp.path() / "mnt";
    fs::create_directory(mountPoint);
    std::string folder = (mountPoint / "saves").string();

    auto readOnly = withPrivateMount(mountPoint, "size=4m", true, [&] {
        return says(eng::host::checkDataFolder(mountPoint.string()), "is read-only");
    });
    auto full = withPrivateMount(mountPoint, "size=512k", false,
                                 [&] { return says(eng::host::checkDataFolder(folder), "is full"); });
    auto roomy = withPrivateMount(mountPoint, "size=8m", false,
                                  [&] { return eng::host::checkDataFolder(folder).empty(); });
    if (!readOnly || !full || !roomy)
        GTEST_SKIP() << "this system allows no private mounts";
    EXPECT_TRUE(*readOnly);
    EXPECT_TRUE(*full);
    EXPECT_TRUE(*roomy);
}

TEST(HostQuestions, AreAnsweredMinusOneWhenTheEngineIsNotRunning) {
    EXPECT_EQ(eng::host::ask("t", "x", {"Yes", "No"}), -1);

    eng::host::detail::openQuestions();
    auto waiting = std::async(std::launch::async, [] { return eng::host::ask("t", "x", {"Yes", "No"}); });
    // Nothing drains the engine's queue here, so the question waits until the engine ends.
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    eng::host::detail::closeQuestions();
    EXPECT_EQ(waiting.get(), -1);
    EXPECT_EQ(eng::host::ask("t", "x", {"Yes"}), -1);
}
