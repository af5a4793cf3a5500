#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "engine/system/HostDialog.h"
#include "engine/system/HostMain.h"
#include "engine/system/HostOptions.h"

namespace fs = std::filesystem;
using eng::host::Options;

namespace {

/// The ordinary user a superuser's child turns into to see a folder as others do.
constexpr uid_t kNobody = 65534;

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

/// Runs `check` in a child process after `prepare` has set the child up; the child's exit code is the
/// check's verdict, so that limits and privileges changed for the check leave the test program as it was.
bool inChild(const std::function<void()>& prepare, const std::function<bool()>& check) {
    pid_t child = ::fork();
    if (child == 0) {
        prepare();
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// Makes `folder` read-only for the child. The superuser writes anywhere, so a child running as one gives
/// its rights up for those of an ordinary user first.
void makeReadOnly(const fs::path& folder) {
    fs::permissions(folder.parent_path(),
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
        ::_exit(2);
}

/// Lets the child write no byte into any file, the way a full disk takes none.
void fillUp() {
    ::signal(SIGXFSZ, SIG_IGN);  // a refused write then fails with an error instead of ending the child
    const rlimit none{0, 0};
    if (::setrlimit(RLIMIT_FSIZE, &none) != 0)
        ::_exit(2);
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
    fs::path locked = temp.path() / "locked", folder = temp.path() / "saves";
    fs::create_directory(locked);
    fs::create_directory(folder);

    EXPECT_TRUE(inChild([&] { makeReadOnly(locked); },
                        [&] { return says(eng::host::checkDataFolder(locked.string()), "is read-only"); }));
    EXPECT_TRUE(inChild(fillUp, [&] {
        std::string message = eng::host::checkDataFolder(folder.string());
        return says(message, "takes no data") && says(message, "free some space");
    }));
    EXPECT_TRUE(inChild([] {}, [&] { return eng::host::checkDataFolder(folder.string()).empty(); }));
    EXPECT_TRUE(fs::is_empty(folder));  // the probe written into the full folder is gone again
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
